#pragma once
// Saves written over where they are for which this workstation could keep
// no copy of the file's content before (KeptCopy.h: a full data folder, a
// quota): the file kept that content itself until the save was done, and
// the save went on. Noted where the save happens, once for each file until
// told, and told at the next chance a program has to tell its user
// (platform/ui/KeptCopyOffer.h).

#include <string>
#include <vector>

struct TUncopiedSave {
    std::string file;  // as its user named it
    std::string why;   // what the folders of the copies answered
};

// Notes save, unless a save of its file is noted and not yet told.
void NoteUncopiedSave(TUncopiedSave save);
// The saves noted since the last call, in order; the list is emptied.
std::vector<TUncopiedSave> TakeUncopiedSaves();

// What the user is told of it.
std::string UncopiedSaveText(const TUncopiedSave& save);
