// Frame history and execution control: the ring of per-frame machine records
// and its writer, pause / step / run-to, the player-1 input override, rewind.
#include <SDL.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/mman.h>

#include "tools/tool_hooks.h"
#include "runtime/game_stack.h"
#include "runtime/nes.h"
#include "runtime/snapshot.h"
#include "tools/debug_internal.h"
#include "tools/savestate.h"

namespace {

// --- the store -----------------------------------------------------------------
//
// A frame record is kept in two parts. Its fields (everything but the six
// memories) are copied whole into the slot's head. Its memories are cut into
// chunks of CHUNK bytes, each kept as the number of a shared, reference-
// counted block: a chunk that is the same as in the previous recording keeps
// that recording's block, only a changed chunk takes a new one. Pattern
// memory and cartridge RAM rarely change, work RAM and sprite memory change in
// a few chunks, so a frame costs a few blocks instead of 23 KB.
//
// Block 0 is all zeros and never handed out: a slot that was never written
// refers to it throughout and reads back as zeros, as a zero-filled record.
//
// Everything lives in one mapping reserved at start, committed page by page as
// it is first used, and never larger than STORE_LIMIT. When the blocks run out
// (only when nearly every chunk changes in every frame), the oldest held
// frames are dropped from the history to free theirs.

constexpr size_t CHUNK = 256;

// The memories as they lie in a record and in the machine state.
struct Region {
    size_t rec_off;  // offset in FrameRecord
    size_t ms_off;   // offset in MachineState
    size_t len;
};
constexpr Region REGIONS[] = {
    {offsetof(FrameRecord, ram), offsetof(MachineState, ram), sizeof(FrameRecord::ram)},
    {offsetof(FrameRecord, sram), offsetof(MachineState, sram), sizeof(FrameRecord::sram)},
    {offsetof(FrameRecord, chr), offsetof(MachineState, chr), sizeof(FrameRecord::chr)},
    {offsetof(FrameRecord, nt), offsetof(MachineState, nt), sizeof(FrameRecord::nt)},
    {offsetof(FrameRecord, pal), offsetof(MachineState, pal), sizeof(FrameRecord::pal)},
    {offsetof(FrameRecord, oam), offsetof(MachineState, oam), sizeof(FrameRecord::oam)},
};
static_assert(sizeof(FrameRecord::ram) == sizeof(MachineState::ram) &&
                  sizeof(FrameRecord::sram) == sizeof(MachineState::sram) &&
                  sizeof(FrameRecord::chr) == sizeof(MachineState::chr) &&
                  sizeof(FrameRecord::nt) == sizeof(MachineState::nt) &&
                  sizeof(FrameRecord::pal) == sizeof(MachineState::pal) &&
                  sizeof(FrameRecord::oam) == sizeof(MachineState::oam),
              "a record keeps the machine's memories whole");

constexpr int count_chunks() {
    int n = 0;
    for (const Region& r : REGIONS) n += static_cast<int>((r.len + CHUNK - 1) / CHUNK);
    return n;
}
constexpr int CHUNKS = count_chunks();

struct Chunk {
    uint16_t rec_off;
    uint16_t ms_off;
    uint16_t len;
};
static_assert(sizeof(FrameRecord) < 65536 && sizeof(MachineState) < 65536, "chunk offsets fit 16 bits");

// The fields of a record: the bytes before its memories and after them.
constexpr size_t FRONT_LEN = offsetof(FrameRecord, ram);
constexpr size_t BACK_OFF = offsetof(FrameRecord, diffs);
constexpr size_t BACK_LEN = sizeof(FrameRecord) - BACK_OFF;
struct SlotHead {
    uint8_t front[FRONT_LEN];
    uint8_t back[BACK_LEN];
};

// The whole history, fixed parts and blocks, stays within this.
constexpr size_t STORE_LIMIT = size_t{256} << 20;
// What the file keeps besides the mapping (shadows, scratch records, places).
constexpr size_t STATIC_BYTES = 2 * sizeof(MachineState) + 4 * sizeof(FrameRecord) + DEBUG_RING_FRAMES;
constexpr size_t HEADS_BYTES = sizeof(SlotHead) * DEBUG_RING_FRAMES;
constexpr size_t INDEX_BYTES = sizeof(uint32_t) * CHUNKS * DEBUG_RING_FRAMES;
// Per block: its bytes, its reference count, its place on the free list.
constexpr size_t BLOCK_COST = CHUNK + 2 * sizeof(uint32_t);
constexpr size_t MAX_BLOCKS = (STORE_LIMIT - STATIC_BYTES - HEADS_BYTES - INDEX_BYTES - 4 * CHUNK) / BLOCK_COST;
static_assert(MAX_BLOCKS > 8 * CHUNKS, "room for several whole records");
static_assert(MAX_BLOCKS < 0xFFFFFFFFu, "block numbers fit 32 bits");

}  // namespace

