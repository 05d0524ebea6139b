/*
 * Holds the schema update as data, together with the queries it needs. UpdateSteps gives the order
 * of the work as steps, connection blocks and sub-step names; UpdateSubStep turns a name into its
 * probe, condition and scripts; SubStepNeeded runs the probe and judges the count. The other
 * public functions count and insert load profiles and find the text of a script. Both tables are
 * built on first use and stay unchanged, so references into them last until the program ends. The
 * database functions work in the caller's transaction, start it when needed and leave the commit
 * to the caller.
 */
#include "update/QuillstoreUpdateSteps.h"

#include <map>
#include <vector>
#include <stdexcept>

#include "platform/ib/IBDatabase.h"
#include "platform/ib/IBSQL.h"
#include "platform/ib/IBTransaction.h"
#include "update/QuillstoreUpdateScripts.h"

namespace {

using C = TRunCondition;

// Without a table name in the condition the count covers the columns of every relation: a probe
// for a field name alone asks whether any table or view has such a column.
std::string Fields(const std::string& where)
{
    return "select count(*) from RDB$RELATION_FIELDS where " + where;
}
// The name is compared as text with the stored one, so it must be written in upper case, as
// Firebird stores unquoted names. The result is 0 or 1.
std::string Relation(const std::string& name)
{
    return "select count(*) from RDB$RELATIONS where RDB$RELATION_NAME='" + name + "'";
}
// Gives 0 or 1, since a column name occurs once in a relation; the condition Below with threshold
// 1 therefore means that the column is missing.
std::string Column(const std::string& table, const std::string& column)
{
    return Fields("RDB$RELATION_NAME='" + table + "' and RDB$FIELD_NAME='" + column + "'");
}

// Script shorthands: one transaction or not, after a reconnect or not.
TUpdateScriptRef One(const char* n)
{
    // RunSubStep turns the first flag into AutoDDL off, so the statements of the script are
    // committed together at its end.
    return {n, true, false};
}
TUpdateScriptRef OneAfterReconnect(const char* n)
{
    // The second flag makes RunSubStep close and open the database first, so the script starts on
    // a fresh connection after the script before it was committed.
    return {n, true, true, true};
}
TUpdateScriptRef Each(const char* n)
{
    // AutoDDL stays on for these scripts, so a DDL statement is committed before the next
    // statement runs.
    return {n, false, false};
}
TUpdateScriptRef CompletesAfterReconnect(const char* n)
{
    return {n, false, true, true};
}

// The table of all sub-steps by name, built by the lambda at the first call. Its order says
// nothing about the order of the update, which UpdateSteps alone decides.
const std::map<std::string, TUpdateSubStep>& SubSteps()
{
    static const std::map<std::string, TUpdateSubStep> subSteps = [] {
        // An entry holds the name, the probe, the condition, the threshold and the scripts in
        // running order. The threshold is read for Below only: UpdateSPPatUListGrant with 6 runs
        // while 0 to 5 privileges are found. Missing and Below suit probes that count what the
        // scripts are to add; Present suits probes that count something old, such as a foreign key
        // whose update rule is not yet CASCADE. Entries without a probe use Always.
        std::vector<TUpdateSubStep> list = {
            {"UpdateVers13",
             Relation("TBLBDMPARAUFN_"),
             C::Missing,
             0,
             {One("ibsVers13"), CompletesAfterReconnect("ibsVers13_2")}},
            {"UpdateVers14", Relation("TBLZEKGPARAUFN_"), C::Missing, 0, {One("ibsVers14")}},
            {kCleanUpLZEKG, "", C::Always, 0, {Each("ibsDeleteLZEKGLeichen")}},
            {"CleanUpUPAufn", "", C::Always, 0, {Each("ibsDeleteUPAufnLeichen")}},
            {"UpdateLastprofil",
             Fields("RDB$FIELD_NAME='BAGVESAKTIV_'"),
             C::Missing,
             0,
             {One("ibsLPUpdate"), OneAfterReconnect("ibsLPUpdateUpdate")}},
            {"UpdatePatZuweiser",
             Fields("RDB$FIELD_NAME='VCZUWEISERSUR_'"),
             C::Missing,
             0,
             {One("ibsPatZwUpdate"), OneAfterReconnect("ibsPatZwUpdateUpdate")}},
            {"UpdateLastprofil2",
             Fields("RDB$FIELD_NAME='BLFRLASTFREI_'"),
             C::Missing,
             0,
             {One("ibsLPUpdate2")}},
            {"UpdateUTrDat",
             Fields("RDB$FIELD_NAME='BLFREI10_'"),
             C::Missing,
             0,
             {One("ibsUTRUpdate"), OneAfterReconnect("ibsUTRUpdateUpdate")}},
            {"UpdatePTKD",
             Fields("RDB$FIELD_NAME='NAGLAST_'"),
             C::Missing,
             0,
             {One("ibsPTKD"), OneAfterReconnect("ibsPTKDUpdate")}},
            {"UpdateLZEKGParPK",
             "select count(*) from RDB$RELATION_CONSTRAINTS where RDB$CONSTRAINT_TYPE='PRIMARY KEY' and "
             "RDB$RELATION_NAME='TBLZEKGPARAUFN_'",
             C::Missing,
             0,
             {One("ibsLZEKGParPK")}},
            {"UpdateLZEKGParFK",
             "select count(*) from RDB$RELATION_CONSTRAINTS where RDB$CONSTRAINT_TYPE='FOREIGN KEY' and "
             "RDB$RELATION_NAME='TBLZEKGPARAUFN_'",
             C::Missing,
             0,
             {One("ibsLZEKGParFK")}},
            {"UpdateVers18",
             Relation("TBARCHIVPARAUFN_"),
             C::Missing,
             0,
             {One("ibsVers18"), OneAfterReconnect("ibsVers18Update"),
              CompletesAfterReconnect("ibsVers18_2")}},
            {"UpdateVers18HES",
             Relation("TBLZEKGHES_"),
             C::Missing,
             0,
             {One("ibsVers18HES"), OneAfterReconnect("ibsVers18HESUpdate"),
              CompletesAfterReconnect("ibsVers18HES_2")}},
            {"UpdateIBTools",
             "select count(*) from RDB$FUNCTIONS where RDB$FUNCTION_NAME='IB_DELRAWFILE'",
             C::Missing,
             0,
             {Each("ibsVers18_3_ibtools")}},
            {"UpdateBlobTrigger",
             "select count(*) from RDB$TRIGGERS where RDB$TRIGGER_NAME='TRBDTBBLOBS_0' and "
             "RDB$RELATION_NAME='TBBLOBS_'",
             C::Missing,
             0,
             {Each("ibsVers18_4_Trigger")}},
            {"UpdateLZEKGHESFK",
             "select count(*) from RDB$REF_CONSTRAINTS where upper(RDB$CONSTRAINT_NAME)=upper('fk_TBlzekghesppsur_') "
             "and upper(RDB$UPDATE_RULE)<>'CASCADE'",
             C::Present,
             0,
             {One("ibsLZEKGHESFK")}},
            {"UpdateSPRehaPatUTrList",
             "select count(*) from RDB$PROCEDURES where RDB$PROCEDURE_NAME='SPGETUTRLISTOHNEPAT_'",
             C::Missing,
             0,
             {Each("ibsUpdateSPRehaPatUTrList")}},
            {"UpdateVers18FB20",
             "select count(*) from RDB$TRIGGERS where RDB$TRIGGER_NAME='TRAUTBLZEKGUPD_'",
             C::Present,
             0,
             {Each("ibsVers18FB20")}},
            {"UpdateSPPatUListGrant",
             "select count(*) from RDB$USER_PRIVILEGES where RDB$RELATION_NAME='SPGETUTRLISTOHNEPAT_'",
             C::Below,
             6,
             {Each("ibsSPPatUListGrant")}},
            {"UpdateRehaTrainPar",
             Column("TBPATTRKDAT_", "VCGERAETETYP_"),
             C::Below,
             1,
             {Each("ibsRehaTrainPar")}},
            {"UpdateRehaHFBestimmung",
             Column("TBPATTRKDAT_", "NHFBESTIMMUNG_"),
             C::Below,
             1,
             {Each("ibsRehaHFBestimmung1"), Each("ibsRehaHFBestimmung2")}},
            {"UpdateRehaTrainPar2", "", C::Always, 0, {Each("ibsRehaTrainPar2")}},
            {"UpdateRehaTrainParInit", "", C::Always, 0, {Each("ibsRehaTrainParInit")}},
            {"UpdateRehaErgebnis",
             Column("TBUTREDAT_", "NHFDURCHSCHNITT_"),
             C::Below,
             1,
             {Each("ibsRehaErgebnis1"), Each("ibsRehaErgebnis2")}},
            {"UpdateRehaKDTrigger", "", C::Always, 0, {Each("ibsRehaKDTrigger")}},
            {"UpdateSPGetUREKGNKSur",
             "select count(*) from RDB$PROCEDURES where RDB$PROCEDURE_NAME='SPGETUREKGNKSUR_'",
             C::Below,
             1,
             {Each("ibsSPGetUREKGNKSur")}},
            {"UpdateGetUTrListNK", "", C::Always, 0, {Each("ibspGetUTrListNK")}},
            {"UpdateUDFGetFreeDiskSpaceMB",
             "select count(*) from RDB$FUNCTIONS where RDB$FUNCTION_NAME='GETFREEDISKSPACEMB'",
             C::Below,
             1,
             {Each("ibsUDFGetFreeDiskSpaceMB")}},
            {"UpdateTRBIUTRKDAT", "", C::Always, 0, {Each("ibsTRBIUTRKDAT")}},
            {"UpdateFB21", "", C::Always, 0, {Each("ibsFB21")}},
            {"UpdateRehaHL7Felder",
             Column("TBPATIENT_", "DTENTLASSUNG_"),
             C::Below,
             1,
             {Each("ibsRehaHL7Felder")}},
            {"UpdateTavelin",
             Column("TBUPARAUFN_", "VCGERAETEKENNUNG_"),
             C::Below,
             1,
             {Each("ibsTavelin")}},
            {"UpdateTBUExported", Relation("TBUEXPORTED_"), C::Below, 1, {Each("ibsTBUExported")}},
            {"UpdateTBUExported2", "", C::Always, 0, {Each("ibsTBUExported2")}},
            {kLastprofileErgaenzen, "", C::Always, 0, {}},
            {"UpdateLetzteUntersuchung", "", C::Always, 0, {Each("ibsLetzteUntersuchung")}},
            {"UpdatePatientenListe", "", C::Always, 0, {Each("ibsPatientenListe")}},
        };
        std::map<std::string, TUpdateSubStep> byName;
        // The pair builds its key before its value, so the name is copied before the entry is
        // moved away. emplace keeps the first entry of a name; a second one with the same name
        // would be dropped without an error.
        for (auto& s : list)
            byName.emplace(s.name, std::move(s));
        return byName;
    }();
    return subSteps;
}

// A block with a single sub-step and nothing in its last member. Block("UpdateVers13", 20, 0, 1)
// becomes {1, {{"UpdateVers13", {20, 0}}}, {}}. ApplyUpdateToNewDatabase does not read these
// numbers.
TConnectionBlock Block(const char* subStep, int bar, int label, int labelBefore = 0)
{
    return {labelBefore, {{subStep, {bar, label}}}, {}};
}

}  // namespace

