// A process that makes a Holter examination through the facade and kills
// itself at one of the last steps of storing it, as a crash would end it.
//
//   lzekg_abbruch_kind <recording> <raw file mode 0|1> <step>
//                      [<destination database> <destination raw folder>]
//
// The facade uses the alternative database and raw-data folder of the
// settings folder the caller names in ORVANO_CONFIG_DIR; the patient
// QSPATSPEICHERN must be stored there. The step is a TRawFileStep; -1 lets
// the work run to its end. With a destination the examination is stored
// undisturbed, read back and copied into the destination database (where
// the patient must be stored too), and the step is one of the copy. Exit
// code 0 when the examination was stored (and copied). With
// LZEKG_OHNE_HARTE_LINKS set, the raw-data folder behaves as a share that
// has neither hard links nor a no-replace rename.

#include <csignal>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>

#include "LZEKGErzeugung.h"
#include "db/record/rawfile/UnfinishedRawFile.h"
#include "db/datamodule/eddmPatientHooks.h"
#include "platform/ui/Application.h"
#include "platform/ui/MessageBoxRecorder.h"

namespace {

void AbbrechenBei(int step)
{
    RawFileStepObserver() = [step](TRawFileStep reached) {
        if (int(reached) == step)
            std::raise(SIGKILL);
    };
}

// The stored examination read back and copied into the destination.
bool Kopieren(TZuzOV& facade, const std::string& key, TPatient& patient, const std::string& ziel,
              const std::string& zielRoh, int step)
{
    facade.SetbAktiv(true);
    const std::unique_ptr<TLangzeitEKG> l(facade.LadeLangzeitEKG(key, nullptr));
    if (!l)
        return false;
    facade.bMiniMerge = true;
    facade.ibpDestProtocol = Local;
    facade.asDestDBFile = ziel;
    facade.asDestRawFilePath = zielRoh;
    facade.SetbDestAktiv(true);
    AbbrechenBei(step);
    return !facade.SpeichereDestLangzeitEKG(l.get(), &patient).empty();
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4 && argc != 6)
        return 2;
    const std::string datei = argv[1];
    const bool rawFile = std::string(argv[2]) == "1";
    const int step = std::atoi(argv[3]);
    const bool kopie = argc == 6;
    TApplicationHost host(argc, argv);
    TMessageBoxRecorder boxes;
    ConnectSteps().SchemaUpdate = nullptr;
    if (!kopie)
        AbbrechenBei(step);
    if (std::getenv("LZEKG_OHNE_HARTE_LINKS")) {
        HardLinksUnsupported() = true;
        NoReplaceRenameUnsupported() = true;
    }

    auto facade = MakeComponent<TZuzOV>();
    facade->bUseAltDB = true;
    facade->asUserName = "SYSDBA";
    const lzekgtest::TAnalyseTeile teile;
    teile.Hosten(*facade);
    TPatient patient(awKeine, nullptr, false);
    patient.ePK->vWert = Variant("QSPATSPEICHERN");
    patient.EsName("AktGewicht")->vWert = Variant(81.0);
    patient.EsName("AktGroesse")->vWert = Variant(178.0);
    bool ok = false;
    try {
        std::unique_ptr<TLangzeitEKG> l(lzekgtest::Erzeugen(*facade, &patient, datei, rawFile));
        ok = l != nullptr;
        if (ok && kopie) {
            // The creation's object holds the raw file until it goes.
            const std::string key = VarToStr(l->ePK->vWert);
            l.reset();
            ok = Kopieren(*facade, key, patient, argv[4], argv[5], step);
        }
    } catch (const std::exception& e) {
        std::cerr << e.what() << "\n";
    }
    // What went wrong, for the caller's log.
    for (const TMessageBoxRequest& box : boxes.Boxes())
        std::cerr << box.Text << "\n";
    return ok ? 0 : 1;
}
