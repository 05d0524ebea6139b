// The data module's look-ups: patients by ID and chip card, new chip-card
// numbers, a training by its begin, the newest unread blood-pressure
// measurement, the free disk space, and whether the destination holds an
// examination already. Each opens its query, reads and closes it.
#include "db/datamodule/eddmPatient.h"

#include <cstdint>
#include <limits>

#include "db/record/messages/ErrorBox.h"
#include "db/lookups/LookupSteps.h"
#include "db/datamodule/MLRIBDatabaseStartUnit.h"
#include "platform/ib/IBDataSetOpen.h"
#include "platform/ib/IBDatabaseInfo.h"
#include "platform/ib/IBQuery.h"
#include "platform/ib/IBTransaction.h"
#include "platform/rtl/DateTime.h"

namespace {

constexpr const char* kPatCCID =
    "select p.vcSurrogat_, p.vcName_, p.vcVorname_ from tbPatient_ p inner join tbpattrkdat_ k on "
    "p.vcSurrogat_=k.vcPatSur_\n"
    "where k.nChipKarte_=:nCCID";
constexpr const char* kTrainingPatBeginn =
    "select k.vcPatereignisSur_ from tbUTrKDat_ k\n"
    "where k.vcPatSur_=:vcPatSurFind and k.dtTrainingsbeginn_= :dtTrainingsBeginnFind";
// Sorted ascending, so the newest measurement is the last row, which FindLBDMNeu relies on. The
// null test is needed because a comparison of null with 0 is not true in SQL and would drop those
// rows.
constexpr const char* kFindLBDMNeu =
    "select e.vcSurrogat_, e.dtCreateDatum_\n"
    "    from TBPATEREIGNIS_ E, tblbdmParausw_ b\n"
    "    WHERE e.vcereignis_ = 'ULBDM'\n"
    "    AND e.vcPatSur_ = :vcSelPatSur_\n"
    "    and b.vcPatEreignisSur_=e.vcSurrogat_\n"
    "    and ((b.bausgelesen_ is null) or (b.bausgelesen_=0))\n"
    "order by e.dtCreateDatum_";
constexpr const char* kPatPKFallNrDest =
    "select vcsurrogat_ \n"
    "  from tbPatient_ \n"
    "  where vcExtID_=:ExtID";
// A count without grouping yields one row even when nothing matches, so the caller can read the
// first field without testing for an empty result.
constexpr const char* kUntersuchungSchonDrin =
    "select count(*)  from TBPATEREIGNIS_  e inner join tbpatient_ p on e.vcPatSur_=p.vcSurrogat_ where "
    "e.vcEreignis_= :EREIGNIS  and p.vcExtID_=:EXTID and e.dtCreateDatum_=:CREATEDATUM";

}  // namespace

// Creates the queries and ties each to the transaction its look-up runs in. The transactions must
// exist before this is called, and the look-ups may run only after it.
void TdmPat::CreateLookups()
{
    const auto make = [this](const char* name, TIBTransaction* tr, const char* statement) {
        TIBQuery* q = NewQuery(name, tr);
        q->SQL().SetText(statement);
        return q;
    };
    // IDs are bound, never placed in the statement.
    ibquXDTPat =
        make("ibquXDTPat", ibtaXDT, "select vcSurrogat_ from tbPatient_ where vcExtID_ = :ExtID");
    ibquIntPatID =
        make("ibquIntPatID", ibtaXDT, "select vcSurrogat_ from tbPatient_ where vcIntID_ = :IntID");
    ibquPatCCID = make("ibquPatCCID", ibtaDefault, kPatCCID);
    ibquCCID = make("ibquCCID", ibtaDefault, "select gen_id(genCCID_,1) from rdb$Database");
    ibquTrainingPatBeginn = make("ibquTrainingPatBeginn", ibtaDefault, kTrainingPatBeginn);
    ibquFindLBDMNeu = make("ibquFindLBDMNeu", ibtaSys, kFindLBDMNeu);
    ibquGetFreeDiscSpaceMB = make("ibquGetFreeDiscSpaceMB", ibtaDefault,
                                  "select getfreediskspacemb(:DBFile) from rdb$database");
    // These two get no statement here: XDTAnforderung puts theirs together for each request,
    // depending on whether a code and a date are given.
    ibquXDTPatUsCount = NewQuery("ibquXDTPatUsCount", ibtaXDT);
    ibquXDTPatUs = NewQuery("ibquXDTPatUs", ibtaXDT);
    ibquGetPatPKFallNrDest =
        make("ibquGetPatPKFallNrDest", ibtaGetPatPKFallNrDest, kPatPKFallNrDest);
    ibquUntersuchungSchonDrin =
        make("ibquUntersuchungSchonDrin", ibtaUntersuchungSchonDrin, kUntersuchungSchonDrin);
}

// Shared body of the two ID look-ups. param must be the parameter name in the statement of q, so
// ibquXDTPat goes with ExtID and ibquIntPatID with IntID. An empty result means either no such
// patient or an error, which has then been shown.
std::string TdmPat::PatientKeyByID(TIBQuery& q, const char* param, const std::string& ID)
{
    std::string key;
    try {
        StartTransactionIfIdle(ibtaXDT);
        // An ID of 31 characters is not sent to the server at all; key stays empty as for an
        // unknown patient.
        if (PasstInSpalte(ID)) {
            q.ParamByName(param)->SetAsString(ID);
            key = FirstValue(q, "VCSURROGAT_");
        }
    } catch (const std::exception& e) {
        key.clear();
        ShowPlainErrorBox(e);
    }
    // Reached after an error and for an ID that was too long as well, so the transaction does not
    // stay open. If this commit fails, the box is shown but the key already read is still
    // returned.
    CommitIfActive(*ibtaXDT);
    return key;
}