// Throws std::out_of_range for an unknown name, so a misspelt name in UpdateSteps shows up only
// when the update reaches it.
const TUpdateSubStep& UpdateSubStep(const std::string& name)
{
    return SubSteps().at(name);
}

// The steps in the order they run; the position counts, not the date. Label and date are also what
// InsertMarks writes as keys of the done-mark, so changing either changes the mark of that step.
// Sub-steps in one block share a connection unless a script asks for a reconnect: in the first
// step UpdateLastprofil to UpdatePTKD form one block, and the primary key of TBLZEKGPARAUFN_ is
// handled before its foreign key.
const std::vector<TUpdateStep>& UpdateSteps()
{
    static const std::vector<TUpdateStep> steps = {
        {"Version 1.8HES",
         "22.06.2007",
         {Block("UpdateVers13", 20, 0, 1),
          Block("UpdateVers14", 23, 3, 2),
          {0, {{kCleanUpLZEKG, {}}, {"CleanUpUPAufn", {27, 0}}}, {}},
          {0,
           {{"UpdateLastprofil", {30, 4}},
            {"UpdatePatZuweiser", {33, 5}},
            {"UpdateLastprofil2", {37, 6}},
            {"UpdateUTrDat", {40, 7}},
            {"UpdatePTKD", {43, 8}}},
           {}},
          {0, {{"UpdateLZEKGParPK", {}}, {"UpdateLZEKGParFK", {}}}, {47, 9}},
          Block("UpdateVers18", 50, 10),
          Block("UpdateVers18HES", 53, 11)}},
        {"Version 1.8_UDF_TRIGGER",
         "05.07.2007",
         {Block("UpdateIBTools", 57, 12), Block("UpdateBlobTrigger", 60, 13)}},
        {"Version 1.8_LZEKGHES_FK", "18.09.2007", {Block("UpdateLZEKGHESFK", 63, 14)}},
        {"RehaWeb", "13.02.2008", {Block("UpdateSPRehaPatUTrList", 67, 15)}},
        {"Version 1.8 FB20", "27.11.2008", {Block("UpdateVers18FB20", 70, 16)}},
        {"Version 1.8 Reha1",
         "27.02.2009",
         {Block("UpdateSPPatUListGrant", 73, 17), Block("UpdateRehaTrainPar", 77, 18)}},
        {"Version 1.8 RehaHFBest", "25.03.2009", {Block("UpdateRehaHFBestimmung", 80, 19)}},
        {"Version 1.8 Reha2", "06.04.2009", {Block("UpdateRehaTrainPar2", 82, 20)}},
        {"Version 1.8 RehaTrainParInit", "14.05.2009", {Block("UpdateRehaTrainParInit", 83, 21)}},
        {"Version 1.8 RehaErgebnis", "14.05.2009", {Block("UpdateRehaErgebnis", 84, 22)}},
        {"Version 1.8 RehaKDTrigger", "02.06.2009", {Block("UpdateRehaKDTrigger", 85, 23)}},
        {"Version 1.9 Nihon Kohden",
         "25.08.2009",
         {Block("UpdateSPGetUREKGNKSur", 87, 24), Block("UpdateGetUTrListNK", 89, 25)}},
        {"Version 1.9 UDFGFDSMB", "09.09.2009", {Block("UpdateUDFGetFreeDiskSpaceMB", 91, 26)}},
        {"Version 1.9 TRBIUTRKDAT", "30.09.2010", {Block("UpdateTRBIUTRKDAT", 92, 27)}},
        {"Version 1.9 FB21", "22.11.2010", {Block("UpdateFB21", 93, 28)}},
        {"Version 1.9 RehaHL7Felder", "14.12.2010", {Block("UpdateRehaHL7Felder", 95, 29)}},
        {"Version 1.11 LPCount", "11.03.2013", {Block(kLastprofileErgaenzen, 96, 29)}},
        {"Version 1.11 Tavelin", "26.09.2013", {Block("UpdateTavelin", 97, 29)}},
        {"Version 1.11 TBUExported",
         "14.01.2013",
         {Block("UpdateTBUExported", 98, 29), Block("UpdateTBUExported2", 98, 29)}},
        {"Version 1.12 DatumLetzteU", "13.12.2026", {Block("UpdateLetzteUntersuchung", 98, 29)}},
        {"Version 1.12 PatListe", "13.12.2026", {Block("UpdatePatientenListe", 99, 29)}},
    };
    return steps;
}

