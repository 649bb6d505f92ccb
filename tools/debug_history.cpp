// Frame history and execution control: the ring of per-frame machine records
// and its writer, pause / step / run-to, the player-1 input override, rewind.

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/mman.h>

#include <utility>
#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "tools/tool_hooks.h"
#include "runtime/game_stack.h"
#include "runtime/nes.h"
#include "runtime/snapshot.h"
#include "tools/debug_internal.h"
#include "tools/savestate.h"

namespace {

// --- the store -----------------------------------------------------------------
//
// Every recording is kept as a patch in a log: the bytes of its record that
// differ from the previous recording's, as runs of (offset, length, bytes).
// Every KEY_EVERY-th recording (or the first after KEY_BYTES of patches) is
// a key, taken against an all-zero record, so that it stands on its own. A record is read back by applying to a zero
// record its key's patch and every patch after it up to its own. A frame of
// play changes a few dozen bytes, so it costs a few hundred bytes of log
// instead of a 23 KB record, and filling ten minutes of history commits a few
// thousand pages instead of two hundred thousand.
//
// The log is a ring of LOG_BYTES, committed page by page as it is first
// written; once full it is written over from its start. A slot whose key has
// been written over is lost, and the oldest held frames give way as theirs
// are (with ordinary play only after hours; when everything changes in every
// frame, after a few thousand frames). A slot keeps where its patch and its
// key lie, and its frame number and verify result for the searches that need
// nothing else. A slot never written reads as a zero record.

constexpr size_t REC = sizeof(FrameRecord);
static_assert(REC < 65536, "record offsets fit 16 bits");
constexpr uint32_t KEY_EVERY = 512;
constexpr size_t KEY_BYTES = 4 * REC;
constexpr size_t LOG_BYTES = size_t{128} << 20;
// A patch: its length (header included) and whether it is a key, then runs
// of a 16-bit offset, a 16-bit length and the bytes.
constexpr size_t PATCH_HEAD = 8;
constexpr size_t RUN_HEAD = 4;
// A copy run: its offset has COPY_RUN set, and after the header comes the
// record offset its bytes are copied from (a part of the same record that
// this patch has already brought up to date). Sprite memory that is a copy
// of a work-RAM page (the sprite DMA's) is kept so.
constexpr uint16_t COPY_RUN = 0x8000;
constexpr size_t COPY_HEAD = RUN_HEAD + 2;
static_assert(REC <= COPY_RUN, "record offsets leave the copy bit free");
// Runs are split only by RUN_GAP or more equal bytes (fewer runs to take
// for a few bytes more; a run of up to RUN_BLOCK bytes costs the same), and
// at the ends of the eight parts a patch is taken in: at most one run per
// RUN_GAP + 1 bytes and eight more.
constexpr size_t RUN_GAP = 8;
// A memory compared by its written pages alone is taken in spans of marked
// pages: at most one more split per two of its pages.
constexpr size_t MARKED_PAGES = (TK_SRAM_SIZE + TK_CHR_RAM_SIZE + TK_NT_SIZE) / TK_MARK_PAGE;
// The log keeps RUN_BLOCK (32) bytes more after the patch (see diff_runs).
constexpr size_t MAX_PATCH = PATCH_HEAD + REC + RUN_HEAD * (REC / (RUN_GAP + 1) + 8 + MARKED_PAGES) + 32;

// Everything of the history stays within this.
constexpr size_t STORE_LIMIT = size_t{256} << 20;

// The log gives its pages back in steps of whole large pages: the part
// before the oldest key any slot still builds on is never read again.
constexpr size_t RELEASE_STEP = size_t{2} << 20;
static_assert(LOG_BYTES % RELEASE_STEP == 0, "the log is whole release steps");

struct Slot {
    uint64_t patch;  // log position of its patch + 1; 0 never written
    uint64_t key;    // log position of the key it builds on
    uint32_t frame;
    int32_t verify_pass;
};
constexpr size_t SLOTS_BYTES = sizeof(Slot) * DEBUG_RING_FRAMES;
// What the file keeps besides the mapping (shadow, scratch records, places).
constexpr size_t STATIC_BYTES = 2 * sizeof(MachineState) + 6 * sizeof(FrameRecord) + DEBUG_RING_FRAMES;
static_assert(SLOTS_BYTES + LOG_BYTES + STATIC_BYTES <= STORE_LIMIT, "the history fits its bound");

}  // namespace

struct FrameStore {
    Slot* slots;   // DEBUG_RING_FRAMES
    uint8_t* log;  // LOG_BYTES, aligned to RELEASE_STEP
    void* map;
    size_t map_bytes;
};

