// Input scripts: parsing into a fixed command table and the per-frame
// executor that the host frame ticks.
#include "tools/script.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "base/file_write.h"
#include "base/shown.h"
#include "runtime/machine.h"
#include "runtime/ppu/zapper.h"
#include "tools/savestate.h"
#include "tools/tool_hooks.h"

namespace {

constexpr int kMaxLine = 255;             // characters of one script line (but see below)
constexpr uint64_t kWaitRamLimit = 1801;  // frames a WAIT_RAM8 waits at most
constexpr int kShownBadLines = 10;        // bad lines of each kind reported one by one

std::vector<ScriptCommand> s_cmds;
int s_cmd_count = 0;
int s_cmd_index = 0;

uint8_t s_script_active = 0;
uint8_t s_script_held = 0;
int32_t s_wait_left = 0;
uint64_t s_wait_ram_start = 0;
int32_t s_script_exit_code = -1;
uint8_t s_trigger_override = 0;
// Failed ASSERT_RAM8 checks, timed-out WAIT_RAM8 waits and states or
// screenshots that could not be written or read, of the running script; any
// of them turns a successful end into exit code 1.
int s_failures = 0;
bool s_failure_told = false;

int32_t s_shot_counter = 1;
char s_shot_prefix[32] = "";
std::string s_shot_pending;  // the path to write, empty = none

struct ButtonName {
    const char* name;
    uint8_t mask;
};
const ButtonName s_buttons[] = {
    {"A", 0x80},  {"B", 0x40},    {"SELECT", 0x20}, {"START", 0x10},
    {"UP", 0x08}, {"DOWN", 0x04}, {"LEFT", 0x02},   {"RIGHT", 0x01},
};

int32_t clamp32(long long v) {
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return (int32_t)v;
}

// Leading blanks, optional sign, digits up to the first other character; no
// digit gives 0. Hexadecimal also takes an optional 0x / 0X.
long long parse_dec(const char* s) { return strtoll(s, nullptr, 10); }
long long parse_hex(const char* s) { return strtoll(s, nullptr, 16); }


void upcase(std::string& s) {
    for (char& ch : s) ch = (char)toupper((unsigned char)ch);
}

// Splits up to three words: the command (at most 63 characters, longer ones
// are cut) and two arguments, kept whole. Returns the count of words in the
// line (which may exceed 3).
int split_words(const char* line, std::string& w0, std::string& w1, std::string& w2) {
    std::string* out[3] = {&w0, &w1, &w2};
    w0.clear();
    w1.clear();
    w2.clear();
    int count = 0;
    const char* p = line;
    while (*p) {
        while (*p && isspace((unsigned char)*p)) ++p;
        if (!*p) break;
        size_t n = 0;
        while (p[n] && !isspace((unsigned char)p[n])) ++n;
        if (count < 3) out[count]->assign(p, count == 0 && n > 63 ? 63 : n);
        ++count;
        p += n;
    }
    return count;
}

// Commands whose argument is a file name: their lines may be as long as the
// name the system takes (PATH_MAX), and a longer name is refused.
bool names_a_file(const std::string& word) {
    return word == "SAVE_STATE" || word == "LOAD_STATE" || word == "SCREENSHOT";
}

// Addresses of the RAM commands: work RAM $0000-$07FF and its CPU mirrors up
// to $1FFF; of the cartridge-RAM command: $0000-$1FFF or $6000-$7FFF.
bool ram_addr_ok(long long a) { return a >= 0 && a <= 0x1FFF; }
bool sram_addr_ok(long long a) { return (a >= 0 && a <= 0x1FFF) || (a >= 0x6000 && a <= 0x7FFF); }

// The mask of a button name, 0 for any other name.
int button_mask(const char* name) {
    for (const ButtonName& b : s_buttons)
        if (!strcmp(name, b.name)) return b.mask;
    return 0;
}

// What a load says about its bad lines, one message a line: the first
// kShownBadLines lines that are skipped and the first kShownBadLines that
// keep the script from loading, then one line with the count of the rest.
class LoadReport {
public:
    enum Kind {
        SKIPPED,  // the line is skipped; the others load
        REFUSING  // the line keeps the whole script from loading
    };
    explicit LoadReport(const char* name) : name_(shown_bytes(name)) {}
    // fmt is the program's own text; its arguments are the line's bytes,
    // shown (base/shown.h) with it.
    void bad(Kind kind, int line_no, const char* fmt, ...) __attribute__((format(printf, 4, 5))) {
        if (++count_[kind] > kShownBadLines) return;
        char reason[kMaxLine + 64];
        va_list ap;
        va_start(ap, fmt);
        vsnprintf(reason, sizeof reason, fmt, ap);
        va_end(ap);
        fprintf(stderr, "[Script] %s line %d%s: %s\n", name_.c_str(), line_no, kind == SKIPPED ? " skipped" : "",
                shown_bytes(reason).c_str());
    }
    bool refused() const { return count_[REFUSING] > 0; }
    // The bad lines not shown, counted.
    void finish() const {
        static const char* const kWhat[] = {"bad lines skipped", "lines that keep it from loading"};
        for (int k : {SKIPPED, REFUSING})
            if (count_[k] > kShownBadLines)
                fprintf(stderr, "[Script] %s: %d more %s, %d in all\n", name_.c_str(), count_[k] - kShownBadLines,
                        kWhat[k], count_[k]);
    }

private:
    std::string name_;  // shown
    int count_[2] = {0, 0};
};

// The operand that a command given with too few words lacks (the first one
// not there), or null when the word is no command that needs operands.
const char* missing_operand(const std::string& command, int words) {
    static const struct {
        const char* name;
        const char* operands[2];
    } NEEDS[] = {
        {"WAIT", {"frame count", nullptr}},     {"HOLD", {"button", nullptr}},
        {"RELEASE", {"button", nullptr}},       {"TURBO", {"ON or OFF", nullptr}},
        {"WAIT_RAM8", {"address", "value"}},    {"ASSERT_RAM8", {"address", "value"}},
        {"WRITE_RAM8", {"address", "value"}},   {"WRITE_SRAM8", {"address", "value"}},
        {"DUMP_RAM", {"address", "count"}},     {"SAVE_STATE", {"file", nullptr}},
        {"LOAD_STATE", {"file", nullptr}},
    };
    for (const auto& n : NEEDS) {
        if (command != n.name) continue;
        const int given = words - 1;
        return given >= 0 && given < 2 ? n.operands[given] : nullptr;
    }
    return nullptr;
}

// Parses one trimmed, non-empty line, split into its words (w0 upper case);
// true when a command was stored in c, else the line is reported.
bool parse_line(const char* line, int line_no, int words, const std::string& w0, std::string& w1, const std::string& w2,
                LoadReport& report, ScriptCommand* c) {
    *c = ScriptCommand{};

    auto button_cmd = [&](int kind) {
        upcase(w1);
        int mask = button_mask(w1.c_str());
        if (mask == 0) {
            report.bad(LoadReport::SKIPPED, line_no, "unknown button %s", w1.c_str());
            return false;
        }
        c->kind = kind;
        c->value = (uint8_t)mask;
        return true;
    };
    auto ram_cmd = [&](int kind, bool sram) {
        long long a = parse_hex(w1.c_str());
        if (sram ? !sram_addr_ok(a) : !ram_addr_ok(a)) {
            report.bad(LoadReport::SKIPPED, line_no, "address %s out of range", w1.c_str());
            return false;
        }
        c->kind = kind;
        c->arg = (int32_t)(a & (sram ? 0x1FFF : 0x7FF));
        c->value = (uint8_t)(parse_hex(w2.c_str()) & 0xFF);
        return true;
    };

    if ((w0 == "WAIT") && words >= 2) {
        c->kind = SCRIPT_WAIT;
        c->arg = clamp32(parse_dec(w1.c_str()));
        return true;
    }
    if ((w0 == "HOLD") && words >= 2) return button_cmd(SCRIPT_HOLD);
    if ((w0 == "RELEASE") && words >= 2) return button_cmd(SCRIPT_RELEASE);
    if ((w0 == "TURBO") && words >= 2) {
        upcase(w1);
        c->kind = w1 == "ON" ? SCRIPT_TURBO_ON : SCRIPT_TURBO_OFF;
        return true;
    }
    if ((w0 == "SCREENSHOT")) {
        c->kind = SCRIPT_SCREENSHOT;
        if (words >= 2) c->text = w1;
        return true;
    }
    if ((w0 == "LOG")) {
        c->kind = SCRIPT_LOG;
        const char* sp = strchr(line, ' ');
        if (sp) c->text = sp + 1;
        return true;
    }
    if ((w0 == "EXIT")) {
        c->kind = SCRIPT_EXIT;
        c->arg = words >= 2 ? clamp32(parse_dec(w1.c_str())) : 0;
        return true;
    }
    if ((w0 == "WAIT_RAM8") && words >= 3) return ram_cmd(SCRIPT_WAIT_RAM8, false);
    if ((w0 == "ASSERT_RAM8") && words >= 3) {
        if (!ram_cmd(SCRIPT_ASSERT_RAM8, false)) return false;
        if (words >= 4) {
            // The label is the rest of the line after the command word.
            const char* p = line;
            while (*p && isspace((unsigned char)*p)) ++p;
            while (*p && !isspace((unsigned char)*p)) ++p;
            while (*p && isspace((unsigned char)*p)) ++p;
            c->text = p;
        }
        return true;
    }
    if ((w0 == "WRITE_RAM8") && words >= 3) return ram_cmd(SCRIPT_WRITE_RAM8, false);
    if ((w0 == "DUMP_RAM") && words >= 3) return ram_cmd(SCRIPT_DUMP_RAM, false);
    if ((w0 == "WRITE_SRAM8") && words >= 3) return ram_cmd(SCRIPT_WRITE_SRAM8, true);
    if ((w0 == "SAVE_STATE") && words >= 2) {
        c->kind = SCRIPT_SAVE_STATE;
        c->text = w1;
        return true;
    }
    if ((w0 == "LOAD_STATE") && words >= 2) {
        c->kind = SCRIPT_LOAD_STATE;
        c->text = w1;
        return true;
    }
    if ((w0 == "TRIGGER")) {
        c->kind = SCRIPT_TRIGGER;
        if (words >= 3) {
            c->arg = clamp32(parse_dec(w1.c_str()));
            c->value = (uint8_t)(parse_dec(w2.c_str()) & 0xFF);
        } else {
            c->arg = 128;
            c->value = 120;
        }
        return true;
    }
    if ((w0 == "TRIGGER_OFF")) {
        c->kind = SCRIPT_TRIGGER_OFF;
        return true;
    }
    const char* missing = missing_operand(w0, words);
    if (missing)
        report.bad(LoadReport::SKIPPED, line_no, "%s: missing %s", w0.c_str(), missing);
    else
        report.bad(LoadReport::SKIPPED, line_no, "unknown command %s", w0.c_str());
    return false;
}

// Cuts a comment, trims white space; returns the start of what is left.
char* clean_line(char* line) {
    char* hash = strchr(line, '#');
    if (hash) *hash = 0;
    size_t n = strlen(line);
    while (n > 0 && isspace((unsigned char)line[n - 1])) line[--n] = 0;
    while (*line && isspace((unsigned char)*line)) ++line;
    return line;
}

// The words after the command word of a trimmed line.
const char* after_command(const char* line) {
    const char* p = line + strcspn(line, " \t");
    return p + strspn(p, " \t");
}

// A script's lines, read in blocks; every byte counts toward the size bound,
// NUL bytes and unending lines included.
class LineReader {
public:
    explicit LineReader(FILE* f) : f_(f) {}
    // The next line without its newline: its first `keep` bytes in *line, its
    // whole length in *len, whether it holds a NUL byte in *nul. False at the
    // end of the text, when it cannot be read further, or once it is larger
    // than the bound (too_large()).
    bool next(std::string* line, size_t keep, size_t* len, bool* nul) {
        line->clear();
        *len = 0;
        *nul = false;
        for (bool any = false;; any = true) {
            if (pos_ == end_ && !fill()) return any && !too_large_;
            const char* start = buf_.data() + pos_;
            const size_t avail = end_ - pos_;
            const char* nl = (const char*)memchr(start, '\n', avail);
            const size_t n = nl ? (size_t)(nl - start) : avail;
            if (!*nul && memchr(start, 0, n)) *nul = true;
            if (*len < keep) line->append(start, n < keep - *len ? n : keep - *len);
            *len += n;
            pos_ += n + (nl ? 1 : 0);
            if (nl) return true;
        }
    }
    bool too_large() const { return too_large_; }

private:
    bool fill() {
        if (done_) return false;
        const size_t n = fread(buf_.data(), 1, buf_.size(), f_);
        pos_ = 0;
        end_ = n;
        bytes_ += (long long)n;
        if (bytes_ > SCRIPT_MAX_FILE_BYTES) too_large_ = true;
        if (n == 0 || too_large_) {
            done_ = true;
            end_ = 0;
            return false;
        }
        return true;
    }
    FILE* f_;
    std::vector<char> buf_ = std::vector<char>(1 << 16);
    size_t pos_ = 0, end_ = 0;
    long long bytes_ = 0;
    bool too_large_ = false, done_ = false;
};

// How a whole script's reading ended.
enum class Verdict { Loaded, BadLines, TooLarge, TooManyCommands, Unreadable };

// Reads and parses a whole script into *out, reporting its bad lines.
Verdict parse_lines(FILE* f, LoadReport& report, std::vector<ScriptCommand>* out) {
    // A line is kept up to what a file command's line may need; what lies
    // beyond is still read and counted, never stored.
    const size_t keep = (size_t)PATH_MAX + kMaxLine;
    LineReader reader(f);
    std::string buf, w0, w1, w2;
    size_t len = 0;
    bool nul = false;
    int line_no = 0;
    errno = 0;
    while (reader.next(&buf, keep, &len, &nul)) {
        ++line_no;
        if (nul) {
            report.bad(LoadReport::SKIPPED, line_no, "a NUL byte in it");
            continue;
        }
        char* line = clean_line(buf.data());
        const int words = split_words(line, w0, w1, w2);
        upcase(w0);
        const bool file_cmd = names_a_file(w0);
        if (len > (size_t)kMaxLine && !file_cmd) {
            // Longer than a script line may be.
            report.bad(LoadReport::SKIPPED, line_no, "longer than %d characters", kMaxLine);
            continue;
        }
        if (file_cmd && w1.size() >= (size_t)PATH_MAX) {
            // A name the system cannot take would act on another file.
            report.bad(LoadReport::REFUSING, line_no, "file name longer than %d characters", PATH_MAX - 1);
            continue;
        }
        ScriptCommand c;
        if (!*line || !parse_line(line, line_no, words, w0, w1, w2, report, &c)) continue;
        if (c.kind == SCRIPT_EXIT && (c.arg < 0 || c.arg > 255))
            report.bad(LoadReport::REFUSING, line_no, "exit code %s is outside 0-255", after_command(line));
        else if ((int)out->size() >= SCRIPT_MAX_COMMANDS)
            return Verdict::TooManyCommands;
        else
            out->push_back(std::move(c));
    }
    if (reader.too_large()) return Verdict::TooLarge;
    if (ferror(f)) return Verdict::Unreadable;
    return report.refused() ? Verdict::BadLines : Verdict::Loaded;
}

// Reads and parses a whole script. True when it is accepted; the commands
// are then in *out. False (with a message) when the text cannot be read or
// is refused.
bool parse_script(FILE* f, const char* name, std::vector<ScriptCommand>* out) {
    out->clear();
    LoadReport report(name);
    const Verdict verdict = parse_lines(f, report, out);
    const int read_errno = errno;
    report.finish();
    switch (verdict) {
    case Verdict::Loaded: return true;
    case Verdict::BadLines: fprintf(stderr, "[Script] %s not loaded\n", shown_bytes(name).c_str()); break;
    case Verdict::TooLarge:
        fprintf(stderr, "[Script] %s: larger than %lld bytes, not loaded\n", shown_bytes(name).c_str(),
                SCRIPT_MAX_FILE_BYTES);
        break;
    case Verdict::TooManyCommands:
        fprintf(stderr, "[Script] %s: more than %d commands, not loaded\n", shown_bytes(name).c_str(),
                SCRIPT_MAX_COMMANDS);
        break;
    case Verdict::Unreadable:
        fprintf(stderr, "[Script] Cannot read: %s: %s\n", shown_bytes(name).c_str(),
                strerror(read_errno ? read_errno : EIO));
        break;
    }
    return false;
}

// Starts the parsed commands as the running script.
void start_script(std::vector<ScriptCommand>& cmds, const char* name) {
    s_cmds.swap(cmds);
    std::vector<ScriptCommand>().swap(cmds);
    s_cmd_count = (int)s_cmds.size();
    printf("[Script] Loaded %d commands from %s\n", s_cmd_count, shown_bytes(name).c_str());
    s_script_active = 1;
    s_script_held = 0;
    s_cmd_index = 0;
    s_wait_left = 0;
    s_wait_ram_start = 0;
    s_script_exit_code = -1;
    s_failures = 0;
    s_failure_told = false;
}

void count_failure() {
    if (s_script_active) ++s_failures;
}

// The name a SCREENSHOT command asks for, as the path it is written to: a
// name that is not absolute goes to C:/temp/, which on this system is a
// directory of the user's own (host_path()).
std::string screenshot_path(const char* name) {
    bool absolute = name[0] == '/' || name[0] == '\\' || (name[0] && name[1] == ':');
    std::string p = absolute ? std::string(name) : std::string("C:/temp/") + name;
    return host_path(p.c_str());
}

}  // namespace

