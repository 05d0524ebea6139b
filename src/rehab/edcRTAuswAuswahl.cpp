// The evaluation's training choice: the trainings of the data blob in the
// choice dialog.

#include <memory>

#include "db/record/object/ZuzOVIntf.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Stream.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/StdCtrls.h"
#include "records/edcblob.h"
#include "rehab/edcRTAuswPar.h"
#include "rehab/edcRTAuswertung.h"
#include "rehab/edfmRTAusw.h"

namespace {

// The version the collection writes and the one the dialog first read.
constexpr int32_t kVersionDialog = 4;

}  // namespace

// Returns the dialog's modal result, or mrCancel without showing it when the blob's version is
// neither of the two accepted ones.
int TRTAuswertung::Auswahl()
{
    auto dialog = std::make_unique<TfmRTAusw>();
    dialog->Leeren();
    TStream& blob = *RTADaten->EsName("Inhalt")->stmAktuell;
    const int32_t version = RTAuswDatenVersion(blob);
    if (version != TRTAuswDatenKopf::Version && version != kVersionDialog)
        return mrCancel;
    const TRTAuswDaten daten = RTAuswDatenLesen(blob, false);
    // Reading moved the position; the blob is left at its start for the next reader.
    blob.SetPosition(0);
    Kopf = daten.kopf;
    dialog->lbPatName->SetCaption(RTAuswPar->asPatAnzeigeName);
    using S = TRTAuswDatenSatz;
    for (std::size_t i = 0; i < daten.saetze.size(); ++i) {
        // The member serves as the working copy, so after the loop it holds the last training.
        Datensatz = daten.saetze[i];
        const TDateTime beginn(Datensatz.GetDouble(S::ofsBeginn));
        const TDateTime ende(Datensatz.GetDouble(S::ofsEnde));
        const std::string art = Datensatz.GetText(S::ofsTrainingsart, S::lenTrainingsart);
        // Rows are numbered from 1. The phase length is stored in days, hence the factor 1440:
        // 0.0125 days with a duration of 20 shows as "18.0 / 20". Without edbProgress the kind
        // stays empty.
        dialog->ZeileAnhaengen(
            static_cast<long long>(i + 1), DateToStr(beginn),
            TimeToStr(beginn) + "-" + TimeToStr(ende),
            Format("%3.1f / %2.0f", Datensatz.GetDouble(S::ofsPhasenDauer) * 1440.0,
                   Datensatz.GetDouble(S::ofsDauer)),
            edbProgress ? edbProgress->GetText(art, false, "") : std::string(),
            Datensatz.GetByte(S::ofsAktiv) != 0);
    }
    return dialog->ShowModal();
}
