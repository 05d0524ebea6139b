// The data module's key procedures, selection lists and their statements.
#include "db/datamodule/eddmPatient.h"

#include "db/record/messages/ErrorBox.h"
#include "db/datamodule/MLRIBDatabaseStartUnit.h"
#include "db/datamodule/eddmPatientNamed.h"
#include "platform/ib/IBQuery.h"
#include "platform/ib/IBStoredProc.h"
#include "platform/ib/IBTransaction.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/StringList.h"

namespace {

// ibquPatListCalcFields reads dtLetzteUntersuchung_ by name, so the column has to stay in the
// select list. The || behind vcHalterName_ gives null as soon as one of the two names is null.
constexpr const char* kPatListStatement =
    "SELECT vcSurrogat_, vcName_, vcVorname_, vcName_ || vcVorname_ as vcHalterName_, vcGebName_ as vcTierName_, \n"
    "      vcGeburtsOrt_ as vcTierArt_, dtGebDatum_, nAktAlter_,  VCEXTID_, VCINTID_, VCGESCHLECHT_, "
    "dtLetzteUntersuchung_  \n"
    "from tbPatient_\n"
    "order by vcName_, vcVorname_";
// Takes for granted that spgetutrlist_ exists with both parameters, as nothing is probed while the
// lists are created. SetzeUListSQL probes first and then replaces this text.
constexpr const char* kUListStatement =
    "SELECT VCSURROGAT_, VCPATSUR_, VCEREIGNIS_, VCSTATUS_, DTCREATEDATUM_, BBEFUNDET_, BXDTEXP_, BPATHOLOGISCH_, \n"
    " BLBEFUND_, BLDIAGNOSE_, BLMEDIKATION_, BLKOMMENTAR_, VCTEXTKURZ_, VCTEXTLANG_ \n"
    "FROM spgetutrlist_(:vcSelPatSur_, :vcSprache_)\n"
    "order by vcTextKurz_,dtCreateDatum_";
constexpr const char* kTrGrListStatement =
    "select VCSURROGAT_, VCKUERZEL_, VCNAME_, NWOCHENTAG_, TSTARTZEIT_, TENDEZEIT_, FGRUPPENLAUFZEIT_, \n"
    "BLPATIENTENKEYS_, BLPATIENTENNAMEN_ \n"
    "from TBRTRAINGRUPPE_ order by NWOCHENTAG_, TSTARTZEIT_";
// The prefix 'U' also matches 'URTR', so the rows of kTrCountStatement are included here: one
// 'URTR' event and two other 'U' events give 3 here and 1 there.
constexpr const char* kUCountStatement =
    "SELECT count(*) \nfrom TBPATEREIGNIS_ E\nwhere  e.vcereignis_ starting with 'U'\nand e.vcPatSur_ = :vcSelPatSur_";
constexpr const char* kTrCountStatement =
    "SELECT count(*) \nfrom TBPATEREIGNIS_ E\nwhere  e.vcereignis_ starting with 'URTR'\n"
    "and e.vcPatSur_ = :vcSelPatSur_";

// Component and transaction are pointers to members, so the table can be constant and is applied
// to the module that runs CreateProcedures.
struct ProcDef {
    TIBStoredProc* TdmPat::*member;
    const char* name;
    const char* procedure;
    TIBTransaction* TdmPat::*transaction;
};

constexpr ProcDef kProcedures[] = {
    {&TdmPat::ibspGetSur, "ibspGetSur", "SPGETSUR_", &TdmPat::ibtaSys},
    {&TdmPat::ibspGetSurMul, "ibspGetSurMul", "SPGETSURMUL_", &TdmPat::ibtaSys},
    {&TdmPat::ibspGetPatTrKDatSur, "ibspGetPatTrKDatSur", "SPGETPATTRKDATSUR_",
     &TdmPat::ibtaDefault},
    {&TdmPat::ibspGetPatADatSur, "ibspGetPatADatSur", "SPGETPATTRADATSUR_", &TdmPat::ibtaDefault},
    {&TdmPat::ibspGetUREKGSur, "ibspGetUREKGSur", "SPGETUREKGSUR_", &TdmPat::ibtaDefault},
    {&TdmPat::ibspGetUREKGNKSur, "ibspGetUREKGNKSur", "SPGETUREKGNKSUR_", &TdmPat::ibtaDefault},
    {&TdmPat::ibspGetUBEKGSur, "ibspGetUBEKGSur", "SPGETUBEKGSUR_", &TdmPat::ibtaDefault},
    {&TdmPat::ibspGetURYEKGSur, "ibspGetURYEKGSur", "SPGETURYEKGSUR_", &TdmPat::ibtaDefault},
    {&TdmPat::ibspGetLBDMSur, "ibspGetLBDMSur", "SPGETLBDMSUR_", &TdmPat::ibtaDefault},
    {&TdmPat::ibspGetLZEKGSur, "ibspGetLZEKGSur", "SPGETLZEKGSUR_", &TdmPat::ibtaDefault},
    {&TdmPat::ibspGetIPNSur, "ibspGetIPNSur", "SPGETIPNSUR_", &TdmPat::ibtaDefault},
    {&TdmPat::ibspGetLaktatSur, "ibspGetLaktatSur", "SPGETLAKTSTSUR_", &TdmPat::ibtaDefault},
    {&TdmPat::ibspGetArchivSur, "ibspGetArchivSur", "SPGETARCHIVSUR_", &TdmPat::ibtaDefault},
    {&TdmPat::ibspGetURTrainSur, "ibspGetURTrainSur", "SPGETURTRAINSUR_", &TdmPat::ibtaDefault},
    {&TdmPat::ibspGetURTAuswSur, "ibspGetURTAuswSur", "SPGETURTAUSWSUR_", &TdmPat::ibtaDefault},
    {&TdmPat::ibspGetSysParSur, "ibspGetSysParSur", "SPGETSYSPARSUR_", &TdmPat::ibtaSys},
    {&TdmPat::ibspGetText, "ibspGetText", "SPGETTEXT_", &TdmPat::ibtaSys},
    {&TdmPat::ibspGetDBVersion, "ibspGetDBVersion", "SPGETDBVERSION_", &TdmPat::ibtaSys},
    {&TdmPat::ibspGetCreateEmergency, "ibspGetCreateEmergency", "SPGETCREATEEMERGENCY_",
     &TdmPat::ibtaGetCreateEmergency},
    {&TdmPat::ibspChangeREKGPatient, "ibspChangeREKGPatient", "SPCHANGEREKGPATIENT_",
     &TdmPat::ibtaDefault},
};

void SetLines(TIBQuery& q, const std::vector<std::string>& lines)
{
    q.SQL().Clear();
    for (const std::string& line : lines)
        q.SQL().Add(line);
}

// Replaces the statement of a closed-down list and reopens it when it was
// open; setParams runs after the new statement is in place.
template <class SetParams>
void Rebuild(TIBQuery& q, const std::vector<std::string>& lines, SetParams setParams)
{
    // Has to be read before Close, or the list would never be reopened. If setting the lines or
    // the parameters raises, Open is not reached and the list remains closed.
    const bool wasOpen = q.Active();
    q.Close();
    SetLines(q, lines);
    setParams();
    if (wasOpen)
        q.Open();
}

// Saves a parameter's value before Rebuild replaces the statement, so that it can be put back
// afterwards. A statement without that parameter gives null instead of an error.
Variant ParamValue(TIBQuery& q, const char* name)
{
    TIBXSQLParam* p = q.Params().Find(name);
    return p ? p->AsVariant() : Variant::Null();
}

}  // namespace