int parse_button(const char* name) {
    const int mask = button_mask(name);
    if (!mask) fprintf(stderr, "[Script] Unknown button: %s\n", shown_bytes(name).c_str());
    return mask;
}

int script_load(const char* path) {
    FILE* f = path ? fopen(path, "r") : nullptr;
    if (!f) {
        const int err = path ? errno : EINVAL;
        fprintf(stderr, "[Script] Cannot open: %s: %s\n", path ? shown_bytes(path).c_str() : "(null)", strerror(err));
        return 0;
    }
    struct stat st;
    if (fstat(fileno(f), &st) == 0) {
        if (S_ISDIR(st.st_mode)) {
            fprintf(stderr, "[Script] Cannot open: %s: %s\n", shown_bytes(path).c_str(), strerror(EISDIR));
            fclose(f);
            return 0;
        }
        if (S_ISREG(st.st_mode) && (long long)st.st_size > SCRIPT_MAX_FILE_BYTES) {
            fprintf(stderr, "[Script] %s: larger than %lld bytes, not loaded\n", shown_bytes(path).c_str(),
                    SCRIPT_MAX_FILE_BYTES);
            fclose(f);
            return 0;
        }
    }
    std::vector<ScriptCommand> cmds;
    bool ok = parse_script(f, path, &cmds);
    fclose(f);
    if (!ok) return 0;
    start_script(cmds, path);
    return 1;
}