std::string TdmPat::GetPKPatientExtID(std::string ID)
{
    return PatientKeyByID(*ibquXDTPat, "ExtID", ID);
}

std::string TdmPat::GetPKPatientIntID(std::string ID)
{
    return PatientKeyByID(*ibquIntPatID, "IntID", ID);
}

std::string TdmPat::GetPKPatientCCID(unsigned nCCID)
{
    // The column holds 32-bit numbers: a larger one belongs to nobody.
    if (nCCID > static_cast<unsigned>(std::numeric_limits<int32_t>::max()))
        return "";
    try {
        // The range check above keeps this cast from changing the number: 2147483648 would
        // otherwise arrive as a negative one.
        ibquPatCCID->ParamByName("nCCID")->SetAsInteger(static_cast<int32_t>(nCCID));
        return FirstValue(*ibquPatCCID, "VCSURROGAT_");
    } catch (const std::exception& e) {
        ShowPlainErrorBox(e);
        return "";
    }
}

// Each successful call advances the generator by one. Generators are not subject to transactions,
// so a number that goes unused leaves a gap instead of being handed out again. A result of 0 means
// the call failed.
int TdmPat::GetNewCCID()
{
    try {
        TIBDataSetOpen open(*ibquCCID);
        return static_cast<int>(ibquCCID->FieldByName("GEN_ID")->AsInt64());
    } catch (const std::exception& e) {
        ShowPlainErrorBox(e);
        return 0;
    }
}

// Matches the begin by equality, so Beginn has to be the stored moment itself and not just the
// same day.
std::string TdmPat::GetPKTrainingPatBeginn(std::string PatSur, TDateTime Beginn)
{
    try {
        ibquTrainingPatBeginn->ParamByName("vcPatSurFind")->SetAsString(PatSur);
        ibquTrainingPatBeginn->ParamByName("dtTrainingsBeginnFind")->SetAsDateTime(Beginn);
        return FirstValue(*ibquTrainingPatBeginn, "VCPATEREIGNISSUR_");
    } catch (const std::exception& e) {
        ShowPlainErrorBox(e);
        return "";
    }
}

// Returns true only with a key in hand. Errors are not shown but come back as false with an empty
// key, just like having no unread measurement.
bool TdmPat::FindLBDMNeu(std::string PatSur, std::string& key)
{
    key.clear();
    try {
        StartTransactionIfIdle(ibtaSys);
        ibquFindLBDMNeu->ParamByName("vcSelPatSur_")->SetAsString(PatSur);
        {
            // The inner block closes the query before the transaction is committed.
            TIBDataSetOpen open(*ibquFindLBDMNeu);
            if (!ibquFindLBDMNeu->IsEmpty()) {
                // The newest by creation time.
                ibquFindLBDMNeu->Last();
                key = ibquFindLBDMNeu->FieldByName("VCSURROGAT_")->AsString();
            }
        }
        ibtaSys->Commit();
        return !key.empty();
    } catch (const std::exception&) {
        // A failed commit lands here too, and the key read before it is then discarded.
        RollbackIfActive(*ibtaSys);
        key.clear();
        return false;
    }
}

// Negative results are codes: -1 when the database is not connected, -2 when the query failed, -3
// when the database function itself returned -1.
int TdmPat::GetnDBDriveFreeDiscSpaceMB()
{
    if (!ibdbQuillstore->Connected())
        return -1;
    int megabytes = 0;
    try {
        ibquGetFreeDiscSpaceMB->ParamByName("DBFile")->SetAsString(ibdbiQuillstore->DBFileName());
        TIBDataSetOpen open(*ibquGetFreeDiscSpaceMB);
        megabytes = ibquGetFreeDiscSpaceMB->FieldByName("GETFREEDISKSPACEMB")->AsInteger();
    } catch (const std::exception&) {
        return -2;
    }
    // The function's own -1 is moved to -3, because -1 already stands for no connection; a result
    // such as 5000 passes through unchanged.
    return megabytes == -1 ? -3 : megabytes;
}

// A failed check also reads as false here. Callers that must tell a failure from an absent
// examination need PruefeUntersuchungSchonDrin.
bool TdmPat::UntersuchungSchonDrin(std::string ExtID, std::string Ereignis, TDateTime CreateDatum)
{
    return PruefeUntersuchungSchonDrin(ExtID, Ereignis, CreateDatum).value_or(false);
}

std::optional<bool> TdmPat::PruefeUntersuchungSchonDrin(const std::string& ExtID,
                                                        const std::string& Ereignis,
                                                        TDateTime CreateDatum)
{
    bool drin = false;
    try {
        StartTransactionIfIdle(ibtaUntersuchungSchonDrin);
        // If either text is too long for its column, the query is skipped and the answer is false;
        // the transaction is committed all the same.
        if (PasstInSpalte(ExtID) && PasstInSpalte(Ereignis)) {
            ibquUntersuchungSchonDrin->ParamByName("EXTID")->SetAsString(ExtID);
            ibquUntersuchungSchonDrin->ParamByName("EREIGNIS")->SetAsString(Ereignis);
            ibquUntersuchungSchonDrin->ParamByName("CREATEDATUM")->SetAsDateTime(CreateDatum);
            TIBDataSetOpen open(*ibquUntersuchungSchonDrin);
            drin = ibquUntersuchungSchonDrin->Fields(0)->AsInteger() > 0;
        }
        ibtaUntersuchungSchonDrin->Commit();
    } catch (const std::exception& e) {
        // The transaction is ended before the error box appears, so it is not held open while the
        // user reads the message.
        RollbackIfActive(*ibtaUntersuchungSchonDrin);
        ShowErrorBox(e);
        return std::nullopt;
    }
    return drin;
}
