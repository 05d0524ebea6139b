// A shared file a save cut off with nothing left to bring it back is
// offered its new beginning only where the user may write it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "facade/zuzov.h"
#include "platform/rtl/Component.h"
#include "platform/rtl/files/FileState.h"
#include "platform/sys/Files.h"
#include "platform/ui/MemoryTable.h"
#include "platform/ui/MessageBoxRecorder.h"
#include "records/edcZuweiserAdr.h"
#include "support/OtherUser.h"
#include "support/PracticeFolder.h"
#include "support/SaveSteps.h"
#include "training/FreiDateien.h"

namespace {

using TLaden = std::function<void(const std::string& datei)>;

// A load of the file as the user, each box answered antwort: each box as
// "Box: ", "[Nein] " where that is its default, and its text, on a line.
std::string Geladen(const TestUser& wer, const TLaden& laden, const std::string& datei, int antwort)
{
    return AsOtherUser(wer, [&] {
        TMessageBoxRecorder boxes;
        for (int i = 0; i < 3; ++i)
            boxes.Answer(antwort);
        laden(datei);
        std::string gezeigt;
        for (const TMessageBoxRequest& box : boxes.Boxes())
            gezeigt += std::string("Box: ") + (box.DefaultButton() == IDNO ? "[Nein] " : "") +
                       box.Text + "\n";
        return gezeigt;
    });
}

std::size_t Boxen(const std::string& gezeigt)
{
    std::size_t n = 0;
    for (std::size_t at = gezeigt.find("Box: "); at != std::string::npos;
         at = gezeigt.find("Box: ", at + 1))
        ++n;
    return n;
}

std::set<std::string> Namen(const std::string& ordner)
{
    std::set<std::string> namen;
    for (const auto& eintrag : std::filesystem::directory_iterator(ordner))
        namen.insert(eintrag.path().filename().string());
    return namen;
}

// The referrer book, the settings and the free load-step file, each cut
// off by a colleague's save at another workstation, what the file kept
// from before damaged, the colleague's copy gone. A user outside the
// practice's group, who may read the file but not write it, is asked
// nothing, though every box were answered "Ja": one box tells of the cut,
// promising no restore (the settings' notice says who may begin the file
// anew, not that a question comes again), and the folder and the file stay
// byte for byte. A colleague who may write the file, though not make one
// beside it, is asked, "Nein" the default; "Ja" begins it anew, and the
// first user's next load goes without a box.
TEST(SharedFilesBegunAnew, OnlyAUserWhoMayWriteTheFileIsAsked)
{
    if (!CanActAsOtherUser())
        GTEST_SKIP() << kNeedsRoot;
    const struct {
        const char* was;
        const char* name;
        std::string alt;
        TLaden laden;
    } faelle[] = {
        {"the referrer book", "zuweiser.dat", std::string(2000, 'z'),
         [](const std::string& datei) { TZuweiserAdressen(nullptr).LoadFromFile(datei); }},
        {"the settings", "HKEY_LOCAL_MACHINE.reg",
         "Windows Registry Editor Version 5.00\r\n\r\n"
         "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Kestrel\\ZuzOV]\r\n\"ServerName\"=\"dbhost\"\r\n",
         [](const std::string& datei) {
             const std::string ordner = std::filesystem::path(datei).parent_path().string();
             ::setenv("ORVANO_CONFIG_DIR", ordner.c_str(), 1);
             MakeComponent<TZuzOV>();
         }},
        {"the free load-step file", "profil.LBD", "1,5\r\n2,10\r\n3,15\r\n",
         [](const std::string& datei) {
             TMemoryTable tabelle;
             tabelle.AddField("Zeit", TMemFieldType::Integer);
             tabelle.AddField("Last", TMemFieldType::Integer);
             tabelle.Open();
             TabelleImportieren(tabelle, datei, {-1, -1});
         }},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.was);
        const PracticeFolder ordner(0755);
        TSaveSteps schritte(fall.alt, fall.alt + "4,20\r\n");
        schritte.mark.user = "4712";
        schritte.mark.workstation = "anderswo";
        schritte.mark.copy = "/home/4712/Sicherungskopien/weg";
        std::string abgebrochen = schritte.Marked(false);
        abgebrochen[schritte.mark.kept->offset + 3] ^= 1;
        const std::string datei = ordner.Put(fall.name, abgebrochen, 0664);
        const std::set<std::string> namen = Namen(ordner.Path());

        const std::string leser = Geladen(praxis::kDritter, fall.laden, datei, IDYES);
        EXPECT_EQ(
            leser.rfind("Box: Das Speichern der Datei " + datei + " durch den Benutzer 4712", 0),
            0u)
            << leser;
        EXPECT_EQ(Boxen(leser), 1u) << leser;
        for (const char* gesagt : {"neu begonnen werden", "Die Frage kommt", "wiederhergestellt,",
                                   "wurde wiederhergestellt", "zurückgeschrieben"})
            EXPECT_EQ(leser.find(gesagt), std::string::npos) << gesagt << "\n" << leser;
        EXPECT_EQ(leser.find("Dieser Benutzer darf die Datei nicht schreiben") != std::string::npos,
                  std::string(fall.name) == "HKEY_LOCAL_MACHINE.reg")
            << leser;
        EXPECT_TRUE(ReadFileBytes(datei) == abgebrochen);
        EXPECT_EQ(Namen(ordner.Path()), namen);

        const std::string kollege = Geladen(praxis::kKollege, fall.laden, datei, IDYES);
        EXPECT_EQ(kollege.rfind("Box: [Nein] Das Speichern der Datei " + datei, 0), 0u) << kollege;
        EXPECT_EQ(Boxen(kollege), 1u) << kollege;
        EXPECT_NE(kollege.find("\n\nSoll die Datei neu begonnen werden? "), std::string::npos)
            << kollege;
        EXPECT_FALSE(FileStateOf(ReadFileBytes(datei)).CutOff());
        EXPECT_EQ(Geladen(praxis::kDritter, fall.laden, datei, IDYES), "");
    }
}

}  // namespace
