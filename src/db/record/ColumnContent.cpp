#include "db/record/ColumnContent.h"

#include <QCryptographicHash>

#include <algorithm>
#include <array>
#include <cmath>

#include "db/record/BlobColumn.h"
#include "platform/ib/IBXSQLVar.h"
#include "platform/rtl/Stream.h"
#include "platform/rtl/Variant.h"

namespace {

constexpr double kHalbeZehntelMs = 0.05 / 86400000.0;  // in days
constexpr std::size_t kBlock = 65536;

int64_t Groesse(TStream* s)
{
    return s ? s->Size() : 0;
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
    std::vector<char> pufferA(kBlock), pufferB(kBlock);
    bool gleich = true;
    for (int64_t rest = groesse; gleich && rest > 0;) {
        const std::size_t n = static_cast<std::size_t>(std::min<int64_t>(rest, kBlock));
        a->ReadBuffer(pufferA.data(), n);
        b->ReadBuffer(pufferB.data(), n);
        gleich = std::equal(pufferA.begin(), pufferA.begin() + n, pufferB.begin());
        rest -= static_cast<int64_t>(n);
    }
    a->SetPosition(0);
    b->SetPosition(0);
    return gleich;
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
    try {
        if (zahl(a) && zahl(b))
            return a.AsDouble() == b.AsDouble();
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
    QCryptographicHash hash(QCryptographicHash::Sha256);
    TStream& s = *content_.stmAktuell;
    s.SetPosition(0);
    std::vector<char> puffer(kBlock);
    while (const std::size_t n = s.Read(puffer.data(), puffer.size()))
        hash.addData(QByteArrayView(puffer.data(), static_cast<qsizetype>(n)));
    s.SetPosition(0);
    return "C:" + hash.result().toHex().toStdString();
}
