// Walking a path to the directory its last name is in, one directory at a
// time, each held open: what was judged is what is used. Every file the
// program writes or reads by a user's path is reached this way, so a
// directory swapped for a link while the program works there changes
// nothing: the name is then made, renamed, opened or removed relative to the
// directory held.
//
// A symbolic link met on the way is judged against the directory it lies in
// (held): in a directory that others can write, it is followed only when it
// belongs to the user or to root, or, for a read, to the directory's owner
// (the rule the kernel applies there; a write is not led by that owner, who
// could turn a drop box's name onto a file of the user's). A group's write
// bit makes a directory one others can write unless the group is the user's
// own private group (base/private_group.h). A link that may be followed is
// walked along its target, still directory by directory, at most
// PATH_WALK_MAX_LINKS links in all.
#pragma once

#include <sys/stat.h>

#include <string>

constexpr int PATH_WALK_MAX_LINKS = 40;  // as the system follows

enum PathWalkFlags : unsigned {
    // A link as the last name is followed too (to the file it names).
    WALK_FOLLOW_LAST = 1,
    // For a read: the directory owner's link is followed too, and a link
    // refused says "not read" (else "nothing written").
    WALK_READING = 2,
    // The path must stay inside the current directory: no absolute path, no
    // ".." above where it starts, no link anywhere.
    WALK_INSIDE = 4,
};

struct PathWalk {
    int dir = -1;           // the directory the last name is in, held open (O_PATH)
    std::string name;       // the last name; empty, "." or ".." when the path ends in a directory
    std::string shown;      // the path with the links followed, for messages
    bool exists = false;    // the last name is there
    bool refused = false;   // the walk failed on a rule (a link, a name outside), not on the system
    struct stat st {};      // the last name's status, not following a link (when exists)

    PathWalk() = default;
    ~PathWalk();
    PathWalk(const PathWalk&) = delete;
    PathWalk& operator=(const PathWalk&) = delete;
    void close_dir();
    // true when the last name stands for a directory ("", "." or "..").
    bool ends_in_directory() const { return name.empty() || name == "." || name == ".."; }
};

// Walks path (flags: PathWalkFlags). true with *out filled; false with
// *text set to the reason (a refused link is named, shown as base/shown.h
// shows it, unless it is the path itself: "<link> is a link owned by
// another user ...") and out->refused
// telling a rule's refusal from the system's error.
bool path_walk(const char* path, unsigned flags, PathWalk* out, std::string* text);

// dir (a held directory) may be written by users other than its owner:
// others have its write bit, or a group that is not the user's own private
// group has.
bool path_walk_dir_shared(int dir, struct stat* dst = nullptr);
