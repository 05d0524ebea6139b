/*
 * Runs the whole update against databases in different states and compares what it leaves behind.
 * A run goes through the list of steps, skips those whose mark is set, carries out the others and
 * marks each one that succeeded; the texts have a mark of their own. The tests take marks, objects
 * or rows away and expect a run to restore what belongs to the update while keeping other data.
 * Results are read on separate connections after the run, and message boxes are counted because a
 * failing statement is reported there and not by the return value.
 */
#include <algorithm>
#include <iterator>
#include <set>
#include <sstream>
#include <string>

#include "UpdateFixture.h"
#include "UpdateObjects.h"
#include <QLabel>
#include <QProgressBar>

#include "db/datamodule/MLRIBDatabaseStartUnit.h"
#include "db/datamodule/edfConnect.h"
#include "platform/ib/IBDatabase.h"
#include "platform/ib/IBTransaction.h"
#include "platform/ib/IBSQL.h"
#include "platform/ui/ModalRunner.h"
#include "support/db/TempDatabase.h"
#include "update/QuillstoreUpdateSteps.h"

namespace {

class UpdateRunTest : public UpdateFixture {
protected:
    int Fields(const std::string& table)
    {
        return Count("select count(*) from RDB$RELATION_FIELDS where RDB$RELATION_NAME='" + table +
                     "'");
    }
    // Every user object with its shape, one line each, for comparing databases.
    std::string Structure()
    {
        // Joins everything into one text with blanks between the entries, which works because no
        // entry contains a blank. Constraints named INTEG_ are left out, since the server numbers
        // them itself and they differ between equal databases. The inactive flag may be null, and
        // without the coalesce it would make the whole entry null and drop it from the list.
        // Indexes, generators and procedures without parameters are not covered.
        return Scalar(
            "select list(x, ' ') from (select trim(RDB$RELATION_NAME) || '.' || trim(RDB$FIELD_NAME) x from "
            "RDB$RELATION_FIELDS where RDB$SYSTEM_FLAG = 0 union all select trim(RDB$TRIGGER_NAME) || ':' || "
            "RDB$TRIGGER_TYPE || ':' || coalesce(RDB$TRIGGER_INACTIVE, 0) from RDB$TRIGGERS where "
            "coalesce(RDB$SYSTEM_FLAG, 0) = 0 union all select trim(RDB$PROCEDURE_NAME) || '(' || "
            "trim(RDB$PARAMETER_NAME) from RDB$PROCEDURE_PARAMETERS where coalesce(RDB$SYSTEM_FLAG, 0) = 0 "
            "union all select trim(RDB$CONSTRAINT_NAME) from RDB$RELATION_CONSTRAINTS where RDB$CONSTRAINT_NAME "
            "not starting with 'INTEG_' order by 1)");
    }
    // Objects of one structure missing in the other ("-" before, "+" after).
    static std::string Difference(const std::string& before, const std::string& after)
    {
        // A set makes the comparison independent of order and repetition.
        auto words = [](const std::string& text) {
            std::istringstream in(text);
            return std::set<std::string>(std::istream_iterator<std::string>(in), {});
        };
        const auto a = words(before), b = words(after);
        // An object whose shape changed appears twice. A trigger T of type 1 that was turned off
        // gives -T:1:0 and +T:1:1. An empty result means both structures have the same entries.
        std::string diff;
        for (const auto& w : a)
            if (!b.count(w))
                diff += " -" + w;
        for (const auto& w : b)
            if (!a.count(w))
                diff += " +" + w;
        return diff;
    }
    void ExpectAllMarks()
    {
        // Goes through the step list of the update itself, so a new step is checked here without
        // changing the test.
        for (const TUpdateStep& step : UpdateSteps())
            EXPECT_TRUE(Marked(step.label)) << step.label;
        // The texts are marked under a key of their own and are not in the step list; there must
        // be exactly one such row.
        EXPECT_EQ(Count("select count(*) from TBSYSTEM_ where VCKEY1_='Textupdate' and NINHALT_=1"),
                  1);
    }
};

TEST_F(UpdateRunTest, BaseSchemaEndsWithEveryObjectOfTheUpdate)
{
    UseDatabase(TStart::BaseSchema);
    auto update = NewUpdate();
    ASSERT_TRUE(update->UpdateDurchfuehren(nullptr));
    EXPECT_EQ(boxes.Count(), 0u) << (boxes.Count() ? boxes.Last().Text : "");

    for (const auto& t : kTables) {
        // The table list holds the column count of the base schema, so the columns added by the
        // update are counted separately and put on top.
        const auto added =
            std::count_if(kAddedColumns.begin(), kAddedColumns.end(),
                          [&](const auto& c) { return std::string(c.first) == t.name; });
        EXPECT_EQ(Fields(t.name), t.columns + added) << t.name;
    }
    for (const auto& [table, column] : kAddedColumns)
        EXPECT_EQ(Count(std::string(
                            "select count(*) from RDB$RELATION_FIELDS where RDB$RELATION_NAME='") +
                        table + "' and RDB$FIELD_NAME='" + column + "'"),
                  1)
            << table << "." << column;
    // These columns must be gone after the update, hence the expected 0.
    EXPECT_EQ(
        Count("select count(*) from RDB$RELATION_FIELDS where RDB$RELATION_NAME='TBUTREDAT_' and "
              "RDB$FIELD_NAME in ('NA1ENDE_','NA2ENDE_','NTENDE_','NE1ENDE_','NE2ENDE_')"),
        0);
    for (const auto& p : kProcedures) {
        const std::string params =
            std::string(
                "select count(*) from RDB$PROCEDURE_PARAMETERS where RDB$PROCEDURE_NAME='") +
            p.name + "' and RDB$PARAMETER_TYPE=";
        // Parameter type 0 stands for inputs and 1 for outputs in the system table.
        EXPECT_EQ(Count(params + "0"), p.inputs) << p.name;
        EXPECT_EQ(Count(params + "1"), p.outputs) << p.name;
    }
    for (const auto& t : kTriggers) {
        const std::string where =
            std::string(" from RDB$TRIGGERS where RDB$TRIGGER_NAME='") + t.name + "'";
        // An empty table name in the list means that the update must have removed this trigger or
        // not created it.
        if (*t.table == 0) {
            EXPECT_EQ(Count("select count(*)" + where), 0) << t.name;
            continue;
        }
        // The shape is compared as one text of table, type, position and inactive flag. The list
        // says active while the database stores inactive, so an active trigger is expected with 0
        // at the end.
        EXPECT_EQ(
            Scalar(
                "select trim(RDB$RELATION_NAME) || ' ' || RDB$TRIGGER_TYPE || ' ' || RDB$TRIGGER_SEQUENCE "
                "|| ' ' || coalesce(RDB$TRIGGER_INACTIVE, 0)" +
                where),
            std::string(t.table) + " " + std::to_string(t.type) + " " + std::to_string(t.position) +
                " " + (t.active ? "0" : "1"))
            << t.name;
    }
    EXPECT_EQ(Count("select count(*) from RDB$GENERATORS where RDB$GENERATOR_NAME='GENCCID_'"), 1);
    EXPECT_EQ(Count("select count(*) from RDB$INDICES where RDB$INDEX_NAME='IDXTBPATTRKDATCCID_'"),
              1);
    EXPECT_EQ(Count("select count(*) from RDB$FUNCTIONS where RDB$FUNCTION_NAME in "
                    "('IB_DELRAWFILE','GETFREEDISKSPACEMB')"),
              2);
    ExpectAllMarks();
    // 560 rows over 112 distinct keys come to five rows a key. A key missing in one language
    // changes the first number but not the second.
    EXPECT_EQ(Count("select count(*) from TBSTRINGSINT_"), 560);
    EXPECT_EQ(Count("select count(distinct VCKUERZEL_) from TBSTRINGSINT_"), 112);
    EXPECT_EQ(
        Scalar(
            "select VCTEXTLANG_ from TBSTRINGSINT_ where VCSPRACHE_='P' and VCKUERZEL_='NOTFALL'"),
        "### WYPADEK ###");
    EXPECT_EQ(Count("select count(*) from TBLASTPROFIL_"), kDefaultLoadProfiles);
    EXPECT_EQ(Scalar("select VCKUERZEL_ from TBLASTPROFIL_ where NNUMMER_=20"), "Programm 20");

    const std::string male =
        "select VCTEXTLANG_ from TBSTRINGSINT_ where VCSPRACHE_='D' and VCKUERZEL_='M'";
    // The umlaut shows that the text came through the character set of the connection unharmed. It
    // is read again below on a database that was created already updated.
    EXPECT_EQ(Scalar(male), "m\u00e4nnlich");

    // A new database is the same base schema run through the update once.
    const std::string updated = Structure();
    UseDatabase(TStart::NewDatabase);
    EXPECT_EQ(Difference(updated, Structure()), "");
    EXPECT_EQ(Scalar(male), "m\u00e4nnlich");
}

TEST_F(UpdateRunTest, SecondRunOnlyReadsMarks)
{
    UseDatabase(TStart::NewDatabase);
    // Another program attached: any step that ran would show the notice.
    auto owner = std::make_unique<TComponent>(nullptr);
    TIBDatabase* other = testdb::NewEmbeddedConnection(owner.get(), path);
    other->Open();
    TModalRunner dialogs;
    TfmConnect form(&facade->dm, false, false);
    // The bar starts at 15, where the connect would have left it, and must reach 99 even though no
    // step has anything to do.
    form.pbDBConnect->setValue(15);
    EXPECT_TRUE(NewUpdate()->UpdateDurchfuehren(&form));
    EXPECT_TRUE(dialogs.Shown().empty());
    EXPECT_EQ(boxes.Count(), 0u);
    EXPECT_EQ(form.pbDBConnect->value(), 99);
    // The label stays empty because no step was started.
    EXPECT_TRUE(form.lbUpdate->text().isEmpty());
}

TEST_F(UpdateRunTest, CurrentStructureWithoutMarksIsMarkedWithoutErrorsOrChangedData)
{
    UseDatabase(TStart::NewDatabase);
    // Removes the marks of the steps and of the texts together, while the objects they stand for
    // remain. Each step has to notice that its work is already done and only set its mark.
    Exec("delete from TBSYSTEM_");
    // A changed value that a step would overwrite if it filled the load profiles afresh.
    Exec("update TBLASTPROFIL_ set NTYP_ = 7 where NNUMMER_ = 1");
    const std::string before = Structure();
    EXPECT_TRUE(NewUpdate()->UpdateDurchfuehren(nullptr));
    EXPECT_EQ(boxes.Count(), 0u) << (boxes.Count() ? boxes.Last().Text : "");
    ExpectAllMarks();
    EXPECT_EQ(Difference(before, Structure()), "");
    EXPECT_EQ(Scalar("select NTYP_ from TBLASTPROFIL_ where NNUMMER_ = 1"), "7");
    EXPECT_EQ(Count("select count(*) from TBLASTPROFIL_"), kDefaultLoadProfiles);
}

TEST_F(UpdateRunTest, MissingTextMarkRunsOnlyTheTextStepAndKeepsOthersRows)
{
    UseDatabase(TStart::NewDatabase);
    Exec("delete from TBSYSTEM_ where VCKEY1_='Textupdate'");
    // A text of the update that was changed; the text step has to set it back.
    Exec(
        "update TBSTRINGSINT_ set VCTEXTLANG_='verstellt' where VCSPRACHE_='D' and VCKUERZEL_='UREKG'");
    // A key the update does not know. The row must survive, which makes 560 and 1, so 561 rows in
    // the end.
    Exec(
        "insert into TBSTRINGSINT_ (VCSURROGAT_, VCSPRACHE_, VCKUERZEL_, VCTEXTKURZ_, VCTEXTLANG_) "
        "values ('NEWSUR', 'D', 'EIGEN', 'eigen', 'eigener Text')");
    auto owner = std::make_unique<TComponent>(nullptr);
    // Attached during the run to show that the text step needs no exclusive access.
    TIBDatabase* other = testdb::NewEmbeddedConnection(owner.get(), path);
    other->Open();
    TModalRunner dialogs;

    EXPECT_TRUE(NewUpdate()->UpdateDurchfuehren(nullptr));

    EXPECT_TRUE(dialogs.Shown().empty());  // no attachment check for the texts
    other->Close();
    ExpectAllMarks();
    EXPECT_EQ(
        Scalar("select VCTEXTLANG_ from TBSTRINGSINT_ where VCSPRACHE_='D' and VCKUERZEL_='UREKG'"),
        "Ruhe-EKG-Untersuchung");
    EXPECT_EQ(Count("select count(*) from TBSTRINGSINT_ where VCKUERZEL_='EIGEN'"), 1);
    EXPECT_EQ(Count("select count(*) from TBSTRINGSINT_"), 561);
}

TEST_F(UpdateRunTest, FailingStatementLeavesItsStepUnmarkedUntilALaterRunCompletesIt)
{
    UseDatabase(TStart::NewDatabase);
    const std::string step = "Version 1.11 TBUExported";
    // The mark alone is not enough for this case. The constraint is dropped as well, so the step
    // has something to create and can fail at it.
    Unmark(step);
    Exec("alter table TBUEXPORTED_ drop constraint FK_TBUEXPORTEDPATSUR");
    // A row of a patient that does not exist keeps the link from being made.
    Exec("insert into TBUEXPORTED_ (VCSURROGAT_, VCPATSUR_) values ('NEWSUR', 'NOPATIENT')");

    // A failing statement does not fail the run: it still returns true, and only the missing mark
    // and the message tell of the error.
    EXPECT_TRUE(NewUpdate()->UpdateDurchfuehren(nullptr));
    ASSERT_EQ(boxes.Count(), 1u);
    // The message names the failing statement, so it can be found in the step list.
    EXPECT_NE(boxes.Last().Text.find("ibsTBUExported2"), std::string::npos) << boxes.Last().Text;
    // The engine's error in the program's words; the client's own text goes to the trace.
    EXPECT_NE(boxes.Last().Text.find("Der Datensatz, auf den sich dieser bezieht, ist nicht mehr "
                                     "vorhanden."),
              std::string::npos)
        << boxes.Last().Text;
    EXPECT_FALSE(Marked(step));

    // With the stray row gone the constraint can be made, and the missing mark lets the step run
    // again.
    Exec("delete from TBUEXPORTED_ where VCPATSUR_='NOPATIENT'");
    EXPECT_TRUE(NewUpdate()->UpdateDurchfuehren(nullptr));
    // Still the one box of the first run, so the second run reported nothing.
    EXPECT_EQ(boxes.Count(), 1u);
    EXPECT_TRUE(Marked(step));
    EXPECT_EQ(
        Count(
            "select count(*) from RDB$RELATION_CONSTRAINTS where RDB$CONSTRAINT_NAME='FK_TBUEXPORTEDPATSUR'"),
        1);
}

TEST_F(UpdateRunTest, LoadProfilesAreFilledUpToTwenty)
{
    UseDatabase(TStart::NewDatabase);
    Unmark("Version 1.11 LPCount");
    // Leaves profiles 1 to 3, so the step has to add the seventeen from 4 to 20.
    Exec("delete from TBLASTPROFIL_ where NNUMMER_ > 3");
    EXPECT_TRUE(NewUpdate()->UpdateDurchfuehren(nullptr));
    EXPECT_EQ(Count("select count(*) from TBLASTPROFIL_"), 20);
    // Looks at both ends of the added range. The inner query sorts first, because list joins the
    // values in the order it receives them.
    EXPECT_EQ(
        Scalar(
            "select list(VCKUERZEL_, ',') from (select VCKUERZEL_ from TBLASTPROFIL_ where NNUMMER_ in (4, 20) "
            "order by NNUMMER_)"),
        "Programm 4,Programm 20");
    EXPECT_TRUE(Marked("Version 1.11 LPCount"));
}

// A database of the previous version, every step done and the patient's
// last examination set in a transaction of its own at the insert: the
// step of the last examination moves it to the commit, so a store rolled
// back no longer moves it.
TEST_F(UpdateRunTest, LastExaminationStepLeavesTheDateOfRolledBackStores)
{
    UseDatabase(TStart::NewDatabase);
    const std::string step = "Version 1.12 DatumLetzteU";
    Unmark(step);
    // From here to the dropped table the current objects are taken away and the former trigger is
    // put back, so the step finds what a database of the previous version has.
    Exec("drop trigger TRTCLETZTEUNTERSUCHUNG_");
    // The autonomous transaction commits by itself, so the former trigger moved the date even when
    // the store around it was rolled back.
    Exec(
        "create or alter trigger TRAITBUPARAUFNPATUPD_ for TBUPARAUFN_ active after insert position 0 as begin "
        "if (new.DTUNTERSUCHUNGSBEGINN_ is not null) then in autonomous transaction do update TBPATIENT_ set "
        "DTLETZTEUNTERSUCHUNG_ = new.DTUNTERSUCHUNGSBEGINN_ where VCSURROGAT_ = new.VCPATSUR_; end");
    // Dropped after the triggers, since the server refuses to drop a table that other objects
    // still depend on.
    Exec("drop table TBLETZTEUNTERSUCHUNG_");
    // The date lies after both stores below, so a change to either of their years is easy to tell
    // from the starting value.
    Exec(
        "insert into TBPATIENT_ (VCSURROGAT_, VCNAME_, DTLETZTEUNTERSUCHUNG_) values ('P1', 'Muster', "
        "'9999-12-31')");
    Exec(
        "insert into TBPATEREIGNIS_ (VCSURROGAT_, VCPATSUR_, VCEREIGNIS_) values ('E1', 'P1', 'UREKG')");

    EXPECT_TRUE(NewUpdate()->UpdateDurchfuehren(nullptr));
    EXPECT_EQ(boxes.Count(), 0u) << (boxes.Count() ? boxes.Last().Text : "");
    EXPECT_TRUE(Marked(step));

    // The program's account stores: rolled back, then committed.
    auto owner = std::make_unique<TComponent>(nullptr);
    // Opened as the program's own account, so the test also shows that this account has the rights
    // the new triggers need.
    TIBDatabase* db = testdb::NewEmbeddedConnection(owner.get(), path, "EKG");
    db->Open();
    TIBTransaction& tr = *db->DefaultTransaction();
    // Starts the transaction and inserts, but leaves the end to the caller, who rolls back once
    // and commits once.
    const auto store = [&](const char* subEvent, const char* begin) {
        tr.StartTransaction();
        TIBSQL q(nullptr);
        q.SetDatabase(db);
        q.SetTransaction(&tr);
        q.SQL().SetText(
            std::string("insert into TBUPARAUFN_ (VCSURROGAT_, VCUEREIGNISSUR_, VCPATEREIGNISSUR_, "
                        "VCPATSUR_, VCEREIGNIS_, DTUNTERSUCHUNGSBEGINN_) values ('NEWSUR', '") +
            subEvent + "', 'E1', 'P1', 'UREKGPARAUFN', '" + begin + "')");
        q.ExecQuery();
    };
    const std::string year = "select extract(year from DTLETZTEUNTERSUCHUNG_) from TBPATIENT_";
    store("S1", "2031-01-01");
    tr.Rollback();
    // The first store was rolled back, so the date must still be the starting value and not 2031.
    EXPECT_EQ(Scalar(year), "9999");
    store("S2", "2030-01-01");
    tr.Commit();
    // The commit moves the date to 2030 although that is earlier than the value before, so the
    // step does not merely keep the later date.
    EXPECT_EQ(Scalar(year), "2030");
}

// A database of the previous version with patients in it gets the patient
// list's indexes; a second run finds them there.
TEST_F(UpdateRunTest, PatientListStepAddsTheListIndexesToAFilledDatabase)
{
    UseDatabase(TStart::NewDatabase);
    const std::string step = "Version 1.12 PatListe";
    const std::string indexes =
        "select count(*) from RDB$INDICES where RDB$INDEX_NAME in ('IDX_TBPATIENT_NAME_', "
        "'IDX_TBPATIENT_UPPERNAME_', 'IDX_TBPATIENT_UPPERINTID_', 'IDX_TBPATIENT_UPPEREXTID_')";
    // Checked before anything is dropped, so the later count of 4 cannot rest on a misspelt name.
    ASSERT_EQ(Count(indexes), 4);
    Unmark(step);
    // Takes the indexes away again, since the copied database already has them; NAME becomes
    // IDX_TBPATIENT_NAME_.
    for (const char* name : {"NAME", "UPPERNAME", "UPPERINTID", "UPPEREXTID"})
        Exec(std::string("drop index IDX_TBPATIENT_") + name + "_");
    // Both patients share last name and internal id, so the step would fail if it made one of
    // these indexes unique.
    Exec(
        "insert into TBPATIENT_ (VCSURROGAT_, VCNAME_, VCVORNAME_, VCINTID_) values ('P1', 'Muster', 'Erika', 'a1')");
    Exec(
        "insert into TBPATIENT_ (VCSURROGAT_, VCNAME_, VCVORNAME_, VCINTID_) values ('P2', 'Muster', 'Max', 'a1')");

    EXPECT_TRUE(NewUpdate()->UpdateDurchfuehren(nullptr));
    EXPECT_EQ(boxes.Count(), 0u) << (boxes.Count() ? boxes.Last().Text : "");
    EXPECT_TRUE(Marked(step));
    EXPECT_EQ(Count(indexes), 4);
    // The stored id a1 is found by a capital A through upper. Both last names are equal, so the
    // first name decides the order and Erika comes before Max.
    EXPECT_EQ(Scalar("select list(VCVORNAME_, ',') from (select VCVORNAME_ from TBPATIENT_ "
                     "where upper(VCINTID_) starting with 'A' order by VCNAME_, VCVORNAME_)"),
              "Erika,Max");

    // Now the indexes exist and only the mark is missing, so the step has to set it without trying
    // to create them again and without a message.
    Unmark(step);
    EXPECT_TRUE(NewUpdate()->UpdateDurchfuehren(nullptr));
    EXPECT_EQ(boxes.Count(), 0u) << (boxes.Count() ? boxes.Last().Text : "");
    EXPECT_TRUE(Marked(step));
}

}  // namespace
