// Save states: the file image is one little-endian layout of the machine
// state (runtime/snapshot.h) and the place the game waited at. A load
// checks the whole file before it changes anything; a save goes through a
// temporary file renamed over the target (base/file_write.h). Paths are
// taken as host_path() means them: "C:/temp/..." is the system's temporary
// directory where there are no drive letters.
//
// Taking up a state in a running game: the state is applied at once and
// the rest of the host frame runs on it, as the frame it was saved in ran.
// When the frame ends, the whole machine state is kept, the game's native
// stack is dropped and the game re-entered at the resume point; that loop
// comes back to its frame wait, and the vertical blank that ends the wait
// only puts the kept state back (the frame has run already), so that the
// loop goes on from its wait as the saving run did.
#include "tools/savestate.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <unwind.h>

#include "tools/tool_hooks.h"
#include "base/file_write.h"
#include "runtime/game_stack.h"
#include "runtime/machine.h"
#include "runtime/mapper/mapper.h"
#include "runtime/ppu/ppu.h"
#include "runtime/recomp_stack.h"
#include "runtime/snapshot.h"
#include "runtime/timing.h"

namespace {

constexpr size_t OFF_VERSION = 4;
constexpr size_t OFF_BLOCK = 5;
constexpr size_t OFF_MAPPER = 14649;  // for the refusal messages

// The place section after the block: "TKPL", its version, the number of
// names, then each name as a length byte and its characters: the
// translated routines on the game's native stack, outermost first and the
// frame wait last (at most the innermost 16); then the 8,192 bytes of
// cartridge RAM. This game keeps work data there (the attribute shadows of
// the room being built), none of its progress, so a state taken up in the
// running game brings it back; a load outside the game (tools) leaves it
// alone as the block's readers do.
constexpr char PLACE_MAGIC[4] = {'T', 'K', 'P', 'L'};
constexpr uint8_t PLACE_VERSION = 1;
constexpr size_t PLACE_NAME_MAX = 63;
constexpr size_t PLACE_MAX = 4 + 1 + 1 + RECOMP_STACK_DEPTH * (1 + PLACE_NAME_MAX) + TK_SRAM_SIZE;
constexpr size_t FILE_MAX = SAVESTATE_FILE_SIZE + PLACE_MAX;

// ---- the file layout --------------------------------------------------------

struct Writer {
    uint8_t* p;
    size_t at;
    void bytes(const uint8_t* src, size_t n) {
        memcpy(p + at, src, n);
        at += n;
    }
    void u8(uint8_t v) { p[at++] = v; }
    void u16(uint16_t v) {
        u8((uint8_t)(v & 0xFF));
        u8((uint8_t)(v >> 8));
    }
    void i32(int32_t v) {
        uint32_t u = (uint32_t)v;
        for (int i = 0; i < 4; ++i) u8((uint8_t)(u >> (8 * i)));
    }
    void u64(uint64_t v) {
        for (int i = 0; i < 8; ++i) u8((uint8_t)(v >> (8 * i)));
    }
    void zero(size_t n) {
        memset(p + at, 0, n);
        at += n;
    }
};

struct Reader {
    const uint8_t* p;
    size_t at;
    void bytes(uint8_t* dst, size_t n) {
        memcpy(dst, p + at, n);
        at += n;
    }
    void u8(uint8_t& v) { v = p[at++]; }
    void u16(uint16_t& v) {
        v = (uint16_t)(p[at] | p[at + 1] << 8);
        at += 2;
    }
    void i32(int32_t& v) {
        uint32_t u = 0;
        for (int i = 0; i < 4; ++i) u |= (uint32_t)p[at + i] << (8 * i);
        v = (int32_t)u;
        at += 4;
    }
    void u64(uint64_t& v) {
        v = 0;
        for (int i = 0; i < 8; ++i) v |= (uint64_t)p[at + i] << (8 * i);
        at += 8;
    }
    void zero(size_t n) { at += n; }
};

// The stored mapper record, 44 bytes.
template <class IO, class Mapper>
void mapper_layout(IO& io, Mapper& m) {
    io.i32(m.mapper_number);                    // 0
    io.u8(m.mmc1_shift);                        // 4
    io.zero(3);                                 // 5
    io.i32(m.mmc1_writes);                      // 8
    io.u8(m.mmc1_control);                      // 12
    io.u8(m.mmc1_chr0);                         // 13
    io.u8(m.mmc1_chr1);                         // 14
    io.u8(m.mmc1_prg);                          // 15
    io.i32(m.current_bank);                     // 16
    io.i32(m.mirroring);                        // 20
    io.u8(m.mmc3_bank_select);                  // 24
    io.bytes(m.mmc3_regs, sizeof m.mmc3_regs);  // 25
    io.u8(m.mmc3_irq_latch);                    // 33
    io.u8(m.mmc3_irq_counter);                  // 34
    io.zero(1);                                 // 35
    io.i32(m.mmc3_irq_reload);                  // 36
    io.i32(m.mmc3_irq_enabled);                 // 40
}

// The block after magic and version (file offsets on the right): the saved
// parts of the machine state (MS_SAVESTATE) in file order.
template <class IO, class State>
void block_layout(IO& io, State& m) {
    io.bytes(m.cpu, sizeof m.cpu);  // 5
    io.bytes(m.ram, sizeof m.ram);  // 16
    io.bytes(m.chr, sizeof m.chr);  // 2,064
    io.bytes(m.oam, sizeof m.oam);  // 10,256
    io.bytes(m.pal, sizeof m.pal);  // 10,512
    io.bytes(m.nt, sizeof m.nt);    // 10,544
    io.u8(m.ppuctrl);               // 14,640
    io.u8(m.ppumask);
    io.u8(m.ppustatus);
    io.u8(m.scroll_x);
    io.u8(m.scroll_y);
    io.u16(m.ppuaddr);            // 14,645
    io.u8(m.addr_toggle);         // 14,647
    io.u8(m.scroll_toggle);       // 14,648
    mapper_layout(io, m.mapper);  // 14,649
    io.u64(m.frame);              // 14,693
}

MachineState s_image_state;   // the state of the file being written or read
MachineState s_resume_state;  // what a re-entered game takes up

void write_image(uint8_t* out) {
    memset(out, 0, SAVESTATE_FILE_SIZE);
    memcpy(out, "TKSV", 4);
    out[OFF_VERSION] = SAVESTATE_VERSION;
    machine_state_capture(&s_image_state);
    Writer w{out, OFF_BLOCK};
    block_layout(w, s_image_state);
}

void read_image(const uint8_t* in) {
    machine_state_capture(&s_image_state);  // the parts a file does not hold
    Reader r{in, OFF_BLOCK};
    block_layout(r, s_image_state);
}

int32_t get32(const uint8_t* p) {
    Reader r{p, 0};
    int32_t v = 0;
    r.i32(v);
    return v;
}

enum LoadError { LOAD_OK, ERR_MAGIC, ERR_VERSION, ERR_TRUNCATED, ERR_MAPPER, ERR_BANK, ERR_MIRROR };

const char* error_name(LoadError e) {
    switch (e) {
    case ERR_MAGIC: return "magic";
    case ERR_VERSION: return "version";
    case ERR_TRUNCATED: return "truncated";
    case ERR_MAPPER: return "mapper";
    case ERR_BANK: return "bank";
    case ERR_MIRROR: return "mirroring";
    default: return "ok";
    }
}

LoadError check_image(const uint8_t* d, size_t len) {
    if (len < 4 || memcmp(d, "TKSV", 4) != 0) return ERR_MAGIC;
    if (len < 5 || d[OFF_VERSION] != SAVESTATE_VERSION) return ERR_VERSION;
    if (len < SAVESTATE_FILE_SIZE) return ERR_TRUNCATED;
    const uint8_t* m = d + OFF_MAPPER;
    if (get32(m + 0) != mapper_get_type()) return ERR_MAPPER;
    int32_t bank = get32(m + 16);
    if (bank < 0 || bank >= mapper_get_prg_banks16()) return ERR_BANK;
    int32_t mirror = get32(m + 20);
    if (mirror < 0 || mirror > 3) return ERR_MIRROR;
    return LOAD_OK;
}

// ---- places -----------------------------------------------------------------------

struct Chain {
    int n = 0;
    char names[RECOMP_STACK_DEPTH][PLACE_NAME_MAX + 1];
};

const SavePlace* places(int* count) { return tools_resume_points(count); }

// The resume point whose loop waits in `caller`, -1 for none; the extra
// condition only when asked for (it reads the live machine).
int place_of_caller(const char* caller, bool check) {
    int n = 0;
    const SavePlace* p = places(&n);
    for (int i = 0; caller && i < n; ++i) {
        for (const char* const* w = p[i].waits_in; w && *w; ++w) {
            if (strcmp(*w, caller) != 0) continue;
            if (check && p[i].check && !p[i].check()) return -1;
            return i;
        }
    }
    return -1;
}

// The place of a chain: its last name is the frame wait, the one below it
// the loop that called it.
int place_of_chain(const Chain& c) {
    if (c.n < 2 || strcmp(c.names[c.n - 1], tools_frame_wait_name()) != 0) return -1;
    return place_of_caller(c.names[c.n - 2], false);
}

// This frame's place, found at its start: the chain of routines on the
// game's native stack, outermost first.
int s_frame_place = -1;
Chain s_frame_chain;
// The lookup walks the native stack, so it is done only once a frame asks
// for it: a save, a load that resumes, or a reader of the place.
bool s_frame_place_known = true;

// The key of the quick lookup below whose chain s_frame_chain holds (-1: a
// walk of its own filled it).
int s_chain_from = -1;

int find_frame_place() {
    s_chain_from = -1;
    const char* inner[RECOMP_STACK_DEPTH];
    int n = runtime_game_stack_routines(inner, RECOMP_STACK_DEPTH);
    Chain& c = s_frame_chain;
    c.n = n;
    for (int i = 0; i < n; ++i) snprintf(c.names[i], sizeof c.names[0], "%s", inner[n - 1 - i]);
    // The innermost routine must be the frame wait itself.
    if (n < 2 || strcmp(inner[0], tools_frame_wait_name()) != 0) return -1;
    return place_of_caller(inner[1], true);
}

// ---- the same lookup, repeated cheaply ----
//
// The walk unwinds the native stack, which costs microseconds, and the debug
// history asks for the place every frame while the game waits at the same
// few call sites frame after frame. What the walk finds depends only on the
// return addresses it unwinds through, each of which lies in a stack word
// fixed by the frames inside it. So the quick lookup keeps, for the last few
// chains it walked, where each of those words lay and what it held. Asked
// again from the same stack position with every word of a kept chain
// unchanged, the stack holds that chain of routines and the place is the
// chain's, but for the resume point's extra condition, which reads the
// machine and is asked again. Otherwise it walks as before. (This holds as
// long as the frames on the path from the game's routines to the host frame
// have a size their return address fixes: none of them keeps a frame
// pointer for alloca or a realigned stack.)
constexpr int QUICK_FRAMES = 136;  // past the walk's own 128 return addresses
constexpr int QUICK_KEYS = 4;

struct QuickKey {
    bool valid = false;
    int n = 0;
    uintptr_t base = 0;
    uintptr_t at[QUICK_FRAMES];   // the stack word holding the k-th return address
    uintptr_t ret[QUICK_FRAMES];  // and its value
    int candidate = -1;           // the chain's place before its extra condition
    uint64_t used = 0;
    Chain chain;
};
QuickKey s_quick[QUICK_KEYS];
uint64_t s_quick_clock = 0;

struct QuickWalk {
    QuickKey* key;
    uintptr_t base;  // the CFA of the frame the key starts at
    bool ok;
};

// One frame of the walk: the unwinder hands the return address into a
// routine together with the CFA of the frame it called, right above which
// that return address lies.
_Unwind_Reason_Code quick_frame(struct _Unwind_Context* ctx, void* arg) {
    QuickWalk* w = static_cast<QuickWalk*>(arg);
    QuickKey& k = *w->key;
    const uintptr_t cfa = _Unwind_GetCFA(ctx);
    const uintptr_t ip = _Unwind_GetIP(ctx);
    if (k.n == 0) {
        // The unwinder's own frames and the lookup's come first.
        if (cfa < w->base) return _URC_NO_REASON;
        if (cfa != w->base) {
            w->ok = false;
            return _URC_END_OF_STACK;
        }
        k.base = cfa;
    }
    const uintptr_t at = cfa - sizeof(uintptr_t);
    uintptr_t held;
    memcpy(&held, reinterpret_cast<const void*>(at), sizeof held);
    const uintptr_t prev = k.n > 0 ? k.at[k.n > 0 ? k.n - 1 : 0] : 0;  // (written so for -Warray-bounds)
    if (held != ip || at <= prev) {
        w->ok = false;
        return _URC_END_OF_STACK;
    }
    k.at[k.n] = at;
    k.ret[k.n] = ip;
    return ++k.n >= QUICK_FRAMES ? _URC_END_OF_STACK : _URC_NO_REASON;
}

// 1 when the stack above `base` still holds the chain of k.
bool quick_matches(const QuickKey& k, uintptr_t base) {
    if (!k.valid || k.base != base) return false;
    for (int i = 0; i < k.n; ++i) {
        uintptr_t held;
        memcpy(&held, reinterpret_cast<const void*>(k.at[i]), sizeof held);
        if (held != k.ret[i]) return false;
    }
    return true;
}

__attribute__((noinline)) int quick_frame_place() {
    const uintptr_t base = reinterpret_cast<uintptr_t>(__builtin_dwarf_cfa());
    for (int e = 0; e < QUICK_KEYS; ++e) {
        QuickKey& k = s_quick[e];
        if (!quick_matches(k, base)) continue;
        k.used = ++s_quick_clock;
        if (s_chain_from != e) {
            s_frame_chain = k.chain;
            s_chain_from = e;
        }
        int n = 0;
        const SavePlace* p = places(&n);
        if (k.candidate < 0 || k.candidate >= n) return -1;
        return !p[k.candidate].check || p[k.candidate].check() ? k.candidate : -1;
    }
    // The least recently used key makes room.
    int e = 0;
    for (int i = 1; i < QUICK_KEYS; ++i)
        if (s_quick[i].used < s_quick[e].used) e = i;
    QuickKey& k = s_quick[e];
    k.valid = false;
    k.n = 0;
    QuickWalk w{&k, base, true};
    _Unwind_Backtrace(quick_frame, &w);
    int place = find_frame_place();
    if (w.ok && k.n >= 2 && k.base == base) {
        k.candidate = place_of_chain(s_frame_chain);
        k.chain = s_frame_chain;
        k.used = ++s_quick_clock;
        k.valid = true;
        s_chain_from = e;
    }
    return place;
}

// This frame's place, looked up the first time the frame needs it. The
// stack of the game's routines is the same wherever in the frame's host work
// the question is asked.
int frame_place() {
    if (!s_frame_place_known && runtime_on_game_stack()) {
        s_frame_place = find_frame_place();
        s_frame_place_known = true;
    }
    return s_frame_place;
}

const char* waiting_in(const Chain& c) { return c.n >= 2 ? c.names[c.n - 2] : (c.n == 1 ? c.names[0] : "(none)"); }

size_t write_place(uint8_t* out, const Chain& c) {
    Writer w{out, 0};
    w.bytes((const uint8_t*)PLACE_MAGIC, 4);
    w.u8(PLACE_VERSION);
    w.u8((uint8_t)c.n);
    for (int i = 0; i < c.n; ++i) {
        size_t len = strlen(c.names[i]);
        w.u8((uint8_t)len);
        w.bytes((const uint8_t*)c.names[i], len);
    }
    w.bytes(s_image_state.sram, sizeof s_image_state.sram);
    return w.at;
}

// Offset of the cartridge RAM in the file read, 0 when it has none.
size_t s_file_sram_at = 0;

// 1 when a well-formed place section follows the block.
int read_place(const uint8_t* d, size_t len, Chain* c) {
    c->n = 0;
    s_file_sram_at = 0;
    if (len < SAVESTATE_FILE_SIZE + 6) return 0;
    const uint8_t* p = d + SAVESTATE_FILE_SIZE;
    size_t left = len - SAVESTATE_FILE_SIZE;
    if (memcmp(p, PLACE_MAGIC, 4) != 0 || p[4] != PLACE_VERSION) return 0;
    int n = p[5];
    if (n > RECOMP_STACK_DEPTH) return 0;
    size_t at = 6;
    for (int i = 0; i < n; ++i) {
        if (at >= left) return 0;
        size_t l = p[at++];
        if (l > PLACE_NAME_MAX || at + l > left) return 0;
        memcpy(c->names[i], p + at, l);
        c->names[i][l] = '\0';
        at += l;
    }
    c->n = n;
    if (left - at >= TK_SRAM_SIZE) s_file_sram_at = SAVESTATE_FILE_SIZE + at;
    return 1;
}

// ---- pending work --------------------------------------------------------------------

std::string s_pending_save;  // a save put off to the next frame at a resume point
int s_armed_place = -1;      // a load or rewind to carry out when the frame ends
int s_skip_nmi = 0;          // this frame's NMI is skipped (a rewind past it)
int s_take_up = 0;           // the next frame only hands the kept state back
int s_start_state = 0;       // the next frame starts on the loaded state (start-up)

uint8_t s_file[FILE_MAX];

int write_file(const char* path, const uint8_t* data, size_t len) {
    // The new state goes to a temporary file beside the target, renamed over
    // it once every byte is on disk: a failed or interrupted save leaves the
    // previous state file intact. Only a regular file is replaced (a link's
    // target is written, its mode kept).
    std::string why;
    if (!file_write_all(path, data, len, &why)) {
        fprintf(stderr, "[SaveState] Cannot save %s\n", why.c_str());
        return 0;
    }
    printf("[SaveState] Saved to %s (frame %llu)\n", path, (unsigned long long)g_frame_count);
    return 1;
}

// 1 when path can take a save (a save put off must fail now if it would fail
// later); 0 with the reason in *why.
int can_write(const char* path, std::string* why) {
    FileWriter w;
    if (!w.open(path)) {
        *why = w.why();
        return 0;
    }
    w.abort();
    return 1;
}

int save_now(const char* path, const Chain* chain) {
    write_image(s_file);
    size_t len = SAVESTATE_FILE_SIZE;
    if (chain) len += write_place(s_file + len, *chain);
    return write_file(path, s_file, len);
}

// Reads and checks a file, with a message for each refusal. The image is in
// s_file, its length in *len.
int read_checked(const char* path, size_t* len) {
    FILE* f = path ? fopen(path, "rb") : nullptr;
    if (!f) {
        fprintf(stderr, "[SaveState] Cannot open: %s\n", path ? path : "(null)");
        return 0;
    }
    size_t n = fread(s_file, 1, sizeof s_file, f);
    bool read_error = ferror(f) != 0;
    fclose(f);
    if (read_error) {
        fprintf(stderr, "[SaveState] Read error in %s\n", path);
        return 0;
    }
    switch (check_image(s_file, n)) {
    case LOAD_OK: break;
    case ERR_MAGIC: fprintf(stderr, "[SaveState] Bad magic in %s\n", path); return 0;
    case ERR_VERSION: fprintf(stderr, "[SaveState] Version mismatch in %s\n", path); return 0;
    case ERR_TRUNCATED: fprintf(stderr, "[SaveState] Truncated data in %s\n", path); return 0;
    case ERR_MAPPER:
        fprintf(stderr, "[SaveState] Mapper mismatch in %s (state %d, cartridge %d)\n", path,
                (int)get32(s_file + OFF_MAPPER), mapper_get_type());
        return 0;
    case ERR_BANK:
        fprintf(stderr, "[SaveState] Bank %d out of range in %s (cartridge has %d)\n",
                (int)get32(s_file + OFF_MAPPER + 16), path, mapper_get_prg_banks16());
        return 0;
    case ERR_MIRROR:
        fprintf(stderr, "[SaveState] Bad mirroring %d in %s\n", (int)get32(s_file + OFF_MAPPER + 20), path);
        return 0;
    }
    *len = n;
    return 1;
}

// The resume point of a checked file, -1 (with a message) when it has none.
int file_place(const char* path, size_t len) {
    Chain c;
    if (!read_place(s_file, len, &c)) {
        fprintf(stderr, "[SaveState] Cannot resume %s: no place recorded (a state taken outside the running game)\n",
                path);
        return -1;
    }
    int place = place_of_chain(c);
    if (place < 0) {
        fprintf(stderr, "[SaveState] Cannot resume %s: it was taken in %s, where this game cannot be taken up\n", path,
                waiting_in(c));
    }
    return place;
}

// The block's parts; with the place's cartridge RAM when the game is taken
// up from the file.
void apply_file_state(bool taken_up) {
    read_image(s_file);
    unsigned parts = MS_SAVESTATE;
    if (taken_up && s_file_sram_at) {
        memcpy(s_image_state.sram, s_file + s_file_sram_at, sizeof s_image_state.sram);
        parts |= MS_SRAM;
    }
    machine_state_apply(&s_image_state, parts);
}

}  // namespace

