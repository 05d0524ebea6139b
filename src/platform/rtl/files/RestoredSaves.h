#pragma once
// Saves cut off while they wrote a file over where it is, whose file a
// read on this workstation put back as it was before (from what the file
// keeps: FileState.h). They are noted where the read happens, which may be
// far from any user, and told at the next chance a program has to tell
// its user (platform/ui/KeptCopyOffer.h).

#include <string>
#include <vector>

#include "platform/rtl/files/SaveMark.h"

struct TRestoredSave {
    std::string file;
    TSaveMark mark;           // what the file told of the save
    bool writtenBack = true;  // false: read from what the file keeps, the file left as it was
    std::string why;          // why it was not written back
};

void NoteRestoredSave(TRestoredSave save);
// The saves noted since the last call, in order; the list is emptied.
std::vector<TRestoredSave> TakeRestoredSaves();

// What the user is told of it.
std::string RestoredSaveText(const TRestoredSave& save);
