/*
 * Checks that a process mark survives the trip through text and that MarkOwner judges correctly
 * whether its owner still runs. A child sends its mark as a line, the parent parses it, then
 * alters one field at a time or kills the child to reach each verdict.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <optional>
#include <string>

#include "platform/sys/ProcessMark.h"
#include "support/GrowMemory.h"
#include "support/WaitingChild.h"

TEST(ProcessMark, TextReadsBackAndOtherTextsAreNoMark)
{
    const TProcessMark self = ThisProcessMark();
    EXPECT_EQ(self.pid, int(::getpid()));
    EXPECT_GT(self.start, 0u);
    EXPECT_EQ(self.boot.size(), 12u);
    EXPECT_EQ(ParseProcessMark(self.Text()), self);
    // The fields are host, boot, pid and start, split by tildes; dots and hyphens are allowed in
    // the host.
    EXPECT_EQ(ParseProcessMark("ws-01.praxis~0123456789ab~42~7"),
              (TProcessMark{"ws-01.praxis", "0123456789ab", 42, 7}));
    // Besides the empty text and the last one, each breaks a single rule: a field too few or too
    // many, an empty host or start, boot in upper case or 11 characters long, a pid of zero,
    // negative or with a letter, a slash in the host.
    for (const char* text :
         {"", "ws01~0123456789ab~42", "ws01~0123456789ab~42~7~1", "~0123456789ab~42~7",
          "ws01~0123456789AB~42~7", "ws01~0123456789a~42~7", "ws01~0123456789ab~0~7",
          "ws01~0123456789ab~-4~7", "ws01~0123456789ab~42~", "ws01~0123456789ab~4x~7",
          "ws/01~0123456789ab~42~7", "LZR20240603080000a1b2c3d4.LZE"})
        EXPECT_EQ(ParseProcessMark(text), std::nullopt) << text;
}

TEST(ProcessMark, OwnerIsToldApartByHostBootProcessAndStartTime)
{
    const TProcessMark self = ThisProcessMark();
    EXPECT_EQ(MarkOwner(self), TMarkOwner::ThisProcess);

    WaitingChild child([] { return ThisProcessMark().Text(); });
    const std::optional<TProcessMark> mark = ParseProcessMark(child.Line());
    ASSERT_TRUE(mark);
    // A forked child has a mark of its own.
    EXPECT_EQ(mark->pid, child.Pid());
    EXPECT_EQ(MarkOwner(*mark), TMarkOwner::Running);

    TProcessMark reused = *mark;
    reused.start += 1;  // the id taken by a later process
    EXPECT_EQ(MarkOwner(reused), TMarkOwner::Gone);
    TProcessMark otherHost = *mark;
    otherHost.host += "x";
    EXPECT_EQ(MarkOwner(otherHost), TMarkOwner::OtherHost);
    TProcessMark earlierBoot = *mark;
    // The choice makes sure the altered boot differs from the real one while keeping its 12
    // characters.
    earlierBoot.boot = earlierBoot.boot == "000000000000" ? "000000000001" : "000000000000";
    EXPECT_EQ(MarkOwner(earlierBoot), TMarkOwner::EarlierBoot);

    child.Kill();
    // The mark is the same one that gave Running above; only the process has ended.
    EXPECT_EQ(MarkOwner(*mark), TMarkOwner::Gone);
}

// What changes while a process works (its size, its state) tells nothing of
// whether it runs: an owner that grows after making its mark still runs.
TEST(ProcessMark, OwnerThatGrowsAfterMakingItsMarkStillRuns)
{
    WaitingChild child([] {
        const std::string mark = ThisProcessMark().Text();
        GrowMemory(64);
        return mark;
    });
    const std::optional<TProcessMark> mark = ParseProcessMark(child.Line());
    ASSERT_TRUE(mark);
    EXPECT_EQ(MarkOwner(*mark), TMarkOwner::Running);
}
