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
#include "platform/ui/MessageBoxRecorder.h"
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

// What becomes of a damaged copy at "Ja": written back as the content it
// kept, or as its damaged content, which the reader takes; or, where the
// reader takes it not, never written back.
enum class TZurueck { kGanz, kBeschaedigt, kNicht };

// The copy of inhalt damaged at one place, or cut short, asked about at
// the load of the file, which a save cut off (the copy's own question, the
// file's mark naming what it kept, or an earlier version's naming
// nothing), or which was begun anew since (the offer). Return writes back
// only a copy checked whole, at its own question; any other question says
// the copy is damaged or may be cut short, and Return leaves file and copy
// as they are. "Ja" writes back a copy the reader takes, the file then
// reading as what was written, the copy gone. One the reader takes not is
// never written back: its box says so, tells nothing of what it brings
// back, and names where "Ja" sets it aside, the file begun anew at its own
// question; "Ja" moves it there byte for byte.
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
    const auto frueher = gekuerzt([&](const std::string&) { return inhalt.size(); });
    const struct {
        const char* was;
        std::function<void(std::string&)> schaden;
        TZurueck zurueck;
        bool beschaedigt;             // the question says so
        bool ganz;                    // checked whole by its block or the file's mark
        bool block = true;            // it keeps its block, which alone checks it at the offer
        bool markeOhneStand = false;  // the file's mark names not what was kept
    } faelle[] = {
        {"a byte of the block's line",
         [&](std::string& b) { b[b.find(" neu=", zeile(b)) + 8] ^= 1; }, TZurueck::kGanz, false,
         true},
        {"the block's last byte", gekippt(-1), TZurueck::kGanz, false, true},
        {"a byte the reader reads", gekippt(700), TZurueck::kBeschaedigt, true, false},
        {"the content's length", gekippt(0), TZurueck::kNicht, true, false},
        {"cut after the line's first word",
         gekuerzt([&](const std::string& b) { return zeile(b) + 20; }), TZurueck::kNicht, true,
         false},
        {"cut before the line", gekuerzt(zeile), TZurueck::kNicht, true, false},
        {"cut in the content", gekuerzt([](const std::string&) { return 1000; }), TZurueck::kNicht,
         true, false},
        {"an earlier version's copy, without a block", frueher, TZurueck::kGanz, false, true,
         false},
        {"an earlier version's copy, the mark an earlier version's too", frueher, TZurueck::kGanz,
         false, false, false, true},
    };
    for (const auto& fall : faelle)
        for (const bool abgebrochen : {true, false})
            for (const int antwort : {TMessageBoxRecorder::kReturn, IDYES}) {
                SCOPED_TRACE(std::string(fall.was) +
                             (abgebrochen ? ", the file cut off" : ", the file begun anew") +
                             (antwort == IDYES ? ", Ja" : ", Return"));
                if (fall.markeOhneStand && !abgebrochen)
                    continue;
                const TKeptCopy kopie(datei, inhalt, ContentHash(inhalt), StretchOf("neu"));
                ASSERT_FALSE(kopie.Path().empty());
                std::string kopiert = ReadFileBytes(kopie.Path());
                fall.schaden(kopiert);
                WriteFileAtomic(kopie.Path(), kopiert, 0600);
                TSaveMark marke = kopie.Mark();
                if (!fall.markeOhneStand)
                    marke.kept = TFileStretch{4096, inhalt.size(), ContentHash(inhalt)};
                const std::string vorher = abgebrochen ? SaveMarkBytes(marke) + "1200|aaa" : neu;
                WriteFileAtomic(datei, vorher);
                const std::string beiseite = KeptCopyAsideName(kopie.Path());

                std::vector<TMessageBoxRequest> boxen;
                const TMessageBoxHandlerScope scope([&](const TMessageBoxRequest& box) {
                    boxen.push_back(box);
                    if (boxen.size() > 1)
                        return IDOK;
                    return antwort == IDYES ? IDYES : box.DefaultButton();
                });
                const std::optional<std::string> geladen = LoadSavedFile(datei, &frisch);
                ASSERT_FALSE(boxen.empty());
                const std::string& frage = boxen[0].Text;
                EXPECT_EQ(frage.find("beschädigt") != std::string::npos, fall.beschaedigt) << frage;
                const bool lesbar = fall.zurueck != TZurueck::kNicht;
                const bool ganz = fall.ganz && (abgebrochen || fall.block);
                // Only a copy checked whole is said to bring back the state before.
                EXPECT_EQ(frage.find("wiederhergestellt") != std::string::npos, lesbar && ganz)
                    << frage;
                EXPECT_EQ(frage.find(beiseite) != std::string::npos, !lesbar) << frage;
                EXPECT_EQ(boxen[0].DefaultButton() == IDYES, lesbar && ganz && abgebrochen);
                const std::string jetzt = ReadFileBytes(datei);
                const bool zurueck = lesbar && (antwort == IDYES || (ganz && abgebrochen));
                if (zurueck) {
                    const std::string erwartet =
                        fall.zurueck == TZurueck::kGanz ? inhalt : kopiert.substr(0, inhalt.size());
                    EXPECT_EQ(boxen.size(), 1u);
                    EXPECT_EQ(geladen, erwartet);
                    EXPECT_EQ(ReadSavedFile(datei), erwartet);
                    EXPECT_FALSE(std::filesystem::exists(kopie.Path()));
                    continue;
                }
                EXPECT_EQ(boxen.size(), 1u);
                if (lesbar || antwort != IDYES) {
                    EXPECT_EQ(jetzt, vorher);
                    EXPECT_EQ(ReadFileBytes(kopie.Path()), kopiert);
                    EXPECT_EQ(geladen, abgebrochen ? std::nullopt : std::optional(neu));
                    std::filesystem::remove(kopie.Path());
                    continue;
                }
                // Set aside, byte for byte; at its own question the file begun anew.
                EXPECT_FALSE(std::filesystem::exists(kopie.Path()));
                EXPECT_EQ(ReadFileBytes(beiseite), kopiert);
                EXPECT_EQ(jetzt, neu);
                EXPECT_EQ(geladen, neu);
                std::filesystem::remove(beiseite);
            }
}