namespace {

FrameStore s_store_data;
FrameStore* s_store = nullptr;

uint64_t s_ring_count = 0;
// Frames below this were lost with the log's oldest part (0: none).
uint64_t s_dropped_below = 0;
bool s_told_dropping = false;

uint64_t s_log_head = 0;   // log position of the next patch
// Log positions below this have had their pages given back (a multiple of
// RELEASE_STEP), and the head position at which to look again.
uint64_t s_released = 0;
uint64_t s_next_release = 0;
// Slots at this index and above have never been written: the scans stop
// here, and do not touch the slots' pages a short run never reached.
int s_slots_top = 0;
uint64_t s_key_at = 0;     // log position of the latest key
uint32_t s_since_key = 0;  // patches since it
size_t s_bytes_since_key = 0;  // and their bytes
bool s_have_key = false;

// The previous recording's record, as the next patch is taken against it.
FrameRecord s_shadow;
// The record every key is taken against: the first key's (which is taken
// against zeros). It is kept apart from the log for as long as the history,
// so that a key holds only what differs from it: cartridge RAM and pattern
// memory seldom change, and keys holding them whole would be most of the log.
FrameRecord s_key_base;
bool s_have_base = false;
// Whether the write marks can be believed: a key that finds an unmarked page
// changed turns them off for the rest of the run.
bool s_marks_trusted = true;

// Records handed out to readers.
FrameRecord s_fill;     // the fields under construction
bool s_fill_has_diffs = false;       // its divergences are not all zero
const char* s_fill_func = nullptr;   // the routine name its last_func holds
FrameRecord s_read[2];  // whole records, used in turn
int s_read_next = 0;
FrameRecord s_fields;  // debug_ring_slot_fields
FrameRecord s_public;  // debug_server_get_frame_record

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
MachineState s_capture;

inline uint8_t* log_at(uint64_t pos) { return s_store->log + pos % LOG_BYTES; }

// A patch position as a reader meets it: past the end of the ring's space
// (too little room, or the writer's 0 mark) the next patch lies at its start.
uint64_t patch_start(uint64_t pos) {
    const size_t room = LOG_BYTES - pos % LOG_BYTES;
    if (room < PATCH_HEAD) return pos + room;
    uint32_t len;
    memcpy(&len, log_at(pos), sizeof len);
    return len ? pos : pos + room;
}

bool slot_lost(const Slot& s) { return s.patch && s.key + LOG_BYTES < s_log_head; }

uint64_t ring_oldest() {
    uint64_t oldest = s_ring_count >= static_cast<uint64_t>(DEBUG_RING_FRAMES) ? s_ring_count - DEBUG_RING_FRAMES : 0;
    return oldest > s_dropped_below ? oldest : s_dropped_below;
}

// Copies the slot's record into out.
void read_slot(uint64_t slot, FrameRecord* out) {
    memset(out, 0, REC);
    const Slot& s = s_store->slots[slot];
    if (!s.patch || slot_lost(s)) return;
    // The first key's own runs on its record change nothing.
    memcpy(out, &s_key_base, REC);
    uint8_t* o = reinterpret_cast<uint8_t*>(out);
    uint64_t pos = s.key;
    for (uint32_t n = 0; n <= KEY_EVERY + 1; n++) {
        pos = patch_start(pos);
        const uint8_t* p = log_at(pos);
        uint32_t len;
        memcpy(&len, p, sizeof len);
        for (size_t at = PATCH_HEAD; at + RUN_HEAD <= len;) {
            uint16_t off, cnt;
            memcpy(&off, p + at, 2);
            memcpy(&cnt, p + at + 2, 2);
            if (off & COPY_RUN) {
                uint16_t from;
                memcpy(&from, p + at + RUN_HEAD, 2);
                memmove(o + (off & ~COPY_RUN), o + from, cnt);
                at += COPY_HEAD;
                continue;
            }
            memcpy(o + off, p + at + RUN_HEAD, cnt);
            at += RUN_HEAD + cnt;
        }
        if (pos + 1 == s.patch) return;
        pos += len;
    }
}

// The bytes in which cur and base differ, as bits (bit i of word i / 64 is
// byte i), for n bytes; the bits past n are 0. The comparison of a frame's
// memories against the previous record is most of the recording's work, and
// nearly all of it is equal: it is done 64 bytes a step, with AVX-512 or
// AVX2 where the processor has them.
constexpr size_t MAX_SPAN = TK_SRAM_SIZE > TK_CHR_RAM_SIZE ? TK_SRAM_SIZE : TK_CHR_RAM_SIZE;
constexpr size_t MASK_WORDS = MAX_SPAN / 64 + 1;

void diff_bits_tail(const uint8_t* cur, const uint8_t* base, size_t from, size_t n, uint64_t* bits) {
    for (size_t i = from; i < n; i++)
        if (cur[i] != base[i]) bits[i / 64] |= uint64_t{1} << (i % 64);
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
__attribute__((target("avx512f,avx512bw"))) void diff_bits_avx512(const uint8_t* cur, const uint8_t* base, size_t n,
                                                                  uint64_t* bits) {
    size_t w = 0;
    for (; w * 64 + 64 <= n; w++)
        bits[w] = _mm512_cmpneq_epi8_mask(_mm512_loadu_si512(cur + w * 64), _mm512_loadu_si512(base + w * 64));
    // The last part in one step too: bytes past n are neither read nor set.
    const size_t rest = n - w * 64;
    const __mmask64 keep = rest ? (~uint64_t{0} >> (64 - rest)) : 0;
    bits[w] = _mm512_cmpneq_epi8_mask(_mm512_maskz_loadu_epi8(keep, cur + w * 64),
                                      _mm512_maskz_loadu_epi8(keep, base + w * 64));
}

__attribute__((target("avx2"))) void diff_bits_avx2(const uint8_t* cur, const uint8_t* base, size_t n,
                                                    uint64_t* bits) {
    size_t w = 0;
    for (; w * 64 + 64 <= n; w++) {
        const uint8_t *a = cur + w * 64, *b = base + w * 64;
        const uint32_t lo = static_cast<uint32_t>(_mm256_movemask_epi8(
            _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(a)),
                              _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b)))));
        const uint32_t hi = static_cast<uint32_t>(_mm256_movemask_epi8(
            _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + 32)),
                              _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + 32)))));
        bits[w] = ~(uint64_t{hi} << 32 | lo);
    }
    bits[w] = 0;
    diff_bits_tail(cur, base, w * 64, n, bits);
}

