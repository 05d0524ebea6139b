// The load-profile frame's free tables as text files.

#include "platform/ui/Application.h"
#include "platform/ui/MemoryTable.h"
#include "training/FreiDateien.h"
#include "training/TrainingTexte.h"
#include "training/edfrLP.h"

namespace {

// Description and pattern alternate between the bars, so each filter offers two choices: the
// table's own extension, then every file.
constexpr const char* kFRFilter = "Freie Fahrradlastprofile (*.FRF)|*.FRF|Alle Dateien (*.*)|*.*";
constexpr const char* kLBDFilter =
    "Freie Blutdruckprofile (Belastung) (*.LBD)|*.LBD|Alle Dateien (*.*)|*.*";
constexpr const char* kEBDFilter =
    "Freie Blutdruckprofile (Erholung) (*.EBD)|*.EBD|Alle Dateien (*.*)|*.*";

// Indexed by nArt, so the order must match the numbers the six handlers pass. Each table has a
// load entry at an even index and a save entry right after it: 3 is saving the load times, with
// the LBD filter.
const TDateiArt kArten[] = {
    {"\\Software\\Kestrel\\Zuzov\\LP\\FRFrei", false, kFRFilter, "FRF", kTextLastprofilLaden},
    {"\\Software\\Kestrel\\Zuzov\\LP\\FRFrei", true, kFRFilter, "FRF", kTextLastprofilSpeichern},
    {"\\Software\\Kestrel\\Zuzov\\LP\\LBDFrei", false, kLBDFilter, "LBD", kTextLBDLaden},
    {"\\Software\\Kestrel\\Zuzov\\LP\\LBDFrei", true, kLBDFilter, "LBD", kTextLBDSpeichern},
    {"\\Software\\Kestrel\\Zuzov\\LP\\EBDFrei", false, kEBDFilter, "EBD", kTextEBDLaden},
    {"\\Software\\Kestrel\\Zuzov\\LP\\EBDFrei", true, kEBDFilter, "EBD", kTextEBDSpeichern},
};

}  // namespace

void TfrLastprofil::DateiWaehlen(int nArt, std::string& asDatei)
{
    // An index outside the table yields an empty name, which DateiAktion treats like a cancelled
    // dialog. The leading :: is needed to reach the free function, since this method hides its
    // name.
    asDatei =
        nArt >= 0 && nArt < int(std::size(kArten)) ? ::DateiWaehlen(kArten[nArt]) : std::string();
}

void TfrLastprofil::DateiAktion(int nArt, void (TfrLastprofil::*aktion)(const std::string&))
{
    // Menu actions run from Qt's event loop, which exceptions must not cross, so errors from the
    // dialog and the file action both end here.
    try {
        std::string datei;
        DateiWaehlen(nArt, datei);
        if (!datei.empty())
            (this->*aktion)(datei);
    } catch (const std::exception& e) {
        Application->ShowException(e);
    }
}

void TfrLastprofil::acImportFRFreiLastExecute()
{
    DateiAktion(0, &TfrLastprofil::FRFreiLastImport);
}
void TfrLastprofil::acExportFRFreiLastExecute()
{
    DateiAktion(1, &TfrLastprofil::FRFreiLastExport);
}
void TfrLastprofil::acImportLBDFreiExecute()
{
    DateiAktion(2, &TfrLastprofil::FreiLBDImport);
}
void TfrLastprofil::acExportLBDFreiExecute()
{
    DateiAktion(3, &TfrLastprofil::FreiLBDExport);
}
void TfrLastprofil::acImportEBDFreiExecute()
{
    DateiAktion(4, &TfrLastprofil::FreiEBDImport);
}
void TfrLastprofil::acExportEBDFreiExecute()
{
    DateiAktion(5, &TfrLastprofil::FreiEBDExport);
}

void TfrLastprofil::FRFreiLastImport(const std::string& datei)
{
    // One list entry per field of the table: four here, two for the blood-pressure tables.
    TabelleImportieren(*rxmdFRFreiLast, datei, {-1, -1, -1, -1});
    // Skipped when the import throws.
    FRFreiLastBereinigen();
}

void TfrLastprofil::FRFreiLastExport(const std::string& datei)
{
    // Cleaning works on the frame's own table, not a copy, so its changes stay even if the export
    // then fails.
    FRFreiLastBereinigen();
    TabelleExportieren(*rxmdFRFreiLast, datei);
}

void TfrLastprofil::FreiLBDImport(const std::string& datei)
{
    TabelleImportieren(*rxmdFreiLBD, datei, {-1, -1});
    FreiLBDBereinigen();
}

void TfrLastprofil::FreiLBDExport(const std::string& datei)
{
    FreiLBDBereinigen();
    TabelleExportieren(*rxmdFreiLBD, datei);
}

void TfrLastprofil::FreiEBDImport(const std::string& datei)
{
    TabelleImportieren(*rxmdFreiEBD, datei, {-1, -1});
    FreiEBDBereinigen();
}

void TfrLastprofil::FreiEBDExport(const std::string& datei)
{
    FreiEBDBereinigen();
    TabelleExportieren(*rxmdFreiEBD, datei);
}
