/*
 * Builds one select for a record's row, runs it in the update's transaction and answers questions
 * about that row by column index. RowSelect notes where each property's column and flag stand.
 * Binding and the accessors go by those noted positions, so the select text and the list must come
 * from the same call. The row stays readable while the cursor is open, which is until the
 * TUpdatedRow is destroyed; the statement itself stays in the caller's slot.
 */
#include "db/record/conflict/UpdatedRow.h"

#include "db/record/statement/RecordStatement.h"
#include "db/record/conflict/RowImage.h"
#include "db/record/object/edcDBObject.h"
#include "platform/ib/IBSQL.h"
#include "platform/ib/IBSqlda.h"
#include "platform/ib/IBXSQLVar.h"

std::string RowSelect(const TDBObject& r, const std::vector<TEigenschaft*>& props, bool flags,
                      bool lock, std::vector<TRowColumn>& columns)
{
    // The key first: a row is found also where no column is asked for.
    std::string list = r.ePK->asFeldname;
    // Field 0 is the key, so the properties start at 1. With flags, a value, a blob and a value
    // stand at 1, 3 and 4, with flags at 2 and 5.
    int n = 1;
    for (TEigenschaft* e : props) {
        list += ", " + e->asFeldname;
        TRowColumn c{e, n++, -1};
        if (flags && !e->bBlob) {
            // "is not distinct from" takes two nulls as equal; with "=" a null column compared
            // with a null value would give 0.
            list += ", case when " + e->asFeldname +
                    " is not distinct from :" + e->asParametername + " then 1 else 0 end";
            c.flag = n++;
        }
        columns.push_back(c);
    }
    return "select " + list + " from " + r.asTabellenname + " where " + r.ePK->asFeldname +
           " = :" + r.ePK->asParametername + (lock ? " with lock" : "");
}

void BindRowSelect(TIBSQL& q, const TDBObject& r, const std::vector<TRowColumn>& columns)
{
    RecordParam(q.Params(), r.ePK->asParametername)->SetValue(r.ePK->vWert);
    for (const TRowColumn& c : columns)
        if (c.flag >= 0)
            RecordParam(q.Params(), c.e->asParametername)->SetValue(c.e->vWert);
}

TUpdatedRow::TUpdatedRow(TDBObject& record, TIBDatabase& db, TIBTransaction& tr, bool flags,
                         bool lock, std::unique_ptr<TIBSQL>& slot)
{
    if (!slot)
        slot = MakeComponent<TIBSQL>();
    q_ = slot.get();
    q_->Close();
    q_->SetDatabase(&db);
    q_->SetTransaction(&tr);
    const std::string sql = RowSelect(record, UpdatedProperties(record), flags, lock, columns_);
    // The text is set only when it differs, so that an unchanged select can stay prepared in the
    // slot.
    if (q_->SQL().Text() != sql)
        q_->SQL().SetText(sql);
    try {
        BindRowSelect(*q_, record, columns_);
        q_->ExecQuery();
    } catch (...) {
        // Prepared again next time: the connection may have gone with it.
        ReleaseStatement(*q_);
        throw;
    }
    blobs_.resize(columns_.size());
}

TUpdatedRow::~TUpdatedRow()
{
    q_->Close();
}

bool TUpdatedRow::Found() const
{
    return !q_->Eof();
}

TIBXSQLVAR& TUpdatedRow::Column(std::size_t i) const
{
    return *q_->Fields(columns_.at(i).column);
}

Variant TUpdatedRow::Value(std::size_t i) const
{
    return Column(i).AsVariant();
}

Variant TUpdatedRow::Kept(std::size_t i, const Variant& v) const
{
    return SqlVarKeptValue(q_->OutVar(columns_.at(i).column), v);
}

bool TUpdatedRow::HoldsWritten(std::size_t i) const
{
    // A column without a flag (-1) answers false, so false for a blob says nothing about its
    // content; RowHoldsRecordValue compares digests there.
    const int flag = columns_.at(i).flag;
    return flag >= 0 && q_->Fields(flag)->AsInteger() == 1;
}

TBlobColumnContent& TUpdatedRow::Blob(std::size_t i)
{
    std::unique_ptr<TBlobColumnContent>& blob = blobs_.at(i);
    if (!blob)
        blob = std::make_unique<TBlobColumnContent>(Column(i), Property(i).nMaxMemoryStreamSize);
    return *blob;
}