void diff_bits_sse2(const uint8_t* cur, const uint8_t* base, size_t n, uint64_t* bits) {
    size_t w = 0;
    for (; w * 64 + 64 <= n; w++) {
        uint64_t eq = 0;
        for (int k = 0; k < 4; k++) {
            const uint32_t m = static_cast<uint32_t>(
                _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(cur + w * 64 + k * 16)),
                                                 _mm_loadu_si128(reinterpret_cast<const __m128i*>(base + w * 64 + k * 16)))));
            eq |= uint64_t{m} << (16 * k);
        }
        bits[w] = ~eq;
    }
    bits[w] = 0;
    diff_bits_tail(cur, base, w * 64, n, bits);
}

using DiffBits = void (*)(const uint8_t*, const uint8_t*, size_t, uint64_t*);
const DiffBits diff_bits = __builtin_cpu_supports("avx512bw") ? diff_bits_avx512
                           : __builtin_cpu_supports("avx2")   ? diff_bits_avx2
                                                              : diff_bits_sse2;
#else
inline void diff_bits(const uint8_t* cur, const uint8_t* base, size_t n, uint64_t* bits) {
    memset(bits, 0, (n / 64 + 1) * sizeof *bits);
    diff_bits_tail(cur, base, 0, n, bits);
}
#endif

// The first set bit of bits at or after from, or end when there is none
// before it.
inline size_t next_set(const uint64_t* bits, size_t words, size_t from, size_t end) {
    size_t w = from / 64;
    if (w >= words) return end;
    uint64_t v = bits[w] & (~uint64_t{0} << (from % 64));
    while (!v) {
        if (++w >= words) return end;
        v = bits[w];
    }
    const size_t at = w * 64 + static_cast<size_t>(__builtin_ctzll(v));
    return at < end ? at : end;
}

// The first place at or after from where RUN_GAP equal bytes begin (the
// bytes past the end count as equal), or end. Bit p of a word's busy mask:
// byte p or one of the RUN_GAP - 1 after it differs (the bits of the next
// word continue the word's; three doublings cover eight bytes).
inline uint64_t busy_bits(const uint64_t* bits, size_t words, size_t w) {
    static_assert(RUN_GAP == 8, "three doublings make a stretch of eight");
    const uint64_t m = bits[w], next = w + 1 < words ? bits[w + 1] : 0;
    const uint64_t two = m | (m >> 1 | next << 63), two_next = next | next >> 1;
    const uint64_t four = two | (two >> 2 | two_next << 62), four_next = two_next | two_next >> 2;
    return four | (four >> 4 | four_next << 60);
}

inline size_t next_equal_stretch(const uint64_t* bits, size_t words, size_t from, size_t end) {
    size_t w = from / 64;
    if (w >= words) return end;
    uint64_t v = ~busy_bits(bits, words, w) & (~uint64_t{0} << (from % 64));
    while (!v) {
        if (++w >= words) return end;
        v = ~busy_bits(bits, words, w);
    }
    const size_t at = w * 64 + static_cast<size_t>(__builtin_ctzll(v));
    return at < end ? at : end;
}

// A run's bytes go to the patch and to the previous record. Most runs are a
// few bytes long: they are copied as one fixed block of RUN_BLOCK bytes, so
// that no branch or call depends on their length. The block may run past
// the run: in the previous record that is still inside the span and sets
// bytes to what they are becoming anyway (every differing byte is in some
// run); in the patch it is written over by what follows, and the log keeps
// RUN_BLOCK bytes to spare after every patch.
constexpr size_t RUN_BLOCK = 32;

// Appends the runs in which cur differs from base (n bytes at record offset
// off) at out and returns the end; base takes the new bytes. A run goes on
// until RUN_GAP equal bytes in a row (or the end).
uint8_t* diff_runs(uint8_t* out, const uint8_t* cur, uint8_t* base, size_t n, size_t off) {
    if (n > MAX_SPAN) {
        // Never asked for (the memories are at most MAX_SPAN), but kept whole.
        out = diff_runs(out, cur, base, MAX_SPAN, off);
        return diff_runs(out, cur + MAX_SPAN, base + MAX_SPAN, n - MAX_SPAN, off + MAX_SPAN);
    }
    uint64_t diff[MASK_WORDS];
    diff_bits(cur, base, n, diff);
    const size_t words = n / 64 + 1;
    for (size_t i = next_set(diff, words, 0, n); i < n;) {
        const size_t end = next_equal_stretch(diff, words, i + 1, n);
        const uint16_t at = static_cast<uint16_t>(off + i), cnt = static_cast<uint16_t>(end - i);
        memcpy(out, &at, 2);
        memcpy(out + 2, &cnt, 2);
        if (cnt <= RUN_BLOCK && i + RUN_BLOCK <= n) {
            uint8_t block[RUN_BLOCK];
            memcpy(block, cur + i, RUN_BLOCK);
            memcpy(out + RUN_HEAD, block, RUN_BLOCK);
            memcpy(base + i, block, RUN_BLOCK);
        } else {
            memcpy(out + RUN_HEAD, cur + i, cnt);
            memcpy(base + i, cur + i, cnt);
        }
        out += RUN_HEAD + cnt;
        i = next_set(diff, words, end, n);
    }
    return out;
}