struct FrameStore {
    SlotHead* heads;      // DEBUG_RING_FRAMES
    uint32_t* index;      // DEBUG_RING_FRAMES x CHUNKS block numbers
    uint32_t* refs;       // MAX_BLOCKS reference counts
    uint32_t* free_list;  // MAX_BLOCKS
    uint8_t* blocks;      // MAX_BLOCKS x CHUNK
    void* map;
    size_t map_bytes;
    uint32_t free_n;   // blocks on the free list
    uint32_t next;     // first block never handed out
    uint32_t in_use;   // blocks referred to
};

namespace {

FrameStore s_store_data;
FrameStore* s_store = nullptr;
Chunk s_chunks[CHUNKS];

uint64_t s_ring_count = 0;
// Frames below this were dropped to free blocks (0: none).
uint64_t s_dropped_below = 0;
bool s_told_dropping = false;

// The previous recording's memories and their blocks (each one referred to
// on its own account, so that dropping frames never frees them).
MachineState s_shadow[2];
MachineState* s_cur = &s_shadow[0];
MachineState* s_prev = &s_shadow[1];
uint32_t s_prev_blocks[CHUNKS];

// Records handed out to readers.
FrameRecord s_fill;           // the fields under construction
FrameRecord s_read[2];        // whole records, used in turn
int s_read_next = 0;
FrameRecord s_fields;         // fields only
FrameRecord s_public;         // debug_server_get_frame_record

int s_paused = 0;
int s_step_count = 0;
uint32_t s_run_to_frame = 0;
int s_input_override = -1;
int s_input_frames = 0;

uint8_t s_pending_verify = 0;
int s_pending_verify_pass = -1;
int s_pending_diff_count = 0;
int s_pending_diff_n = 0;
VerifyDiff s_pending_diffs[DEBUG_MAX_VERIFY_DIFFS];

// The resume point each held frame waited at (-1 none): a rewind in the
// running game re-enters the game there.
int8_t s_ring_place[DEBUG_RING_FRAMES];

MachineState s_machine;

void build_chunks() {
    int k = 0;
    for (const Region& r : REGIONS)
        for (size_t off = 0; off < r.len; off += CHUNK) {
            s_chunks[k].rec_off = static_cast<uint16_t>(r.rec_off + off);
            s_chunks[k].ms_off = static_cast<uint16_t>(r.ms_off + off);
            s_chunks[k].len = static_cast<uint16_t>(r.len - off < CHUNK ? r.len - off : CHUNK);
            k++;
        }
}

inline uint8_t* block_at(uint32_t b) { return s_store->blocks + static_cast<size_t>(b) * CHUNK; }
inline uint32_t* slot_index(uint64_t slot) { return s_store->index + slot * CHUNKS; }

inline void retain(uint32_t b) {
    if (b && s_store->refs[b]++ == 0) s_store->in_use++;
}

inline void release(uint32_t b) {
    if (b && --s_store->refs[b] == 0) {
        s_store->free_list[s_store->free_n++] = b;
        s_store->in_use--;
    }
}

// Lets go of a slot's blocks; it then reads as zeros.
void clear_slot_blocks(uint64_t slot) {
    uint32_t* ix = slot_index(slot);
    for (int k = 0; k < CHUNKS; k++) {
        release(ix[k]);
        ix[k] = 0;
    }
}

uint64_t ring_oldest() {
    uint64_t oldest = s_ring_count >= static_cast<uint64_t>(DEBUG_RING_FRAMES) ? s_ring_count - DEBUG_RING_FRAMES : 0;
    return oldest > s_dropped_below ? oldest : s_dropped_below;
}

// Frees blocks by dropping the oldest held frame, or, with none left but the
// newest, any slot outside the held frames. 0 when nothing could be freed.
int drop_oldest() {
    uint64_t oldest = ring_oldest();
    if (s_ring_count && oldest + 1 < s_ring_count) {
        clear_slot_blocks(oldest % DEBUG_RING_FRAMES);
        s_dropped_below = oldest + 1;
        if (!s_told_dropping) {
            s_told_dropping = true;
            fprintf(stderr, "[debug] History memory full: the oldest frames are dropped (frame %llu first)\n",
                    static_cast<unsigned long long>(oldest));
        }
        return 1;
    }
    const uint64_t keep = s_ring_count ? (s_ring_count - 1) % DEBUG_RING_FRAMES : DEBUG_RING_FRAMES;
    const uint64_t now = g_frame_count % DEBUG_RING_FRAMES;
    for (uint64_t slot = 0; slot < static_cast<uint64_t>(DEBUG_RING_FRAMES); slot++) {
        if (slot == keep || slot == now) continue;
        const uint32_t* ix = slot_index(slot);
        for (int k = 0; k < CHUNKS; k++)
            if (ix[k]) {
                clear_slot_blocks(slot);
                return 1;
            }
    }
    return 0;
}

// A block for a changed chunk; 0 (the zero block) only when none can be had.
uint32_t take_block() {
    for (;;) {
        if (s_store->free_n) return s_store->free_list[--s_store->free_n];
        if (s_store->next < MAX_BLOCKS) return s_store->next++;
        if (!drop_oldest()) return 0;
    }
}

bool all_zero(const uint8_t* p, size_t n) {
    for (size_t i = 0; i < n; i++)
        if (p[i]) return false;
    return true;
}

// The store's state as at start: every slot zero, no block handed out.
void store_clear() {
    // Dropping the pages gives them back and leaves them reading as zeros.
    madvise(s_store->map, s_store->map_bytes, MADV_DONTNEED);
    s_store->free_n = 0;
    s_store->next = 1;
    s_store->in_use = 0;
    memset(s_prev, 0, sizeof *s_prev);
    memset(s_prev_blocks, 0, sizeof s_prev_blocks);
    s_dropped_below = 0;
}

// Keeps the machine's memories (captured in s_cur) as the slot's blocks.
void store_memories(uint64_t slot) {
    uint32_t now[CHUNKS];
    const uint8_t* cur = reinterpret_cast<const uint8_t*>(s_cur);
    const uint8_t* prev = reinterpret_cast<const uint8_t*>(s_prev);
    for (int k = 0; k < CHUNKS; k++) {
        const Chunk& c = s_chunks[k];
        uint32_t b = s_prev_blocks[k];
        if (memcmp(cur + c.ms_off, prev + c.ms_off, c.len) != 0) {
            b = all_zero(cur + c.ms_off, c.len) ? 0 : take_block();
            if (b) memcpy(block_at(b), cur + c.ms_off, c.len);
            retain(b);
            release(s_prev_blocks[k]);
            s_prev_blocks[k] = b;
        }
        now[k] = b;
        retain(b);
    }
    uint32_t* ix = slot_index(slot);
    for (int k = 0; k < CHUNKS; k++) {
        release(ix[k]);
        ix[k] = now[k];
    }
    MachineState* t = s_prev;
    s_prev = s_cur;
    s_cur = t;
}

// Copies the slot's fields, and with memories its memories, into out.
void read_slot(uint64_t slot, FrameRecord* out, bool memories) {
    const SlotHead& h = s_store->heads[slot];
    uint8_t* o = reinterpret_cast<uint8_t*>(out);
    memcpy(o, h.front, FRONT_LEN);
    memcpy(o + BACK_OFF, h.back, BACK_LEN);
    if (!memories) return;
    const uint32_t* ix = slot_index(slot);
    for (int k = 0; k < CHUNKS; k++) memcpy(o + s_chunks[k].rec_off, block_at(ix[k]), s_chunks[k].len);
}

// A record's fields (not its memories) from the machine state.
void record_from_machine(FrameRecord* r, const MachineState& m) {
    r->a = m.cpu[0];
    r->x = m.cpu[1];
    r->y = m.cpu[2];
    r->s = m.cpu[3];
    r->p = cpu_status_byte(0x20);  // composed, not the stored P byte
    r->n = m.cpu[5];
    r->v = m.cpu[6];
    r->d = m.cpu[7];
    r->i = m.cpu[8];
    r->z = m.cpu[9];
    r->c = m.cpu[10];
    r->ppuctrl = m.ppuctrl;
    r->ppumask = m.ppumask;
    r->ppustatus = m.ppustatus;
    r->oamaddr = m.oamaddr;
    r->ppuscroll_x = m.scroll_x;
    r->ppuscroll_y = m.scroll_y;
    r->ppuaddr = m.ppuaddr;
    r->addr_latch = m.addr_toggle;
    r->scroll_latch = m.scroll_toggle;
    r->ppudata_buf = m.ppudata_buf;
    r->ppuscroll_x_hud = m.scroll_x_hud;
    r->ppuscroll_y_hud = m.scroll_y_hud;
    r->ppuctrl_hud = m.ppuctrl_hud;
    r->spr0_split_active = m.split_active;
    r->spr0_reads = m.spr0_reads;
    r->ops_count = m.ops_count;
    r->vblank_depth = m.vblank_depth;
    r->bank = m.bank;
    r->mapper = m.mapper;
    r->buttons1 = m.buttons1;
    r->buttons2 = m.buttons2;
    r->ctrl_shift1 = m.shift1;
    r->ctrl_shift2 = m.shift2;
    r->ctrl_strobe = m.strobe;
}

void machine_from_record(MachineState* m, const FrameRecord* r) {
    const uint8_t cpu[11] = {r->a, r->x, r->y, r->s, r->p, r->n, r->v, r->d, r->i, r->z, r->c};
    memcpy(m->cpu, cpu, sizeof cpu);
    m->ppuctrl = r->ppuctrl;
    m->ppumask = r->ppumask;
    m->ppustatus = r->ppustatus;
    m->oamaddr = r->oamaddr;
    m->scroll_x = r->ppuscroll_x;
    m->scroll_y = r->ppuscroll_y;
    m->ppuaddr = r->ppuaddr;
    m->addr_toggle = r->addr_latch;
    m->scroll_toggle = r->scroll_latch;
    m->ppudata_buf = r->ppudata_buf;
    m->scroll_x_hud = r->ppuscroll_x_hud;
    m->scroll_y_hud = r->ppuscroll_y_hud;
    m->ppuctrl_hud = r->ppuctrl_hud;
    m->split_active = r->spr0_split_active;
    m->spr0_reads = r->spr0_reads;
    m->ops_count = r->ops_count;
    m->vblank_depth = r->vblank_depth;
    m->bank = r->bank;
    m->mapper = r->mapper;
    m->buttons1 = r->buttons1;
    m->buttons2 = r->buttons2;
    m->shift1 = r->ctrl_shift1;
    m->shift2 = r->ctrl_shift2;
    m->strobe = r->ctrl_strobe;
    memcpy(m->ram, r->ram, sizeof m->ram);
    memcpy(m->sram, r->sram, sizeof m->sram);
    memcpy(m->chr, r->chr, sizeof m->chr);
    memcpy(m->nt, r->nt, sizeof m->nt);
    memcpy(m->pal, r->pal, sizeof m->pal);
    memcpy(m->oam, r->oam, sizeof m->oam);
}

}  // namespace