// Reads the transaction fields while it runs, so the main connection and the transactions named in
// kProcedures must be created before this is called.
void TdmPat::CreateProcedures()
{
    for (const ProcDef& def : kProcedures) {
        TIBStoredProc* sp = Named<TIBStoredProc>(this, def.name);
        sp->SetDatabase(ibdbQuillstore);
        sp->SetTransaction(this->*def.transaction);
        sp->SetStoredProcName(def.procedure);
        this->*def.member = sp;
    }
}

TIBQuery* TdmPat::NewQuery(const char* name, TIBTransaction* tr, TDataSource* source)
{
    auto* q = Named<TIBQuery>(this, name);
    // The database comes from the transaction, so tr must already have its default database. That
    // keeps the two from disagreeing when a query is moved to another transaction.
    q->SetDatabase(tr->DefaultDatabase());
    q->SetTransaction(tr);
    if (source)
        source->SetDataSet(*q);
    return q;
}

void TdmPat::CreateLists()
{
    ibquPatList = NewQuery("ibquPatList", ibtaDefault, &dsPatList);
    ibquPatList->SQL().SetText(kPatListStatement);
    // The field must be declared under exactly this name, because the OnCalcFields handler looks
    // it up by name to write it.
    ibquPatList->AddCalculatedField("ASCALCLETZTEUNTERSUCHUNG", ftString);
    ibquPatList->OnCalcFields = [this](TIBCustomDataSet* ds) { ibquPatListCalcFields(ds); };
    ibquUList = NewQuery("ibquUList", ibtaDefault, &dsUList);
    ibquUList->SQL().SetText(kUListStatement);
    ibquTrList = NewQuery("ibquTrList", ibtaDefault, &dsTrList);
    // The second argument of TrListLines is the index of the last sort key, not their number: two
    // keys give 1. The Setze...SQL methods count the same way.
    const TTrListSort byKindThenDate[] = {2, 1};
    SetLines(*ibquTrList, TrListLines(byKindThenDate, 1));
    ibquTrGrList = NewQuery("ibquTrGrList", ibtaDefault, &dsTrGrList);
    ibquTrGrList->SQL().SetText(kTrGrListStatement);
    ibquTrGrList->AddCalculatedField("VCWOCHENTAG_", ftString);
    ibquTrGrList->OnCalcFields = [this](TIBCustomDataSet* ds) { ibquTrGrListCalcFields(ds); };

    ibquUCount = NewQuery("ibquUCount", ibtaDefault);
    ibquUCount->SQL().SetText(kUCountStatement);
    ibquTrCount = NewQuery("ibquTrCount", ibtaDefault);
    ibquTrCount->SQL().SetText(kTrCountStatement);
    ibquTrGrCount = NewQuery("ibquTrGrCount", ibtaDefault);
    ibquTrGrCount->SQL().SetText("SELECT count(*)  from TBRTRAINGRUPPE_");
    // Both probes run in ibtaSys because ProbeCount starts and commits that transaction; the lists
    // open in ibtaDefault are not touched by it.
    ibquFindSPUTRList = NewQuery("ibquFindSPUTRList", ibtaSys);
    ibquFindSPUTRList->SQL().SetText(
        "select count(*) from RDB$procedures where rdb$procedure_name='SPGETUTRLIST_'");
    // The system tables hold unquoted names in upper case, so these literals must be upper case
    // although kUListStatement writes the procedure in lower case.
    ibquFindParSpracheSPUTrList = NewQuery("ibquFindParSpracheSPUTrList", ibtaSys);
    ibquFindParSpracheSPUTrList->SQL().SetText(
        "select count(*) from RDB$procedure_PARAMETERS where rdb$procedure_name='SPGETUTRLIST_' AND "
        "rdB$Parameter_Name='VCSPRACHE_'");
}

