#pragma once
// A file begun anew where a save cut it off and the file kept nothing whole
// from before it: the file names that save in a block at its end
// (SaveTrailer.h's form, with "neubeginn=" and the save's fields), so that
// the workstation that keeps a copy from before that save (KeptCopy.h)
// finds and offers it. To readers the block is what a save left after the
// content (FileState.h: left over), readers of earlier versions included.
// Each save of the file carries the block over to its new content, until
// that copy is written back or its user gives it up.

#include <ctime>
#include <optional>
#include <string>
#include <string_view>

#include "platform/rtl/files/FileState.h"
#include "platform/rtl/files/SaveMark.h"

struct TReplacedSave {
    TSaveMark mark;          // the save cut off: id, who, where, when, its copy
    std::time_t begun = 0;   // when the file was begun anew
    std::size_t length = 0;  // the content's length, before the block
};

// content followed by the block naming the save.
std::string WithReplacedSave(std::string_view content, const TReplacedSave& replaced);

// The save raw names so: raw, not marked, ends with that block over the
// content it names, whole.
std::optional<TReplacedSave> ReplacedSaveOf(std::string_view raw);

// The save a file whose bytes are raw, judged state, names so: raw ends
// with the block, or what a save left after raw's content holds it.
std::optional<TReplacedSave> ReplacedSaveIn(std::string_view raw, const TFileState& state);

// The length of the content with the block naming replaced.
std::size_t NamingLength(const TReplacedSave& replaced);

// The save the file open at fd names so, read under a lock the caller
// holds: its end first, the whole file only where the end names one.
std::optional<TReplacedSave> ReplacedSaveAt(int fd);

// bytes as a save writes them over a file that names replaced: where it
// names one and bytes name none, bytes followed by the block naming it;
// else none (bytes as they are).
std::optional<std::string> CarriedReplacedSave(const std::optional<TReplacedSave>& replaced,
                                               std::string_view bytes);
