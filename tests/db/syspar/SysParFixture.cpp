/*
 * Connects the data module to the test's database and runs single statements on that connection,
 * each in a short transaction that is committed at the end. Exec ignores the result, Scalar takes
 * the first field, and Count builds on Scalar.
 */
#include "SysParFixture.h"

#include "db/datamodule/MLRIBDatabaseStartUnit.h"
#include "platform/ib/IBSQL.h"
#include "platform/ib/IBTransaction.h"

void SysParFixture::SetUp()
{
    ASSERT_TRUE(dm.Connect(db.Path(), "EKG", "x", false, false, false, nullptr));
    // Counted after connecting, so that Written later leaves out the rows present at the start.
    existing = Count("1 = 1");
}

namespace {

template <class Read>
void RunStatement(TIBDatabase& db, const std::string& sql, Read read)
{
    // A connection the test has closed is opened for this statement only and closed again
    // afterwards.
    const bool opened = !db.Connected();
    if (opened)
        db.Open();
    TIBTransaction tr(nullptr);
    tr.SetDefaultDatabase(&db);
    tr.Params().Add("read_committed");
    tr.Params().Add("rec_version");
    tr.Params().Add("nowait");
    tr.StartTransaction();
    TIBSQL q(nullptr);
    q.SetDatabase(&db);
    q.SetTransaction(&tr);
    q.SQL().SetText(sql);
    q.ExecQuery();
    // The field must be read before Close ends the result.
    read(q);
    q.Close();
    tr.Commit();
    if (opened)
        db.Close();
}

}  // namespace

void SysParFixture::Exec(const std::string& sql)
{
    RunStatement(*dm.ibdbQuillstore, sql, [](TIBSQL&) {});
}

std::string SysParFixture::Scalar(const std::string& sql)
{
    std::string value;
    RunStatement(*dm.ibdbQuillstore, sql, [&](TIBSQL& q) { value = q.Fields(0)->AsString(); });
    return value;
}

int SysParFixture::Count(const std::string& where)
{
    return std::stoi(Scalar("select count(*) from TBSYSTEM_ where " + where));
}
