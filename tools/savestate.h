// Save states: the "TKSV" version-1 file of the machine's CPU, memory, PPU
// and mapper state and the frame counter (14,701 bytes, little-endian),
// followed by the place where the game was when the state was taken.
//
// The place is the one the game's own code names while it waits for a
// frame (runtime/wait_place.h): only the frame wait of one of the game's
// resume points (a loop the game enters afresh every frame or pass) can be
// taken up again. A load applies the state, lets the current host frame
// end on it, drops every native frame of the game and re-enters the game at
// that resume point, so that it goes on as the run that saved it went on.
//
// The place carries the cartridge RAM as well: this game keeps work data
// there (the rooms' attribute shadows) and no progress, so a state taken up
// in the running game brings it back.
//
// A save asked for while the game waits anywhere else is taken at the next
// frame that waits at a resume point; a load cancels it, and a run that
// ends before it is written says so and ends with code 1. A file whose
// place is missing, malformed, no resume point of this game, or does not
// fit the machine the file holds is refused, the machine left as it was.
// Outside a running game (tools, tests) a save has no place and a load only
// applies the machine state.
#pragma once

#include <cstddef>
#include <cstdint>

struct MachineState;

constexpr int SAVESTATE_VERSION = 1;
constexpr size_t SAVESTATE_FILE_SIZE = 14701;  // magic, version, block
constexpr size_t SAVESTATE_BLOCK_SIZE = 14696;

// A resume point of the game: the place id its loop names at its frame
// wait (runtime/wait_place.h), the entry the game is re-entered at, and what
// the machine must look like there, asked of the live machine and of a file
// before it is taken up (null: anything). Files of the first place format
// named the routine that called the frame wait instead of the id: the names
// they give this place.
struct SavePlace {
    const char* name;
    int id;
    const char* const* recorded_as;  // null-terminated
    void (*resume)();
    int (*fits)(uint8_t s, uint8_t x, int bank, const uint8_t* ram);  // bank: the mapped 16 KB window
};

// Writes the current state to path (through a temporary file renamed over
// the target). 1 on success (or, in a running game away from a resume
// point, when the save is put off to the next frame that has one); 0 on
// failure (message on standard error).
int savestate_save(const char* path);
// Reads path, checks all of it and only then applies it. 1 on success, 0 on
// any error, in which case nothing of the machine has changed. In a running
// game the state takes effect at once and the game is re-entered at the
// file's resume point when the current host frame ends.
int savestate_load(const char* path);
// The runner's "--loadstate": checks path and its place, applies it and has
// the game start at that resume point instead of its reset. 1 on success,
// 0 on any error (with the reason on standard error; nothing changed).
int savestate_load_at_start(const char* path);

// The same two steps on memory, for tools and tests.
// Fills out[SAVESTATE_FILE_SIZE] with the current state.
void savestate_serialize(uint8_t* out);
// Checks a whole file image; on success applies it and returns 1. On failure
// returns 0 and, when err is given, stores a short reason ("magic", "version",
// "truncated", "mapper", "bank", "mirroring"). Bytes after the block are
// ignored.
int savestate_apply_buffer(const uint8_t* data, size_t len, const char** err);

// ---- frame boundaries (called by the host frame, regular frames only) ----
// At the start of a frame: writes the saves that were put off when the
// game waits at a resume point, and takes up a re-entered game. Returns
// 1 when the frame is the re-entered game's first, which only hands the
// machine back to it: the host frame then does nothing more.
int savestate_frame_start();
// 1 when this frame's per-game hook and NMI are to be skipped (a restored
// debug record is already past its NMI).
int savestate_frame_skips_nmi();
// At the end of a frame: carries out a load accepted during the frame (does
// not return then).
void savestate_frame_end();

// ---- places ----
// Index of the resume point the game waits at now, -1 for none: the place
// the game's code names (its machine fitting it), or, for the rest of a
// frame in which a state was loaded, the loaded state's.
int savestate_current_place();
// Name of a resume point ("play", "title", ...), "(none)" for -1.
const char* savestate_place_name(int place);
// The debug server's rewind in a running game: the machine state (already
// applied by the caller) is past its frame's NMI at the given resume point;
// the rest of this frame skips the NMI and the game is re-entered there when
// the frame ends. 0 when place is no resume point.
int savestate_resume_after_nmi(int place);
// Forgets the saves put off and a load not yet carried out (tests).
void savestate_reset_pending();
