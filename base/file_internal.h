// What the files of base/ that write and read files share (not for callers:
// they use base/file_write.h).
#pragma once

#include <sys/stat.h>

#include <string>

#include "base/file_write.h"
#include "base/shown.h"

// "<path>: <text>", the path shown (base/shown.h); text is the program's own
// or shown already.
inline std::string file_reason(const std::string& path, const char* text) { return shown_bytes(path) + ": " + text; }

// The inputs of the run (file_inputs.cpp): true with *text ("is <what>,
// which this run reads; not written") when an output of this kind at
// target would replace a registered input.
bool file_input_refusal(const std::string& target, FileKind kind, std::string* text);

// The kernel's protected_regular rule: another user's regular file (st) in
// a sticky directory everybody may write (dir, held) is not opened for
// writing, unless it is the directory owner's. true with *text then.
bool file_foreign_in_shared_dir(int dir, const struct stat& st, std::string* text);

// The temporary files of writes in progress (file_temps.cpp).
//
// Makes a temporary file ".<name>.tarnwick-XXXXXX" in the held directory
// dir, open for writing (mode 0600) and locked, so that no other run takes
// it for a stale one: the lock is held for as long as the file is open, and
// the file stays open until it has been renamed or removed. Its name is
// registered before it is made, so that file_write_remove_temporaries_now()
// removes it whenever it comes (of a name too long to take the mark
// whole, its start only). The descriptor, with *slot and *temp (its name in
// dir) set; -1 with errno set when none can be made (EINTR: the program is
// ending).
int file_temp_create(int dir, const std::string& name, int* slot, std::string* temp);
// The write is over (the temporary renamed or removed): forgets it. Called
// before dir is closed.
void file_temp_release(int slot);
// Removes the temporary files that earlier runs left in dir (killed before
// they could): regular files of the user's own whose name is "." and a
// name, ".tarnwick-" and six letters or digits, that no write holds locked.
// Done once per directory in a run: later calls for it return at once.
void file_temps_remove_stale(int dir);
// Calls the tests' hook (file_write_set_temp_hook_for_tests) with stage.
void file_temp_stage(int stage);
