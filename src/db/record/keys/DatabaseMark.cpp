/*
 * Turns a server's host name and database file into a fixed-length hex mark and remembers the mark
 * for each connection. RawFileDatabaseMark first makes sure the connection is up, then looks for a
 * remembered mark and asks the server only when none fits. The remembered marks are shared by all
 * threads under one mutex.
 */
#include "db/record/keys/DatabaseMark.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <mutex>

#include "platform/ib/IBDatabase.h"
#include "platform/ib/IBDatabaseInfo.h"
#include "platform/rtl/Component.h"

namespace {

// FNV-1a, 64 bits.
void Mix(uint64_t& hash, std::string_view text)
{
    for (const char c : text) {
        // The cast keeps bytes above 127 from being sign-extended where char is signed, which
        // would give another mark for the same name.
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3ULL;
    }
}

}  // namespace

std::string DatabaseMarkOf(std::string_view site, std::string_view file)
{
    uint64_t hash = 0xcbf29ce484222325ULL;
    Mix(hash, site);
    // The zero byte keeps the two names apart: without it "ab" with "c" would hash like "a" with
    // "bc".
    Mix(hash, std::string_view("\0", 1));
    Mix(hash, file);
    static const char digits[] = "0123456789abcdef";
    std::string mark(kDatabaseMarkDigits, '0');
    // Filled from the last digit backwards, so leading zeros stay: a hash ending in 0x2f puts f at
    // index 15 and 2 at index 14.
    for (std::size_t i = kDatabaseMarkDigits; i-- > 0; hash >>= 4)
        mark[i] = digits[hash & 0xF];
    return mark;
}

bool IsDatabaseMark(std::string_view text)
{
    if (text.size() != kDatabaseMarkDigits)
        return false;
    for (const char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    return true;
}

std::string RawFileDatabaseMark(TIBDatabase& db)
{
    db.ReconnectIfLost();
    db.CheckActive();
    // Asked of the server once per attachment: a connection under one name
    // reaches one database.
    struct TGemerkt {
        const TIBDatabase* db;
        std::string name;
        isc_db_handle handle;
        std::string mark;
    };
    static std::mutex mutex;
    static std::deque<TGemerkt> gemerkt;
    // Read after the reconnect above, which may have changed it.
    const isc_db_handle handle = *db.Handle();
    const auto gleich = [&](const TGemerkt& g) {
        return g.db == &db && g.handle == handle && g.name == db.DatabaseName();
    };
    {
        const std::lock_guard<std::mutex> lock(mutex);
        if (const auto g = std::find_if(gemerkt.begin(), gemerkt.end(), gleich); g != gemerkt.end())
            return g->mark;
    }
    // The server is asked without holding the mutex, so other threads need not wait. Two threads
    // may then both ask; the later one replaces the entry of the first.
    const auto info = MakeComponent<TIBDatabaseInfo>();
    info->SetDatabase(&db);
    const std::string mark = DatabaseMarkOf(info->DBSiteName(), info->DBFileName());
    const std::lock_guard<std::mutex> lock(mutex);
    std::erase_if(gemerkt, [&](const TGemerkt& g) { return g.db == &db; });
    gemerkt.push_front({&db, db.DatabaseName(), handle, mark});
    // Drops the entry added longest ago; losing it costs only another question to the server.
    if (gemerkt.size() > 16)
        gemerkt.pop_back();
    return mark;
}
