#include "db/record/conflict/DifferingParts.h"

#include <algorithm>
#include <cstdint>

#include "db/record/conflict/SequenceDiff.h"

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

// Whether the byte at i continues a character (not past the end).
bool ContinuesAt(const std::string& text, std::size_t i)
{
    return i < text.size() && Continues(text[i]);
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

// Letters and digits; every byte of a character beyond ASCII counts as one.
bool InWord(char c)
{
    const auto b = static_cast<unsigned char>(c);
    return b >= 0x80 || (b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z');
}

// A text as words (runs of letters and digits) and single other
// characters: where each starts, and the end; each as a number, the same
// for the same word in either text.
struct TWords {
    std::vector<std::size_t> starts;
    std::vector<uint32_t> ids;
};

TWords Words(const std::string& text, TItemNumbers& numbers)
{
    TWords words;
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t end = i + 1;
        if (InWord(text[i]))
            while (end < text.size() && InWord(text[end]))
                ++end;
        words.starts.push_back(i);
        words.ids.push_back(numbers.Of(std::string_view(text.data() + i, end - i)));
        i = end;
    }
    words.starts.push_back(text.size());
    return words;
}

// A place where the texts differ, as byte ranges of both.
struct TPlace {
    std::size_t thereBegin, thereEnd, hereBegin, hereEnd;
};

// Narrows the place to the characters that differ: a changed word keeps
// what it shares with the other at its start and end outside.
void Narrow(const std::string& a, const std::string& b, TPlace& p)
{
    std::size_t front = 0;
    while (p.thereBegin + front < p.thereEnd && p.hereBegin + front < p.hereEnd &&
           a[p.thereBegin + front] == b[p.hereBegin + front])
        ++front;
    while (front > 0 &&
           (ContinuesAt(a, p.thereBegin + front) || ContinuesAt(b, p.hereBegin + front)))
        --front;
    p.thereBegin += front;
    p.hereBegin += front;
    std::size_t back = 0;
    while (p.thereEnd - back > p.thereBegin && p.hereEnd - back > p.hereBegin &&
           a[p.thereEnd - back - 1] == b[p.hereEnd - back - 1])
        ++back;
    while (back > 0 && (ContinuesAt(a, p.thereEnd - back) || ContinuesAt(b, p.hereEnd - back)))
        --back;
    p.thereEnd -= back;
    p.hereEnd -= back;
}

std::vector<TPlace> Places(const std::string& a, const std::string& b,
                           const std::vector<std::size_t>& characters)
{
    TItemNumbers numbers;
    const TWords there = Words(a, numbers);
    const TWords here = Words(b, numbers);
    std::vector<TPlace> places;
    for (const TDifferingRun& run : DifferingRuns(there.ids, here.ids)) {
        TPlace p{there.starts[run.thereBegin], there.starts[run.thereEnd],
                 here.starts[run.hereBegin], here.starts[run.hereEnd]};
        Narrow(a, b, p);
        // What lies between two places is the same in both texts.
        const auto between = [&](std::size_t from, std::size_t to) {
            return std::size_t(std::lower_bound(characters.begin(), characters.end(), to) -
                               std::lower_bound(characters.begin(), characters.end(), from));
        };
        if (!places.empty() && between(places.back().thereEnd, p.thereBegin) <= 2 * kShownContext) {
            places.back().thereEnd = p.thereEnd;
            places.back().hereEnd = p.hereEnd;
        } else {
            places.push_back(p);
        }
    }
    return places;
}

std::size_t CharacterAt(const std::vector<std::size_t>& starts, std::size_t byte)
{
    return std::size_t(std::lower_bound(starts.begin(), starts.end(), byte) - starts.begin());
}

std::string Characters(const std::string& text, const std::vector<std::size_t>& starts,
                       std::size_t first, std::size_t last)
{
    const std::size_t characters = starts.size() - 1;
    return (first > 0 ? "…" : "") + text.substr(starts[first], starts[last] - starts[first]) +
           (last < characters ? "…" : "");
}

// The differing bytes [from, to) of text with their context; cut tells
// whether not all of them are shown.
std::string Shown(const std::string& text, const std::vector<std::size_t>& starts, std::size_t from,
                  std::size_t to, bool& cut)
{
    const std::size_t first = CharacterAt(starts, from);
    const std::size_t last = CharacterAt(starts, to);
    cut = last - first > kShownDiffering;
    const std::size_t shownLast =
        cut ? first + kShownDiffering : std::min(starts.size() - 1, last + kShownContext);
    return Characters(text, starts, first > kShownContext ? first - kShownContext : 0, shownLast);
}

// A text from its start, at most kShownCharacters of it.
std::string Head(const std::string& text, const std::vector<std::size_t>& starts, bool& cut)
{
    cut = starts.size() - 1 > kShownCharacters;
    return Characters(text, starts, 0, std::min(starts.size() - 1, kShownCharacters));
}

}  // namespace

std::vector<TDifferingPart> DifferingParts(const std::string& there, const std::string& here)
{
    if (there == here)
        return {};
    const std::string a = OnOneLine(there);
    const std::string b = OnOneLine(here);
    const std::vector<std::size_t> aStarts = CharacterStarts(a);
    const std::vector<std::size_t> bStarts = CharacterStarts(b);
    const bool shortValues =
        aStarts.size() - 1 <= kShownCharacters && bStarts.size() - 1 <= kShownCharacters;
    const std::vector<TPlace> places = shortValues ? std::vector<TPlace>() : Places(a, b, aStarts);
    std::vector<TDifferingPart> parts;
    bool cut = false;  // of here's: in the user's dialog
    if (places.empty()) {
        TDifferingPart whole;
        whole.there = Head(a, aStarts, whole.thereCut);
        whole.here = Head(b, bStarts, cut);
        return {whole};
    }
    for (const TPlace& p : places) {
        TDifferingPart part;
        part.there = Shown(a, aStarts, p.thereBegin, p.thereEnd, part.thereCut);
        part.here = Shown(b, bStarts, p.hereBegin, p.hereEnd, cut);
        parts.push_back(std::move(part));
    }
    return parts;
}
