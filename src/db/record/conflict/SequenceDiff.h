#pragma once
// Where two sequences of items differ: the runs that a shortest edit script
// (Myers' greedy algorithm) deletes from the one and inserts from the
// other, in order, each as the stretch of both that differs there.
//
//   "a b c d" against "a x c d e": runs [1,2) / [1,2) and [4,4) / [4,5)
//
// The cost is bounded: what both share at their start and end is passed
// over first; where the rest needs more steps than the bound allows, it
// counts as one differing run, which still leaves nothing that differs out.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <unordered_map>
#include <vector>

struct TDifferingRun {
    std::size_t thereBegin = 0, thereEnd = 0;
    std::size_t hereBegin = 0, hereEnd = 0;
};

// Items compare by their number (an interned word, paragraph, ...).
std::vector<TDifferingRun> DifferingRuns(std::span<const uint32_t> there,
                                         std::span<const uint32_t> here);

// Numbers for items given as text: the same text, the same number. The
// texts must outlive it.
class TItemNumbers {
public:
    uint32_t Of(std::string_view item)
    {
        return numbers_.try_emplace(item, uint32_t(numbers_.size())).first->second;
    }

private:
    std::unordered_map<std::string_view, uint32_t> numbers_;
};
