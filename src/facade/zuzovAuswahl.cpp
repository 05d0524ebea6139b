// Modal choices through the facade: a patient or a training group chosen in
// its dialog and returned read from the database.
#include <QPalette>

#include <memory>

#include "db/MLRIBDatabaseStartUnit.h"
#include "db/eddmPatient.h"
#include "dialogs/edfmTrGrAuswahl.h"
#include "dialogs/edfmpatverw.h"
#include "dialogs/edfrPatVerwaltung.h"
#include "dialogs/edfrtrgrauswahl.h"
#include "facade/ZuzOVFrame.h"
#include "facade/zuzov.h"
#include "platform/ui/ModalResult.h"
#include "records/edcPatient.h"
#include "rehab/edcTrGruppe.h"

namespace {

void Einfaerben(TForm& dialog, const QColor& colour)
{
    if (!colour.isValid())
        return;
    QPalette palette = dialog.palette();
    palette.setColor(QPalette::Window, colour);
    dialog.setPalette(palette);
}

// The chosen row's record read from the main database; null when the read
// fails or finds no row (deleted meanwhile), so that no half-read record
// reaches the host as the user's choice.
template <class Record>
Record* Gewaehlt(std::unique_ptr<Record> record, const std::string& key, TZuzOV& facade)
{
    record->SetedbAkt(&facade);
    record->ePK->vWert = Variant(key);
    if (!record->ReadFromDB(facade.dmPat()->ibdbQuillstore, nullptr) || record->bNeu)
        return nullptr;
    return record.release();
}

} // namespace

TPatient* TZuzOV::PatientAuswaehlen()
{
    return RunGuarded<TPatient*>(*this, nullptr, [&]() -> TPatient* {
        TAktivBracket aktiv(*this);
        if (!aktiv.Ok())
            return nullptr;
        TfmPatVer dialog;
        dialog.frPatVerw->dmPat = dmPat_;
        dialog.frPatVerw->bGenExtId = bGenExtId;
        dialog.frPatVerw->Init(awTyp);
        Einfaerben(dialog, colPatVerw);
        if (dialog.ShowModal() != mrOk)
            return nullptr;
        return Gewaehlt(std::make_unique<TPatient>(awTyp, dmPat_, false),
                        dialog.frPatVerw->AktuellerSchluessel(), *this);
    });
}

TTrGruppe* TZuzOV::TrGruppeAuswaehlen(int nPlaetze)
{
    return RunGuarded<TTrGruppe*>(*this, nullptr, [&]() -> TTrGruppe* {
        TAktivBracket aktiv(*this);
        if (!aktiv.Ok())
            return nullptr;
        TfmTrGrAuswahl dialog;
        dialog.frTrGrAusw->dmPat = dmPat_;
        dialog.frTrGrAusw->Init(awTyp);
        dialog.frTrGrAusw->SetErgometerZahl(nPlaetze);
        Einfaerben(dialog, colPatVerw);
        if (dialog.ShowModal() != mrOk)
            return nullptr;
        return Gewaehlt(std::make_unique<TTrGruppe>(dmPat_, nullptr, awReha),
                        dialog.frTrGrAusw->AktuellerSchluessel(), *this);
    });
}
