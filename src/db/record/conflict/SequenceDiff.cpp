#include "db/record/conflict/SequenceDiff.h"

#include <algorithm>
#include <optional>

namespace {

// At most this many steps (deleted plus inserted items), and this much
// work counted in compared items and visited diagonals: a few milliseconds
// and some megabytes at worst.
constexpr std::size_t kMaxSteps = 1500;
constexpr std::size_t kMaxWork = 20'000'000;

using TItems = std::span<const uint32_t>;

// Which items of a are deleted and which of b inserted.
struct TScript {
    std::vector<bool> deleted, inserted;
};

// The furthest position in a reached on each diagonal k = x - y after each
// number of steps d, kept for d = 0 .. the last as [-d, d].
class TFrontier {
public:
    explicit TFrontier(int maxSteps) : offset_(maxSteps + 1), v_(std::size_t(2 * offset_ + 1), 0) {}

    int& At(int k) { return v_[std::size_t(k + offset_)]; }
    void Keep(int d)
    {
        const auto first = v_.begin() + (offset_ - d);
        kept_.emplace_back(first, first + (2 * d + 1));
    }
    int Kept(int d, int k) const { return kept_[std::size_t(d)][std::size_t(k + d)]; }

private:
    int offset_;
    std::vector<int> v_;
    std::vector<std::vector<int>> kept_;
};

// Whether step d on diagonal k comes down from k + 1 (an insertion) rather
// than right from k - 1 (a deletion), given the positions after d - 1 steps.
template <class Position>
bool FromAbove(int d, int k, Position before)
{
    return k == -d || (k != d && before(k - 1) < before(k + 1));
}

std::optional<TScript> ShortestScript(TItems a, TItems b)
{
    const int n = int(a.size());
    const int m = int(b.size());
    const int maxSteps = int(std::min<std::size_t>(kMaxSteps, a.size() + b.size()));
    TFrontier frontier(maxSteps);
    std::size_t work = 0;
    int steps = -1;
    for (int d = 0; d <= maxSteps && steps < 0; ++d) {
        for (int k = -d; k <= d; k += 2) {
            int x = FromAbove(d, k, [&](int j) { return frontier.At(j); }) ? frontier.At(k + 1)
                                                                           : frontier.At(k - 1) + 1;
            int y = x - k;
            const int start = x;
            while (x < n && y < m && a[std::size_t(x)] == b[std::size_t(y)]) {
                ++x;
                ++y;
            }
            work += std::size_t(x - start) + 1;
            frontier.At(k) = x;
            if (x >= n && y >= m) {
                steps = d;
                break;
            }
        }
        frontier.Keep(d);
        if (work > kMaxWork)
            return std::nullopt;
    }
    if (steps < 0)
        return std::nullopt;
    TScript script{std::vector<bool>(a.size()), std::vector<bool>(b.size())};
    int x = n;
    int y = m;
    for (int d = steps; d > 0; --d) {
        const int k = x - y;
        const auto before = [&](int j) { return frontier.Kept(d - 1, j); };
        const bool down = FromAbove(d, k, before);
        const int prevK = down ? k + 1 : k - 1;
        const int prevX = before(prevK);
        const int prevY = prevX - prevK;
        if (down)
            script.inserted[std::size_t(prevY)] = true;
        else
            script.deleted[std::size_t(prevX)] = true;
        x = prevX;
        y = prevY;
    }
    return script;
}

}  // namespace

std::vector<TDifferingRun> DifferingRuns(TItems there, TItems here)
{
    const std::size_t prefix = static_cast<std::size_t>(
        std::mismatch(there.begin(), there.end(), here.begin(), here.end()).first - there.begin());
    std::size_t suffix = 0;
    while (suffix < there.size() - prefix && suffix < here.size() - prefix &&
           there[there.size() - 1 - suffix] == here[here.size() - 1 - suffix])
        ++suffix;
    const TItems a = there.subspan(prefix, there.size() - prefix - suffix);
    const TItems b = here.subspan(prefix, here.size() - prefix - suffix);
    if (a.empty() && b.empty())
        return {};
    const TDifferingRun whole{prefix, prefix + a.size(), prefix, prefix + b.size()};
    const std::optional<TScript> script =
        a.empty() || b.empty() ? std::nullopt : ShortestScript(a, b);
    if (!script)
        return {whole};
    // Matched items stand in both in the same order: walk both at once.
    std::vector<TDifferingRun> runs;
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() || j < b.size()) {
        if ((i >= a.size() || !script->deleted[i]) && (j >= b.size() || !script->inserted[j])) {
            ++i;
            ++j;
            continue;
        }
        TDifferingRun run{prefix + i, 0, prefix + j, 0};
        while (i < a.size() && script->deleted[i])
            ++i;
        while (j < b.size() && script->inserted[j])
            ++j;
        run.thereEnd = prefix + i;
        run.hereEnd = prefix + j;
        runs.push_back(run);
    }
    return runs;
}
