#pragma once
// Two texts of one field as a message shows them side by side, each on one
// line (line breaks and tabs as blanks): whole where both are short;
// otherwise the same stretch of both, from a little before where they first
// differ, at most kShownCharacters of each, with "…" where a text is cut.
// Never cut inside a UTF-8 character.
//
//   two 255-character remarks ending "Penicillin-Allergie ja!" and
//   "… nein": "…llergie ja!" and "…llergie nein"

#include <cstddef>
#include <string>

inline constexpr std::size_t kShownCharacters = 60;
// Characters shown before the first difference.
inline constexpr std::size_t kShownContext = 8;

struct TDifferingParts {
    std::string there;
    std::string here;
};

TDifferingParts DifferingParts(const std::string& there, const std::string& here);
