// Key check and keys made on the client.

#include <ctime>

#include "db/record/messages/ErrorBox.h"
#include "db/record/statement/RecordStatement.h"
#include "db/record/statement/RecordTransaction.h"
#include "db/record/object/edcDBObject.h"
#include "platform/ib/IBSQL.h"
#include "platform/ib/IBTransaction.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Utf8.h"

namespace {

// The first two characters of the prefix, padded with "#".
AnsiString KeyStem(const AnsiString& prefix)
{
    AnsiString stem;
    std::size_t i = 0;
    for (int n = 0; n < 2 && i < prefix.size(); ++n)
        orvano_utf8::AppendUtf8(stem, orvano_utf8::DecodeUtf8(prefix, i));
    // The loop above counts characters, this one bytes: "P" becomes "P#" and an empty prefix "##",
    // while a single two-byte character gets no padding.
    while (stem.size() < 2)
        stem += "#";
    return stem;
}

// The classic 15-bit linear congruential generator: the same seed gives the
// same digits.
class TRandom15 {
public:
    explicit TRandom15(uint32_t seed) : state_(seed) {}
    int Next()
    {
        // Unsigned arithmetic wraps at 32 bits, which the generator relies on. Next returns bits
        // 16 to 30, a value from 0 to 32767.
        state_ = state_ * 22695477u + 1u;
        return static_cast<int>((state_ >> 16) & 0x7FFF);
    }

private:
    uint32_t state_;
};

AnsiString RandomDigits(int count)
{
    TRandom15 random(static_cast<uint32_t>(std::time(nullptr)));
    AnsiString digits;
    for (int i = 0; i < count; ++i)
        digits += static_cast<char>('0' + std::min(9, random.Next() * 10 / 32767));
    return digits;
}

}  // namespace

bool TDBObject::PKEinzig(TIBDatabase* db, AnsiString key, TIBTransaction* tr)
{
    if (!db)
        return false;
    TRecordTransaction t(*this, db, tr);
    bool free = false;
    // The key counts as free when the statement ran and found no row. free is read after Run has
    // returned, and a check that failed answers false, as if the key were taken.
    return t.Run(qPK_, db, *slPKSQL, [&](TIBSQL& q) {
        RecordParam(q.Params(), ePK->asParametername)->SetAsString(key);
        q.Prepare();
        q.ExecQuery();
        free = q.Eof();
        q.Close();
    }) && free;
}

bool TDBObject::CreatePK(TIBDatabase* db, AnsiString prefix, TIBTransaction* tr)
{
    if (!db)
        return false;
    try {
        const AnsiString stem = KeyStem(prefix);
        for (int attempt = 0; attempt < 5; ++attempt) {
            const AnsiString key =
                stem + FormatDateTime("yyyynnddhhnnss", Now()) + RandomDigits(10);
            if (PKEinzig(db, key, tr)) {
                // The key goes into the record alone; no row is written. If all five attempts
                // fail, ePK keeps its former value.
                ePK->vWert = Variant(key);
                return true;
            }
        }
        return false;
    } catch (const std::exception& e) {
        ShowErrorBox(e);
        return false;
    }
}