namespace {

// Runs a query that yields one number. The transaction stays open afterwards, so several counts
// can share it and the caller ends it.
int Count(TIBDatabase& db, TIBTransaction& tr, const std::string& sql)
{
    if (!tr.InTransaction())
        tr.StartTransaction();
    auto queryOwned = MakeComponent<TIBSQL>();
    TIBSQL& query = *queryOwned;
    query.SetDatabase(&db);
    query.SetTransaction(&tr);
    query.SQL().SetText(sql);
    query.ExecQuery();
    // Read without a test for Eof: count(*) without grouping returns exactly one row, also for an
    // empty table.
    const int n = query.Fields(0)->AsInteger();
    query.Close();
    return n;
}

}  // namespace

bool SubStepNeeded(TIBDatabase& db, TIBTransaction& tr, const TUpdateSubStep& subStep)
{
    // Returns before any query, so the transaction may not have been started; this is why
    // RunSubStep checks InTransaction before it commits.
    if (subStep.probe.empty() || subStep.condition == TRunCondition::Always)
        return true;
    const int n = Count(db, tr, subStep.probe);
    // For threshold 6 a count of 5 asks for the sub-step and a count of 6 does not. Always has
    // already returned above and is listed only to make the cases complete.
    switch (subStep.condition) {
    case TRunCondition::Missing: return n == 0;
    case TRunCondition::Below: return n < subStep.threshold;
    case TRunCondition::Present: return n > 0;
    case TRunCondition::Always: break;
    }
    return true;
}

