// Users attached to a database, counted per name.
#include <gtest/gtest.h>

#include "db/datamodule/edcuserlist.h"
#include "platform/ib/IBDatabase.h"
#include "platform/ib/IBDatabaseInfo.h"
#include "support/db/TempDatabase.h"

namespace {

// Checks how a TUserList counts the attachments it reaches through a TIBDatabaseInfo: zero without
// an info object or with a closed database, otherwise per user name or in total. One info object
// is pointed at a privileged connection while others open and close beside it, so the same list
// has to follow the changes.
TEST(UserList, EmptyWithoutInfoOrConnection)
{
    TUserList none(nullptr);
    EXPECT_EQ(none.GetnCountAll(), 0);
    EXPECT_EQ(none.GetnCount("SYSDBA"), 0);

    testdb::TempDatabase db;
    TIBDatabaseInfo info(nullptr);
    TIBDatabase* closed = db.NewConnection(&info);
    info.SetDatabase(closed);
    TUserList list(&info);
    EXPECT_EQ(list.GetnCountAll(), 0);
    EXPECT_EQ(list.Count(), 0);
}

TEST(UserList, CountsAttachmentsPerName)
{
    testdb::TempDatabase db;  // one attachment as SYSDBA
    // Declared after db and so destroyed before it: the connections it owns go before their
    // database.
    auto owner = MakeComponent<TComponent>();
    TIBDatabase* a1 = db.NewConnection(owner.get(), "USERA");
    TIBDatabase* b = db.NewConnection(owner.get(), "USERB");
    TIBDatabase* a2 = db.NewConnection(owner.get(), "USERA");
    for (TIBDatabase* c : {a1, b, a2})
        c->Open();
    // Only a privileged attachment sees the names of the others.
    TIBDatabaseInfo info(owner.get());
    info.SetDatabase(&db.Database());
    TUserList list(&info);

    // Opened as USERA and asked for as usera: case does not matter.
    EXPECT_EQ(list.GetnCount("usera"), 2);
    EXPECT_EQ(list.GetnCount("USERB"), 1);
    EXPECT_EQ(list.GetnCount("NOBODY"), 0);
    EXPECT_EQ(list.GetnCount("SYSDBA"), 1);
    // USERA twice, USERB once and db's own SYSDBA attachment make 4; closing a2 leaves 3.
    EXPECT_EQ(list.GetnCountAll(), 4);

    // Every count reads the attachments anew.
    a2->Close();
    EXPECT_EQ(list.GetnCount("USERA"), 1);
    EXPECT_EQ(list.GetnCountAll(), 3);
    info.SetDatabase(nullptr);
    list.Refresh();
    EXPECT_EQ(list.Count(), 0);
}

}  // namespace
