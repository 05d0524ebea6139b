// The text files of the free tables (ZahlenLesen through
// TabelleImportieren): free load steps, load and recovery blood-pressure
// times of the load-profile frame and the free training profile (TRF) of
// the training editor. Each table imported and cleaned is exported, taken
// through its blob and imported again: both must give the same file.
#include <cstdlib>
#include <functional>
#include <string>

#include "FuzzSupport.h"
#include "platform/rtl/Stream.h"
#include "platform/sys/Files.h"
#include "training/edfPatTrKDatNeu.h"
#include "training/edfrLP.h"

namespace {

struct TTabelle {
    const char* name;
    std::function<void(const std::string&)> importieren, exportieren;
    std::function<void(TStream*)> inStream, ausStream;
};

// The file the table writes after importing `datei`.
std::string Export(const TTabelle& t, const std::string& datei)
{
    t.importieren(datei);
    const std::string aus = fuzz::TempFile(std::string(t.name) + ".aus", "");
    t.exportieren(aus);
    return ReadFileBytes(aus);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::QuietEnvironment();
    // Kept to the process's end: destroyed at exit they would outlive the
    // grids' empty source.
    static TfrLastprofil& frame = *new TfrLastprofil;
    static TfmPatTrKDatNeu& editor = *new TfmPatTrKDatNeu;
    using F = TfrLastprofil;
    using E = TfmPatTrKDatNeu;
    const auto rahmen = [](void (F::*f)(const std::string&)) {
        return [f](const std::string& d) { (frame.*f)(d); };
    };
    const auto rahmenStrom = [](void (F::*f)(TStream*)) {
        return [f](TStream* s) { (frame.*f)(s); };
    };
    static const TTabelle tabellen[] = {
        {"frf", rahmen(&F::FRFreiLastImport), rahmen(&F::FRFreiLastExport),
         rahmenStrom(&F::FRFreiLastInStream), rahmenStrom(&F::FRFreiLastAusStream)},
        {"lbd", rahmen(&F::FreiLBDImport), rahmen(&F::FreiLBDExport),
         rahmenStrom(&F::FreiLBDInStream), rahmenStrom(&F::FreiLBDAusStream)},
        {"ebd", rahmen(&F::FreiEBDImport), rahmen(&F::FreiEBDExport),
         rahmenStrom(&F::FreiEBDInStream), rahmenStrom(&F::FreiEBDAusStream)},
        {"trf", [](const std::string& d) { editor.FreiesProfilImportieren(d); },
         [](const std::string& d) { editor.FreiesProfilExportieren(d); },
         [](TStream* s) { editor.FreiesProfilInStream(s); },
         [](TStream* s) { editor.FreiesProfilAusStream(s); }},
    };
    const std::string datei = fuzz::TempFile("eingabe", fuzz::Bytes(data, size));
    for (const TTabelle& t : tabellen) {
        const std::string einmal = Export(t, datei);
        TMemoryStream blob;
        t.inStream(&blob);
        blob.SetPosition(0);
        t.ausStream(&blob);
        const std::string ueberBlob = fuzz::TempFile(std::string(t.name) + ".blob", "");
        t.exportieren(ueberBlob);
        if (ReadFileBytes(ueberBlob) != einmal)
            std::abort();
        if (Export(t, fuzz::TempFile(std::string(t.name) + ".ein", einmal)) != einmal)
            std::abort();
    }
    return 0;
}
