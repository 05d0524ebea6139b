// A copy offered at a load while the file is saved elsewhere: the answer
// is not carried out over that save; the user is told and asked again as
// the file is then, and the load gives the file's content as it is.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/rtl/files/AtomicFile.h"
#include "platform/rtl/files/ContentHash.h"
#include "platform/rtl/files/KeptCopy.h"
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

}  // namespace
