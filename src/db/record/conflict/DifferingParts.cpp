#include "db/record/conflict/DifferingParts.h"

#include <algorithm>
#include <vector>

namespace {

std::string OnOneLine(const std::string& text)
{
    std::string line;
    line.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue;  // CR LF is one break
        line += c == '\r' || c == '\n' || c == '\t' ? ' ' : c;
    }
    return line;
}

bool Continues(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Where each character starts, and the end.
std::vector<std::size_t> CharacterStarts(const std::string& text)
{
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (!Continues(text[i]))
            starts.push_back(i);
    starts.push_back(text.size());
    return starts;
}

// The characters from the first-th on, at most kShownCharacters of them.
std::string Stretch(const std::string& text, std::size_t first)
{
    const std::vector<std::size_t> starts = CharacterStarts(text);
    const std::size_t characters = starts.size() - 1;
    const std::size_t last = std::min(characters, first + kShownCharacters);
    std::string part = text.substr(starts[first], starts[last] - starts[first]);
    return (first > 0 ? "…" : "") + part + (last < characters ? "…" : "");
}

}  // namespace

TDifferingParts DifferingParts(const std::string& there, const std::string& here)
{
    std::string a = OnOneLine(there);
    std::string b = OnOneLine(here);
    const std::vector<std::size_t> starts = CharacterStarts(a);
    if (starts.size() - 1 <= kShownCharacters && CharacterStarts(b).size() - 1 <= kShownCharacters)
        return {std::move(a), std::move(b)};
    const auto same = static_cast<std::size_t>(
        std::mismatch(a.begin(), a.end(), b.begin(), b.end()).first - a.begin());
    // The characters both start with whole: one differing in a later byte
    // differs from its start.
    const auto before = static_cast<std::size_t>(
        std::upper_bound(starts.begin(), starts.end(), same) - starts.begin() - 1);
    const std::size_t first = before > kShownContext ? before - kShownContext : 0;
    return {Stretch(a, first), Stretch(b, first)};
}
