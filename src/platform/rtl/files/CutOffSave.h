#pragma once
// A file that bears a save's mark (SaveMark.h): the save that wrote it over
// where it is was cut off, and the file holds neither its content before
// nor the new one. No reader takes it for whole. Where this workstation
// keeps the copy of the file before that save (KeptCopy.h), the copy can
// be written back while the file still bears that save's mark; once it
// does not, another save came since and the copy is stale.

#include <ctime>
#include <optional>
#include <string>
#include <string_view>

#include "platform/rtl/Exception.h"
#include "platform/rtl/files/SaveMark.h"

struct TCutOffSave {
    std::string file;
    TSaveMark mark;        // what the file tells of the save
    std::string keptCopy;  // this workstation's copy of the file before it; "" where none
};

// What a reader of the file raises: the message tells who saved it where
// and when, and where the content before lies.
class ESaveCutOff : public EReadError {
public:
    explicit ESaveCutOff(TCutOffSave save);
    const TCutOffSave& Save() const { return save_; }

private:
    TCutOffSave save_;
};

// Judges the content read from file under the file's lock: the cut-off save
// its mark tells of, none where it bears no mark. Copies this workstation
// keeps for saves the file no longer bears the mark of are removed.
std::optional<TCutOffSave> CutOffSaveOf(const std::string& file, std::string_view content);
// Raises ESaveCutOff where the content read from file bears a mark.
void RequireWholeFile(const std::string& file, std::string_view content);

// A time as the boxes tell it: "16.12.2026 um 14:05".
std::string SaveTimeText(std::time_t time);

// Writes this workstation's copy back over the cut-off file, where the file
// still bears the mark of that save (checked under its exclusive lock, taken
// here or held by the caller through heldFd); the copy goes. False where the
// file was saved since (the copy is stale and goes) or has gone. Raises as
// WriteInPlace does, the copy kept then.
bool RestoreKeptCopy(const TCutOffSave& save, int heldFd = -1);
