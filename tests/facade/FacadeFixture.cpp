/*
 * Gives a test suite one shared database and lets facades reach it through the
 * alternative-database settings in the registry. SetUpTestSuite creates the database, SetUp writes
 * its path to those settings ahead of a test's body, and NewFacade makes a facade with bUseAltDB
 * set. Value and Exec work on the fixture's own connection, beside that of the facade under test.
 */
#include "FacadeFixture.h"

#include "db/RecordProbes.h"
#include "db/record/object/ZuzOVRegistry.h"
#include "facade/ZuzOVFrame.h"
#include "facade/zuzov.h"
#include "platform/sys/Registry.h"
#include "support/db/QuillstoreDatabase.h"

testdb::QuillstoreDatabase* FacadeDatabaseTest::db_ = nullptr;

void SetAltDB(const std::string& name, const std::string& rawPath, bool ask)
{
    TRegistry reg(HKEY_LOCAL_MACHINE);
    reg.OpenKey(std::string(kZuzOVKey) + "\\AltDB", true);
    reg.WriteString("asAltDBDefaultName", name);
    reg.WriteString("asAltDBDefaultRAWPath", rawPath);
    reg.WriteBool("bAskAltDB", ask);
}

bool BracketedOperation(TZuzOV& facade)
{
    // The result of Ok is taken before the bracket's destructor runs, so the answer describes the
    // state inside the bracket.
    return RunGuarded(facade, false, [&] {
        TAktivBracket aktiv(facade);
        return aktiv.Ok();
    });
}

void FacadeDatabaseTest::SetUpTestSuite()
{
    db_ = new testdb::QuillstoreDatabase;
}

void FacadeDatabaseTest::TearDownTestSuite()
{
    delete db_;
    db_ = nullptr;
}

void FacadeDatabaseTest::SetUp()
{
    // The database is current: no schema update runs unless a test asks.
    ConnectSteps().SchemaUpdate = nullptr;
    // The defaults also reset the RAW path to empty and the asking to false, whatever an earlier
    // test wrote there.
    SetAltDB(db_->Path());
}

std::unique_ptr<TZuzOV> FacadeDatabaseTest::NewFacade()
{
    auto facade = MakeComponent<TZuzOV>();
    facade->bUseAltDB = true;
    facade->asUserName = "SYSDBA";
    return facade;
}

std::string FacadeDatabaseTest::Value(const std::string& sql)
{
    return FirstValue(db_->Database(), sql);
}

void FacadeDatabaseTest::Exec(const std::string& sql)
{
    RunStatement(db_->Database(), sql, [](TIBSQL&) {});
}
