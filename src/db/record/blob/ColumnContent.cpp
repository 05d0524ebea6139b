#include "db/record/blob/ColumnContent.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "db/record/blob/BlobColumn.h"
#include "platform/ib/IBXSQLVar.h"
#include "platform/rtl/Stream.h"
#include "platform/rtl/Variant.h"

namespace {

constexpr double kHalbeZehntelMs = 0.05 / 86400000.0;  // in days
// Larger than a file stream's buffer: a blob in a file is read at once.
constexpr std::size_t kBlock = 1 << 20;

int64_t Groesse(TStream* s)
{
    return s ? s->Size() : 0;
}

// A buffer for reading groesse bytes in blocks: no larger than they are.
std::vector<char> Puffer(int64_t groesse)
{
    return std::vector<char>(std::size_t(std::clamp<int64_t>(groesse, 1, kBlock)));
}

// Both streams hold the same bytes from their start; positions are set to 0.
bool GleicherInhalt(TStream* a, TStream* b)
{
    const int64_t groesse = Groesse(a);
    if (groesse != Groesse(b))
        return false;
    if (groesse == 0)
        return true;
    a->SetPosition(0);
    b->SetPosition(0);
    std::vector<char> pufferA = Puffer(groesse), pufferB = Puffer(groesse);
    bool gleich = true;
    for (int64_t rest = groesse; gleich && rest > 0;) {
        const std::size_t n =
            static_cast<std::size_t>(std::min<int64_t>(rest, int64_t(pufferA.size())));
        a->ReadBuffer(pufferA.data(), n);
        b->ReadBuffer(pufferB.data(), n);
        gleich = std::equal(pufferA.begin(), pufferA.begin() + n, pufferB.begin());
        rest -= static_cast<int64_t>(n);
    }
    a->SetPosition(0);
    b->SetPosition(0);
    return gleich;
}

// The content's size with its CRC-32 and Adler-32, both fast enough for a
// day's recording: equal for equal content, and differing for changed
// content but in a vanishing share of cases. The position is set to 0.
std::string ContentDigest(TStream& s)
{
    uLong crc = crc32(0, nullptr, 0);
    uLong adler = adler32(0, nullptr, 0);
    int64_t size = 0;
    s.SetPosition(0);
    std::vector<char> puffer = Puffer(s.Size());
    while (const std::size_t n = s.Read(puffer.data(), puffer.size())) {
        const auto* bytes = reinterpret_cast<const Bytef*>(puffer.data());
        crc = crc32(crc, bytes, static_cast<uInt>(n));
        adler = adler32(adler, bytes, static_cast<uInt>(n));
        size += static_cast<int64_t>(n);
    }
    s.SetPosition(0);
    std::array<char, 48> text{};
    std::snprintf(text.data(), text.size(), "C:%lld:%08lx:%08lx", static_cast<long long>(size), crc,
                  adler);
    return text.data();
}

}  // namespace

bool SameColumnValue(const Variant& a, const Variant& b)
{
    if (a == b)
        return true;
    const auto leer = [](const Variant& v) {
        return v.IsEmptyOrNull() || (v.IsString() && v.AsString().empty());
    };
    if (leer(a) || leer(b))
        return leer(a) && leer(b);
    const auto zahl = [](const Variant& v) { return v.IsNumeric() || v.VarType() == varBoolean; };
    // A flag in a number column is 1 or 0 (the variant's own true is -1).
    const auto wert = [](const Variant& v) {
        return v.VarType() == varBoolean ? (v.AsBool() ? 1.0 : 0.0) : v.AsDouble();
    };
    try {
        if (zahl(a) && zahl(b))
            return wert(a) == wert(b);
        // A time held closer than the column stores it is the time the column holds.
        if (a.IsDate() || b.IsDate())
            return std::abs(a.AsDateTime().Val() - b.AsDateTime().Val()) < kHalbeZehntelMs;
        return a.AsString() == b.AsString();
    } catch (const EVariantError&) {
        return false;
    }
}

TBlobColumnContent::TBlobColumnContent(const TIBXSQLVAR& column, int nMaxMemoryStreamSize)
{
    content_.nMaxMemoryStreamSize = nMaxMemoryStreamSize;
    LoadBlobBytes(content_, column.BlobSize(), [&](TStream& s) { column.SaveToStream(s); });
    ref_ = ReadRawFileRef(*content_.stmAktuell);
    if (!ref_)
        content_.Unzip();
    content_.stmAktuell->SetPosition(0);
}

bool TBlobColumnContent::Holds(TEigenschaft& e)
{
    if (ref_)
        return e.bRawFile && !ref_->damaged && ref_->name == e.asRawFileName;
    return !e.bRawFile && GleicherInhalt(content_.stmAktuell, e.stmAktuell);
}

std::string TBlobColumnContent::Digest()
{
    if (ref_)
        return ref_->damaged ? std::string("R!") : "R:" + ref_->name;
    return ContentDigest(*content_.stmAktuell);
}

std::string BlobDigest(TEigenschaft& e)
{
    if (e.bRawFile)
        return "R:" + e.asRawFileName;
    TMemoryStream leer;
    return ContentDigest(e.stmAktuell ? *e.stmAktuell : leer);
}