// The memories as they lie in a record, read straight from the machine (a
// copy of them first would cost as much as the comparison itself).
struct Region {
    size_t rec_off;
    size_t len;
};
constexpr Region REGIONS[] = {
    {offsetof(FrameRecord, ram), sizeof(FrameRecord::ram)}, {offsetof(FrameRecord, sram), sizeof(FrameRecord::sram)},
    {offsetof(FrameRecord, chr), sizeof(FrameRecord::chr)}, {offsetof(FrameRecord, nt), sizeof(FrameRecord::nt)},
    {offsetof(FrameRecord, pal), sizeof(FrameRecord::pal)}, {offsetof(FrameRecord, oam), sizeof(FrameRecord::oam)},
};
constexpr int REGION_COUNT = sizeof REGIONS / sizeof REGIONS[0];
static_assert(sizeof(FrameRecord::ram) == sizeof g_ram && sizeof(FrameRecord::sram) == sizeof g_sram &&
                  sizeof(FrameRecord::chr) == sizeof g_chr_ram && sizeof(FrameRecord::nt) == sizeof g_ppu_nt &&
                  sizeof(FrameRecord::pal) == sizeof g_ppu_pal && sizeof(FrameRecord::oam) == sizeof g_ppu_oam,
              "a record keeps the machine's memories whole");
static_assert(sizeof(FrameRecord::ram) == sizeof(MachineState::ram) &&
                  sizeof(FrameRecord::sram) == sizeof(MachineState::sram) &&
                  sizeof(FrameRecord::chr) == sizeof(MachineState::chr) &&
                  sizeof(FrameRecord::nt) == sizeof(MachineState::nt) &&
                  sizeof(FrameRecord::pal) == sizeof(MachineState::pal) &&
                  sizeof(FrameRecord::oam) == sizeof(MachineState::oam),
              "a rewind hands the memories back whole");
// The fields: the bytes before the memories and after them.
constexpr size_t FRONT_LEN = offsetof(FrameRecord, ram);
constexpr size_t MEM_END = offsetof(FrameRecord, oam) + sizeof(FrameRecord::oam);

// The pages of each memory to compare: every page, or (for the marked
// memories, while the marks are on) those written since the last recording.
constexpr uint32_t ALL_PAGES = ~0u;
struct PageMasks {
    uint32_t mask[REGION_COUNT];
};
constexpr const char* REGION_NAMES[REGION_COUNT] = {"work RAM", "cartridge RAM", "pattern memory",
                                                    "name tables", "palette", "sprite memory"};

PageMasks whole_memories() {
    PageMasks m;
    for (uint32_t& k : m.mask) k = ALL_PAGES;
    return m;
}

PageMasks written_pages() {
    PageMasks m = whole_memories();
    if (!g_mem_marks.on || !s_marks_trusted) return m;
    m.mask[1] = g_mem_marks.sram;
    m.mask[2] = (uint32_t)(g_mem_marks.chr & TK_MARKS_HISTORY);
    m.mask[3] = (uint32_t)(g_mem_marks.nt & TK_MARKS_HISTORY);
    return m;
}

// Appends the runs of region k's pages in mask (spans of consecutive marked
// pages, each compared whole).
uint8_t* diff_pages(uint8_t* out, const uint8_t* cur, uint8_t* base, int k, uint32_t mask) {
    const Region& r = REGIONS[k];
    const size_t pages = r.len / TK_MARK_PAGE;
    if (mask == ALL_PAGES || pages == 0) return diff_runs(out, cur, base + r.rec_off, r.len, r.rec_off);
    if (pages < 32) mask &= (1u << pages) - 1;
    while (mask) {
        const int first = __builtin_ctz(mask);
        const uint32_t from_first = mask >> first;
        const int count = ~from_first ? __builtin_ctz(~from_first) : 32 - first;
        const size_t at = static_cast<size_t>(first) * TK_MARK_PAGE, len = static_cast<size_t>(count) * TK_MARK_PAGE;
        out = diff_runs(out, cur + at, base + r.rec_off + at, len, r.rec_off + at);
        mask = count + first >= 32 ? 0 : mask & ~(((1u << count) - 1) << first);
    }
    return out;
}

// The first page left out of masks whose bytes differ from the previous
// recording (k, page), or {-1, -1}: a writer that did not mark its write.
std::pair<int, int> unmarked_change(const uint8_t* const* mem, const PageMasks& masks) {
    const uint8_t* base = reinterpret_cast<const uint8_t*>(&s_shadow);
    for (int k = 0; k < REGION_COUNT; k++) {
        if (masks.mask[k] == ALL_PAGES) continue;
        const size_t pages = REGIONS[k].len / TK_MARK_PAGE;
        for (size_t p = 0; p < pages; p++) {
            if (masks.mask[k] & (1u << p)) continue;
            const size_t at = p * TK_MARK_PAGE;
            if (memcmp(mem[k] + at, base + REGIONS[k].rec_off + at, TK_MARK_PAGE) != 0)
                return {k, static_cast<int>(p)};
        }
    }
    return {-1, -1};
}

