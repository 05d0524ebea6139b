#pragma once
// Two texts of one field as a message shows them side by side, each on one
// line (line breaks and tabs as blanks): whole where both are short;
// otherwise every place where they differ, found word by word
// (SequenceDiff.h), as the same stretch of both: up to kShownContext
// characters before and after, the differing characters, at most
// kShownDiffering of them, and "…" where a text is cut. Places fewer than
// 2 * kShownContext characters apart are one. Never cut inside a UTF-8
// character.
//
//   two 255-character remarks ending "Penicillin-Allergie ja!" and
//   "… nein": "…llergie ja!" and "…llergie nein"
//   a remark corrected in its middle here, "Nachtrag: …" added there at
//   its end: two places

#include <cstddef>
#include <string>
#include <vector>

inline constexpr std::size_t kShownCharacters = 60;
// Characters shown before and after a place.
inline constexpr std::size_t kShownContext = 8;
inline constexpr std::size_t kShownDiffering = kShownCharacters - 2 * kShownContext;

struct TDifferingPart {
    std::string there;
    std::string here;
    bool thereCut = false;  // not all of there's differing characters are shown
};

// One part where both are short or they differ only in line breaks and
// tabs; none where they are the same.
std::vector<TDifferingPart> DifferingParts(const std::string& there, const std::string& here);
