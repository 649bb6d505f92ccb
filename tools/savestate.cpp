// Save states: the file image is one little-endian layout of the machine
// state (runtime/snapshot.h) and the place the game waited at. A load
// checks the whole file before it changes anything; a save goes through a
// temporary file renamed over the target (base/file_write.h). Paths are
// taken as host_path() means them: "C:/temp/..." is a directory of the
// user's own where there are no drive letters.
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
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "tools/tool_hooks.h"
#include "base/file_write.h"
#include "base/shown.h"
#include "runtime/game_stack.h"
#include "runtime/machine.h"
#include "runtime/mapper/mapper.h"
#include "runtime/ppu/ppu.h"
#include "runtime/recomp_stack.h"
#include "runtime/snapshot.h"
#include "runtime/timing.h"
#include "runtime/wait_place.h"

namespace {

constexpr size_t OFF_VERSION = 4;
constexpr size_t OFF_BLOCK = 5;
constexpr size_t OFF_MAPPER = 14649;  // for the refusal messages

// The place section after the block: "TKPL", its version, then
//  - version 2: the place id the game named at its frame wait (one byte);
//  - version 1 (read only): the number of names, then each name as a length
//    byte and its characters: the translated routines on the game's native
//    stack, outermost first and the frame wait last (at most 16);
// then the 8,192 bytes of cartridge RAM. This game keeps work data there
// (the attribute shadows of the room being built), none of its progress,
// so a state taken up in the running game brings it back; a load outside
// the game (tools) leaves it alone as the block's readers do.
constexpr char PLACE_MAGIC[4] = {'T', 'K', 'P', 'L'};
constexpr uint8_t PLACE_VERSION = 2;
constexpr uint8_t PLACE_VERSION_NAMES = 1;
constexpr int PLACE_NAMES_MAX = 16;
constexpr size_t PLACE_NAME_MAX = 63;
constexpr size_t PLACE_MAX = 4 + 1 + 1 + PLACE_NAMES_MAX * (1 + PLACE_NAME_MAX) + TK_SRAM_SIZE;
constexpr size_t FILE_MAX = SAVESTATE_FILE_SIZE + PLACE_MAX;

// Where the block keeps what a place's condition reads.
constexpr size_t OFF_X = OFF_BLOCK + 1;
constexpr size_t OFF_S = OFF_BLOCK + 3;
constexpr size_t OFF_RAM = OFF_BLOCK + 11;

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

// The records the block names field by field (the mapper's is pinned in
// runtime/mapper/mapper.h): a field added to one stops the build here until
// the block says where it goes, or that it has no place in the file.
static_assert(sizeof(PpuRegs) == 36, "PpuRegs changed: place the new field in block_layout (or say why it has none)");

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
    io.u8(m.ppu.ctrl);              // 14,640
    io.u8(m.ppu.mask);
    io.u8(m.ppu.status);
    io.u8(m.ppu.scroll_x);
    io.u8(m.ppu.scroll_y);
    io.u16(m.ppu.addr);  // 14,645
    // The one write toggle, stored twice (as the $2006 and the $2005
    // toggle); a reader takes the first.
    uint8_t toggle[2] = {(uint8_t)m.ppu.latch, (uint8_t)m.ppu.latch};
    io.bytes(toggle, 2);  // 14,647
    m.ppu.latch = toggle[0];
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

const SavePlace* places(int* count) { return tools_resume_points(count); }

// The resume point of a place id, -1 for none.
int index_of_id(int id) {
    int n = 0;
    const SavePlace* p = places(&n);
    for (int i = 0; id != 0 && i < n; ++i)
        if (p[i].id == id) return i;
    return -1;
}

bool fits(int place, uint8_t s, uint8_t x, int bank, const uint8_t* ram) {
    int n = 0;
    const SavePlace* p = places(&n);
    return place >= 0 && place < n && (!p[place].fits || p[place].fits(s, x, bank, ram));
}

// The place of a first-format name chain: its last name is the frame wait,
// the one below it the loop that called it; -1 for none.
int index_of_names(const std::vector<std::string>& names) {
    const size_t k = names.size();
    if (k < 2 || names[k - 1] != tools_frame_wait_name()) return -1;
    int n = 0;
    const SavePlace* p = places(&n);
    for (int i = 0; i < n; ++i)
        for (const char* const* w = p[i].recorded_as; w && *w; ++w)
            if (names[k - 2] == *w) return i;
    return -1;
}

const char* name_of(int place) {
    int n = 0;
    const SavePlace* p = places(&n);
    return place >= 0 && place < n ? p[place].name : "(none)";
}

// ---- the place section ----------------------------------------------------------

size_t write_place(uint8_t* out, int place) {
    int n = 0;
    const SavePlace* p = places(&n);
    Writer w{out, 0};
    w.bytes((const uint8_t*)PLACE_MAGIC, 4);
    w.u8(PLACE_VERSION);
    w.u8((uint8_t)p[place].id);
    w.bytes(s_image_state.sram, sizeof s_image_state.sram);
    return w.at;
}

// What a file's place section says.
struct FilePlace {
    enum { NONE, MALFORMED, UNKNOWN, NO_SRAM, OK } what = NONE;
    int place = -1;      // OK, NO_SRAM: the resume point
    std::string where;   // UNKNOWN: where the file was taken
    size_t sram_at = 0;  // OK: offset of the cartridge RAM in the file
    size_t end = 0;      // OK, UNKNOWN with its cartridge RAM: where the section ends
};

FilePlace read_place(const uint8_t* d, size_t len) {
    FilePlace r;
    if (len <= SAVESTATE_FILE_SIZE) return r;
    const uint8_t* p = d + SAVESTATE_FILE_SIZE;
    const size_t left = len - SAVESTATE_FILE_SIZE;
    r.what = FilePlace::MALFORMED;
    if (left < 6 || memcmp(p, PLACE_MAGIC, 4) != 0) return r;
    size_t at = 6;
    if (p[4] == PLACE_VERSION) {
        r.place = index_of_id(p[5]);
        if (r.place < 0) {
            r.what = FilePlace::UNKNOWN;
            r.where = "place " + std::to_string(p[5]);
            if (left - at >= TK_SRAM_SIZE) r.end = SAVESTATE_FILE_SIZE + at + TK_SRAM_SIZE;
            return r;
        }
    } else if (p[4] == PLACE_VERSION_NAMES) {
        const int n = p[5];
        if (n > PLACE_NAMES_MAX) return r;
        std::vector<std::string> names;
        for (int i = 0; i < n; ++i) {
            if (at >= left) return r;
            const size_t l = p[at++];
            if (l > PLACE_NAME_MAX || l > left - at) return r;
            // Kept as the file has it: a message shows it (base/shown.h).
            names.emplace_back((const char*)p + at, l);
            at += l;
        }
        r.place = index_of_names(names);
        if (r.place < 0) {
            r.what = FilePlace::UNKNOWN;
            r.where = names.size() >= 2 ? names[names.size() - 2] : names.empty() ? "(none)" : names[0];
            if (left - at >= TK_SRAM_SIZE) r.end = SAVESTATE_FILE_SIZE + at + TK_SRAM_SIZE;
            return r;
        }
    } else {
        return r;
    }
    if (left - at < TK_SRAM_SIZE) {
        r.what = FilePlace::NO_SRAM;
        return r;
    }
    r.what = FilePlace::OK;
    r.sram_at = SAVESTATE_FILE_SIZE + at;
    r.end = r.sram_at + TK_SRAM_SIZE;
    return r;
}

// ---- pending work --------------------------------------------------------------------

std::vector<std::string> s_pending_saves;  // saves put off to the next frame at a resume point
int s_armed_place = -1;                    // a load or rewind to carry out when the frame ends
int s_skip_nmi = 0;                        // this frame's NMI is skipped (a rewind past it)
int s_take_up = 0;                         // the next frame only hands the kept state back
int s_start_state = 0;                     // the next frame starts on the loaded state (start-up)

uint8_t s_file[FILE_MAX];

// A run that ends with a save still put off has not saved what was asked:
// it says so, and a run that would end with success ends with code 1. This
// runs after the exit handlers registered later (the recording's close).
void saves_at_exit(int status, void*) {
    if (s_pending_saves.empty()) return;
    for (const std::string& path : s_pending_saves)
        fprintf(stderr, "[SaveState] Not saved %s: the run ended before the game waited at a resume point\n",
                shown_bytes(path).c_str());
    s_pending_saves.clear();
    if (status != 0) return;
    fflush(stdout);
    fflush(stderr);
    _exit(1);
}
struct ExitCheck {
    ExitCheck() { on_exit(saves_at_exit, nullptr); }
} s_exit_check;

// A load (or a rewind) takes the game somewhere else: what the saves put off
// would write is no longer what was asked for. by is shown as it is.
void cancel_pending(const char* by) {
    for (const std::string& path : s_pending_saves)
        printf("[SaveState] Save to %s cancelled: %s came first\n", shown_bytes(path).c_str(), by);
    s_pending_saves.clear();
}

int write_file(const char* path, const uint8_t* data, size_t len) {
    // The new state goes to a temporary file beside the target, renamed over
    // it once every byte is on disk: a failed or interrupted save leaves the
    // previous state file intact. Only a regular file is replaced (a link's
    // target is written, its mode kept).
    std::string why;
    if (!file_write_all(path, data, len, &why, FileKind::SaveState)) {
        fprintf(stderr, "[SaveState] Cannot save %s\n", why.c_str());
        return 0;
    }
    printf("[SaveState] Saved to %s (frame %llu)\n", shown_bytes(path).c_str(), (unsigned long long)g_frame_count);
    return 1;
}

// 1 when path can take a save (a save put off must fail now if it would fail
// later); 0 with the reason in *why.
int can_write(const char* path, std::string* why) {
    FileWriter w;
    if (!w.open(path, FileKind::SaveState)) {
        *why = w.why();
        return 0;
    }
    w.abort();
    return 1;
}

// place: the resume point the state is taken at, -1 for none (no section).
int save_now(const char* path, int place) {
    write_image(s_file);
    size_t len = SAVESTATE_FILE_SIZE;
    if (place >= 0) len += write_place(s_file + len, place);
    return write_file(path, s_file, len);
}

// The size of the file read last (it may hold more than s_file).
uint64_t s_file_bytes = 0;

// Reads and checks a file, with a message for each refusal. The image is in
// s_file, its length in *len.
int read_checked(const char* path, size_t* len) {
    // Only a regular file is read: a FIFO or device planted under the name
    // (the quick-save's may be in a shared temporary directory) never waits.
    std::string why;
    FILE* f = path ? file_open_read(path, &why) : nullptr;
    if (!f) {
        fprintf(stderr, "[SaveState] Cannot open: %s%s%s\n", path ? shown_bytes(path).c_str() : "(null)",
                why.empty() ? "" : ": ", why.c_str());
        return 0;
    }
    // No output of another kind replaces a state this run has read.
    file_write_protect(path, "a save state", FileKind::SaveState);
    size_t n = fread(s_file, 1, sizeof s_file, f);
    bool read_error = ferror(f) != 0;
    struct stat st;
    s_file_bytes = fstat(fileno(f), &st) == 0 && (uint64_t)st.st_size > n ? (uint64_t)st.st_size : n;
    fclose(f);
    if (read_error) {
        fprintf(stderr, "[SaveState] Read error in %s\n", shown_bytes(path).c_str());
        return 0;
    }
    switch (check_image(s_file, n)) {
    case LOAD_OK: break;
    case ERR_MAGIC: fprintf(stderr, "[SaveState] Bad magic in %s\n", shown_bytes(path).c_str()); return 0;
    case ERR_VERSION: fprintf(stderr, "[SaveState] Version mismatch in %s\n", shown_bytes(path).c_str()); return 0;
    case ERR_TRUNCATED: fprintf(stderr, "[SaveState] Truncated data in %s\n", shown_bytes(path).c_str()); return 0;
    case ERR_MAPPER:
        fprintf(stderr, "[SaveState] Mapper mismatch in %s (state %d, cartridge %d)\n", shown_bytes(path).c_str(),
                (int)get32(s_file + OFF_MAPPER), mapper_get_type());
        return 0;
    case ERR_BANK:
        fprintf(stderr, "[SaveState] Bank %d out of range in %s (cartridge has %d)\n",
                (int)get32(s_file + OFF_MAPPER + 16), shown_bytes(path).c_str(), mapper_get_prg_banks16());
        return 0;
    case ERR_MIRROR:
        fprintf(stderr, "[SaveState] Bad mirroring %d in %s\n", (int)get32(s_file + OFF_MAPPER + 20),
                shown_bytes(path).c_str());
        return 0;
    }
    *len = n;
    return 1;
}

// A state ends with its place section and cartridge RAM when it has them,
// else with the machine block: bytes after that are no part of any state
// this program writes, and the file is refused with their count.
// taken_up: the game is to be taken up from the file (else only the block
// is loaded), for the message.
int ends_where_it_should(const char* path, size_t len, bool taken_up) {
    const FilePlace fp = read_place(s_file, len);
    const uint64_t end = fp.end ? fp.end : SAVESTATE_FILE_SIZE;
    if (s_file_bytes <= end) return 1;
    fprintf(stderr, "[SaveState] Cannot %s %s: %llu byte(s) after the end of the state\n", taken_up ? "resume" : "load",
            shown_bytes(path).c_str(), (unsigned long long)(s_file_bytes - end));
    return 0;
}

// Offset of the cartridge RAM of the file being taken up.
size_t s_file_sram_at = 0;

// The resume point of a checked file, -1 (with a message) when it cannot be
// taken up there.
int file_place(const char* path, size_t len) {
    FilePlace fp = read_place(s_file, len);
    s_file_sram_at = 0;
    switch (fp.what) {
    case FilePlace::NONE:
        fprintf(stderr,
                "[SaveState] Cannot resume %s: no place recorded (the %zu-byte machine block alone, as a state "
                "taken outside the running game): the game cannot be taken up soundly from it\n",
                shown_bytes(path).c_str(), SAVESTATE_FILE_SIZE);
        return -1;
    case FilePlace::MALFORMED:
        fprintf(stderr, "[SaveState] Cannot resume %s: its place section is malformed or cut\n",
                shown_bytes(path).c_str());
        return -1;
    case FilePlace::UNKNOWN:
        fprintf(stderr, "[SaveState] Cannot resume %s: it was taken in %s, where this game cannot be taken up\n",
                shown_bytes(path).c_str(), shown_bytes(fp.where).c_str());
        return -1;
    case FilePlace::NO_SRAM:
        fprintf(stderr, "[SaveState] Cannot resume %s: its cartridge RAM section is missing or cut\n",
                shown_bytes(path).c_str());
        return -1;
    case FilePlace::OK: break;
    }
    const uint8_t s = s_file[OFF_S], x = s_file[OFF_X];
    const int bank = (int)get32(s_file + OFF_MAPPER + 16);
    if (!fits(fp.place, s, x, bank, s_file + OFF_RAM)) {
        fprintf(stderr,
                "[SaveState] Cannot resume %s: its machine (S=$%02X X=$%02X bank %d) is not one that waits at "
                "%s\n",
                shown_bytes(path).c_str(), s, x, bank, name_of(fp.place));
        return -1;
    }
    s_file_sram_at = fp.sram_at;
    return fp.place;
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

// The resume point the game waits at, its machine fitting it.
int live_place() {
    const int place = index_of_id(g_wait_place);
    return fits(place, g_cpu.s, g_cpu.x, g_current_bank, g_ram) ? place : -1;
}

const char* waiting_at() {
    const int place = index_of_id(g_wait_place);
    if (place < 0) return g_wait_place ? "a wait no state can be taken at" : "no named wait";
    return live_place() < 0 ? "a machine that does not fit its resume point" : name_of(place);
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
        fprintf(stderr, "[SaveState] Cannot open for write: %s\n", given ? shown_bytes(given).c_str() : "(null)");
        return 0;
    }
    std::string real = host_path(given);
    const char* path = real.c_str();
    if (!runtime_on_game_stack()) return save_now(path, -1);
    const int place = live_place();
    // A rewound frame is past its vertical blank: its state is taken when
    // the re-entered game waits again.
    if (place >= 0 && !s_skip_nmi) return save_now(path, place);
    std::string why;
    if (!can_write(path, &why)) {
        fprintf(stderr, "[SaveState] Cannot save %s\n", why.c_str());
        return 0;
    }
    bool known = false;
    for (const std::string& p : s_pending_saves) known = known || p == real;
    if (!known) s_pending_saves.push_back(real);
    if (s_skip_nmi)
        printf("[SaveState] The restored frame is past its vertical blank; %s is saved at the next frame\n",
               shown_bytes(path).c_str());
    else
        printf(
            "[SaveState] No resume point here (the game waits at %s); %s is saved at the next frame that has "
            "one\n",
            waiting_at(), shown_bytes(path).c_str());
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
        if (place < 0 || !ends_where_it_should(path, len, true)) return 0;
        cancel_pending(("the load of " + shown_bytes(real)).c_str());
        apply_file_state(true);
        s_armed_place = place;
        s_skip_nmi = 0;
        // The rest of this frame runs on the loaded state, which waits at
        // its own place; the call that named the old one is dropped when the
        // frame ends.
        int n = 0;
        g_wait_place = places(&n)[place].id;
    } else {
        if (!ends_where_it_should(path, len, false)) return 0;
        apply_file_state(false);
    }
    printf("[SaveState] Loaded from %s (frame %llu)\n", shown_bytes(path).c_str(), (unsigned long long)g_frame_count);
    return 1;
}