// Sprite memory as one copy run from the work-RAM page it equals, or nothing
// when it has not changed; false when it is no page's copy (its runs are
// then taken as for any memory). The page found is tried first the next
// time; looking through all eight is done at most once per OAM_SEARCH_EVERY
// recordings, as a game that fills sprite memory otherwise would pay for it
// in every frame.
constexpr int RAM_REGION = 0, OAM_REGION = 5;
constexpr int RAM_PAGES = TK_RAM_SIZE / TK_OAM_SIZE;
constexpr uint32_t OAM_SEARCH_EVERY = 64;
int s_oam_page = -1;
uint32_t s_oam_search_wait = 0;

bool oam_as_copy(uint8_t*& out, const uint8_t* const* mem, uint8_t* base) {
    const uint8_t* oam = mem[OAM_REGION];
    uint8_t* shadow = base + REGIONS[OAM_REGION].rec_off;
    if (memcmp(oam, shadow, TK_OAM_SIZE) == 0) return true;
    const uint8_t* ram = mem[RAM_REGION];
    if (s_oam_page < 0 || memcmp(oam, ram + s_oam_page * TK_OAM_SIZE, TK_OAM_SIZE) != 0) {
        s_oam_page = -1;
        if (s_oam_search_wait > 0) {
            s_oam_search_wait--;
            return false;
        }
        for (int page = 0; page < RAM_PAGES && s_oam_page < 0; page++)
            if (memcmp(oam, ram + page * TK_OAM_SIZE, TK_OAM_SIZE) == 0) s_oam_page = page;
        if (s_oam_page < 0) {
            s_oam_search_wait = OAM_SEARCH_EVERY;
            return false;
        }
    }
    const uint16_t at = static_cast<uint16_t>(REGIONS[OAM_REGION].rec_off | COPY_RUN),
                   cnt = static_cast<uint16_t>(TK_OAM_SIZE),
                   from = static_cast<uint16_t>(REGIONS[RAM_REGION].rec_off + s_oam_page * TK_OAM_SIZE);
    memcpy(out, &at, 2);
    memcpy(out + 2, &cnt, 2);
    memcpy(out + RUN_HEAD, &from, 2);
    out += COPY_HEAD;
    memcpy(shadow, oam, TK_OAM_SIZE);
    return true;
}

// Writes the patch of the record whose fields are in fields and whose
// memories are mem[0..REGION_COUNT) in record order; returns its log position.
uint64_t write_patch(const FrameRecord* fields, const uint8_t* const* mem, PageMasks masks) {
    uint64_t pos = s_log_head;
    const size_t room = LOG_BYTES - pos % LOG_BYTES;
    if (room < MAX_PATCH) {
        if (room >= sizeof(uint32_t)) memset(log_at(pos), 0, sizeof(uint32_t));
        pos += room;
    }
    // A patch that would write over its own key starts a new one, and so does
    // one after patches worth a few records (a record is then read back in
    // a bounded time even when much changes from frame to frame).
    const bool key = !s_have_key || s_since_key + 1 >= KEY_EVERY || s_bytes_since_key >= KEY_BYTES ||
                     pos + MAX_PATCH > s_key_at + LOG_BYTES;
    uint8_t* start = log_at(pos);
    uint8_t* base = reinterpret_cast<uint8_t*>(&s_shadow);
    const uint8_t* f = reinterpret_cast<const uint8_t*>(fields);
    if (key) {
        // A key stands on the key base alone: everything is compared against
        // it (the first key, against zeros). It is also where the marks are
        // checked: the pages they left out must still be the previous
        // recording's.
        if (s_have_key) {
            const std::pair<int, int> miss = unmarked_change(mem, masks);
            if (miss.first >= 0) {
                s_marks_trusted = false;
                fprintf(stderr,
                        "[debug] Frame history: a write to %s (page $%02X) was not marked; the memories are compared "
                        "whole from now on\n",
                        REGION_NAMES[miss.first], miss.second);
            }
        }
        masks = whole_memories();
        if (s_have_base)
            memcpy(&s_shadow, &s_key_base, REC);
        else
            memset(&s_shadow, 0, REC);
    }
    // The memories first: the fields were stored a moment ago, and reading
    // them back in wide loads right away waits for those stores. (A reader
    // applies runs in any order; the sprite copy follows the work RAM.)
    uint8_t* out = start + PATCH_HEAD;
    for (int k = 0; k < REGION_COUNT; k++) {
        if (k == OAM_REGION && oam_as_copy(out, mem, base)) continue;
        out = diff_pages(out, mem[k], base, k, masks.mask[k]);
    }
    out = diff_runs(out, f, base, FRONT_LEN, 0);
    out = diff_runs(out, f + MEM_END, base + MEM_END, REC - MEM_END, MEM_END);
    const uint32_t len = static_cast<uint32_t>(out - start), flags = key ? 1u : 0u;
    memcpy(start, &len, sizeof len);
    memcpy(start + 4, &flags, sizeof flags);
    if (key) {
        s_key_at = pos;
        s_since_key = 0;
        s_bytes_since_key = 0;
        s_have_key = true;
        if (!s_have_base) {
            memcpy(&s_key_base, &s_shadow, REC);
            s_have_base = true;
        }
    } else {
        s_since_key++;
        s_bytes_since_key += len;
    }
    s_log_head = pos + len;
    return pos;
}

