#include "db/record/CopyState.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string_view>

#include "db/record/BlobColumn.h"
#include "db/record/RawFileRef.h"
#include "db/record/RecordStatement.h"
#include "db/record/StoredRows.h"
#include "db/record/edcDBObject.h"
#include "platform/ib/IBSQL.h"
#include "platform/ib/IBXSQLVar.h"
#include "platform/rtl/Stream.h"

namespace {

// Written by the copy or the transfer, not by the examination.
constexpr std::array<std::string_view, 4> kVomKopieren = {"Ereignis", "SWName", "SWVersion",
                                                          "XDTExport"};

bool VomKopieren(const TEigenschaft& e)
{
    return std::find(kVomKopieren.begin(), kVomKopieren.end(), e.asName) != kVomKopieren.end();
}

constexpr double kHalbeZehntelMs = 0.05 / 86400000.0;  // in days

// The same value, also where the two sides hold it in different types.
bool GleicherWert(const Variant& a, const Variant& b)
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
        // A time held closer than the column stores it (a tenth of a
        // millisecond) is the time the column holds.
        if (a.IsDate() || b.IsDate())
            return std::abs(a.AsDateTime().Val() - b.AsDateTime().Val()) < kHalbeZehntelMs;
        return a.AsString() == b.AsString();
    } catch (const EVariantError&) {
        return false;
    }
}

// Both streams hold the same bytes from their start; positions are set to 0.
bool GleicherInhalt(TStream* a, TStream* b)
{
    const int64_t groesseA = a ? a->Size() : 0;
    const int64_t groesseB = b ? b->Size() : 0;
    if (groesseA != groesseB)
        return false;
    if (groesseA == 0)
        return true;
    a->SetPosition(0);
    b->SetPosition(0);
    std::array<char, 65536> pufferA, pufferB;
    bool gleich = true;
    for (int64_t rest = groesseA; gleich && rest > 0;) {
        const std::size_t n = static_cast<std::size_t>(std::min<int64_t>(rest, pufferA.size()));
        a->ReadBuffer(pufferA.data(), n);
        b->ReadBuffer(pufferB.data(), n);
        gleich = std::equal(pufferA.begin(), pufferA.begin() + n, pufferB.begin());
        rest -= static_cast<int64_t>(n);
    }
    a->SetPosition(0);
    b->SetPosition(0);
    return gleich;
}

// The blob column holds what e would write: the same raw-file reference or
// the same content once unpacked.
bool GleicherBlob(TEigenschaft& e, const TIBXSQLVAR& col)
{
    TMemoryStream spalte;
    if (!col.IsNull())
        col.SaveToStream(spalte);
    spalte.SetPosition(0);
    if (const std::optional<RawFileRef> ref = ReadRawFileRef(spalte))
        return e.bRawFile && !ref->damaged && ref->name == e.asRawFileName;
    if (e.bRawFile)
        return false;
    TEigenschaft inhalt;
    inhalt.nMaxMemoryStreamSize = e.nMaxMemoryStreamSize;
    spalte.SetPosition(0);
    LoadBlobColumn(inhalt, spalte, spalte.Size());
    return GleicherInhalt(inhalt.stmAktuell, e.stmAktuell);
}

bool ZeileHaelt(TIBSQL& q, TDBObject& r)
{
    int hint = -1;
    for (const char* name : {"CreateUser", "CreateDatum"}) {
        TEigenschaft& e = *r.VFName(name);
        TIBXSQLVAR* col = RecordColumn(q, e.asFeldname, hint);
        if (!col || !GleicherWert(e.vWert, col->AsVariant()))
            return false;
    }
    hint = -1;
    for (int i = 0; i < r.elEigenschaften->Count(); ++i) {
        TEigenschaft& e = *r.elEigenschaften->EigenschaftAt(i);
        if (VomKopieren(e))
            continue;
        TIBXSQLVAR* col = RecordColumn(q, e.asFeldname, hint);
        if (!col)
            return false;
        if (e.bBlob ? !GleicherBlob(e, *col) : !GleicherWert(e.vWert, col->AsVariant()))
            return false;
    }
    return true;
}

// Exactly one row of the select holds r's values.
bool EineZeileHaelt(TIBDatabase& db, const std::string& sql, TDBObject& r,
                    const std::function<void(TIBSQL&)>& bind)
{
    int zeilen = 0;
    bool haelt = false;
    AskStoredRows(
        db, sql,
        [&](TIBSQL& q) {
            zeilen = 0;
            haelt = false;
            bind(q);
        },
        [&](TIBSQL& q) {
            ++zeilen;
            haelt = ZeileHaelt(q, r);
        });
    return zeilen == 1 && haelt;
}

}  // namespace

bool CopyHoldsState(TIBDatabase& db, const std::string& copyKey, TDBObject& eventRow,
                    const std::vector<TCopiedChild>& children)
{
    if (!EineZeileHaelt(db, "select * from " + eventRow.asTabellenname + " where vcSurrogat_ = :k",
                        eventRow, [&](TIBSQL& q) { q.ParamByName("k")->SetAsString(copyKey); }))
        return false;
    for (const TCopiedChild& child : children) {
        const std::string sql = "select * from " + child.record->asTabellenname +
                                " where vcPatEreignisSur_ = :k and vcEreignis_ = :code";
        if (!EineZeileHaelt(db, sql, *child.record, [&](TIBSQL& q) {
                q.ParamByName("k")->SetAsString(copyKey);
                q.ParamByName("code")->SetAsString(child.code);
            }))
            return false;
    }
    return true;
}
