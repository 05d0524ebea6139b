// A copy offered at a load while the file is saved elsewhere: the answer
// is not carried out over that save; the user is told and asked again as
// the file is then, and the load gives the file's content as it is. A
// damaged copy, taken back at its own question or at the offer, never
// leaves a file its reader cannot read.
#include <gtest/gtest.h>

#include <charconv>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/rtl/files/AtomicFile.h"
#include "platform/rtl/files/ContentHash.h"
#include "platform/rtl/files/KeptCopy.h"
#include "platform/rtl/files/SaveMark.h"
#include "platform/rtl/files/SaveTrailer.h"
#include "platform/sys/Files.h"
#include "platform/ui/KeptCopyOffer.h"
#include "platform/ui/MessageBox.h"
#include "support/StretchOf.h"
#include "support/TempDir.h"

namespace {

TEST(KeptCopyOffer, AnAnswerGivenWhileTheFileWasSavedIsAskedAgain)
{
    const TempDir dir;
    const std::string datei = dir.File("buch.dat");
    const std::string inhalt = "der Stand der Datei", davor = "der Stand davor",
                      gespeichert = "inzwischen anderswo gespeichert";
    for (const int antwort : {IDYES, IDNO}) {
        SCOPED_TRACE(antwort == IDYES ? "Ja" : "Nein");
        WriteFileAtomic(datei, inhalt);
        const TKeptCopy kopie(datei, davor, ContentHash(davor), StretchOf("neu"));
        ASSERT_FALSE(kopie.Path().empty());
        std::vector<std::string> boxen;
        const TMessageBoxHandlerScope scope([&](const TMessageBoxRequest& box) {
            boxen.push_back(box.Text);
            if (boxen.size() == 1) {
                // Saved elsewhere while the question is open.
                WriteFileAtomic(datei, gespeichert);
                return antwort;
            }
            return boxen.size() == 2 ? IDOK : IDCANCEL;
        });
        const std::optional<std::string> geladen = LoadSavedFile(datei);
        ASSERT_EQ(boxen.size(), 3u);
        EXPECT_NE(boxen[1].find("wurde gespeichert, während die Frage offen war"),
                  std::string::npos);
        EXPECT_NE(boxen[2].find(kopie.Path()), std::string::npos);
        EXPECT_EQ(geladen, gespeichert);
        EXPECT_EQ(ReadFileBytes(datei), gespeichert);
        EXPECT_TRUE(std::filesystem::exists(kopie.Path()));
        std::filesystem::remove(kopie.Path());
    }
}

// A file's content as its reader takes it: its length, "|", and that
// many bytes; nothing else.
bool Lesbar(const std::string& content)
{
    const std::size_t bar = content.find('|');
    std::size_t length = 0;
    const auto [end, ec] = std::from_chars(content.data(), content.data() + bar, length);
    return bar != std::string::npos && ec == std::errc() && end == content.data() + bar &&
           content.size() - bar - 1 == length;
}

// What becomes of a damaged copy: written back as the content it kept, or
// as its damaged content, which the reader takes; or not written at all.
enum class TZurueck { kGanz, kBeschaedigt, kNicht };

// The copy of inhalt damaged at one place, or cut short, offered at the
// load of the file, which a save cut off (answered at the copy's own
// question with Return), or which was begun anew since ("Ja" at the
// offer). Written back, the file reads as what was written and the copy is
// gone; not written, file and copy stay as they were and a box names the
// copy. A damaged copy is said to be so.
TEST(KeptCopyOffer, ADamagedCopyNeverLeavesAFileItsReaderCannotRead)
{
    const TempDir dir;
    const std::string datei = dir.File("buch.dat");
    const std::string inhalt = "1200|" + std::string(600, 'a') + std::string(600, 'z');
    const std::string neu = "0|";
    const TFreshStart frisch{neu, "Alles geht verloren.", {}, Lesbar};
    ASSERT_TRUE(Lesbar(inhalt) && Lesbar(neu));
    // The byte at stelle, counted from the end where negative.
    const auto gekippt = [](std::ptrdiff_t stelle) {
        return [stelle](std::string& b) {
            b[std::size_t(stelle < 0 ? b.size() + stelle : stelle)] ^= 1;
        };
    };
    const auto gekuerzt = [](const std::function<std::size_t(const std::string&)>& bis) {
        return [bis](std::string& b) { b.resize(bis(b)); };
    };
    const auto zeile = [](const std::string& b) { return b.rfind('#'); };
    const struct {
        const char* was;
        std::function<void(std::string&)> schaden;
        TZurueck zurueck;
        bool beschaedigt;  // the offer says so
    } faelle[] = {
        {"a byte of the block's line",
         [&](std::string& b) { b[b.find(" neu=", zeile(b)) + 8] ^= 1; }, TZurueck::kGanz, false},
        {"the block's last byte", gekippt(-1), TZurueck::kGanz, false},
        {"a byte the reader reads", gekippt(700), TZurueck::kBeschaedigt, true},
        {"the content's length", gekippt(0), TZurueck::kNicht, true},
        {"cut after the line's first word",
         gekuerzt([&](const std::string& b) { return zeile(b) + 20; }), TZurueck::kNicht, true},
        {"cut before the line", gekuerzt(zeile), TZurueck::kNicht, false},
        {"cut in the content", gekuerzt([](const std::string&) { return 1000; }), TZurueck::kNicht,
         false},
        {"an earlier version's copy, without a block",
         gekuerzt([&](const std::string&) { return inhalt.size(); }), TZurueck::kGanz, false},
    };
    for (const auto& fall : faelle) {
        for (const bool abgebrochen : {true, false}) {
            SCOPED_TRACE(std::string(fall.was) +
                         (abgebrochen ? ", the file cut off" : ", the file begun anew"));
            const TKeptCopy kopie(datei, inhalt, ContentHash(inhalt), StretchOf("neu"));
            ASSERT_FALSE(kopie.Path().empty());
            std::string kopiert = ReadFileBytes(kopie.Path());
            fall.schaden(kopiert);
            WriteFileAtomic(kopie.Path(), kopiert, 0600);
            const std::string vorher = abgebrochen ? SaveMarkBytes(kopie.Mark()) + "1200|aaa" : neu;
            WriteFileAtomic(datei, vorher);

            std::vector<std::string> boxen;
            const TMessageBoxHandlerScope scope([&](const TMessageBoxRequest& box) {
                boxen.push_back(box.Text);
                return boxen.size() == 1 ? IDYES : IDOK;
            });
            const std::optional<std::string> geladen = LoadSavedFile(datei, &frisch);
            ASSERT_FALSE(boxen.empty());
            EXPECT_EQ(boxen[0].find("beschädigt") != std::string::npos, fall.beschaedigt)
                << boxen[0];
            const std::string jetzt = ReadFileBytes(datei);
            if (fall.zurueck == TZurueck::kNicht) {
                EXPECT_EQ(jetzt, vorher);
                EXPECT_EQ(ReadFileBytes(kopie.Path()), kopiert);
                ASSERT_EQ(boxen.size(), 2u);
                EXPECT_NE(boxen[1].find(kopie.Path()), std::string::npos) << boxen[1];
                EXPECT_EQ(geladen, abgebrochen ? std::nullopt : std::optional(neu));
                std::filesystem::remove(kopie.Path());
                continue;
            }
            const std::string erwartet =
                fall.zurueck == TZurueck::kGanz ? inhalt : kopiert.substr(0, inhalt.size());
            EXPECT_EQ(boxen.size(), 1u);
            EXPECT_EQ(geladen, erwartet);
            EXPECT_EQ(ReadSavedFile(datei), erwartet);
            EXPECT_FALSE(std::filesystem::exists(kopie.Path()));
        }
    }
}

// A copy whose reader finds nothing the file lacks goes without a box;
// a damaged one is asked for all the same, since what it kept may be more
// than it shows.
TEST(KeptCopyOffer, ADamagedCopyIsOfferedThoughItSeemsToBringBackNothing)
{
    const TempDir dir;
    const std::string datei = dir.File("buch.dat");
    const std::string inhalt = "4|abcd";
    const TFreshStart frisch{"0|", "Alles geht verloren.",
                             [](const std::string&, const std::string&) {
                                 return TRestoring{"Der Stand der Sicherungskopie.", false};
                             },
                             Lesbar};
    for (const bool beschaedigt : {false, true}) {
        SCOPED_TRACE(beschaedigt ? "damaged" : "whole");
        WriteFileAtomic(datei, "3|xyz");
        const TKeptCopy kopie(datei, inhalt, ContentHash(inhalt), StretchOf("neu"));
        ASSERT_FALSE(kopie.Path().empty());
        if (beschaedigt) {
            std::string kopiert = ReadFileBytes(kopie.Path());
            kopiert[3] ^= 1;
            WriteFileAtomic(kopie.Path(), kopiert, 0600);
        }
        std::vector<std::string> boxen;
        const TMessageBoxHandlerScope scope([&](const TMessageBoxRequest& box) {
            boxen.push_back(box.Text);
            return IDCANCEL;
        });
        EXPECT_EQ(LoadSavedFile(datei, &frisch), "3|xyz");
        ASSERT_EQ(boxen.size(), beschaedigt ? 1u : 0u);
        if (beschaedigt) {
            EXPECT_NE(boxen[0].find("beschädigt"), std::string::npos) << boxen[0];
            EXPECT_NE(boxen[0].find("Der Stand der Sicherungskopie."), std::string::npos);
        }
        EXPECT_EQ(std::filesystem::exists(kopie.Path()), beschaedigt);
        std::filesystem::remove(kopie.Path());
    }
}

}  // namespace