// Gives back the pages of the log that no slot reads any more: everything
// before the oldest key a readable slot builds on. Without it the log keeps
// every page it ever wrote until it wraps, however few frames the ring holds.
// Looked at once per RELEASE_STEP of log written (a scan of the slots).
void release_unneeded() {
    if (s_log_head < s_next_release) return;
    s_next_release = s_log_head + RELEASE_STEP;
    // Before the head has passed one step nothing lies before a whole one.
    if (s_log_head < RELEASE_STEP) return;
    uint64_t need = s_log_head;
    for (int i = 0; i < s_slots_top; i++) {
        const Slot& sl = s_store->slots[i];
        if (sl.patch && !slot_lost(sl) && sl.key < need) need = sl.key;
    }
    // A position's pages are shared with the one LOG_BYTES later: only those
    // whose later twin is not written yet can go.
    uint64_t from = s_released;
    if (s_log_head > LOG_BYTES) {
        const uint64_t floor = (s_log_head - LOG_BYTES + RELEASE_STEP - 1) / RELEASE_STEP * RELEASE_STEP;
        if (from < floor) from = floor;
    }
    const uint64_t upto = need / RELEASE_STEP * RELEASE_STEP;
    for (uint64_t p = from; p < upto; p += RELEASE_STEP) madvise(log_at(p), RELEASE_STEP, MADV_DONTNEED);
    if (upto > s_released) s_released = upto;
}

// The state as at start: every slot unwritten, the log empty.
void store_clear() {
    // Dropping the pages gives them back and leaves them reading as zeros.
    madvise(s_store->map, s_store->map_bytes, MADV_DONTNEED);
    s_log_head = s_key_at = 0;
    s_released = 0;
    s_next_release = 0;
    s_slots_top = 0;
    s_since_key = 0;
    s_bytes_since_key = 0;
    s_have_key = false;
    memset(&s_shadow, 0, REC);
    memset(&s_key_base, 0, REC);
    s_have_base = false;
    s_marks_trusted = true;
    s_oam_page = -1;
    s_oam_search_wait = 0;
    s_dropped_below = 0;
}

// The frame record names the PPU's registers one by one: a field added to
// them stops the build here until the record carries it (or says why not).
static_assert(sizeof(PpuRegs) == 36, "PpuRegs changed: carry the new field in FrameRecord");

void machine_from_record(MachineState* m, const FrameRecord* r) {
    const uint8_t cpu[11] = {r->a, r->x, r->y, r->s, r->p, r->n, r->v, r->d, r->i, r->z, r->c};
    memcpy(m->cpu, cpu, sizeof cpu);
    m->ppu.ctrl = r->ppuctrl;
    m->ppu.mask = r->ppumask;
    m->ppu.status = r->ppustatus;
    m->ppu.oamaddr = r->oamaddr;
    m->ppu.scroll_x = r->ppuscroll_x;
    m->ppu.scroll_y = r->ppuscroll_y;
    m->ppu.addr = r->ppuaddr;
    m->ppu.latch = r->addr_latch;  // the record keeps the one toggle twice
    m->ppu.data_buf = r->ppudata_buf;
    m->ppu.scroll_x_hud = r->ppuscroll_x_hud;
    m->ppu.scroll_y_hud = r->ppuscroll_y_hud;
    m->ppu.ctrl_hud = r->ppuctrl_hud;
    m->ppu.split_active = r->spr0_split_active;
    m->ppu.spr0_reads = r->spr0_reads;
    m->ops_count = r->ops_count;
    m->vblank_depth = r->vblank_depth;
    m->bank = r->bank;
    m->mapper = r->mapper;
    m->pads.buttons1 = r->buttons1;
    m->pads.buttons2 = r->buttons2;
    m->pads.shift1 = r->ctrl_shift1;
    m->pads.shift2 = r->ctrl_shift2;
    m->pads.strobe = r->ctrl_strobe;
    memcpy(m->ram, r->ram, sizeof m->ram);
    memcpy(m->sram, r->sram, sizeof m->sram);
    memcpy(m->chr, r->chr, sizeof m->chr);
    memcpy(m->nt, r->nt, sizeof m->nt);
    memcpy(m->pal, r->pal, sizeof m->pal);
    memcpy(m->oam, r->oam, sizeof m->oam);
}

}  // namespace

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
    r->ppuctrl = m.ppu.ctrl;
    r->ppumask = m.ppu.mask;
    r->ppustatus = m.ppu.status;
    r->oamaddr = m.ppu.oamaddr;
    r->ppuscroll_x = m.ppu.scroll_x;
    r->ppuscroll_y = m.ppu.scroll_y;
    r->ppuaddr = m.ppu.addr;
    r->addr_latch = (uint8_t)m.ppu.latch;
    r->scroll_latch = (uint8_t)m.ppu.latch;
    r->ppudata_buf = m.ppu.data_buf;
    r->ppuscroll_x_hud = m.ppu.scroll_x_hud;
    r->ppuscroll_y_hud = m.ppu.scroll_y_hud;
    r->ppuctrl_hud = m.ppu.ctrl_hud;
    r->spr0_split_active = m.ppu.split_active;
    r->spr0_reads = m.ppu.spr0_reads;
    r->ops_count = m.ops_count;
    r->vblank_depth = m.vblank_depth;
    r->bank = m.bank;
    r->mapper = m.mapper;
    r->buttons1 = m.pads.buttons1;
    r->buttons2 = m.pads.buttons2;
    r->ctrl_shift1 = m.pads.shift1;
    r->ctrl_shift2 = m.pads.shift2;
    r->ctrl_strobe = m.pads.strobe;
}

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
    read_slot(frame % DEBUG_RING_FRAMES, r);
    return r;
}

