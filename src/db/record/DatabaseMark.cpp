#include "db/record/DatabaseMark.h"

#include <cstdint>

#include "platform/ib/IBDatabase.h"
#include "platform/ib/IBDatabaseInfo.h"
#include "platform/rtl/Component.h"

namespace {

// FNV-1a, 64 bits.
void Mix(uint64_t& hash, std::string_view text)
{
    for (const char c : text) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3ULL;
    }
}

}  // namespace

std::string DatabaseMarkOf(std::string_view site, std::string_view file)
{
    uint64_t hash = 0xcbf29ce484222325ULL;
    Mix(hash, site);
    Mix(hash, std::string_view("\0", 1));
    Mix(hash, file);
    static const char digits[] = "0123456789abcdef";
    std::string mark(kDatabaseMarkDigits, '0');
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
    const auto info = MakeComponent<TIBDatabaseInfo>();
    info->SetDatabase(&db);
    return DatabaseMarkOf(info->DBSiteName(), info->DBFileName());
}