// Falls back to "D" both without a facade and with an empty language, so the vcSprache_ parameter
// is never set to an empty text.
std::string TdmPat::Language() const
{
    const IZuzOV* facade = Facade();
    const std::string language = facade ? facade->GetasTxtSprache() : std::string();
    return language.empty() ? "D" : language;
}

// Joins a transaction already running in ibtaSys and commits it at the end, so a caller must not
// have unfinished work there. The count(*) statements give exactly one row, which is why the field
// is read without a check for an empty result.
bool TdmPat::ProbeCount(TIBQuery& probe)
{
    if (!ibtaSys->InTransaction())
        ibtaSys->StartTransaction();
    int count = 0;
    try {
        probe.Open();
        count = probe.Fields(0)->AsInteger();
        probe.Close();
    } catch (...) {
        // The same clean-up as on success, so that a failed probe leaves neither an open query nor
        // a running transaction; the error then goes on to the caller.
        probe.Close();
        ibtaSys->Commit();
        throw;
    }
    ibtaSys->Commit();
    return count > 0;
}

bool TdmPat::SPUTrListVorhanden()
{
    return ProbeCount(*ibquFindSPUTRList);
}

bool TdmPat::SPUTrListSpracheVorhanden()
{
    return ProbeCount(*ibquFindParSpracheSPUTrList);
}