const FrameRecord* debug_ring_slot_fields(uint64_t frame) {
    if (!s_store) return nullptr;
    read_slot(frame % DEBUG_RING_FRAMES, &s_fields);
    return &s_fields;
}

uint32_t debug_ring_slot_frame(uint64_t frame) {
    if (!s_store) return 0;
    const Slot& s = s_store->slots[frame % DEBUG_RING_FRAMES];
    return s.patch && !slot_lost(s) ? s.frame : 0;
}

int debug_ring_slot_verify(uint64_t frame) {
    if (!s_store) return 0;
    const Slot& s = s_store->slots[frame % DEBUG_RING_FRAMES];
    return s.patch && !slot_lost(s) ? s.verify_pass : 0;
}

size_t debug_ring_memory() {
    if (!s_store) return 0;
    uint64_t kept = s_log_head - (s_released < s_log_head ? s_released : s_log_head);
    if (kept > LOG_BYTES) kept = LOG_BYTES;
    return STATIC_BYTES + SLOTS_BYTES + static_cast<size_t>(kept);
}

size_t debug_ring_memory_limit() { return STORE_LIMIT; }

int debug_ring_alloc() {
    if (s_store) return 1;
    // The log first, on a large-page boundary (its pages are given back in
    // whole large pages), the slots after it.
    const size_t bytes = RELEASE_STEP + LOG_BYTES + SLOTS_BYTES;
    // Anonymous pages: zero-filled and committed only as frames are recorded,
    // so a short session does not pay for ten minutes of history up front.
    void* mem = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (mem == MAP_FAILED) {
        fprintf(stderr, "[debug] Failed to allocate the frame history (%zu MB)\n", (SLOTS_BYTES + LOG_BYTES) / (1024 * 1024));
        return 0;
    }
    FrameStore& st = s_store_data;
    st.map = mem;
    st.map_bytes = bytes;
    const uintptr_t at = reinterpret_cast<uintptr_t>(mem);
    st.log = reinterpret_cast<uint8_t*>((at + RELEASE_STEP - 1) / RELEASE_STEP * RELEASE_STEP);
    st.slots = reinterpret_cast<Slot*>(st.log + LOG_BYTES);
    // No large pages asked for: one is cleared whole (2 MB) at its first
    // write, while a short run writes a few hundred kilobytes of log, and
    // even a log that changes much in every frame records faster in small
    // pages (bench_history).
    s_store = &st;
    fprintf(stderr, "[debug] Frame history: the last %d frames, kept as changes in at most %zu MB\n",
            DEBUG_RING_FRAMES, (SLOTS_BYTES + LOG_BYTES) / (1024 * 1024));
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
    // The memories compared whole are on their way into the cache while the
    // fields are put together.
    for (size_t at = 0; at < sizeof g_ram; at += 64) {
        __builtin_prefetch(g_ram + at);
        __builtin_prefetch(s_shadow.ram + at, 1);
    }
    const uint64_t slot = g_frame_count % DEBUG_RING_FRAMES;
    FrameRecord* r = &s_fill;
    r->frame = static_cast<uint32_t>(g_frame_count);

    // The record under construction keeps its divergences until a record
    // without them clears them once.
    if (s_fill_has_diffs) memset(r->diffs, 0, sizeof r->diffs);
    s_fill_has_diffs = false;
    if (s_pending_verify == 1) {
        r->verify_pass = s_pending_verify_pass;
        r->diff_count = s_pending_diff_count;
        memcpy(r->diffs, s_pending_diffs, sizeof(VerifyDiff) * static_cast<size_t>(s_pending_diff_n));
        s_fill_has_diffs = s_pending_diff_n > 0;
        s_pending_verify = 0;
        s_pending_verify_pass = -1;
        s_pending_diff_count = 0;
        s_pending_diff_n = 0;
    } else {
        r->verify_pass = -1;
        r->diff_count = 0;
    }

    machine_state_capture_fields(&s_capture);
    record_from_machine(r, s_capture);
    const int8_t place = static_cast<int8_t>(savestate_current_place());

    memset(r->game_data, 0, sizeof r->game_data);
    tools_fill_frame_record(r);

    // Routine names are fixed strings: the same one is not copied again.
    const char* name = g_last_recomp_func ? g_last_recomp_func : "(none)";
    if (name != s_fill_func) {
        s_fill_func = name;
        memset(r->last_func, 0, sizeof r->last_func);
        strncpy(r->last_func, name, sizeof r->last_func - 1);
    }

    const uint8_t* const mem[REGION_COUNT] = {g_ram, g_sram, g_chr_ram, g_ppu_nt, g_ppu_pal, g_ppu_oam};
    const uint64_t pos = write_patch(r, mem, written_pages());
    // What was written up to this recording is in it.
    g_mem_marks.sram = 0;
    g_mem_marks.chr &= ~TK_MARKS_HISTORY;
    g_mem_marks.nt &= ~TK_MARKS_HISTORY;
    s_ring_place[slot] = place;
    Slot& sl = s_store->slots[slot];
    if (static_cast<int>(slot) >= s_slots_top) s_slots_top = static_cast<int>(slot) + 1;
    sl.patch = pos + 1;
    sl.key = s_key_at;
    sl.frame = r->frame;
    sl.verify_pass = r->verify_pass;
    release_unneeded();

    s_ring_count = g_frame_count + 1;
    // The frame just recorded is held; older ones whose key the log has
    // written over are not.
    if (s_dropped_below > g_frame_count) s_dropped_below = g_frame_count;
    for (uint64_t f = ring_oldest(); f + 1 < s_ring_count && slot_lost(s_store->slots[f % DEBUG_RING_FRAMES]); f++) {
        s_dropped_below = f + 1;
        if (!s_told_dropping) {
            s_told_dropping = true;
            fprintf(stderr, "[debug] History log full: the oldest frames give way (frame %llu first)\n",
                    static_cast<unsigned long long>(f));
        }
    }

    if (s_step_count > 0) {
        s_step_count--;
        if (s_step_count == 0) {
            s_paused = 1;
            debug_send_json(JsonValue{{"event", "step_done"}, {"frame", static_cast<unsigned long long>(g_frame_count)}});
        }
    }
    if (s_run_to_frame != 0 && g_frame_count >= s_run_to_frame) {
        s_paused = 1;
        s_run_to_frame = 0;
        debug_send_json(JsonValue{{"event", "run_to_done"}, {"frame", static_cast<unsigned long long>(g_frame_count)}});
    }
}