// A copy that cannot be written back, where a file already stands under
// the name "Ja" would set it aside: an error box names both and says the
// copy stays where it is; the copy and that file keep their bytes.
TEST(KeptCopyOffer, ACopyThatCannotBeSetAsideStaysWhereItIs)
{
    const TempDir dir;
    const std::string datei = dir.File("buch.dat");
    const std::string inhalt = "1200|" + std::string(1200, 'a');
    const std::string neu = "0|";
    const TFreshStart frisch{neu, "Alles geht verloren.", {}, Lesbar};
    for (const bool abgebrochen : {true, false}) {
        SCOPED_TRACE(abgebrochen ? "the file cut off" : "the file begun anew");
        const TKeptCopy kopie(datei, inhalt, ContentHash(inhalt), StretchOf("neu"));
        ASSERT_FALSE(kopie.Path().empty());
        const std::string kopiert = ReadFileBytes(kopie.Path()).substr(0, 1000);
        WriteFileAtomic(kopie.Path(), kopiert, 0600);
        WriteFileAtomic(datei, abgebrochen ? SaveMarkBytes(kopie.Mark()) + "1200|aaa" : neu);
        const std::string beiseite = KeptCopyAsideName(kopie.Path());
        WriteFileAtomic(beiseite, "schon da");

        std::vector<TMessageBoxRequest> boxen;
        const TMessageBoxHandlerScope scope([&](const TMessageBoxRequest& box) {
            boxen.push_back(box);
            return boxen.size() == 1 ? IDYES : IDOK;
        });
        LoadSavedFile(datei, &frisch);
        ASSERT_EQ(boxen.size(), 2u);
        EXPECT_NE(boxen[1].Text.find("Die Sicherungskopie " + kopie.Path() +
                                     " kann nicht in die Datei " + beiseite + " verschoben werden"),
                  std::string::npos)
            << boxen[1].Text;
        EXPECT_NE(boxen[1].Text.find("Sie bleibt, wo sie ist."), std::string::npos);
        EXPECT_EQ(ReadFileBytes(kopie.Path()), kopiert);
        EXPECT_EQ(ReadFileBytes(beiseite), "schon da");
        std::filesystem::remove(kopie.Path());
        std::filesystem::remove(beiseite);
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