int script_load_text(const char* text, size_t len, const char* name) {
    static const char empty[1] = {0};
    FILE* f = fmemopen((void*)(len ? text : empty), len ? len : 1, "r");
    if (!f) return 0;
    if (!len) fgetc(f);  // an empty text: nothing to read
    if (!name) name = "(memory)";
    std::vector<ScriptCommand> cmds;
    bool ok = parse_script(f, name, &cmds);
    fclose(f);
    if (!ok) return 0;
    start_script(cmds, name);
    return 1;
}

void script_tick(uint64_t frame, uint8_t* ram) {
    if (!s_script_active || s_script_exit_code >= 0) return;
    if (!ram) ram = g_ram;
    while (s_cmd_index < s_cmd_count) {
        const ScriptCommand& c = s_cmds[s_cmd_index];
        switch (c.kind) {
        case SCRIPT_WAIT: {
            int32_t left = s_wait_left != 0 ? s_wait_left : c.arg;
            if (left > 0) {
                left -= 1;
                s_wait_left = left;
                if (left > 0) return;
            }
            s_wait_left = 0;
            break;
        }
        case SCRIPT_HOLD:
            s_script_held |= c.value;
            printf("[Script] HOLD %02X (held=%02X)\n", c.value, s_script_held);
            break;
        case SCRIPT_RELEASE:
            s_script_held &= (uint8_t)~c.value;
            printf("[Script] RELEASE %02X (held=%02X)\n", c.value, s_script_held);
            break;
        case SCRIPT_TURBO_ON:
            tools_turbo(1);
            printf("[Script] TURBO ON\n");
            break;
        case SCRIPT_TURBO_OFF:
            tools_turbo(0);
            printf("[Script] TURBO OFF\n");
            break;
        case SCRIPT_SCREENSHOT:
            if (!c.text.empty()) {
                s_shot_pending = screenshot_path(c.text.c_str());
            } else {
                char name[96];
                snprintf(name, sizeof name, "%snes_script_%03d.png", s_shot_prefix, s_shot_counter);
                ++s_shot_counter;
                s_shot_pending = screenshot_path(name);
            }
            printf("[Script] SCREENSHOT -> %s\n", shown_bytes(s_shot_pending).c_str());
            break;
        case SCRIPT_LOG: printf("[Script] %s\n", shown_bytes(c.text).c_str()); break;
        case SCRIPT_EXIT:
            printf("[Script] EXIT %d at frame %llu\n", c.arg, (unsigned long long)frame);
            s_script_exit_code = c.arg;
            return;
        case SCRIPT_WAIT_RAM8:
            if (s_wait_ram_start == 0) s_wait_ram_start = frame;
            if (ram[c.arg] == c.value) {
                printf("[Script] WAIT_RAM8 $%03X==%02X satisfied at frame %llu\n", c.arg, c.value,
                       (unsigned long long)frame);
                s_wait_ram_start = 0;
                break;
            }
            if (frame - s_wait_ram_start < kWaitRamLimit) return;
            fprintf(stderr, "[Script] WAIT_RAM8 $%03X==%02X TIMEOUT (got %02X)\n", c.arg, c.value, ram[c.arg]);
            s_wait_ram_start = 0;
            ++s_failures;
            ++s_cmd_index;
            return;
        case SCRIPT_ASSERT_RAM8:
            if (ram[c.arg] == c.value) {
                printf("[Script] ASSERT OK: $%03X==%02X %s\n", c.arg, c.value, shown_bytes(c.text).c_str());
            } else {
                fprintf(stderr, "[Script] ASSERT FAIL: $%03X expected %02X got %02X %s\n", c.arg, c.value, ram[c.arg],
                        shown_bytes(c.text).c_str());
                ++s_failures;
            }
            break;
        case SCRIPT_WRITE_RAM8:
            g_ram[c.arg & 0x7FF] = c.value;
            printf("[Script] WRITE_RAM8 $%03X=%02X\n", c.arg, c.value);
            break;
        case SCRIPT_WRITE_SRAM8:
            g_sram[c.arg & 0x1FFF] = c.value;
            mem_mark_sram(c.arg & 0x1FFF);
            printf("[Script] WRITE_SRAM8 $%04X=%02X\n", c.arg + 0x6000, c.value);
            break;
        case SCRIPT_DUMP_RAM: {
            int n = c.value ? c.value : 256;
            printf("[Script] DUMP_RAM $%03X-%03X:", c.arg, c.arg + n - 1);
            for (int i = 0; i < n && c.arg + i < 0x800; ++i) {
                if (i % 16 == 0) printf("\n  $%03X:", c.arg + i);
                printf(" %02X", ram[c.arg + i]);
            }
            printf("\n");
            break;
        }
        case SCRIPT_SAVE_STATE:
            printf("[Script] SAVE_STATE %s at frame %llu\n", shown_bytes(c.text).c_str(), (unsigned long long)frame);
            if (!savestate_save(c.text.c_str())) count_failure();
            break;
        case SCRIPT_LOAD_STATE:
            printf("[Script] LOAD_STATE %s at frame %llu\n", shown_bytes(c.text).c_str(), (unsigned long long)frame);
            if (!savestate_load(c.text.c_str())) count_failure();
            break;
        case SCRIPT_TRIGGER:
            g_zapper.trigger = 1;
            g_zapper.x = c.arg;
            g_zapper.y = c.value;
            s_trigger_override = 1;
            printf("[Script] TRIGGER at (%d,%d)\n", c.arg, c.value);
            break;
        case SCRIPT_TRIGGER_OFF:
            g_zapper.trigger = 0;
            s_trigger_override = 0;
            printf("[Script] TRIGGER_OFF\n");
            break;
        default: break;
        }
        ++s_cmd_index;
    }
    printf("[Script] Script complete at frame %llu\n", (unsigned long long)frame);
    s_script_exit_code = 0;
}

