#pragma once
// A file begun anew where a save cut it off and the file kept nothing whole
// from before it, or saved over so by a content read whole before the cut:
// the file names that save in a block at its end
// (SaveTrailer.h's form, with "neubeginn=" and the save's fields), so that
// the workstation that keeps a copy from before that save (KeptCopy.h)
// finds and offers it. Begun anew again while it still names saves, it
// names each of them: one block for each, one sector each, in the order
// they were replaced; each block names the content and an empty stretch
// where what it follows ends. To readers the blocks are what a save left
// after the content (FileState.h: left over), readers of earlier versions
// included, which take the last block for the one name. Each save of the
// file carries the blocks over to its new content, until the copy a block
// names is written back or its user gives it up.

#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/files/FileState.h"
#include "platform/rtl/files/SaveMark.h"

struct TReplacedSave {
    TSaveMark mark;          // the save cut off: id, who, where, when, its copy
    std::time_t begun = 0;   // when the file was begun anew over it
    std::size_t length = 0;  // the content's length, before the blocks
};

// The saves a file names so, in the order they were replaced.
using TReplacedSaves = std::vector<TReplacedSave>;

// content, without the blocks it may end with, followed by a block naming
// each of replaced, the last of each user at each workstation alone; the
// content alone where replaced is empty.
std::string WithReplacedSaves(std::string_view content, const TReplacedSaves& replaced);

// The saves raw names so: raw, not marked, ends with those blocks over the
// content they name, whole. Empty where it names none.
TReplacedSaves ReplacedSavesOf(std::string_view raw);

// The saves a file whose bytes are raw, judged state, names so: raw ends
// with the blocks, or what a save left after raw's content holds them.
TReplacedSaves ReplacedSavesIn(std::string_view raw, const TFileState& state);

// The saves a file cut off still names in the content it keeps, where it
// keeps one, whole or damaged: its blocks are read without the check of
// the content they follow, which a damaged content fails.
TReplacedSaves ReplacedSavesKept(std::string_view raw, const TFileState& state);

// The length of the content with the blocks naming replaced (not empty).
std::size_t NamingLength(const TReplacedSaves& replaced);

// The saves a save over the file whose bytes are raw, judged state, names
// so: the file's own; of a file cut off, those the content it keeps still
// names, and, where it keeps none usable, the save cut off as well (begun
// anew now), where its workstation keeps a copy; of one that keeps a file
// cut off itself, what a save over that file names. The one rule of every
// save over such a file: a new beginning, a book saved over it.
TReplacedSaves ReplacedSavesOver(std::string_view raw, const TFileState& state);

// The same of the file open at fd, read under a lock the caller holds.
TReplacedSaves ReplacedSavesOverAt(int fd);

// bytes as a save writes them over a file that names replaced: where it
// names any and bytes name none, bytes followed by the blocks naming
// them; else none (bytes as they are).
std::optional<std::string> CarriedReplacedSaves(const TReplacedSaves& replaced,
                                                std::string_view bytes);
