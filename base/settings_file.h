// Settings files the program finds by their names alone: debug.ini, rom.cfg,
// saves.txt and tiles/manifest.json in the working directory, keybinds.ini
// beside the program. In a directory others can write (a shared temporary
// directory), another user could leave such a file there to switch the debug
// server on, pick the cartridge or turn graphics overrides on. So a file
// found by its name is taken only when it is the user's own and nobody else
// can write it: owned by the user (a link on the way owned by the user as
// well), with no write permission for others, and none for its group unless
// that group is the user's own private group (base/private_group.h: a
// group of the user's name, under each name its number has, that no other
// account has or is listed in).
// Files named on the command line are the user's choice and are not held to
// this. The ones the program writes itself (rom.cfg, keybinds.ini, the tile
// dump's manifest) are written without those write bits (FileUse::Setting,
// base/file_write.h), so that it never refuses a file it wrote.
#pragma once

#include <sys/types.h>

#include <cstdio>
#include <string>

#include "base/file_write.h"

// The check on an open file (its descriptor, so what is checked is what is
// read). true when it may be used; false with *why (when given) set to
// "owned by uid N, not by this user" or "others can write it (mode 0666)".
// path (when given) is looked at for a link owned by another user as well.
bool settings_file_trusted(int fd, const char* path, std::string* why);

// The permission bits mode of a settings file of the user's whose group is
// gid, less the write bits that make settings_file_trusted refuse it:
// others' always, the group's unless gid is the user's own private group.
unsigned settings_file_mode(unsigned mode, gid_t gid);

// file_open_input, then settings_file_trusted: a file that is not the user's
// own, or that others can write, is named on standard error as
// "<prefix><path>: <why>; <then>" and is absent (closed, null).
FILE* file_open_setting(const char* path, const char* prefix, const char* then = "ignored",
                        long max_bytes = FILE_TEXT_MAX_BYTES);