// --- ring access ----------------------------------------------------------------

const FrameStore* debug_ring() { return s_store; }
uint64_t debug_ring_count() { return s_ring_count; }

uint64_t debug_ring_oldest() { return ring_oldest(); }

int debug_ring_holds(int64_t frame) {
    if (!s_store || frame < 0) return 0;
    uint64_t f = static_cast<uint64_t>(frame);
    return f >= debug_ring_oldest() && f < s_ring_count;
}

const FrameRecord* debug_ring_slot(uint64_t frame) {
    if (!s_store) return nullptr;
    FrameRecord* r = &s_read[s_read_next];
    s_read_next ^= 1;
    read_slot(frame % DEBUG_RING_FRAMES, r, true);
    return r;
}

const FrameRecord* debug_ring_slot_fields(uint64_t frame) {
    if (!s_store) return nullptr;
    read_slot(frame % DEBUG_RING_FRAMES, &s_fields, false);
    return &s_fields;
}

uint32_t debug_ring_slot_frame(uint64_t frame) {
    uint32_t f = 0;
    if (s_store) memcpy(&f, s_store->heads[frame % DEBUG_RING_FRAMES].front + offsetof(FrameRecord, frame), sizeof f);
    return f;
}

size_t debug_ring_memory() {
    if (!s_store) return 0;
    return STATIC_BYTES + HEADS_BYTES + INDEX_BYTES + static_cast<size_t>(s_store->next) * BLOCK_COST;
}