// Counts all rows, whatever their number column holds. InsertLoadProfiles continues with this
// count plus one, which fits as long as the profiles are numbered from 1 without gaps.
int LoadProfileCount(TIBDatabase& db, TIBTransaction& tr)
{
    return Count(db, tr, "select count(*) from tbLastProfil_");
}

namespace {

// The recovery stages a new load-profile record writes into blDivers1_:
// speed and slope of stage 10 of each of the five treadmill protocols, ten
// doubles of 0.
constexpr std::size_t kRecoveryStageBytes = 5 * 2 * sizeof(double);

// The columns of a new load profile that take the record's empty values, as
// a load-profile record saved to the database stores them: 0 for numbers and
// flags, "" for texts, empty blobs, and in blDivers1_ its recovery stages
// (a NULL there would make the profile unreadable as an image, or give its
// recovery stages the built-in values). The key, the administration
// columns and the given columns stay out. Blobs are parameters named as
// their columns.
std::string EmptyColumns(TIBDatabase& db, TIBTransaction& tr, std::string& values,
                         std::vector<std::string>& blobs)
{
    auto queryOwned = MakeComponent<TIBSQL>();
    TIBSQL& query = *queryOwned;
    query.SetDatabase(&db);
    query.SetTransaction(&tr);
    // The join fetches the type, which Firebird keeps with the field's domain; trim removes the
    // blanks that pad system names. The first six excluded names are those the insert in
    // InsertDefaultLoadProfile lists itself, the other six are the administration columns. A
    // column added to that insert has to be added here too, or it would be named twice.
    query.SQL().SetText(
        "select trim(rf.RDB$FIELD_NAME), f.RDB$FIELD_TYPE from RDB$RELATION_FIELDS rf "
        "join RDB$FIELDS f on f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE "
        "where rf.RDB$RELATION_NAME = 'TBLASTPROFIL_' and rf.RDB$FIELD_NAME not in "
        "('VCSURROGAT_', 'NNUMMER_', 'VCKUERZEL_', 'VCBESCHREIBUNG_', 'NTYP_', 'VCBELASTUNGSFORM_', "
        "'VCSTATUS_', 'VCARCHIV_', 'VCCREATEUSER_', 'VCUPDATEUSER_', 'DTCREATEDATUM_', 'DTUPDATEDATUM_') "
        "order by rf.RDB$FIELD_POSITION");
    std::string columns;
    for (query.ExecQuery(); !query.Eof(); query.Next()) {
        const std::string name = query.Fields(0)->AsString();
        const int type = query.Fields(1)->AsInteger();
        const bool number =
            type == 7 || type == 8 || type == 10 || type == 16 || type == 23 || type == 27;
        const bool text = type == 14 || type == 37;
        const bool blob = type == 261;
        // A column of another type, a date for example, appears in neither list and so gets its
        // default or NULL.
        if (!number && !text && !blob)
            continue;
        // Names and values grow in the same pass, so their positions match, and each piece starts
        // with a comma because it follows a fixed list. A number NA_, a text VCB_ and a blob BLC_
        // give the columns , "NA_", "VCB_", "BLC_" and the values , 0, '', :BLC_.
        columns += ", \"" + name + "\"";
        values += number ? ", 0" : text ? ", ''" : ", :" + name;
        if (blob)
            blobs.push_back(name);
    }
    query.Close();
    return columns;
}

}  // namespace

