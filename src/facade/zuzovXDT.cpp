// Requests of practice systems: patients and tests named by their xDT
// identifiers, and the exported flag of an examination.
#include "db/datamodule/MLRIBDatabaseStartUnit.h"
#include "db/datamodule/eddmPatient.h"
#include "facade/UntersuchungsKlassen.h"
#include "facade/XDTKuerzel.h"
#include "facade/ZuzOVFrame.h"
#include "facade/zuzov.h"
#include "records/edcUntersuchung.h"

std::string TZuzOV::XDTGetPKPatient(const std::string& asID, bool bIntID)
{
    CreateDataModule();
    return bIntID ? dmPat_->GetPKPatientIntID(asID) : dmPat_->GetPKPatientExtID(asID);
}

void TZuzOV::XDTGetPKUntersuchung(const std::string& asExtID, const std::string& asGVK,
                                  const std::string& asDatum, std::string& asPatSur,
                                  std::string& asUSur, std::string& asUKuerzel, bool bZeitstempel)
{
    CreateDataModule();
    dmPat_->XDTAnforderung(asExtID, XDTGVK2UKuerzel(asGVK), asDatum, asPatSur, asUSur, asUKuerzel,
                           bZeitstempel);
}

std::string TZuzOV::XDTGVK2UKuerzel(const std::string& asGVK)
{
    return XDTGVKNachUKuerzel(asGVK);
}

std::string TZuzOV::UKuerzel2XDTGVK(const std::string& asUKuerzel)
{
    return UKuerzelNachXDTGVK(asUKuerzel);
}

void TZuzOV::SetzeExportFlag(TUntersuchung* usAkt, bool bExport)
{
    if (!usAkt)
        return;
    TDBObject* auswertung = AuswertungsRecord(usAkt);
    TellInterruptedWrite(*this, false, [&] {
        TDefaultTransactionBracket ta(DefaultTransaction(), true);
        try {
            if (auswertung) {
                TIBDatabase* db = MainDatabase();
                // Only the flag changes: what was edited in memory is not
                // stored. A failed read (shown by the record) writes nothing.
                WritesBeforeCommit(db, false, [&] {
                    if (!auswertung->ReadFromDB(db, ta.Transaction()))
                        return false;
                    auswertung->EsName("XDTExport")->vWert = Variant(bExport);
                    return auswertung->UpdateInDB(db, nullptr, ta.Transaction());
                });
            }
        } catch (...) {
            ta.Finish(true);
            throw;
        }
        ta.Finish(true);
        return true;
    });
    FacadeYield(true);
}