// ---- memory images -------------------------------------------------------------------

void savestate_serialize(uint8_t* out) { write_image(out); }

int savestate_apply_buffer(const uint8_t* data, size_t len, const char** err) {
    LoadError e = data ? check_image(data, len) : ERR_MAGIC;
    if (err) *err = error_name(e);
    if (e != LOAD_OK) return 0;
    read_image(data);
    machine_state_apply(&s_image_state, MS_SAVESTATE);
    return 1;
}

// ---- files ---------------------------------------------------------------------------

int savestate_save(const char* given) {
    if (!given || !*given) {
        fprintf(stderr, "[SaveState] Cannot open for write: %s\n", given ? given : "(null)");
        return 0;
    }
    std::string real = host_path(given);
    const char* path = real.c_str();
    if (!runtime_on_game_stack()) return save_now(path, nullptr);
    if (frame_place() >= 0) return save_now(path, &s_frame_chain);
    std::string why;
    if (!can_write(path, &why)) {
        fprintf(stderr, "[SaveState] Cannot save %s\n", why.c_str());
        return 0;
    }
    s_pending_save = path;
    printf("[SaveState] No resume point here (in %s); %s is saved at the next frame that has one\n",
           waiting_in(s_frame_chain), path);
    return 1;
}

int savestate_load(const char* given) {
    // The file a save of the same name wrote.
    std::string real = given ? host_path(given) : std::string();
    const char* path = given ? real.c_str() : nullptr;
    size_t len = 0;
    if (!read_checked(path, &len)) return 0;
    if (runtime_on_game_stack()) {
        int place = file_place(path, len);
        if (place < 0) return 0;
        apply_file_state(true);
        s_armed_place = place;
        s_skip_nmi = 0;
    } else {
        apply_file_state(false);
    }
    printf("[SaveState] Loaded from %s (frame %llu)\n", path, (unsigned long long)g_frame_count);
    return 1;
}

