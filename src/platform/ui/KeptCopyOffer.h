#pragma once
// The question a load asks before it reads a file that a save killed
// halfway on this workstation left damaged (KeptCopy.h).

#include <string>

// Offers the file's kept copy back where the file holds neither its
// content before that save nor the one after it. The times in the box tell
// the user whether the file was saved whole elsewhere since. True where
// the file may be loaded: it was whole, or its copy is back in its place;
// false where the user declines (the copy stays for the next load) or the
// copy cannot be written back (told in an error box).
bool KeptCopyOffered(const std::string& file);