int script_get_buttons() { return s_script_active ? s_script_held : -1; }

int script_check_exit() {
    if (s_script_exit_code == 0 && s_failures > 0) {
        if (!s_failure_told)
            fprintf(stderr, "[Script] %d check(s) or file operation(s) failed: exit code 1\n", s_failures);
        s_failure_told = true;
        return 1;
    }
    return s_script_exit_code;
}

int script_wants_screenshot(char* buf, size_t size) {
    if (s_shot_pending.empty() || !buf || size == 0) return 0;
    if (s_shot_pending.size() >= size) {
        // A cut name would be another file.
        fprintf(stderr, "[Shot] Path too long, not written: %s\n", shown_bytes(s_shot_pending).c_str());
        s_shot_pending.clear();
        count_failure();
        return 0;
    }
    snprintf(buf, size, "%s", s_shot_pending.c_str());
    s_shot_pending.clear();
    return 1;
}

void script_screenshot_failed(const char* path) {
    fprintf(stderr, "[Shot] Failed to write %s\n", shown_bytes(path).c_str());
    count_failure();
}

void script_set_screenshot_prefix(const char* prefix) {
    snprintf(s_shot_prefix, sizeof s_shot_prefix, "%s", prefix ? prefix : "");
}

int script_has_trigger_override() { return s_trigger_override; }

int script_get_command_count() { return s_cmd_count; }

const ScriptCommand* script_get_commands() { return s_cmds.data(); }
