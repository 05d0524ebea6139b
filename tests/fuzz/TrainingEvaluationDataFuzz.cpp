// The data blob of a training evaluation (RTAuswDatenLesen) as the choice
// dialog (TRTAuswertung::Auswahl, cancelled at once; a blob it cannot read
// raises to its caller) and the HL7 result (FillVelmoraHL7Result) read it. What a strict read gives is written back
// field by field; written and read a second time it must give the same
// bytes.
#include <cstdlib>
#include <exception>
#include <memory>

#include "FuzzSupport.h"
#include "platform/rtl/Stream.h"
#include "platform/ui/ModalRunner.h"
#include "records/edcblob.h"
#include "rehab/RTAuswDaten.h"
#include "rehab/VelmoraHL7Result.h"
#include "rehab/edcRTAuswertung.h"

namespace {

std::string Geschrieben(const TRTAuswDaten& d)
{
    TMemoryStream out;
    d.kopf.Write(out);
    for (const TRTAuswDatenSatz& s : d.saetze)
        s.Write(out);
    return out.Bytes();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::QuietEnvironment();
    static TModalRunner dialogs;  // every dialog is cancelled
    const std::string_view bytes = fuzz::Bytes(data, size);

    TMemoryStream blob(bytes);
    try {
        RTAuswDatenLesen(blob, false);
        const std::string einmal = Geschrieben(RTAuswDatenLesen(blob, true));
        TMemoryStream zurueck(einmal);
        if (Geschrieben(RTAuswDatenLesen(zurueck, true)) != einmal)
            std::abort();
    } catch (const std::exception&) {
    }

    TRTAuswertung a("", "P", nullptr);
    TStream& inhalt = *a.RTADaten->EsName("Inhalt")->stmAktuell;
    inhalt.SetSize(0);
    inhalt.WriteBuffer(bytes.data(), bytes.size());
    inhalt.SetPosition(0);
    try {
        a.Auswahl();
    } catch (const std::exception&) {
    }
    _TVelmoraHL7Result* result = nullptr;
    a.FillVelmoraHL7Result(result);
    std::unique_ptr<_TVelmoraHL7Result> owned(result);
    return 0;
}