size_t debug_ring_memory_limit() { return STORE_LIMIT; }

size_t debug_ring_blocks_in_use() { return s_store ? s_store->in_use : 0; }

int debug_ring_alloc() {
    if (s_store) return 1;
    const size_t bytes = HEADS_BYTES + INDEX_BYTES + MAX_BLOCKS * BLOCK_COST + CHUNK;
    // Anonymous pages: zero-filled and committed only as frames are recorded,
    // so a short session does not pay for ten minutes of history up front.
    void* mem = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (mem == MAP_FAILED) {
        fprintf(stderr, "[debug] Failed to allocate ring buffer (%zu MB)\n", STORE_LIMIT / (1024 * 1024));
        return 0;
    }
    FrameStore& st = s_store_data;
    uint8_t* p = static_cast<uint8_t*>(mem);
    st.map = mem;
    st.map_bytes = bytes;
    st.heads = reinterpret_cast<SlotHead*>(p);
    p += HEADS_BYTES;
    st.index = reinterpret_cast<uint32_t*>(p);
    p += INDEX_BYTES;
    st.refs = reinterpret_cast<uint32_t*>(p);
    p += MAX_BLOCKS * sizeof(uint32_t);
    st.free_list = reinterpret_cast<uint32_t*>(p);
    p += MAX_BLOCKS * sizeof(uint32_t);
    // Blocks start on a block boundary of the mapping.
    size_t misalign = reinterpret_cast<uintptr_t>(p) % CHUNK;
    st.blocks = p + (misalign ? CHUNK - misalign : 0);
    st.free_n = 0;
    st.next = 1;
    st.in_use = 0;
    build_chunks();
    s_store = &st;
    fprintf(stderr, "[debug] Ring buffer allocated: %zu MB (%d frames × %zu bytes)\n", STORE_LIMIT / (1024 * 1024),
            DEBUG_RING_FRAMES, sizeof(FrameRecord));
    return 1;
}

