// The mark a save written over a file where it is puts at the file's start:
// one comment line of at most a sector, read back whole, and told in every
// state a cut-off save may leave it in, also cut to a few bytes; a file
// without it is never taken for marked.
#include <gtest/gtest.h>

#include <string>

#include "platform/rtl/files/SaveMark.h"

namespace {

TSaveMark Mark(const std::string& copy)
{
    TSaveMark mark = NewSaveMark();
    mark.workstation = "praxis-pc 2\n";
    mark.user = "M. Muster";
    mark.copy = copy;
    return mark;
}

TEST(SaveMark, IsOneCommentLineOfASectorReadBackWhole)
{
    for (const std::string& copy :
         {std::string("/home/muster/.local/share/orvano/Sicherungskopien/zuweiser.dat.1"),
          "/daten/" + std::string(900, 'k') + "/kopie.1"}) {
        SCOPED_TRACE(copy.size());
        const TSaveMark mark = Mark(copy);
        const std::string bytes = SaveMarkBytes(mark);
        EXPECT_LE(bytes.size(), kSaveMarkMax);
        EXPECT_EQ(bytes.front(), '#');
        EXPECT_EQ(bytes.find('\n'), bytes.size() - 1);
        const std::optional<TSaveMark> read = SaveMarkOf(bytes + "der Rest der Datei\n");
        ASSERT_TRUE(read);
        EXPECT_EQ(read->id, mark.id);
        EXPECT_EQ(read->id.size(), 24u);
        EXPECT_EQ(read->time, mark.time);
        EXPECT_EQ(read->workstation, "praxis-pc_2?");
        EXPECT_EQ(read->user, "M._Muster");
        // A path too long keeps its end, the copy's own name.
        if (copy.size() > 900) {
            EXPECT_EQ(read->copy.rfind("…", 0), 0u) << read->copy;
            EXPECT_EQ(read->copy.substr(read->copy.size() - 8), "/kopie.1");
        } else {
            EXPECT_EQ(read->copy, copy);
        }
    }
    EXPECT_NE(NewSaveMark().id, NewSaveMark().id);
}

// The states a save cut off leaves its mark in: cut after its start that
// names the save, or, for a content shorter than that start, written over
// by the content; each bears the save's mark and no other's, and tells the
// save as far as it is there.
TEST(SaveMark, EveryStateACutOffSaveLeavesIsTold)
{
    const TSaveMark mark = Mark("/daten/kopie");
    const std::string bytes = SaveMarkBytes(mark);
    const std::size_t head = SaveMarkHeadSize();
    ASSERT_EQ(bytes.substr(0, head), bytes.substr(0, bytes.find(" zeit=")));
    for (std::size_t n = head; n <= bytes.size(); ++n) {
        SCOPED_TRACE(n);
        const std::string cut = bytes.substr(0, n);
        const std::optional<TSaveMark> read = SaveMarkOf(cut);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->id, mark.id);
        EXPECT_TRUE(BearsSaveMarkOf(cut, mark.id));
        EXPECT_FALSE(BearsSaveMarkOf(cut, NewSaveMark().id));
    }
    for (std::size_t n = 0; n < head; ++n) {
        SCOPED_TRACE(n);
        const std::string over = std::string(n, '\n') + bytes.substr(n);
        const std::optional<TSaveMark> read = SaveMarkOf(over);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->id, mark.id);
        EXPECT_EQ(read->time, mark.time);
        EXPECT_EQ(read->user, "M._Muster");
        EXPECT_EQ(read->copy, "/daten/kopie");
        EXPECT_TRUE(BearsSaveMarkOf(over, mark.id));
        EXPECT_FALSE(BearsSaveMarkOf(over, NewSaveMark().id));
        // A start too short to name the save, which no save leaves, is no
        // mark; one that has the mark's first word is, of no save known.
        const std::optional<TSaveMark> start = SaveMarkOf(bytes.substr(0, n));
        EXPECT_EQ(start.has_value(), n >= std::string("#~orvano-speichert~").size());
        EXPECT_TRUE(!start || start->id.empty());
    }
}

// A file of any other content is not marked.
TEST(SaveMark, OtherContentIsNotMarked)
{
    const TSaveMark mark = NewSaveMark();
    const std::string bytes = SaveMarkBytes(mark);
    for (const std::string& content :
         {std::string(), std::string("#"), std::string("# Network services\nftp 21/tcp\n"),
          std::string("Windows Registry Editor Version 5.00\r\n"), std::string("\x01\0\0\0", 4),
          std::string("#~orvano-speichert"), std::string("1,50\r\n"), "x" + bytes.substr(1, 60)}) {
        SCOPED_TRACE(content);
        EXPECT_FALSE(SaveMarkOf(content));
        EXPECT_FALSE(BearsSaveMarkOf(content, mark.id));
    }
}

}  // namespace