int savestate_load_at_start(const char* given) {
    // The file a save of the same name wrote.
    std::string real = given ? host_path(given) : std::string();
    const char* path = given ? real.c_str() : nullptr;
    size_t len = 0;
    if (!read_checked(path, &len)) return 0;
    int place = file_place(path, len);
    if (place < 0 || !ends_where_it_should(path, len, true)) return 0;
    cancel_pending(("the load of " + shown_bytes(real)).c_str());
    apply_file_state(true);
    s_resume_state = s_image_state;
    s_start_state = 1;
    s_take_up = 0;
    runtime_set_vblank_state(0, 0);
    g_recomp_stack_top = 0;
    g_wait_place = 0;
    int n = 0;
    runtime_game_stack_restart(places(&n)[place].resume);
    printf("[SaveState] Loaded from %s (frame %llu)\n", shown_bytes(path).c_str(), (unsigned long long)g_frame_count);
    return 1;
}

// ---- frame boundaries ----------------------------------------------------------------

int savestate_frame_start() {
    if (s_take_up) {
        s_take_up = 0;
        machine_state_apply(&s_resume_state, MS_ALL);
        return 1;
    }
    if (s_start_state) {
        s_start_state = 0;
        machine_state_apply(&s_resume_state, MS_SAVESTATE | MS_SRAM);
    }
    if (s_pending_saves.empty()) return 0;
    const int place = live_place();
    if (place < 0) return 0;
    std::vector<std::string> paths;
    paths.swap(s_pending_saves);
    for (const std::string& path : paths) save_now(path.c_str(), place);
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
    // The re-entered loop names its place again when it waits.
    g_wait_place = 0;
    runtime_game_stack_restart(p[place].resume);
}

int savestate_current_place() { return live_place(); }

const char* savestate_place_name(int place) { return name_of(place); }

int savestate_resume_after_nmi(int place) {
    int n = 0;
    const SavePlace* p = places(&n);
    if (place < 0 || place >= n) return 0;
    if (!runtime_on_game_stack()) return 1;
    cancel_pending("a rewind");
    s_armed_place = place;
    s_skip_nmi = 1;
    g_wait_place = p[place].id;
    return 1;
}

void savestate_reset_pending() {
    s_pending_saves.clear();
    s_armed_place = -1;
    s_skip_nmi = 0;
    s_take_up = 0;
    s_start_state = 0;
    g_wait_place = 0;
}