void TdmPat::SetzePatListSQL(const TPatListSort* sort, int last, bool bFilter, uint8_t searchColumn,
                             std::string searchText)
{
    // The facade's own language, empty included: "" searches like "D".
    const IZuzOV* facade = Facade();
    const TListStatement st = PatListStatement(sort, last, bFilter, searchColumn, searchText,
                                               facade ? facade->GetasTxtSprache() : std::string());
    Rebuild(*ibquPatList, st.lines, [&] {
        // Runs as a callback of Rebuild because the names are looked up in the new statement,
        // which is in place only by then.
        for (const auto& [name, value] : st.params)
            ibquPatList->ParamByName(name)->SetAsString(value);
    });
}

// Probes the database, lets UListLines write the matching statement and carries the selected
// patient over to it. The probes run on every call, so a procedure added by a schema update is
// picked up at the next sort.
void TdmPat::SetzeUListSQL(const TUListSort* sort, int last)
{
    try {
        const std::string language = Language();
        const bool withProcedure = SPUTrListVorhanden();
        // The language parameter is missing in one case only: the procedure exists without
        // VCSPRACHE_. Without the procedure the second probe is skipped and the parameter is set,
        // so the statement UListLines writes for that case must contain vcSprache_.
        const bool withLanguage = !withProcedure || SPUTrListSpracheVorhanden();
        const Variant patient = ParamValue(*ibquUList, "vcSelPatSur_");
        Rebuild(*ibquUList, UListLines(sort, last, withProcedure, withLanguage), [&] {
            ibquUList->ParamByName("vcSelPatSur_")->SetValue(patient);
            if (withLanguage)
                ibquUList->ParamByName("vcSprache_")->SetAsString(language);
        });
    } catch (const std::exception& e) {
        // A failed probe ends here too, so a list that was open before the call is closed even
        // though its statement was not yet changed.
        ibquUList->Close();
        ShowPlainErrorBox(e);
    }
}

// Works like SetzeUListSQL but without probes: TrListLines must give a statement with both
// parameters for any sort order.
void TdmPat::SetzeTrListSQL(const TTrListSort* sort, int last)
{
    try {
        const std::string language = Language();
        const Variant patient = ParamValue(*ibquTrList, "vcSelPatSur_");
        Rebuild(*ibquTrList, TrListLines(sort, last), [&] {
            ibquTrList->ParamByName("vcSelPatSur_")->SetValue(patient);
            ibquTrList->ParamByName("vcSprache_")->SetAsString(language);
        });
    } catch (const std::exception& e) {
        ibquTrList->Close();
        ShowPlainErrorBox(e);
    }
}

void TdmPat::SetzeTrGrListSQL(const TTrGrListSort* sort, int last)
{
    // This statement has no parameters to restore, hence the empty callback. Errors are not caught
    // here and reach the caller.
    Rebuild(*ibquTrGrList, TrGrListLines(sort, last), [] {});
}

// The caller owns the returned list, which holds the results of UmlautVariants in their order.
std::unique_ptr<TStringList> TdmPat::UmlautVarianten(const std::string& searchText) const
{
    auto list = std::make_unique<TStringList>();
    for (std::string& v : UmlautVariants(searchText))
        list->Add(std::move(v));
    return list;
}

void TdmPat::ibquPatListCalcFields(TIBCustomDataSet* dataSet)
{
    // A date value of 0.0 stands for no examination and is shown as "---".
    const TDateTime last = dataSet->FieldByName("DTLETZTEUNTERSUCHUNG_")->AsDateTime();
    dataSet->FieldByName("ASCALCLETZTEUNTERSUCHUNG")
        ->SetAsString(last != 0.0 ? FormatDateTime("dd.mm.yyyy hh:nn:ss", last) : "---");
}

void TdmPat::ibquTrGrListCalcFields(TIBCustomDataSet* dataSet)
{
    // The weekday number is used directly as a date, which yields the day name without a table: 2
    // is 1900-01-01, a Monday, and 7 is 1900-01-06, a Saturday. Numbers outside 1 to 7, such as 0
    // or 8, would still format as some weekday, so they give "***".
    const int day = dataSet->FieldByName("NWOCHENTAG_")->AsInteger();
    // Day 1 of the date count (1899-12-31) was a Sunday.
    dataSet->FieldByName("VCWOCHENTAG_")
        ->SetAsString(day >= 1 && day <= 7 ? FormatDateTime("ddd", TDateTime(day)) : "***");
}
