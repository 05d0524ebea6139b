/*
 * Reads the columns of a TIBSQL's current row and keeps the named parameters of a statement. A
 * column holds no data: it asks its owner through Var on every read and so shows the row that is
 * current then, with blob contents fetched in the owner's transaction. Parameters do hold their
 * values and are found by a linear search.
 */
#include "platform/ib/IBXSQLVar.h"

#include <cstring>

#include "platform/ib/IBBlob.h"
#include "platform/ib/IBError.h"
#include "platform/ib/IBSQL.h"
#include "platform/rtl/Stream.h"
#include "platform/rtl/Strings.h"

const XSQLVAR& TIBXSQLVAR::Var() const
{
    return owner_->OutVar(index_);
}

bool TIBXSQLVAR::IsNull() const
{
    return SqlVarIsNull(Var());
}

bool TIBXSQLVAR::IsBlob() const
{
    return SqlVarIsBlob(Var());
}

short TIBXSQLVAR::SqlType() const
{
    // The lowest bit only says that the column may be null: a nullable SQL_VARYING arrives as 449
    // and gives 448.
    return Var().sqltype & ~1;
}

namespace {

ISC_QUAD BlobId(const XSQLVAR& v)
{
    ISC_QUAD id;
    // Copied bytewise because sqldata is a plain char pointer; callers first make sure that the
    // column is a non-null blob.
    std::memcpy(&id, v.sqldata, sizeof id);
    return id;
}

}  // namespace

Variant TIBXSQLVAR::AsVariant() const
{
    const XSQLVAR& v = Var();
    // A null blob has no id to open, so it goes to SqlVarValue like the plain columns.
    if (SqlVarIsBlob(v) && !SqlVarIsNull(v))
        return Variant(ReadBlobBytes(owner_->ActiveDatabase(), owner_->TrHandle(), BlobId(v)));
    return SqlVarValue(v);
}

int64_t TIBXSQLVAR::BlobSize() const
{
    const XSQLVAR& v = Var();
    if (SqlVarIsNull(v))
        return 0;
    if (!SqlVarIsBlob(v))
        return static_cast<int64_t>(AsString().size());
    return BlobLength(owner_->ActiveDatabase(), owner_->TrHandle(), BlobId(v));
}

void TIBXSQLVAR::SaveToStream(TStream& dest) const
{
    const XSQLVAR& v = Var();
    if (SqlVarIsNull(v))
        return;
    if (SqlVarIsBlob(v)) {
        ReadBlob(owner_->ActiveDatabase(), owner_->TrHandle(), BlobId(v), dest);
        return;
    }
    const std::string text = AsString();
    dest.WriteBuffer(text.data(), text.size());
}

TIBXSQLParam* TIBXSQLParams::Items(int i)
{
    if (i < 0 || i >= Count())
        throw EIBClientError("Parameternummer außerhalb des Bereichs.");
    return &params_[i];
}

int TIBXSQLParams::IndexOf(std::string_view name) const
{
    for (int i = 0; i < Count(); ++i)
        if (SameText(params_[i].Name(), name))
            return i;
    return -1;
}

TIBXSQLParam* TIBXSQLParams::Find(std::string_view name)
{
    const int i = IndexOf(name);
    return i < 0 ? nullptr : &params_[i];
}

TIBXSQLParam* TIBXSQLParams::ByName(std::string_view name)
{
    TIBXSQLParam* p = Find(name);
    if (!p)
        throw EIBClientError("Parameter nicht gefunden: " + std::string(name));
    return p;
}

TIBXSQLParam* TIBXSQLParams::Add(std::string_view name)
{
    // A repeated name gives the entry already there, so Reset with "ID" and "id" leaves one
    // parameter, named ID.
    if (TIBXSQLParam* p = Find(name))
        return p;
    return &params_.emplace_back(std::string(name));
}

void TIBXSQLParams::Reset(const std::vector<std::string>& names)
{
    params_.clear();
    for (const std::string& n : names)
        Add(n);
}