void debug_ring_reset_count() {
    s_ring_count = 0;
    if (s_store) store_clear();
}

void debug_control_on_disconnect() {
    s_paused = 0;
    s_input_override = -1;
}

// --- recording ---------------------------------------------------------------------

void debug_server_record_frame() {
    if (!s_store) return;
    const uint64_t slot = g_frame_count % DEBUG_RING_FRAMES;
    FrameRecord* r = &s_fill;
    r->frame = static_cast<uint32_t>(g_frame_count);

    memset(r->diffs, 0, sizeof r->diffs);
    if (s_pending_verify == 1) {
        r->verify_pass = s_pending_verify_pass;
        r->diff_count = s_pending_diff_count;
        memcpy(r->diffs, s_pending_diffs, sizeof(VerifyDiff) * static_cast<size_t>(s_pending_diff_n));
        s_pending_verify = 0;
        s_pending_verify_pass = -1;
        s_pending_diff_count = 0;
        s_pending_diff_n = 0;
    } else {
        r->verify_pass = -1;
        r->diff_count = 0;
    }

    machine_state_capture(s_cur);
    record_from_machine(r, *s_cur);
    store_memories(slot);
    s_ring_place[slot] = (int8_t)savestate_current_place();

    memset(r->game_data, 0, sizeof r->game_data);
    tools_fill_frame_record(r);

    snprintf(r->last_func, sizeof r->last_func, "%s", g_last_recomp_func ? g_last_recomp_func : "(none)");

    SlotHead& h = s_store->heads[slot];
    memcpy(h.front, r, FRONT_LEN);
    memcpy(h.back, reinterpret_cast<const uint8_t*>(r) + BACK_OFF, BACK_LEN);

    s_ring_count = g_frame_count + 1;
    // The frame just recorded is held, whatever was dropped before.
    if (s_dropped_below > g_frame_count) s_dropped_below = g_frame_count;

    if (s_step_count > 0) {
        s_step_count--;
        if (s_step_count == 0) {
            s_paused = 1;
            debug_server_send_fmt("{\"event\":\"step_done\",\"frame\":%llu}",
                                  static_cast<unsigned long long>(g_frame_count));
        }
    }
    if (s_run_to_frame != 0 && g_frame_count >= s_run_to_frame) {
        s_paused = 1;
        s_run_to_frame = 0;
        debug_server_send_fmt("{\"event\":\"run_to_done\",\"frame\":%llu}",
                              static_cast<unsigned long long>(g_frame_count));
    }
}

