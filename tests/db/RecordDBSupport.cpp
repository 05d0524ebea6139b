/*
 * Creates the table, triggers and key procedure that the record tests work on, and gives those
 * tests ways to run a statement and to look on from a second connection. The fixture's constructor
 * runs the schema, so it is in place before a test body starts. The observer connection and the
 * key source are made at their first use and then kept.
 */
#include "RecordDBSupport.h"

namespace {

// The order matters: a trigger or procedure body is checked when it is created, so the tables and
// the generator it names must come first, and UDFNEWSUR_ must already be declared in the database.
// A generator is not rolled back, so genRwVersuche_ still counts an insert whose update of
// tbRwSperre_ was undone.
const char* const kSchema[] = {
    R"(create table tbRwTest_ (
         vcSurrogat_ varchar(30) not null primary key,
         vcPatSur_ varchar(30),
         vcName_ varchar(40),
         nZahl_ integer,
         nKlein_ smallint,
         nGross_ bigint,
         fWert_ float,
         dpWert_ double precision,
         dtZeit_ timestamp,
         dDatum_ date,
         tUhr_ time,
         bFlag_ smallint,
         vcFest_ varchar(20),
         blInhalt_ blob sub_type 0,
         blBild_ blob sub_type 0,
         blRoh_ blob sub_type 0,
         vcStatus_ varchar(1),
         vcArchiv_ varchar(255),
         vcCreateUser_ varchar(31),
         vcUpdateUser_ varchar(31),
         dtCreateDatum_ timestamp,
         dtUpdateDatum_ timestamp))",
    R"(create trigger trbiRwTest_ for tbRwTest_ active before insert position 0 as
       begin
         if (new.vcSurrogat_ is null or new.vcSurrogat_ = 'NEWSUR') then
           new.vcSurrogat_ = UDFNEWSUR_(current_user);
         new.vcStatus_ = 'I';
         new.vcCreateUser_ = current_user;
         new.vcUpdateUser_ = current_user;
         new.dtCreateDatum_ = 'NOW';
         new.dtUpdateDatum_ = 'NOW';
       end)",
    "create table tbRwKeyLog_ (vcKey_ varchar(30))",
    // An insert named "sperre" counts its executions and updates a row that
    // another transaction may hold.
    "create table tbRwSperre_ (n integer)",
    "insert into tbRwSperre_ (n) values (0)",
    "create generator genRwVersuche_",
    R"(create trigger traiRwTest_ for tbRwTest_ active after insert position 1 as
       declare variable versuch bigint;
       begin
         if (new.vcName_ = 'sperre') then
         begin
           versuch = gen_id(genRwVersuche_, 1);
           update tbRwSperre_ set n = n + 1;
         end
       end)",
    // SPGETSURMUL_ that also notes each key in the transaction it runs in.
    R"(create procedure spRwSurMul_ (nAnzahl_ integer) returns (vcNewSur0_ varchar(30)) as
       begin
         vcNewSur0_ = UDFNEWSUR_(current_user);
         insert into tbRwKeyLog_ (vcKey_) values (:vcNewSur0_);
       end)",
};

}  // namespace

// Needs a database without these objects, since creating a name that exists already fails. The
// callback is empty because none of the statements returns rows.
void AddRecordTestSchema(TIBDatabase& db)
{
    for (const char* statement : kSchema)
        RunStatement(db, statement, [](TIBSQL&) {});
}

RecordDBTest::RecordDBTest()
{
    facade_.rawPath = raw_.Path() + "/";
    AddRecordTestSchema(Db());
}

// Runs in a transaction of its own that is committed before the return, so other connections can
// then see the change.
void RecordDBTest::Exec(const std::string& sql)
{
    auto tr = MakeComponent<TIBTransaction>();
    tr->SetDefaultDatabase(&Db());
    tr->StartTransaction();
    auto q = MakeComponent<TIBSQL>();
    q->SetDatabase(&Db());
    q->SetTransaction(tr.get());
    // Otherwise a colon name in the text, as in a procedure body, would be taken for a parameter
    // to fill.
    q->SetParamCheck(false);
    q->SQL().SetText(sql);
    q->ExecQuery();
    // The query holds a plain pointer to the transaction, so it goes first.
    q.reset();
    tr->Commit();
}

// Opens a further connection at each call; a caller that wants the same one again must keep the
// reference.
TIBDatabase& RecordDBTest::OtherConnection()
{
    TIBDatabase* db = qs_.NewConnection(owner_.get());
    db->Open();
    return *db;
}

TIBDatabase& RecordDBTest::Observer()
{
    if (!observer_)
        observer_ = &OtherConnection();
    return *observer_;
}

// Runs in the fixture's main transaction, so the keys noted in tbRwKeyLog_ are committed or rolled
// back together with it.
TIBStoredProc& RecordDBTest::KeySource()
{
    if (!keySource_) {
        keySource_ = NewComponent<TIBStoredProc>(owner_.get());
        keySource_->SetStoredProcName("spRwSurMul_");
        keySource_->SetDatabase(&Db());
        keySource_->SetTransaction(&qs_.Transaction());
    }
    return *keySource_;
}