int savestate_load_at_start(const char* given) {
    // The file a save of the same name wrote.
    std::string real = given ? host_path(given) : std::string();
    const char* path = given ? real.c_str() : nullptr;
    size_t len = 0;
    if (!read_checked(path, &len)) return 0;
    int place = file_place(path, len);
    if (place < 0) return 0;
    apply_file_state(true);
    s_resume_state = s_image_state;
    s_start_state = 1;
    s_take_up = 0;
    runtime_set_vblank_state(0, 0);
    g_recomp_stack_top = 0;
    int n = 0;
    runtime_game_stack_restart(places(&n)[place].resume);
    printf("[SaveState] Loaded from %s (frame %llu)\n", path, (unsigned long long)g_frame_count);
    return 1;
}

// ---- frame boundaries ----------------------------------------------------------------

int savestate_frame_start() {
    if (s_take_up) {
        s_take_up = 0;
        machine_state_apply(&s_resume_state, MS_ALL);
        s_frame_place = find_frame_place();
        s_frame_place_known = true;
        return 1;
    }
    if (s_start_state) {
        s_start_state = 0;
        machine_state_apply(&s_resume_state, MS_SAVESTATE | MS_SRAM);
    }
    s_frame_place = -1;
    s_frame_place_known = false;
    if (s_pending_save.empty() || frame_place() < 0) return 0;
    std::string path;
    path.swap(s_pending_save);
    save_now(path.c_str(), &s_frame_chain);
    return 0;
}

