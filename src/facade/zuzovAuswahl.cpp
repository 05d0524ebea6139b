// Modal choices through the facade: a patient, a training group or an
// examination chosen in its dialog and returned read from the database.
#include <memory>

#include "db/datamodule/MLRIBDatabaseStartUnit.h"
#include "db/datamodule/eddmPatient.h"
#include "dialogs/edfmTrGrAuswahl.h"
#include "dialogs/edfmpatverw.h"
#include "dialogs/edfmuAuswahl.h"
#include "dialogs/edfruauswahl.h"
#include "dialogs/edfrPatVerwaltung.h"
#include "dialogs/edfrtrgrauswahl.h"
#include "facade/ZuzOVFrame.h"
#include "facade/zuzov.h"
#include "facade/zuzovUListe.h"
#include "platform/ib/IBDataSetOpen.h"
#include "platform/ib/IBQuery.h"
#include "platform/ib/IBTransaction.h"
#include "platform/rtl/Resources.h"
#include "platform/ui/ModalResult.h"
#include "records/edcPatient.h"
#include "rehab/edcTrGruppe.h"
#include "training/edcRehaTraining.h"

namespace {

// The chosen row's record read from the main database; null when the read
// fails or finds no row (deleted meanwhile), so that no half-read record
// reaches the host as the user's choice.
template <class Record>
Record* Gewaehlt(std::unique_ptr<Record> record, const std::string& key, TZuzOV& facade)
{
    record->SetedbAkt(&facade);
    record->ePK->vWert = Variant(key);
    // A read can succeed without finding a row; bNeu still being set tells that case apart, so
    // both are checked before the record counts as chosen.
    if (!record->ReadFromDB(facade.dmPat()->ibdbQuillstore, nullptr) || record->bNeu)
        return nullptr;
    // From here the caller owns the record. On the null paths the unique_ptr destroys it.
    return record.release();
}

}  // namespace

// Returns a new patient owned by the caller, or null when the facade is not active, the dialog
// ends with anything but mrOk, or the chosen row can no longer be read.
TPatient* TZuzOV::PatientAuswaehlen()
{
    return RunGuarded<TPatient*>(*this, nullptr, [&]() -> TPatient* {
        // The bracket lives to the end of the lambda, so it covers the dialog as well as the read
        // in Gewaehlt.
        TAktivBracket aktiv(*this);
        if (!aktiv.Ok())
            return nullptr;
        TfmPatVer dialog;
        // The frame gets the data module and bGenExtId before Init runs, so Init can already rely
        // on them.
        dialog.frPatVerw->dmPat = dmPat_;
        dialog.frPatVerw->bGenExtId = bGenExtId;
        dialog.frPatVerw->Init(awTyp);
        Einfaerben(dialog, colPatVerw);
        if (dialog.ShowModal() != mrOk)
            return nullptr;
        // The key is taken from the frame while the local dialog still exists; only the key leaves
        // it, and the record is read afresh.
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
        // The group record is made for awReha whatever awTyp is, while the list above was set up
        // with awTyp.
        return Gewaehlt(std::make_unique<TTrGruppe>(dmPat_, nullptr, awReha),
                        dialog.frTrGrAusw->AktuellerSchluessel(), *this);
    });
}

namespace {

const StringTable kAuswahlTexte{
    {15116,
     "Für diesen Patienten / diese Patientin sind keine Untersuchungen in der Datenbank "
     "gespeichert!"},
    {15122,
     "Für diesen Patienten / diese Patientin sind keine Trainings in der Datenbank "
     "gespeichert!"},
    {15134, "Zur Zeit sind keine Notfall-EKGs in der Datenbank gespeichert!"},
};

}  // namespace

// Pairs the list query with its count query, so that a caller counts the same kind of rows as it
// lists. The three ECG applications share one pair. Any other type throws, which is why both
// callers run this inside RunGuarded.
TUListe UListe(TdmPat& dm, TAnwendung awTyp)
{
    switch (awTyp) {
    case awEKG:
    case awVetEKG:
    case awEKGHL7: return {dm.ibquUList, dm.ibquUCount};
    case awReha: return {dm.ibquTrList, dm.ibquTrCount};
    default: throw EAnwendungNichtDefiniert("Der Anwendungstyp ist nicht definiert!");
    }
}

// Returns the patient's row count, or -2 when the query fails, so that callers can tell a failure
// (below 0) from an empty list (0). A default transaction started here is left running.
int UZaehlen(TdmPat& dm, TIBQuery& zaehler, const std::string& patientKey)
{
    try {
        if (!dm.ibtaDefault->InTransaction())
            dm.ibtaDefault->StartTransaction();
        // Closed before the key is set, so that the count comes from a fresh opening and not from
        // a result for an earlier patient.
        zaehler.Close();
        zaehler.ParamByName("vcSelPatSur_")->SetAsString(patientKey);
        TIBDataSetOpen open(zaehler);
        return zaehler.Fields(0)->AsInteger();
    } catch (const std::exception&) {
        return -2;
    }
}

// The application is tested before the emergency flag: awReha with notfall true still gives 15122,
// while awEKG gives 15134 with the flag and 15116 without it.
int KeineZeilenText(TAnwendung awTyp, bool notfall)
{
    if (awTyp == awReha)
        return 15122;
    return notfall ? 15134 : 15116;
}

TUntersuchung* TZuzOV::UntersuchungAuswaehlen(const std::string& patientKey,
                                              const std::string& patientName,
                                              const std::string& targetPatientKey, bool emergency)
{
    if (patientKey.empty())
        return nullptr;
    return RunGuarded<TUntersuchung*>(*this, nullptr, [&]() -> TUntersuchung* {
        TAktivBracket aktiv(*this);
        if (!aktiv.Ok())
            return nullptr;
        // This stands outside the inner try, so the exception for an undefined application reaches
        // RunGuarded instead of ending as a plain null.
        const TUListe liste = UListe(*dmPat_, awTyp);
        const int count = UZaehlen(*dmPat_, *liste.zaehler, patientKey);
        if (count < 0)
            return nullptr;
        if (count == 0) {
            ShowFacadeNotice(LoadStr(KeineZeilenText(awTyp, emergency)));
            return nullptr;
        }
        try {
            TfmUAusw dialog(nullptr, uadbSchaltflaechen, patientName, targetPatientKey, emergency);
            dialog.frUAusw->dmPat = dmPat_;
            dialog.frUAusw->Init(awTyp);
            // The list query takes the key under the same parameter name as the count query; it
            // must be set before the dialog shows the rows.
            liste.liste->ParamByName("vcSelPatSur_")->SetAsString(patientKey);
            Einfaerben(dialog, colUAusw);
            if (dialog.ShowModal() != mrOk)
                return nullptr;
            // Fields 0 and 2 of the chosen row go to the loader, so the column order of the list
            // queries must keep these two in place.
            return UntersuchungDirektLaden(dialog.frUAusw->FeldText(0), dialog.frUAusw->FeldText(2),
                                           false);
        } catch (const std::exception&) {
            return nullptr;
        }
    });
}

// Runs the general examination choice and narrows its result. An empty key comes back as null from
// there.
TRehaTraining* TZuzOV::TrainingAuswaehlen(const std::string& patientKey)
{
    if (awTyp != awReha)
        return nullptr;
    std::unique_ptr<TUntersuchung> u(UntersuchungAuswaehlen(patientKey, "", "", false));
    // A null or an examination of another class ends here, and the unique_ptr frees the latter.
    if (!dynamic_cast<TRehaTraining*>(u.get()))
        return nullptr;
    return static_cast<TRehaTraining*>(u.release());
}
