#pragma once
// What a file that replaces another takes over from it besides its bytes.

#include <string>
#include <sys/stat.h>

// Gives the file open at fd the owner, group and extended attributes (its
// access list among them) of the file at from, whose status is st. False
// where this user cannot give it all of them.
bool TakeOwnerAndAttributes(int fd, const std::string& from, const struct stat& st);
