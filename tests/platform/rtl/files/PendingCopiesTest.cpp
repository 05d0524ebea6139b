// Which copies a workstation keeps of a file from before saves that did not
// end are offered at its next load: those holding data the file lacks,
// named by the file or not; the others go.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/rtl/files/AtomicFile.h"
#include "platform/rtl/files/ContentHash.h"
#include "platform/rtl/files/CutOffSave.h"
#include "platform/rtl/files/KeptCopy.h"
#include "platform/rtl/files/ReplacedSave.h"
#include "platform/rtl/files/SaveMark.h"
#include "platform/sys/Files.h"
#include "support/StretchOf.h"
#include "support/TempDir.h"

namespace {

TEST(PendingCopies, ACopyIsOfferedWhileItHoldsDataTheFileLacks)
{
    const TempDir dir;
    const std::string datei = dir.File("buch.dat");
    const std::string inhalt = "der Stand der Datei", anders(inhalt.size(), 'x');
    TSaveMark anderer = NewSaveMark();
    anderer.user = "dritter";
    const TReplacedSaves dritter{{anderer, 1765000000, 0}};
    const struct {
        const char* was;
        std::string kept;   // what the copy keeps
        std::string saved;  // what its save wrote; "": a copy of an earlier version
        bool named;         // the file names the copy's save
        bool offered;
    } faelle[] = {
        {"the file's content, names aside", WithReplacedSaves(inhalt, dritter), "neu", false,
         false},
        {"the file's content, named", inhalt, "neu", true, false},
        {"a file cut off", SaveMarkBytes(anderer) + "rest", "neu", false, false},
        {"a save whose content the file holds", anders, inhalt, false, false},
        {"another content, whose save wrote another of the same length", anders,
         std::string(inhalt.size(), 'y'), false, true},
        {"another content, named", anders, "neu", true, true},
        {"an earlier version's copy of another content", anders, "", false, true},
        {"an earlier version's copy of the file's content", inhalt, "", false, false},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.was);
        const TKeptCopy kopie(datei, fall.kept, ContentHash(fall.kept), StretchOf(fall.saved));
        ASSERT_FALSE(kopie.Path().empty());
        if (fall.saved.empty())
            WriteFileAtomic(kopie.Path(), fall.kept, 0600);
        TReplacedSaves genannt = dritter;
        if (fall.named)
            genannt.push_back({kopie.Mark(), 1765000100, 0});
        const std::string bytes = WithReplacedSaves(inhalt, genannt);
        WriteFileAtomic(datei, bytes);

        const TPendingCopies offen = PendingCopiesOf(datei);
        EXPECT_EQ(std::filesystem::exists(kopie.Path()), fall.offered);
        ASSERT_EQ(offen.copies.size(), std::size_t(fall.offered));
        if (!fall.offered)
            continue;
        const TPendingCopy& angeboten = offen.copies.front();
        EXPECT_EQ(offen.content, inhalt);
        EXPECT_EQ(offen.seen, ContentHash(bytes));
        EXPECT_EQ(angeboten.copy.path, kopie.Path());
        EXPECT_EQ(angeboten.copy.mark.id, kopie.Mark().id);
        EXPECT_EQ(angeboten.copy.content, fall.kept);
        EXPECT_EQ(angeboten.named.has_value(), fall.named);
        if (!fall.saved.empty()) {
            EXPECT_EQ(angeboten.copy.mark.time, kopie.Mark().time);
            EXPECT_EQ(angeboten.copy.mark.user, kopie.Mark().user);
        }
        // Given up, it goes; the file names the save no more.
        EXPECT_TRUE(TakeBackKeptCopy(datei, angeboten, offen.seen, TTakeBack::kGiveUp));
        EXPECT_FALSE(std::filesystem::exists(kopie.Path()));
        EXPECT_EQ(ReadFileBytes(datei), WithReplacedSaves(inhalt, dritter));
        EXPECT_TRUE(PendingCopiesOf(datei).copies.empty());
    }
}

}  // namespace