const FrameRecord* debug_server_get_frame_record(uint64_t frame) {
    if (!s_store || frame < debug_ring_oldest() || frame >= s_ring_count) return nullptr;
    if (debug_ring_slot_frame(frame) != static_cast<uint32_t>(frame)) return nullptr;
    read_slot(frame % DEBUG_RING_FRAMES, &s_public, true);
    return &s_public;
}

void debug_server_set_verify_result(int pass, int diff_count, const VerifyDiff* diffs, int n) {
    s_pending_verify = 1;
    s_pending_verify_pass = pass ? 1 : 0;
    s_pending_diff_count = diff_count;
    if (n < 0) n = 0;
    if (n > DEBUG_MAX_VERIFY_DIFFS) n = DEBUG_MAX_VERIFY_DIFFS;
    s_pending_diff_n = n;
    memset(s_pending_diffs, 0, sizeof s_pending_diffs);
    if (diffs && n >= 1) memcpy(s_pending_diffs, diffs, sizeof(VerifyDiff) * static_cast<size_t>(n));
}

// --- pause and input -------------------------------------------------------------------

void debug_server_request_pause(const char* reason) {
    if (s_paused) return;
    printf("[debug_server] TRAP: %s — pause set; resume via TCP `continue`\n", reason ? reason : "(no reason)");
    fflush(stdout);
    s_paused = 1;
}

void debug_server_wait_if_paused() {
    // Without a listening socket nobody could ever send continue: a trap then
    // only leaves its message and the game goes on.
    while (s_paused && debug_server_is_listening()) {
        debug_server_poll();
        SDL_Event ev;
        while (SDL_PollEvent(&ev)) {
            if (ev.type == SDL_QUIT || (ev.type == SDL_KEYDOWN && ev.key.keysym.sym == SDLK_ESCAPE)) exit(0);
        }
        if (!s_paused) break;
        SDL_Delay(5);
    }
}

int debug_server_get_input_override() {
    if (s_input_override < 0) return s_input_override;
    if (s_input_frames > 0) {
        s_input_frames--;
        if (s_input_frames == 0) {
            s_input_override = -1;
            return -1;
        }
    }
    return s_input_override;
}

