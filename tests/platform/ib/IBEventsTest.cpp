/*
 * Checks that events posted by a trigger reach a listener on another connection, and what the
 * database reports about its attachments. With a Qt application alerts arrive while its event loop
 * runs; without one the owner of the listener has to call ProcessAlerts. In both cases the
 * listener must be registered before the insert, and the handler collects names and counts in the
 * fixture.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include "platform/ib/IBDatabase.h"
#include "platform/ib/IBDatabaseInfo.h"
#include "platform/ib/IBEvents.h"
#include "platform/ib/IBSQL.h"
#include "platform/ib/IBTransaction.h"
#include "support/db/TempDatabase.h"

namespace {

const char* const kSchema =
    "create table P (ID integer);\n"
    "set term ^ ;\n"
    "create trigger P_AI for P after insert as begin post_event 'P_INSERT'; end^\n"
    "set term ; ^\n";

class IBEventsTest : public ::testing::Test {
protected:
    testdb::TempDatabase tdb{kSchema};
    std::unique_ptr<TComponent> owner = MakeComponent<TComponent>();
    std::vector<std::pair<std::string, int>> alerts;

    TIBEvents* Listener(TIBDatabase* db)
    {
        auto* ev = NewComponent<TIBEvents>(owner.get());
        ev->SetDatabase(db);
        ev->Events().Add("P_INSERT");
        // A second name that nothing posts: an alert may name only the event that occurred.
        ev->Events().Add("OTHER");
        ev->OnEventAlert = [this](TIBEvents*, const std::string& name, int count, bool&) {
            alerts.emplace_back(name, count);
        };
        ev->RegisterEvents();
        return ev;
    }

    void Insert(int rows)
    {
        TIBTransactionGuard g(tdb.Transaction());
        auto q = MakeComponent<TIBSQL>();
        q->SetDatabase(&tdb.Database());
        q->SQL().SetText("insert into P values (1)");
        for (int i = 0; i < rows; ++i)
            q->ExecQuery();
        // The server delivers posted events only when the transaction commits; without this no
        // alert would come.
        g.Commit();
    }
};

TEST_F(IBEventsTest, TriggerEventReachesAnotherConnectionThroughTheQtLoop)
{
    // QCoreApplication keeps references to argc and argv, so both must outlive it. It is local to
    // this test, which leaves the next one without Qt.
    int argc = 1;
    char name[] = "test";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);

    TIBDatabase* other = tdb.NewConnection(owner.get());
    other->Open();
    TIBEvents* ev = Listener(other);
    EXPECT_TRUE(ev->Registered());
    QElapsedTimer t;
    t.start();
    // The server answers a new registration at once with its starting counts. That answer is taken
    // in here and must not appear as an alert.
    while (t.elapsed() < 300)
        QCoreApplication::processEvents();  // the registration's first answer
    EXPECT_TRUE(alerts.empty());

    // The trigger fires for each row, but posts of one name within a transaction arrive together:
    // one alert with count 2.
    Insert(2);  // two posts in one transaction
    t.restart();
    while (alerts.empty() && t.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].first, "P_INSERT");
    EXPECT_EQ(alerts[0].second, 2);

    ev->UnRegisterEvents();
    Insert(1);
    t.restart();
    // An alert that should not come can only be waited for, hence the fixed time.
    while (t.elapsed() < 300)
        QCoreApplication::processEvents();
    EXPECT_EQ(alerts.size(), 1u);
}

TEST_F(IBEventsTest, WithoutQtTheOwnerCollectsAlerts)
{
    TIBDatabase* other = tdb.NewConnection(owner.get());
    other->Open();
    TIBEvents* ev = Listener(other);
    ev->ProcessAlerts(300);
    Insert(1);
    // Waits at most 50 * 100 ms and stops at the first alert.
    for (int i = 0; i < 50 && alerts.empty(); ++i)
        ev->ProcessAlerts(100);
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].first, "P_INSERT");
    other->Close();
    EXPECT_FALSE(ev->Registered());
}

TEST_F(IBEventsTest, DatabaseInfoListsEveryAttachmentsUser)
{
    auto* info = NewComponent<TIBDatabaseInfo>(owner.get());
    info->SetDatabase(&tdb.Database());
    TIBDatabase* a = tdb.NewConnection(owner.get(), "USERA");
    TIBDatabase* b = tdb.NewConnection(owner.get(), "USERB");
    a->Open();
    b->Open();
    // The fixture's own connection appears as SYSDBA. The order of the names is not relied on, so
    // they are sorted before comparing.
    std::vector<std::string> names = info->UserNames().ToVector();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"SYSDBA", "USERA", "USERB"}));
    b->Close();
    // The list is asked for anew on each call, so the closed connection is missing from it.
    EXPECT_EQ(info->UserNames().Count(), 2);

    EXPECT_EQ(info->PageSize(), 8192);
    EXPECT_GT(info->Allocation(), 0);
    EXPECT_EQ(info->DBFileName(), tdb.Path());
}

}  // namespace
