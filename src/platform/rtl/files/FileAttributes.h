#pragma once
// What a file that replaces another takes over from it besides its bytes.

#include <string>
#include <sys/stat.h>

struct TTakenOver {
    // Group and every extended attribute (the access list among them) are
    // the old file's; false where this user cannot give them all.
    bool whole = false;
    // The permission bits the new file is to get: the old file's, with the
    // group's widened where the access list's mask grew for its previous
    // owner.
    mode_t mode = 0;
};

// Gives the file open at fd the owner, group and extended attributes of the
// file at from, whose status is st. Where this user may not give it the
// old owner, the user owns the new file, and the previous owner keeps what
// the owner's permission bits let them do by a named entry in its access
// list (where the file system keeps access lists; elsewhere what the
// group's and others' bits give). Attributes the new file got from its
// folder that the old one had not are removed.
TTakenOver TakeOwnerAndAttributes(int fd, const std::string& from, const struct stat& st);
