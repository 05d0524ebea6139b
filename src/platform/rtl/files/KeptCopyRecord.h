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
    std::string_view content;
    TSaveMark mark;      // its id is the block's
    TFileStretch saved;  // the content the save writes
};

// What the copy's bytes tell, where they end with such a block over the
// content it names, whole; none otherwise (a copy of an earlier version,
// or a damaged one: its bytes are its content).
std::optional<TKeptCopyTold> KeptCopyToldIn(std::string_view bytes);