int debug_server_is_paused() { return s_paused ? 1 : 0; }

// --- control commands -------------------------------------------------------------------

void handle_pause(int id, const char* line) {
    s_paused = 1;
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"paused\":true,\"frame\":%llu}", id,
                          static_cast<unsigned long long>(g_frame_count));
}

void handle_continue(int id, const char* line) {
    s_paused = 0;
    s_step_count = 0;
    s_run_to_frame = 0;
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"paused\":false}", id);
}

void handle_step(int id, const char* line) {
    int64_t count = 1;
    debug_field_dec(line, "count", &count);
    int n = debug_clamp_i32(count);
    if (n < 1) n = 1;
    s_step_count = n;
    s_paused = 0;
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"stepping\":%d}", id, n);
}

void handle_run_to_frame(int id, const char* line) {
    int64_t v = 0;
    debug_field_dec(line, "frame", &v);
    int32_t target = debug_clamp_i32(v);
    int32_t now = static_cast<int32_t>(static_cast<uint32_t>(g_frame_count));
    if (target <= now) {
        debug_send_error(id, "target frame already passed");
        return;
    }
    s_run_to_frame = static_cast<uint32_t>(target);
    s_paused = 0;
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"running_to\":%d}", id, target);
}

void handle_set_input(int id, const char* line) {
    uint32_t buttons = 0;
    if (!debug_field_hex(line, "buttons", &buttons)) {
        debug_send_error(id, "missing buttons");
        return;
    }
    s_input_override = static_cast<int32_t>(buttons);
    s_input_frames = 0;
    debug_send_ok(id);
}

void handle_press(int id, const char* line) {
    int64_t buttons = -1;
    if (!debug_field_dec(line, "buttons", &buttons) || buttons < 0) {
        debug_send_error(id, "missing buttons");
        return;
    }
    int64_t frames = 2;
    debug_field_dec(line, "frames", &frames);
    s_input_override = debug_clamp_i32(buttons);
    s_input_frames = debug_clamp_i32(frames);
    debug_send_ok(id);
}

void handle_clear_input(int id, const char* line) {
    s_input_override = -1;
    s_input_frames = 0;
    debug_send_ok(id);
}

void handle_history(int id, const char* line) {
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"count\":%llu,\"oldest\":%llu,\"newest\":%llu}", id,
                          static_cast<unsigned long long>(s_ring_count),
                          static_cast<unsigned long long>(debug_ring_oldest()),
                          static_cast<unsigned long long>(s_ring_count ? s_ring_count - 1 : 0));
}

void handle_restore_frame(int id, const char* line) {
    int64_t frame;
    if (!debug_field_frame(id, line, &frame)) return;
    if (!s_store) {
        debug_send_error(id, "ring buffer not allocated");
        return;
    }
    if (!debug_ring_holds(frame)) {
        debug_send_error(id, "frame not in buffer");
        return;
    }
    const uint64_t slot = static_cast<uint64_t>(frame) % DEBUG_RING_FRAMES;
    // In the running game the rewind must be able to re-enter the game at
    // the frame's resume point, or the native code would go on in the wrong
    // place on the restored memory.
    // A frame that waited elsewhere is restored in place, as before: the
    // routine the host frame interrupted goes on, which is said.
    const int place = s_ring_place[slot];
    machine_from_record(&s_machine, debug_ring_slot(slot));
    machine_state_apply(&s_machine, MS_RECORD);
    if (runtime_on_game_stack()) {
        if (place >= 0)
            savestate_resume_after_nmi(place);
        else
            fprintf(stderr,
                    "[debug] Frame %lld waited at no resume point: restored in place, the interrupted routine goes "
                    "on\n",
                    static_cast<long long>(frame));
    }

    g_frame_count = static_cast<uint64_t>(frame);
    debug_server_send_fmt("{\"id\":%d,\"ok\":true,\"restored_frame\":%d}", id, debug_clamp_i32(frame));
}