const FrameRecord* debug_server_get_frame_record(uint64_t frame) {
    if (!s_store || frame < debug_ring_oldest() || frame >= s_ring_count) return nullptr;
    if (debug_ring_slot_frame(frame) != static_cast<uint32_t>(frame)) return nullptr;
    read_slot(frame % DEBUG_RING_FRAMES, &s_public);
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
        if (!s_paused) break;
        tools_idle();
    }
}

int debug_server_get_input_override() {
    const int value = s_input_override;
    // A press counts the frames it still holds: this query is one of them,
    // and the last one clears the override for the next frame.
    if (value >= 0 && s_input_frames > 0 && --s_input_frames == 0) s_input_override = -1;
    return value;
}

int debug_server_is_paused() { return s_paused ? 1 : 0; }

// --- control commands -------------------------------------------------------------------

void handle_pause(int id, const char* line) {
    s_paused = 1;
    JsonValue v = debug_reply(id);
    v["paused"] = true;
    v["frame"] = static_cast<unsigned long long>(g_frame_count);
    debug_send_json(v);
}

void handle_continue(int id, const char* line) {
    s_paused = 0;
    s_step_count = 0;
    s_run_to_frame = 0;
    JsonValue v = debug_reply(id);
    v["paused"] = false;
    debug_send_json(v);
}

void handle_step(int id, const char* line) {
    int64_t count = 1;
    if (debug_field_dec(id, line, "count", &count) == FIELD_REFUSED) return;
    int n = static_cast<int>(count);
    if (n < 1) n = 1;
    s_step_count = n;
    s_paused = 0;
    JsonValue v = debug_reply(id);
    v["stepping"] = n;
    debug_send_json(v);
}

void handle_run_to_frame(int id, const char* line) {
    int64_t v = 0;
    if (debug_field_dec(id, line, "frame", &v) == FIELD_REFUSED) return;
    int32_t target = static_cast<int32_t>(v);
    int32_t now = static_cast<int32_t>(static_cast<uint32_t>(g_frame_count));
    if (target <= now) {
        debug_send_error(id, "target frame already passed");
        return;
    }
    s_run_to_frame = static_cast<uint32_t>(target);
    s_paused = 0;
    JsonValue reply = debug_reply(id);
    reply["running_to"] = target;
    debug_send_json(reply);
}

void handle_set_input(int id, const char* line) {
    // The override is player 1's controller byte: a wider value is refused
    // rather than cut to its low eight bits (or read as negative).
    uint32_t buttons = 0;
    int got = debug_field_hex(id, line, "buttons", &buttons, 0xFF);
    if (got == FIELD_REFUSED) return;
    if (got == FIELD_ABSENT) {
        debug_send_error(id, "missing buttons");
        return;
    }
    s_input_override = static_cast<int32_t>(buttons);
    s_input_frames = 0;
    debug_send_ok(id);
}

void handle_press(int id, const char* line) {
    int64_t buttons = -1;
    int got = debug_field_dec(id, line, "buttons", &buttons);
    if (got == FIELD_REFUSED) return;
    if (got == FIELD_ABSENT || buttons < 0) {
        debug_send_error(id, "missing buttons");
        return;
    }
    if (buttons > 0xFF) {
        debug_send_error(id, "buttons out of range");
        return;
    }
    // Held for exactly this many frames (one unless said); a press that
    // would hold none, or for ever, is refused: set_input holds until
    // clear_input.
    int64_t frames = 1;
    if (debug_field_dec(id, line, "frames", &frames) == FIELD_REFUSED) return;
    if (frames < 1) {
        debug_send_error(id, "frames must be 1 or more");
        return;
    }
    s_input_override = static_cast<int>(buttons);
    s_input_frames = static_cast<int>(frames);
    debug_send_ok(id);
}

void handle_clear_input(int id, const char* line) {
    s_input_override = -1;
    s_input_frames = 0;
    debug_send_ok(id);
}

void handle_history(int id, const char* line) {
    JsonValue v = debug_reply(id);
    v["count"] = static_cast<unsigned long long>(s_ring_count);
    v["oldest"] = static_cast<unsigned long long>(debug_ring_oldest());
    v["newest"] = static_cast<unsigned long long>(s_ring_count ? s_ring_count - 1 : 0);
    debug_send_json(v);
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
    JsonValue v = debug_reply(id);
    v["restored_frame"] = static_cast<int>(frame);
    debug_send_json(v);
}