// Inserts one profile with the given number and texts and an empty value in the remaining columns
// that EmptyColumns finds. Since those are read from the system tables at each call, columns that
// earlier update steps added are covered without a change here.
void InsertDefaultLoadProfile(TIBDatabase& db, TIBTransaction& tr, int number,
                              const std::string& kuerzel, const std::string& beschreibung)
{
    if (!tr.InTransaction())
        tr.StartTransaction();
    std::string values;
    std::vector<std::string> blobs;
    // Has to come before the statement text is built, because the call also fills values and
    // blobs.
    const std::string columns = EmptyColumns(db, tr, values, blobs);
    auto insertOwned = MakeComponent<TIBSQL>();
    TIBSQL& insert = *insertOwned;
    insert.SetDatabase(&db);
    insert.SetTransaction(&tr);
    insert.SQL().SetText(
        "insert into TBLASTPROFIL_ (VCSURROGAT_, NNUMMER_, VCKUERZEL_, VCBESCHREIBUNG_, NTYP_, VCBELASTUNGSFORM_" +
        columns + ") values ('NEWSUR', :NNUMMER_, :VCKUERZEL_, :VCBESCHREIBUNG_, 1, 'BFSTUFE'" +
        values + ")");
    // Number and texts go in as parameters, so an apostrophe in a text needs no escaping.
    insert.ParamByName("NNUMMER_")->SetAsInteger(number);
    insert.ParamByName("VCKUERZEL_")->SetAsString(kuerzel);
    insert.ParamByName("VCBESCHREIBUNG_")->SetAsString(beschreibung);
    // Gives each blob parameter a value, as the statement names all of them. BLDIVERS1_ gets 5 * 2
    // * 8 = 80 zero bytes, which read as ten doubles of 0; the string is made with an explicit
    // length, since a zero byte would end a plain literal. The name is compared in upper case, as
    // the system tables return it.
    for (const std::string& blob : blobs)
        insert.ParamByName(blob)->SetAsString(
            blob == "BLDIVERS1_" ? std::string(kRecoveryStageBytes, '\0') : "");
    insert.ExecQuery();
}

// Searches the list from the start and compares names exactly, including case. The result is a
// view of the text held by the list, not a copy.
std::string_view UpdateScriptText(std::string_view name)
{
    for (const SchemaScript& s : QuillstoreUpdateScripts())
        if (s.name == name)
            return s.text;
    throw std::out_of_range("No update script " + std::string(name));
}