int savestate_frame_skips_nmi() { return s_skip_nmi; }

void savestate_frame_end() {
    if (s_armed_place < 0) return;
    int n = 0;
    const SavePlace* p = places(&n);
    int place = s_armed_place;
    s_armed_place = -1;
    s_skip_nmi = 0;
    if (place >= n || !runtime_on_game_stack()) return;
    // The whole machine as the frame leaves it; the re-entered loop's first
    // vertical blank hands it back.
    machine_state_capture(&s_resume_state);
    s_take_up = 1;
    // The frames of this vertical blank go with the game's native stack.
    ppu_vblank_end();
    runtime_reset_vblank_depth();
    runtime_set_vblank_state(0, 0);
    g_recomp_stack_top = 0;
    g_last_recomp_func = "(none)";
    runtime_game_stack_restart(p[place].resume);
}

int savestate_current_place() {
    if (!s_frame_place_known && runtime_on_game_stack()) {
        s_frame_place = quick_frame_place();
        s_frame_place_known = true;
    }
    return s_frame_place;
}

const char* savestate_place_name(int place) {
    int n = 0;
    const SavePlace* p = places(&n);
    return place >= 0 && place < n ? p[place].name : "(none)";
}

int savestate_resume_after_nmi(int place) {
    int n = 0;
    places(&n);
    if (place < 0 || place >= n) return 0;
    if (!runtime_on_game_stack()) return 1;
    s_armed_place = place;
    s_skip_nmi = 1;
    return 1;
}

void savestate_reset_pending() {
    s_pending_save.clear();
    s_armed_place = -1;
    s_skip_nmi = 0;
    s_take_up = 0;
    s_start_state = 0;
    s_frame_place = -1;
    s_frame_place_known = true;
}
