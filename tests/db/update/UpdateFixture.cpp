/*
 * Gives the update tests their databases and a way to look into them. Two template files are
 * created on first use, and UseDatabase copies one into the test's folder and points the facade's
 * closed data module at it. Statements run on a separate short-lived connection, so they see what
 * the tested code has committed and keep nothing attached. The other helpers are counts and
 * changes built on these statements, apart from the settings, which go to the registry.
 */
#include "UpdateFixture.h"

#include <filesystem>

#include "db/datamodule/MLRIBDatabaseStartUnit.h"
#include "db/syspar/SysParOperations.h"
#include "platform/ib/IBSQL.h"
#include "platform/ib/IBTransaction.h"
#include "platform/sys/Registry.h"
#include "schema/CreateQuillstoreDatabase.h"
#include "support/db/TempDatabase.h"

// The facade owns its data module, which is why the component base has to be constructed before
// the reference is bound.
UpdateFacade::UpdateFacade() : TComponent(nullptr), dm(*NewComponent<TdmPat>(this)) {}

int UpdateFacade::GetSysParInt(const std::string& k1, const std::string& k2, const std::string& k3,
                               const std::string& k4, const std::string& k5, int def)
{
    return TSysParOperations(dm, this).GetInt({k1, k2, k3, k4, k5}, def);
}

void UpdateFacade::SetSysParInt(const std::string& k1, const std::string& k2, const std::string& k3,
                                const std::string& k4, const std::string& k5, int value)
{
    TSysParOperations(dm, this).SetInt({k1, k2, k3, k4, k5}, value);
}

namespace {

// Each kind of database is made once per test process and copied.
const std::string& Template(bool update)
{
    // Static, so the templates outlast the single test and the costly creation happens at most
    // once for each kind.
    static TempDir dir;
    static std::string made[2];
    std::string& file = made[update ? 1 : 0];
    if (file.empty()) {
        file = dir.File(update ? "new.fdb" : "base.fdb");
        QuillstoreCreateOptions options;
        options.withUpdate = update;
        CreateQuillstoreDatabase(file, options);
    }
    return file;
}

}  // namespace

void UpdateFixture::UseDatabase(TStart start)
{
    path = folder.File("test.fdb");
    // A test may call this twice, and copying onto an existing file would fail. Connections to the
    // earlier copy have to be closed by then.
    std::filesystem::remove(path);
    std::filesystem::copy_file(Template(start == TStart::NewDatabase), path);
    facade->dm.ibdbQuillstore->SetDatabaseName(path);
    // Cleared first, so a second call does not add the user name again.
    facade->dm.ibdbQuillstore->Params().Clear();
    facade->dm.ibdbQuillstore->Params().Add("user_name=EKG");
}

std::unique_ptr<TdmUpdate> UpdateFixture::NewUpdate()
{
    // The module has the facade as owner and the caller's pointer as well, so the pointer has to
    // be released before the facade is destroyed.
    std::unique_ptr<TdmUpdate> update(NewComponent<TdmUpdate>(facade.get()));
    update->ibdbMDUpdate->SetDatabaseName(path);
    return update;
}

namespace {

template <class Read>
void RunStatement(const std::string& path, const std::string& sql, Read read)
{
    auto owner = std::make_unique<TComponent>(nullptr);
    TIBDatabase* db = testdb::NewEmbeddedConnection(owner.get(), path);
    db->Open();
    TIBTransaction& tr = *db->DefaultTransaction();
    tr.StartTransaction();
    TIBSQL q(nullptr);
    q.SetDatabase(db);
    q.SetTransaction(&tr);
    q.SQL().SetText(sql);
    q.ExecQuery();
    // The callback runs while the query is open and on its first row; after the close the fields
    // could no longer be read.
    read(q);
    q.Close();
    // The commit makes a change visible to the connections of the tested code, and closing
    // afterwards keeps this one from counting as another attached program.
    tr.Commit();
    db->Close();
}

}  // namespace

void UpdateFixture::Exec(const std::string& sql)
{
    RunStatement(path, sql, [](TIBSQL&) {});
}

std::string UpdateFixture::Scalar(const std::string& sql)
{
    std::string value;
    // Takes the first column of the first row only, so statements that return more have to join
    // their values, as list does.
    RunStatement(path, sql, [&](TIBSQL& q) { value = q.Fields(0)->AsString(); });
    return value;
}

bool UpdateFixture::Marked(const std::string& label)
{
    // A mark row with any other value than 1 counts as not done.
    return Count("select count(*) from TBSYSTEM_ where VCKEY1_='Strukturupdate' and VCKEY2_='" +
                 label + "' and NINHALT_=1") > 0;
}

void UpdateFixture::Unmark(const std::string& label)
{
    Exec("delete from TBSYSTEM_ where VCKEY1_='Strukturupdate' and VCKEY2_='" + label + "'");
}

void UpdateFixture::SetChangeLogFlags(bool metaDaten, bool active)
{
    TRegistry reg(HKEY_LOCAL_MACHINE);
    // Creates the key when it is missing, as in a fresh settings folder.
    ASSERT_TRUE(reg.OpenKey("\\Software\\Kestrel\\Brisant\\Einstellungen", true));
    reg.WriteBool("LogEventMetaDaten", metaDaten);
    reg.WriteBool("LogEventActive", active);
}

int UpdateFixture::LogTables()
{
    return Count(
        "select count(*) from RDB$RELATIONS where RDB$RELATION_NAME starting with 'IBE$LOG'");
}

int UpdateFixture::InactiveLogTriggers()
{
    // The triggers follow two naming patterns. The name is trimmed for the second, because system
    // names are padded with blanks and a pattern ending in EVENT would not match them.
    return Count(
        "select count(*) from RDB$TRIGGERS where RDB$TRIGGER_INACTIVE = 1 and (RDB$TRIGGER_NAME "
        "starting with 'IBE$TB' or trim(RDB$TRIGGER_NAME) like 'TB%EVENT')");
}
