/*
 * Counts attachments per user by rebuilding the list from the database's user names on each query.
 * GetnCount and GetnCountAll both go through GetUserCounts, so a TCounter pointer taken earlier is
 * invalid after either call.
 */
#include "db/datamodule/edcuserlist.h"

#include <memory>

#include "platform/ib/IBDatabase.h"
#include "platform/ib/IBDatabaseInfo.h"

TUserList::TUserList(TIBDatabaseInfo* info) : ibdbiInfo(info) {}

TUserList::~TUserList()
{
    FreeCounters();
}

void TUserList::FreeCounters()
{
    // The counters are deleted before Clear drops the only pointers to them.
    for (int i = 0; i < Count(); ++i)
        delete static_cast<TCounter*>(Objects(i));
    Clear();
}

void TUserList::AddCounter(const std::string& user)
{
    auto counter = std::make_unique<TCounter>(1);
    // The unique_ptr lets go only after AddObject succeeded, so an exception there leaks nothing.
    AddObject(user, counter.get());
    counter.release();
}

void TUserList::GetUserCounts()
{
    FreeCounters();
    if (!ibdbiInfo || !ibdbiInfo->Database() || !ibdbiInfo->Database()->Connected())
        return;
    const TStringList& names = ibdbiInfo->UserNames();
    for (int i = 0; i < names.Count(); ++i) {
        // Names "ANNA", "BOB", "anna" give two lines: "ANNA" with 2 and "BOB" with 1.
        const int line = IndexOf(names[i]);
        if (line < 0)
            AddCounter(names[i]);
        else
            ++static_cast<TCounter*>(Objects(line))->nCount;
    }
}

void TUserList::Refresh()
{
    GetUserCounts();
}

int TUserList::GetnCount(const std::string& user)
{
    GetUserCounts();
    const int line = IndexOf(user);
    return line < 0 ? 0 : static_cast<TCounter*>(Objects(line))->nCount;
}

int TUserList::GetnCountAll()
{
    GetUserCounts();
    int sum = 0;
    for (int i = 0; i < Count(); ++i)
        sum += static_cast<TCounter*>(Objects(i))->nCount;
    return sum;
}
