#pragma once
// What a file that saves may write over where it is holds, judged from its
// bytes alone, on any workstation: its whole content; its content with
// what a save left after it (SaveTrailer.h: killed before its last cut),
// or a content a save cut off, which bears a save's mark (SaveMark.h) and
// is no content at all. A file cut off by a save that kept the file's last
// whole content in it can be put back from the file itself.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/rtl/files/SaveMark.h"
#include "platform/rtl/files/SaveTrailer.h"

struct TFileState {
    enum TKind { kWhole, kLeftOver, kCutOff };
    TKind kind = kWhole;
    std::size_t length = 0;               // whole or left over: the content's length
    TSaveMark mark;                       // cut off: what the mark tells of the save
    std::optional<TSaveTrailer> trailer;  // the block of the save the file ends with
    bool keptWhole = false;               // cut off: the file keeps its last whole content, checked

    bool CutOff() const { return kind == kCutOff; }
};

TFileState FileStateOf(std::string_view raw);

// The state of the file open at fd, read under a lock the caller holds:
// its start and end first, the whole file only where they may tell of a
// save; raw, where given, takes its bytes then.
TFileState FileStateAt(int fd, std::string* raw = nullptr);

// The content of a file whole or left over; of one cut off, the last whole
// content the file keeps where it keeps one, else nothing: what a reader
// takes. StoredContentOf: the same, but a content kept with what followed
// it in the file (ReplacedSave.h), as a save puts it back; and of a file
// that keeps a file cut off (KeptCutOffFile), that file, which no reader
// takes for content.
std::optional<std::string_view> WholeContentOf(std::string_view raw, const TFileState& state);
std::optional<std::string_view> StoredContentOf(std::string_view raw, const TFileState& state);

// Of a file cut off that keeps its last whole content where that content
// is itself a file cut off (a save over one that kept nothing, cut off in
// turn): that file's bytes; none otherwise. Put back, the file is that
// cut-off file again, and is judged as it.
std::optional<std::string_view> KeptCutOffFile(std::string_view raw, const TFileState& state);
