// Where two sequences differ: the fewest items changed, every difference
// inside a run, and a bounded cost for long sequences.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "db/record/conflict/SequenceDiff.h"

namespace {

using TItems = std::vector<uint32_t>;

// Items deleted and inserted by the fewest steps: n + m - 2 LCS.
std::size_t FewestChanges(const TItems& a, const TItems& b)
{
    std::vector<std::vector<std::size_t>> lcs(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
    for (std::size_t i = a.size(); i-- > 0;)
        for (std::size_t j = b.size(); j-- > 0;)
            lcs[i][j] =
                a[i] == b[j] ? lcs[i + 1][j + 1] + 1 : std::max(lcs[i + 1][j], lcs[i][j + 1]);
    return a.size() + b.size() - 2 * lcs[0][0];
}

// Runs in order, apart, none empty on both sides; between them the items
// are the same. Gives the items the runs hold.
std::size_t CheckRuns(const TItems& a, const TItems& b, const std::vector<TDifferingRun>& runs)
{
    std::size_t i = 0, j = 0, changed = 0;
    for (const TDifferingRun& r : runs) {
        EXPECT_GE(r.thereBegin, i);
        EXPECT_EQ(r.thereBegin - i, r.hereBegin - j);
        EXPECT_TRUE(std::equal(a.begin() + i, a.begin() + r.thereBegin, b.begin() + j));
        EXPECT_LE(r.thereBegin, r.thereEnd);
        EXPECT_LE(r.hereBegin, r.hereEnd);
        EXPECT_TRUE(r.thereEnd > r.thereBegin || r.hereEnd > r.hereBegin);
        changed += r.thereEnd - r.thereBegin + r.hereEnd - r.hereBegin;
        i = r.thereEnd;
        j = r.hereEnd;
    }
    EXPECT_EQ(a.size() - i, b.size() - j);
    EXPECT_TRUE(std::equal(a.begin() + i, a.end(), b.begin() + j, b.end()));
    return changed;
}

TEST(SequenceDiff, RunsOfAShortestScript)
{
    const struct {
        TItems a, b;
        std::vector<TDifferingRun> runs;
    } cases[] = {
        {{1, 2, 3, 4}, {1, 5, 3, 4, 6}, {{1, 2, 1, 2}, {4, 4, 4, 5}}},
        {{}, {}, {}},
        {{1, 2}, {1, 2}, {}},
        {{}, {7, 8}, {{0, 0, 0, 2}}},
        {{7, 8}, {}, {{0, 2, 0, 0}}},
        {{1, 2, 3}, {4, 5, 6}, {{0, 3, 0, 3}}},
        {{9, 1, 2, 3}, {1, 2, 3, 9}, {{0, 1, 0, 0}, {4, 4, 3, 4}}},
    };
    for (const auto& c : cases) {
        const std::vector<TDifferingRun> runs = DifferingRuns(c.a, c.b);
        ASSERT_EQ(runs.size(), c.runs.size());
        for (std::size_t k = 0; k < runs.size(); ++k) {
            EXPECT_EQ(runs[k].thereBegin, c.runs[k].thereBegin);
            EXPECT_EQ(runs[k].thereEnd, c.runs[k].thereEnd);
            EXPECT_EQ(runs[k].hereBegin, c.runs[k].hereBegin);
            EXPECT_EQ(runs[k].hereEnd, c.runs[k].hereEnd);
        }
    }
}

// Random edits of random sequences over few items (many repeats): the
// runs cover every difference and change no more items than needed.
TEST(SequenceDiff, RandomEditsAreFoundWithTheFewestChanges)
{
    std::mt19937 random(20261216);
    for (int round = 0; round < 400; ++round) {
        SCOPED_TRACE(round);
        const std::size_t n = random() % 60;
        const uint32_t kinds = 2 + random() % 6;
        TItems a(n);
        for (uint32_t& x : a)
            x = random() % kinds;
        TItems b = a;
        for (int edits = int(random() % 8); edits > 0; --edits) {
            const std::size_t at = b.empty() ? 0 : random() % (b.size() + 1);
            switch (random() % 3) {
            case 0: b.insert(b.begin() + at, random() % kinds); break;
            case 1:
                if (at < b.size())
                    b.erase(b.begin() + at);
                break;
            default:
                if (at < b.size())
                    b[at] = random() % kinds;
            }
        }
        const std::size_t changed = CheckRuns(a, b, DifferingRuns(a, b));
        EXPECT_EQ(changed, FewestChanges(a, b));
    }
}

// Two long sequences with nothing in common past their first item: one
// run (its cost: bench/db/ConflictTextBench.cpp).
TEST(SequenceDiff, BeyondItsBoundTheRestIsOneRun)
{
    TItems a(200000), b(200000);
    for (std::size_t i = 0; i < a.size(); ++i) {
        a[i] = uint32_t(2 * i);
        b[i] = uint32_t(2 * i + 1);
    }
    a.insert(a.begin(), 5);
    b.insert(b.begin(), 5);
    const std::vector<TDifferingRun> runs = DifferingRuns(a, b);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].thereBegin, 1u);
    EXPECT_EQ(runs[0].thereEnd, a.size());
    EXPECT_EQ(runs[0].hereEnd, b.size());
    CheckRuns(a, b, runs);
}

}  // namespace
