// Writing the files the program produces (save states, recordings,
// screenshots, smoke reports, keybinds.ini, tile dumps, caches, rom.cfg).
//
// A file is replaced in one step: the bytes go to a temporary file beside the
// target, which is renamed over the target only when every byte is written
// and flushed. A write that fails leaves the old file as it was (or no file),
// removes the temporary one and says why. Every "<path>: <reason>" below
// shows the path (and a link it names) as base/shown.h does, its control
// bytes escaped: it is printed as it is.
//
// Only regular files are replaced. A symbolic link is followed to the file it
// names (that file is written, the link stays), except in a directory that
// others can write, where a link is followed only when it belongs to the
// user or to root (another's link is refused, with its name, the
// directory owner's too: a drop box's owner could aim it at any file of the
// user's; base/path_walk.h). The rule holds for every link
// met on the way: the directories of the path and of a link's target too.
// The path is walked one directory at a time, each held open
// (base/path_walk.h), and the temporary file is made, renamed and removed
// in the directory held: a directory swapped for a link meanwhile changes
// nothing. The files the program reads are reached the same way.
// An existing target of the user's own keeps its permission bits; a new one,
// or one that replaces another user's file, gets 0666 less the umask; a
// settings file (FileUse::Setting) loses besides the write bits that would
// make it refused when read. A file
// the user cannot write, a file registered as an input of the run
// (file_write_protect) and a directory are refused with a message and left
// untouched. A file opened for writing in place (a recording, a trace, a
// log) is not opened when it is another user's regular file in a sticky
// directory others can write (the kernel's protected_regular rule).
//
// A stream is written as a stream, never replaced: /dev/stdout, /dev/stderr
// and any name for the file or pipe a standard stream is open on go to that
// stream (a shell's `>>` appends); a terminal is written in place. Other
// devices and FIFOs are refused.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

// What a file written or read is, for the inputs of the run: an output may
// replace an input only when both are of the same kind, and not Other (a
// save state over a state file the run loaded; the tile dump and the tile
// caches over the files of the tiles directory).
enum class FileKind : uint8_t { Other, SaveState, TilePack };

// Whether a file written is one the program reads back as a settings file
// (base/settings_file.h: rom.cfg, keybinds.ini, the tile dump's manifest).
// A Setting gets no write bit for others, nor for its group unless that is
// the user's own private group: judged on the temporary file, whose group
// is the one the file will have (a setgid directory's), before its bits are
// set. So the program never writes a settings file it would refuse to read.
enum class FileUse : uint8_t { Plain, Setting };

// Writes len bytes as the whole content of path. true when the file is in
// place; false with *why (when given) set to "<path>: <reason>".
bool file_write_all(const char* path, const void* data, size_t len, std::string* why = nullptr,
                    FileKind kind = FileKind::Other, FileUse use = FileUse::Plain);

// A file written piece by piece (a recording, a report) and put in place at
// commit(). Nothing is visible under the target's name until then; a writer
// dropped without commit() removes its temporary file.
class FileWriter {
public:
    FileWriter() = default;
    ~FileWriter();
    FileWriter(const FileWriter&) = delete;
    FileWriter& operator=(const FileWriter&) = delete;

