#pragma once
// What a kept copy (KeptCopy.h) tells of itself: its content, then, from
// the next sector on, one block in the form of a save's (SaveTrailer.h)
// that names the content, the save's id, " sicherung=" with the content
// that save writes, and the save's mark's fields. The block names no
// content kept for putting back (an empty stretch with a fingerprint no
// content has), so that a reader, of an earlier version too, takes the
// copy for its content with what a save left after it, and a copy of a
// file cut off for that.

#include <optional>
#include <string>
#include <string_view>

#include "platform/rtl/files/SaveMark.h"
#include "platform/rtl/files/SaveTrailer.h"

// The copy's bytes: content (fingerprint hash), kept for the save of mark,
// which writes saved.
std::string KeptCopyBytes(std::string_view content, const std::string& hash, const TSaveMark& mark,
                          const TFileStretch& saved);

struct TKeptCopyTold {
    // What the copy keeps: the start its block names. Where the block is
    // damaged so that it tells not how long that is, all the bytes, which
    // no reader takes for a content.
    std::string_view content;
    // The save, its id the block's, where the block reads whole. Of a
    // damaged block none is taken: no id, time, workstation or user it
    // still seems to tell is certain.
    TSaveMark mark;
    std::optional<TFileStretch> saved;  // the content the save writes, as far as it reads
    // The content is not what the block names (its fingerprint differs),
    // or the block tells not how long it is.
    bool damaged = false;
    bool blockWhole = true;  // the block reads whole
};

// What the copy's bytes tell where they end with such a block: whole, or,
// where the block or the content it names is damaged or cut short, as far
// as it still reads: the content's length where the block's fields that
// tell it agree, the content checked against each fingerprint the block
// still names. None where they end with no such block: a copy of an
// earlier version, whose bytes are its content (they may end with the
// blocks of replaced saves, or of another save, which are content too).
std::optional<TKeptCopyTold> KeptCopyToldIn(std::string_view bytes);

// The content a copy's bytes keep where their start holds the one named
// (its length and fingerprint, as the mark of the file the copy was kept
// for names it): that start, whole, whatever became of what follows it,
// its padding or its block. None where their start holds another.
std::optional<std::string_view> NamedContentIn(std::string_view bytes, const TFileStretch& named);
