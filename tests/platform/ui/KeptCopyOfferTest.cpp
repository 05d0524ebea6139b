// A copy offered at a load while the file is saved elsewhere: the answer
// is not carried out over that save; the user is told and asked again as
// the file is then, and the load gives the file's content as it is. A
// damaged copy, taken back at its own question or at the offer, never
// leaves a file its reader cannot read.
#include <gtest/gtest.h>

#include <charconv>
#include <unistd.h>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/rtl/Exception.h"
#include "platform/rtl/files/AtomicFile.h"
#include "platform/rtl/files/ContentHash.h"
#include "platform/rtl/files/KeptCopy.h"
#include "platform/rtl/files/SaveMark.h"
#include "platform/rtl/files/SaveTrailer.h"
#include "platform/sys/Files.h"
#include "platform/ui/KeptCopyOffer.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/MessageBoxRecorder.h"
#include "support/FileFlag.h"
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
// question; "Ja" moves it there byte for byte. A copy cut after what it
// kept (in its padding, its block, or without it) is whole at its own
// question, where the file's mark names that content; at the offer nothing
// tells its length.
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
        // Cut after its content: at its own question whole by the file's
        // mark, written back; at the offer as the fields above say.
        bool nachMarke = false;
    } faelle[] = {
        {"a byte of the block's line",
         [&](std::string& b) { b[b.find(" neu=", zeile(b)) + 8] ^= 1; }, TZurueck::kGanz, false,
         true},
        {"the block's last byte", gekippt(-1), TZurueck::kGanz, false, true},
        {"a byte the reader reads", gekippt(700), TZurueck::kBeschaedigt, true, false},
        {"the content's length", gekippt(0), TZurueck::kNicht, true, false},
        {"cut after the line's first word",
         gekuerzt([&](const std::string& b) { return zeile(b) + 20; }), TZurueck::kNicht, true,
         false, true, false, true},
        {"cut before the line", gekuerzt(zeile), TZurueck::kNicht, true, false, true, false, true},
        {"cut in its padding", gekuerzt([&](const std::string&) { return inhalt.size() + 100; }),
         TZurueck::kNicht, true, false, true, false, true},
        {"lacking its block",
         gekuerzt([](const std::string& b) { return b.size() - kSaveTrailerSize; }),
         TZurueck::kNicht, true, false, true, false, true},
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
                const bool nachMarke = fall.nachMarke && abgebrochen;
                EXPECT_EQ(frage.find("beschädigt") != std::string::npos,
                          fall.beschaedigt && !nachMarke)
                    << frage;
                const bool lesbar = fall.zurueck != TZurueck::kNicht || nachMarke;
                const bool ganz = (fall.ganz && (abgebrochen || fall.block)) || nachMarke;
                // Only a copy checked whole is said to bring back the state before.
                EXPECT_EQ(frage.find("wiederhergestellt") != std::string::npos, lesbar && ganz)
                    << frage;
                EXPECT_EQ(frage.find(beiseite) != std::string::npos, !lesbar) << frage;
                EXPECT_EQ(boxen[0].DefaultButton() == IDYES, lesbar && ganz && abgebrochen);
                const std::string jetzt = ReadFileBytes(datei);
                const bool zurueck = lesbar && (antwort == IDYES || (ganz && abgebrochen));
                if (zurueck) {
                    const std::string erwartet = fall.zurueck == TZurueck::kGanz || nachMarke
                                                     ? inhalt
                                                     : kopiert.substr(0, inhalt.size());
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

// The question about a copy that cannot be written back answered "Ja",
// where the new beginning fails: the error is told, and the copy is where
// it was, byte for byte, the file as it was, nothing loaded. Where the
// file was begun anew all the same, it is loaded so, and the copy stays
// set aside.
TEST(KeptCopyOffer, ANewBeginningThatFailsLeavesTheCopyWhereItWas)
{
    const TempDir dir;
    const std::string datei = dir.File("buch.dat");
    const std::string inhalt = "1200|" + std::string(1200, 'a');
    const std::string neu = "0|";
    for (const bool geschrieben : {false, true}) {
        SCOPED_TRACE(geschrieben ? "begun anew, then failed" : "failed");
        TFreshStart frisch{neu, "Alles geht verloren.", {}, Lesbar};
        frisch.replace = [&](const std::string& file, const std::string& content,
                             const TReplaceOptions& how) {
            if (geschrieben)
                ReplaceFile(file, content, how);
            throw EWriteError("Datei " + file + " kann nicht geschrieben werden: kein Platz.");
        };
        const TKeptCopy kopie(datei, inhalt, ContentHash(inhalt), StretchOf("neu"));
        ASSERT_FALSE(kopie.Path().empty());
        const std::string kopiert = ReadFileBytes(kopie.Path()).substr(0, 1000);
        WriteFileAtomic(kopie.Path(), kopiert, 0600);
        const std::string vorher = SaveMarkBytes(kopie.Mark()) + "1200|aaa";
        WriteFileAtomic(datei, vorher);
        const std::string beiseite = KeptCopyAsideName(kopie.Path());

        std::vector<TMessageBoxRequest> boxen;
        const TMessageBoxHandlerScope scope([&](const TMessageBoxRequest& box) {
            boxen.push_back(box);
            return boxen.size() == 1 ? IDYES : IDOK;
        });
        const std::optional<std::string> geladen = LoadSavedFile(datei, &frisch);
        ASSERT_EQ(boxen.size(), 2u);
        EXPECT_NE(boxen[0].Text.find("Soll die Datei neu begonnen werden?"), std::string::npos);
        EXPECT_NE(boxen[1].Text.find("kein Platz"), std::string::npos) << boxen[1].Text;
        if (geschrieben) {
            EXPECT_EQ(geladen, neu);
            EXPECT_EQ(ReadSavedFile(datei), neu);
            EXPECT_FALSE(std::filesystem::exists(kopie.Path()));
            EXPECT_EQ(ReadFileBytes(beiseite), kopiert);
            std::filesystem::remove(beiseite);
            continue;
        }
        EXPECT_EQ(geladen, std::nullopt);
        EXPECT_EQ(ReadFileBytes(datei), vorher);
        EXPECT_EQ(ReadFileBytes(kopie.Path()), kopiert);
        EXPECT_FALSE(std::filesystem::exists(beiseite));
        std::filesystem::remove(kopie.Path());
    }
}

// A file a save cut off, keeping nothing from before it, that this user
// may not write: immutable, or append-only, which access grants but no
// save can write. Whether this workstation keeps no copy or one that
// cannot be written back, no new beginning is offered, though every box
// were answered "Ja": one box tells of the cut, and file and copy stay
// byte for byte, nothing loaded. Needs root, which alone sets the flags.
TEST(KeptCopyOffer, NoNewBeginningIsOfferedWhereTheFileMayNotBeWritten)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root: only root sets a file immutable or append-only";
    const TempDir dir;
    const std::string datei = dir.File("buch.dat");
    const std::string inhalt = "1200|" + std::string(1200, 'a');
    const TFreshStart frisch{"0|", "Alles geht verloren.", {}, Lesbar};
    for (const int flag : {FS_IMMUTABLE_FL, FS_APPEND_FL})
        for (const bool hier : {false, true}) {
            SCOPED_TRACE(std::string(flag == FS_APPEND_FL ? "append-only" : "immutable") +
                         (hier ? ", a copy here" : ", no copy"));
            const TKeptCopy kopie(datei, inhalt, ContentHash(inhalt), StretchOf("neu"));
            ASSERT_FALSE(kopie.Path().empty());
            // Cut inside its content: it cannot be written back.
            const std::string kopiert = ReadFileBytes(kopie.Path()).substr(0, 1000);
            if (hier)
                WriteFileAtomic(kopie.Path(), kopiert, 0600);
            else
                std::filesystem::remove(kopie.Path());
            const std::string abgebrochen = SaveMarkBytes(kopie.Mark()) + "1200|aaa";
            WriteFileAtomic(datei, abgebrochen);
            std::vector<std::string> boxen;
            std::optional<std::string> geladen;
            {
                const FileFlag gesperrt(datei, flag);
                if (!gesperrt.Set())
                    GTEST_SKIP() << "the temporary folder's file system keeps no such flag";
                const TMessageBoxHandlerScope scope([&](const TMessageBoxRequest& box) {
                    boxen.push_back(box.Text);
                    return IDYES;
                });
                geladen = LoadSavedFile(datei, &frisch);
            }
            ASSERT_EQ(boxen.size(), 1u) << (boxen.empty() ? "" : boxen.back());
            EXPECT_EQ(boxen[0].find("neu begonnen"), std::string::npos) << boxen[0];
            EXPECT_EQ(geladen, std::nullopt);
            EXPECT_EQ(ReadFileBytes(datei), abgebrochen);
            EXPECT_EQ(std::filesystem::exists(kopie.Path()), hier);
            if (hier) {
                EXPECT_EQ(ReadFileBytes(kopie.Path()), kopiert);
            }
            EXPECT_FALSE(std::filesystem::exists(KeptCopyAsideName(kopie.Path())));
            std::filesystem::remove(kopie.Path());
        }
}

// A copy offered where it cannot be removed, itself or its folder
// immutable: "Nein" to one that cannot be written back keeps the file as
// it is, "Ja" to a whole one writes it back, and an error box tells that
// the copy cannot be deleted and stays; it does, byte for byte. Needs
// root, which alone sets the flag.
TEST(KeptCopyOffer, ACopyThatCannotBeDeletedIsToldSo)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root: only root sets a file or folder immutable";
    const TempDir dir;
    const std::string datei = dir.File("buch.dat");
    const std::string inhalt = "1200|" + std::string(1200, 'a');
    const std::string neu = "0|";
    const TFreshStart frisch{neu, "Alles geht verloren.", {}, Lesbar};
    const struct {
        const char* was;
        bool ordner;  // the copy's folder immutable, else the copy
        int antwort;
        bool lesbar;  // the copy can be written back
    } faelle[] = {
        {"the copy immutable, Nein", false, IDNO, false},
        {"its folder immutable, Nein", true, IDNO, false},
        {"the copy immutable, Ja", false, IDYES, true},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.was);
        WriteFileAtomic(datei, neu);
        const TKeptCopy kopie(datei, inhalt, ContentHash(inhalt), StretchOf("neu"));
        ASSERT_FALSE(kopie.Path().empty());
        std::string kopiert = ReadFileBytes(kopie.Path());
        if (!fall.lesbar)
            kopiert[0] ^= 1;
        WriteFileAtomic(kopie.Path(), kopiert, 0600);
        std::vector<TMessageBoxRequest> boxen;
        std::optional<std::string> geladen;
        {
            const FileFlag fest(fall.ordner
                                    ? std::filesystem::path(kopie.Path()).parent_path().string()
                                    : kopie.Path(),
                                FS_IMMUTABLE_FL);
            if (!fest.Set())
                GTEST_SKIP() << "the data folder's file system keeps no immutable flag";
            const TMessageBoxHandlerScope scope([&](const TMessageBoxRequest& box) {
                boxen.push_back(box);
                return boxen.size() == 1 ? fall.antwort : IDOK;
            });
            geladen = LoadSavedFile(datei, &frisch);
        }
        ASSERT_EQ(boxen.size(), 2u);
        EXPECT_NE(boxen[1].Text.find("Die Sicherungskopie " + kopie.Path() +
                                     " kann nicht gelöscht werden"),
                  std::string::npos)
            << boxen[1].Text;
        EXPECT_NE(boxen[1].Text.find("Sie bleibt erhalten."), std::string::npos);
        EXPECT_EQ(ReadFileBytes(kopie.Path()), kopiert);
        EXPECT_EQ(geladen, fall.lesbar ? inhalt : neu);
        EXPECT_EQ(ReadFileBytes(datei), fall.lesbar ? inhalt : neu);
        std::filesystem::remove(kopie.Path());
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
