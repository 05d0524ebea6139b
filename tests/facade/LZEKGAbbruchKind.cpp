// A process that makes a Holter examination through the facade and kills
// itself at one of the last steps of storing it, as a crash would end it.
//
//   lzekg_abbruch_kind <recording> <raw file mode 0|1> <step>
//
// The facade uses the alternative database and raw-data folder of the
// settings folder the caller names in ORVANO_CONFIG_DIR; the patient
// QSPATSPEICHERN must be stored there. The step is a TRawFileStep; -1 lets
// the work run to its end. Exit code 0 when the examination was stored.

#include <csignal>
#include <cstdlib>
#include <memory>
#include <string>

#include "LZEKGErzeugung.h"
#include "db/record/UnfinishedRawFile.h"
#include "db/datamodule/eddmPatientHooks.h"
#include "platform/ui/Application.h"
#include "platform/ui/MessageBoxRecorder.h"

int main(int argc, char** argv)
{
    if (argc != 4)
        return 2;
    const std::string datei = argv[1];
    const bool rawFile = std::string(argv[2]) == "1";
    const int step = std::atoi(argv[3]);
    TApplicationHost host(argc, argv);
    TMessageBoxRecorder boxes;
    ConnectSteps().SchemaUpdate = nullptr;
    RawFileStepObserver() = [step](TRawFileStep reached) {
        if (int(reached) == step)
            std::raise(SIGKILL);
    };

    auto facade = MakeComponent<TZuzOV>();
    facade->bUseAltDB = true;
    facade->asUserName = "SYSDBA";
    const lzekgtest::TAnalyseTeile teile;
    teile.Hosten(*facade);
    TPatient patient(awKeine, nullptr, false);
    patient.ePK->vWert = Variant("QSPATSPEICHERN");
    patient.EsName("AktGewicht")->vWert = Variant(81.0);
    patient.EsName("AktGroesse")->vWert = Variant(178.0);
    try {
        const std::unique_ptr<TLangzeitEKG> l(lzekgtest::Erzeugen(*facade, &patient, datei, rawFile));
        return l ? 0 : 1;
    } catch (const std::exception&) {
        return 1;
    }
}