    // Starts writing towards path; false (with why()) when the target is
    // refused or no temporary file can be made beside it.
    bool open(const char* path, FileKind kind = FileKind::Other, FileUse use = FileUse::Plain);
    // Starts writing path itself, from its start, for a file that must hold
    // what was written so far if the program is killed (a recording): the
    // same targets as open() (a regular file, a link's file, a new name),
    // no temporary file. What flush() has put there stays; a failed write
    // cuts the file back to its last flush, so it ends with a whole piece.
    bool open_in_place(const char* path, FileKind kind = FileKind::Other);
    // In place: hands what was written since the last flush to the file.
    // false once any write has failed.
    bool flush();
    bool is_open() const { return fd_ >= 0; }
    // Appends bytes; a failure is kept, reported by commit().
    void write(const void* data, size_t len);
    void print(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
    // Flushes, syncs and renames over the target (in place: closes it).
    // false with why() when any write failed or the rename did; the
    // temporary file is removed then.
    bool commit();
    // Drops what was written; the target stays as it was.
    void abort();
    // "<path>: <reason>" of the last failure.
    const std::string& why() const { return why_; }
    // The file that commit() replaces (a link's target, resolved).
    const std::string& target() const { return target_; }

private:
    friend bool file_write_inside(const char*, const void*, size_t, std::string*, bool*);
    bool start(const char* path, FileKind kind, FileUse use, unsigned walk_flags, bool* refused = nullptr);
    bool writable_target(const char* path, FileKind kind, unsigned walk_flags, bool* refused);
    void close_dir();
    bool flush_buffer();
    bool put(const char* p, size_t left);
    int fd_ = -1;
    int dir_fd_ = -1;  // the target's directory, held from the check to the rename
    int err_ = 0;
    int temp_slot_ = -1;
    bool stream_ = false;
    bool in_place_ = false;
    size_t flushed_ = 0;  // in place: bytes the file holds after the last flush
    unsigned mode_ = 0;
    std::string target_, name_, temp_, why_, buf_;  // name_, temp_: names in dir_fd_
};

// A stream written as the program runs (a trace), opened for writing from
// the start of the file. Only a regular file or a name that is not there yet
// is opened; a symbolic link, device node, FIFO, socket or directory is
// refused (a FIFO is never waited on) and left as it was.
// null with *why (when given) set to "<path>: <reason>" and *refused (when
// given) true for such a refusal, false for a name that cannot be opened.
// With only_if_present, a name that is not there is not created: null, no
// refusal (a trace is switched on by making its file).
FILE* file_open_stream(const char* path, std::string* why = nullptr, bool* refused = nullptr,
                       bool only_if_present = false);

// A trace file at the place host_path() means: opened (truncated) only when
// a regular file of that name is there already (making the file switches the
// trace on), the header line written and flushed. null when there is none;
// a name there that is no regular file is refused with "<prefix><path>:
// <reason>" on standard error.
FILE* file_open_trace(const char* path, const char* header, const char* refusal_prefix);

// The most a text file the program reads (keybinds.ini, rom.cfg, saves.txt,
// debug.ini) may hold: far more than any real one.
constexpr long FILE_TEXT_MAX_BYTES = 1L << 20;

// Opens path for reading only when it names a regular file (a link is
// followed) of at most max_bytes (-1: any size). The open itself never
// waits: a FIFO or a device would block a plain open until a writer
// appears. null with *why (when given) set to the reason alone ("it is a
// directory", "not a regular file", "it is larger than ...", the system's).
FILE* file_open_read(const char* path, std::string* why = nullptr, long max_bytes = -1);

// file_open_read for a file the program looks for (a settings file, an
// input): a name that is not there is absent without a word; one that is
// there but is no regular file, is larger than max_bytes or cannot be read
// is named on standard error as "<prefix><path>: <reason>; <then>" and is
// absent as well.
FILE* file_open_input(const char* path, const char* prefix, const char* then = "ignored", long max_bytes = -1);

// Whether files may be written in dir: false with *why set to "<dir>:
// <link> is a link owned by another user ..." when a link on the way to it
// (dir itself included) may not be followed (the rule above).
bool file_write_dir_allowed(const char* dir, std::string* why);

// Opens path for appending (a log), only when it names a regular file or
// nothing yet (then it is made); a symbolic link, device node, FIFO, socket
// or directory is refused and left as it is, and nothing waits for a reader.
// null with *why (when given) set to "<path>: <reason>".
FILE* file_open_append(const char* path, std::string* why = nullptr);

// The place the program means by a path. Paths written for systems with
// drive letters as "C:/temp/..." (or "C:\temp\...") stand for a directory of
// the user's own where there are no drive letters, one that lasts between
// runs and that nobody else can take: $XDG_RUNTIME_DIR; else the temporary
// directory ($TMPDIR, else /tmp) when it belongs to the user and nobody else
// can write it; else "tarnwick" in the user's cache directory
// ($XDG_CACHE_HOME, else $HOME/.cache), made with mode 0700; else
// "tarnwick-<uid>" made in the temporary directory with mode 0700 (checked
// for its owner and mode; when that name is someone else's, a new private
// directory for the run, said on standard error). Every other path is
// returned unchanged; empty when no private directory can be had.
std::string host_path(const char* path);

// Registers a file this run reads (the cartridge, the script, rom.cfg,
// keybinds.ini, save states, overrides, saves.txt, debug.ini): no writer of
// another kind (FileKind) replaces or truncates it, whatever name or link it
// is reached by (same device and inode, or the same normalised name).
// `what` names it in the refusal ("the cartridge"). A file registered again
// is kept once.
void file_write_protect(const char* path, const char* what, FileKind kind = FileKind::Other);
// true with *why set to "<path>: is <what> ..." when path names a
// registered input that an output of this kind may not replace.
bool file_write_is_protected(const char* path, std::string* why = nullptr, FileKind kind = FileKind::Other);
// Tests: forgets the registered inputs.
void file_write_forget_protected();

// 1 or 2 when path stands for standard output or standard error (its name,
// or a name of the very file the stream is open on); -1 otherwise.
int file_write_standard_stream(const char* path);

// Removes the temporary files of the writes in progress, on whichever
// thread it runs; safe in a signal handler (the program is ending by a
// signal). No temporary file is made after it: a write that starts then
// fails. A temporary file is named ".<name>.tarnwick-" and six letters or
// digits, and is locked from its making until it has been renamed over the
// target or removed. The first write into a directory in a run removes the
// temporary files there that an earlier run of the user's left (one killed
// before it could): only names of that form, none that a write holds.
void file_write_remove_temporaries_now();
// Tests: writes work again after file_write_remove_temporaries_now().
void file_write_resume_for_tests();
// Tests: called with 0 once a temporary file's name is registered, before
// the file is made, with 1 once it is made (before it is locked), and with
// 2 just before it is renamed over the target; null for none.
void file_write_set_temp_hook_for_tests(void (*hook)(int stage));
// Tests: how many directories the removal of earlier runs' temporary files
// has read in this run.
unsigned file_write_sweeps_for_tests();
// Tests: every directory is swept again at its next write, as in a new run.
void file_write_forget_sweeps_for_tests();

// file_write_all for a name given from outside (a debug client): a name
// relative to the current directory that stays inside it. An absolute
// path, a ".." that climbs out of it, a drive-letter name ("C:/temp/...")
// and a symbolic link anywhere on the way are refused and nothing is
// written; *refused (when given) tells such a refusal from a failed write.
bool file_write_inside(const char* name, const void* data, size_t len, std::string* why = nullptr,
                       bool* refused = nullptr);

// Tests: pretend the disk has this many bytes left for the files written
// from now on (writes past it fail as on a full disk); SIZE_MAX for no limit.
void file_write_set_space_for_tests(size_t bytes);
