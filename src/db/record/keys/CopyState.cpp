/*
 * Compares records in memory with their copied rows in another database. CopyHoldsState asks for
 * the event row first, then for each child's row by event key and code, and stops at the first
 * that fails. EineZeileHaelt demands exactly one row per select, and ZeileHaelt compares that row
 * with the record column by column. A column the row lacks counts as a difference, so the answer
 * is true only where everything compared was found and equal.
 */
#include "db/record/keys/CopyState.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "db/record/blob/ColumnContent.h"
#include "db/record/statement/RecordStatement.h"
#include "db/record/saves/StoredRows.h"
#include "db/record/object/edcDBObject.h"
#include "platform/ib/IBSQL.h"
#include "platform/ib/IBXSQLVar.h"

namespace {

// Written by the copy or the transfer, not by the examination.
constexpr std::array<std::string_view, 4> kVomKopieren = {"Ereignis", "SWName", "SWVersion",
                                                          "XDTExport"};

bool VomKopieren(const TEigenschaft& e)
{
    return std::find(kVomKopieren.begin(), kVomKopieren.end(), e.asName) != kVomKopieren.end();
}

bool ZeileHaelt(TIBSQL& q, TDBObject& r)
{
    int hint = -1;
    // Creation user and time are compared by name, apart from the property list below, and a
    // difference here saves reading the blobs.
    for (const char* name : {"CreateUser", "CreateDatum"}) {
        TEigenschaft& e = *r.VFName(name);
        TIBXSQLVAR* col = RecordColumn(q, e.asFeldname, hint);
        if (!col || !SameColumnValue(e.vWert, col->AsVariant()))
            return false;
    }
    hint = -1;
    for (int i = 0; i < r.elEigenschaften->Count(); ++i) {
        TEigenschaft& e = *r.elEigenschaften->EigenschaftAt(i);
        // Skipped before the column is looked up, so these may differ or be absent in the copy
        // without failing it.
        if (VomKopieren(e))
            continue;
        TIBXSQLVAR* col = RecordColumn(q, e.asFeldname, hint);
        if (!col)
            return false;
        // A blob is compared by content through TBlobColumnContent, any other value as the column
        // would hold it.
        if (e.bBlob ? !TBlobColumnContent(*col, e.nMaxMemoryStreamSize).Holds(e)
                    : !SameColumnValue(e.vWert, col->AsVariant()))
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
            // Counting starts over with each bind, so a select run again does not add its rows to
            // those of an earlier run.
            zeilen = 0;
            haelt = false;
            bind(q);
        },
        [&](TIBSQL& q) {
            ++zeilen;
            haelt = ZeileHaelt(q, r);
        });
    // haelt tells only of the last row read, which is enough because the count must be 1: two rows
    // of which the second matches still give false.
    return zeilen == 1 && haelt;
}

}  // namespace

bool CopyHoldsState(TIBDatabase& db, const std::string& copyKey, TDBObject& eventRow,
                    const std::vector<TCopiedChild>& children)
{
    if (!EineZeileHaelt(db, "select * from " + eventRow.asTabellenname + " where vcSurrogat_ = :k",
                        eventRow, [&](TIBSQL& q) { q.ParamByName("k")->SetAsString(copyKey); }))
        return false;
    // With no children the event row alone decides.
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
