/*
 * Asks the client library for single facts about the attached database and decodes its binary
 * answers. Query sends one item code and returns the answer without its end mark; the other
 * readers send their item through it. An item in the answer is a code byte, a two-byte length with
 * the low byte first, and that many data bytes. Nothing is cached, so a call needs a connected
 * database and costs a round through the client library.
 */
#include "platform/ib/IBDatabaseInfo.h"

#include <ibase.h>

#include <algorithm>
#include <vector>

#include "platform/ib/IBDatabase.h"
#include "platform/ib/IBError.h"
#include "platform/ib/IBStatus.h"

TIBDatabaseInfo::TIBDatabaseInfo(TComponent* owner) : TComponent(owner) {}

void TIBDatabaseInfo::SetDatabase(TIBDatabase* db)
{
    database_.Set(db);
}

void TIBDatabaseInfo::Notification(TComponent* component, TOperation operation)
{
    // Forget compares the component with the link's target itself, so other components going away
    // change nothing. Without this call the link would keep a pointer to a destroyed database.
    TComponent::Notification(component, operation);
    if (operation == opRemove)
        database_.Forget(component);
}

// The raw answer to one information item, grown until it fits.
std::string TIBDatabaseInfo::Query(char item)
{
    TIBDatabase* db = Database();
    if (!db)
        throw EIBClientError("Datenbankinformation ohne Datenbank.");
    db->CheckActive();
    // The sizes run 1024, 4096, 16384 and 65536, but the call takes a short, so the last round
    // announces 32767 bytes. That round returns what it has, even when the answer is still
    // truncated.
    for (std::size_t size = 1024;; size *= 4) {
        std::vector<char> buffer(size);
        IBStatus st(db);
        isc_database_info(&st, db->Handle(), 1, &item,
                          static_cast<short>(std::min<std::size_t>(size, 32767)), buffer.data());
        st.Check();
        // A truncated answer ends with isc_info_truncated somewhere before the end.
        bool truncated = false;
        std::size_t pos = 0;
        while (pos < buffer.size() && buffer[pos] != isc_info_end) {
            if (buffer[pos] == isc_info_truncated) {
                truncated = true;
                break;
            }
            const std::size_t len = static_cast<std::size_t>(isc_vax_integer(&buffer[pos + 1], 2));
            pos += 3 + len;
        }
        if (!truncated || size >= 32767)
            return std::string(buffer.data(), std::min(pos, buffer.size()));
    }
}

int TIBDatabaseInfo::QueryInt(char item)
{
    const std::string r = Query(item);
    if (r.size() < 3 || r[0] != item)
        return 0;
    // A page size of 8192 arrives as the item code, length 4 and the bytes 00 20 00 00. An answer
    // that starts with another item has already given 0.
    const short len = static_cast<short>(isc_vax_integer(r.data() + 1, 2));
    return static_cast<int>(isc_vax_integer(r.data() + 3, len));
}

TStringList& TIBDatabaseInfo::UserNames()
{
    const std::string r = Query(isc_info_user_names);
    // Cleared only after Query has succeeded, so an error leaves the previous list as it was.
    userNames_.Clear();
    std::size_t pos = 0;
    while (pos + 3 <= r.size() && r[pos] == isc_info_user_names) {
        const std::size_t len = static_cast<std::size_t>(isc_vax_integer(r.data() + pos + 1, 2));
        const std::size_t nameLen = static_cast<unsigned char>(r[pos + 3]);
        // Each user is an item of its own whose data is a length byte and the name: SYSDBA has
        // item length 7 and name length 6, and the next item starts 10 bytes on.
        userNames_.Add(r.substr(pos + 4, std::min(nameLen, len - 1)));
        pos += 3 + len;
    }
    return userNames_;
}

int TIBDatabaseInfo::PageSize()
{
    return QueryInt(isc_info_page_size);
}

int TIBDatabaseInfo::Allocation()
{
    return QueryInt(isc_info_allocation);
}

std::string TIBDatabaseInfo::DBIdString(std::size_t index)
{
    const std::string r = Query(isc_info_db_id);
    // item, length, count of strings, then counted strings: the file name
    // first, the site name second.
    if (r.size() < 4 || r[0] != isc_info_db_id)
        return {};
    // With the strings "db" and "srv" the data length is 8 and end is 11: the strings start at 4
    // and 7, and the walk stops at 11. An index past the last string gives an empty result.
    const std::size_t end =
        std::min(r.size(), 3 + static_cast<std::size_t>(isc_vax_integer(r.data() + 1, 2)));
    std::size_t pos = 4;
    for (std::size_t i = 0; pos < end; ++i) {
        const std::size_t len =
            std::min<std::size_t>(static_cast<unsigned char>(r[pos]), end - pos - 1);
        if (i == index)
            return r.substr(pos + 1, len);
        pos += 1 + len;
    }
    return {};
}

std::string TIBDatabaseInfo::DBFileName()
{
    return DBIdString(0);
}

std::string TIBDatabaseInfo::DBSiteName()
{
    return DBIdString(1);
}
