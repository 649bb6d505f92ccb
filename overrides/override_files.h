// File helpers shared by the graphics and text overrides.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

// Modification time in seconds; false when the file's status cannot be read.
bool override_file_mtime(const char* path, int64_t* out);

// Reads a whole file into a new zero-terminated heap buffer (free() it).
// Returns 0 with *out and *size set; -1 when the file cannot be opened (a
// name there that is no regular file is named on standard error, or, when
// why is given, only in *why: "it is a directory", the system's reason);
// -2 when it holds more than max_size bytes (*size set, nothing allocated);
// -3 when it cannot be read or the buffer cannot be allocated.
int override_read_file(const char* path, long max_size, char** out, long* size, std::string* why = nullptr);
// The same from an open file, from its start (closed in every case); -3
// when its size cannot be had.
int override_read_stream(FILE* f, long max_size, char** out, long* size);

// Turns every backslash of a path into a slash.
void override_slashes(char* path);

// True when path, with every link resolved, lies inside the directory root
// (itself resolved). A path that does not exist yet is judged by where its
// directory resolves; one whose directory cannot be resolved is outside.
bool override_path_within(const char* path, const char* root);
