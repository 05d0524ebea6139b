/*
 * Manages the descriptor areas of the client API and converts between their raw data and Variants.
 * For output, an area is sized and described, AllocateBuffers gives each column its memory, and
 * SqlVarValue reads it after a fetch. For input, IBParamBuffer::Bind points a variable at a value
 * it stores itself, and the server converts that to the column's type. SqlVarKeptValue predicts
 * the result of that conversion, so its rules must follow those of Bind.
 */
#include "platform/ib/IBSqlda.h"

#include <cmath>
#include <cstring>

#include "platform/ib/IBError.h"
#include "platform/rtl/Strings.h"

IBSqlda::IBSqlda(int n)
{
    Resize(n);
}

void IBSqlda::Resize(int n)
{
    // The API's structure contains one variable, so even a statement without any gets room for
    // one.
    n = n < 1 ? 1 : n;
    mem_ = std::make_unique<char[]>(XSQLDA_LENGTH(n));
    std::memset(mem_.get(), 0, XSQLDA_LENGTH(n));
    da_ = reinterpret_cast<XSQLDA*>(mem_.get());
    da_->version = SQLDA_VERSION1;
    da_->sqln = static_cast<ISC_SHORT>(n);
}

bool IBSqlda::FitDescribed()
{
    if (da_->sqld <= da_->sqln)
        return false;
    // sqln is the room, sqld the number the server reported. Resizing discards the contents, so
    // the caller has to describe again after true.
    Resize(da_->sqld);
    return true;
}

void IBSqlda::AllocateBuffers()
{
    const int n = Count();
    std::vector<std::size_t> offsets(n);
    std::size_t size = 0;
    for (int i = 0; i < n; ++i) {
        XSQLVAR& v = Var(i);
        std::size_t len = v.sqllen;
        // A VARCHAR is preceded by a two-byte length that sqllen does not include.
        if ((v.sqltype & ~1) == SQL_VARYING)
            len += sizeof(short);
        // Rounds up to a multiple of 8 so that numbers are aligned: after a CHAR of 5 bytes the
        // next column starts at 8.
        size = (size + 7) & ~std::size_t(7);
        offsets[i] = size;
        size += len;
    }
    // The memory gets its final size before any pointer into it is handed out; growing it later
    // would leave them dangling.
    data_.assign(size + 8, 0);
    ind_.assign(n, 0);
    for (int i = 0; i < n; ++i) {
        Var(i).sqldata = data_.data() + offsets[i];
        Var(i).sqlind = &ind_[i];
        Var(i).sqltype |= 1;  // every output may be null
    }
}

bool SqlVarIsNull(const XSQLVAR& v)
{
    // The lowest bit of sqltype says that the indicator is in use; without it the indicator means
    // nothing.
    return (v.sqltype & 1) && v.sqlind && *v.sqlind < 0;
}

bool SqlVarIsBlob(const XSQLVAR& v)
{
    return (v.sqltype & ~1) == SQL_BLOB;
}

int SqlVarCharLength(const XSQLVAR& v)
{
    const short type = v.sqltype & ~1;
    if (type != SQL_TEXT && type != SQL_VARYING)
        return 0;
    // Bytes per character of the column's character set.
    switch (v.sqlsubtype & 0xff) {
    case 3: return v.sqllen / 3;  // UNICODE_FSS
    // sqllen counts bytes: a VARCHAR(20) in UTF8 has 80, which gives 20 characters.
    case 4: return v.sqllen / 4;  // UTF8
    default: return v.sqllen;
    }
}

std::string SqlVarName(const XSQLVAR& v)
{
    return std::string(v.aliasname, v.aliasname_length);
}

namespace {

Variant Scaled(ISC_INT64 value, int scale, TVarType narrow)
{
    if (scale == 0) {
        if (narrow == varSmallint)
            return Variant(static_cast<int16_t>(value));
        if (narrow == varInteger)
            return Variant(static_cast<int32_t>(value));
        return Variant(static_cast<long long>(value));
    }
    // NUMERIC(9,2) stores 12.34 as 1234 with scale -2, so it is divided by 10 to the power of 2.
    return Variant(static_cast<double>(value) / std::pow(10.0, -scale));
}

template <class T>
T Load(const char* p)
{
    T v;
    // Copying the bytes works for any alignment of p.
    std::memcpy(&v, p, sizeof v);
    return v;
}

}  // namespace

Variant SqlVarValue(const XSQLVAR& v)
{
    if (SqlVarIsNull(v))
        return Variant::Null();
    const char* p = v.sqldata;
    switch (v.sqltype & ~1) {
    case SQL_TEXT:
        // CHAR columns come padded with blanks.
        return Variant(TrimRight(std::string(p, v.sqllen)));
    case SQL_VARYING: return Variant(std::string(p + sizeof(short), Load<unsigned short>(p)));
    case SQL_SHORT: return Scaled(Load<short>(p), v.sqlscale, varSmallint);
    case SQL_LONG: return Scaled(Load<ISC_LONG>(p), v.sqlscale, varInteger);
    case SQL_INT64: return Scaled(Load<ISC_INT64>(p), v.sqlscale, varInt64);
    case SQL_FLOAT: return Variant(static_cast<double>(Load<float>(p)));
    case SQL_DOUBLE:
    case SQL_D_FLOAT: return Variant(Load<double>(p));
    case SQL_BOOLEAN: return Variant(Load<FB_BOOLEAN>(p) != 0);
    case SQL_TYPE_DATE: return Variant(DateTimeFromFbDate(Load<ISC_DATE>(p)));
    case SQL_TYPE_TIME: return Variant(DateTimeFromFbTime(Load<ISC_TIME>(p)));
    case SQL_TIMESTAMP: {
        const auto ts = Load<ISC_TIMESTAMP>(p);
        return Variant(DateTimeFromFbTimestamp({ts.timestamp_date, ts.timestamp_time}));
    }
    // Blobs end here too, as their buffer holds only an id and not the content.
    default: throw EIBClientError("Nicht unterstützter Spaltentyp: " + SqlVarName(v));
    }
}

namespace {

// A number rounded as the engine rounds it into a whole-number column of
// that scale (half away from zero).
Variant KeptScaled(double value, int scale)
{
    const double factor = std::pow(10.0, -scale);
    // 12.346 with scale -2 becomes 1234.6, then 1235 and finally 12.35; -2.5 with scale 0 becomes
    // -3.
    const double whole = std::round(value * factor);
    if (scale == 0)
        return Variant(static_cast<long long>(whole));
    return Variant(whole / factor);
}

bool IsNumber(const Variant& v)
{
    return v.IsNumeric() || v.VarType() == varBoolean;
}

double NumberOf(const Variant& v)
{
    // A flag in a number column is 1 or 0 (Bind).
    return v.VarType() == varBoolean ? (v.AsBool() ? 1.0 : 0.0) : v.AsDouble();
}

}  // namespace

Variant SqlVarKeptValue(const XSQLVAR& v, const Variant& value)
{
    const short type = v.sqltype & ~1;
    const bool text = type == SQL_TEXT || type == SQL_VARYING;
    // The same rule as in Bind: an empty text is NULL unless the column holds text or a blob.
    if (value.IsEmptyOrNull() ||
        (value.IsString() && value.AsString().empty() && !text && type != SQL_BLOB))
        return Variant::Null();
    switch (type) {
    // SqlVarValue trims CHAR columns when reading, so trailing blanks would not come back.
    case SQL_TEXT: return value.IsString() ? Variant(TrimRight(value.AsString())) : value;
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64:
        if (value.VarType() != varSingle && value.VarType() != varDouble && v.sqlscale == 0)
            return IsNumber(value) ? Variant(static_cast<long long>(NumberOf(value))) : value;
        return IsNumber(value) ? KeptScaled(NumberOf(value), v.sqlscale) : value;
    case SQL_FLOAT:
        // The detour through float loses the digits the column cannot hold: 0.1 comes back as
        // about 0.1000000015.
        return IsNumber(value) ? Variant(static_cast<double>(static_cast<float>(NumberOf(value))))
                               : value;
    case SQL_DOUBLE:
    case SQL_D_FLOAT: return IsNumber(value) ? Variant(NumberOf(value)) : value;
    case SQL_TIMESTAMP:
    case SQL_TYPE_DATE:
    case SQL_TYPE_TIME: {
        if (!value.IsDate())
            return value;
        // Converting to the engine's units and back leaves just what it can store; a date column
        // keeps only the day, a time column only the time of day.
        const FbTimestamp ts = FbTimestampFromDateTime(value.AsDateTime());
        if (type == SQL_TYPE_DATE)
            return Variant(DateTimeFromFbDate(ts.date));
        if (type == SQL_TYPE_TIME)
            return Variant(DateTimeFromFbTime(ts.time));
        return Variant(DateTimeFromFbTimestamp(ts));
    }
    default: return value;
    }
}

namespace {

// Points v at a value of the given type; the server converts it to the column's.
template <class T>
void PointAt(XSQLVAR& v, short type, T& data)
{
    // Only the address is stored, so data must live until the statement has executed.
    v.sqltype = static_cast<short>(type | 1);
    v.sqlscale = 0;
    v.sqllen = sizeof(T);
    v.sqldata = reinterpret_cast<char*>(&data);
}

}  // namespace

// Afterwards v points into this object, which therefore must neither move nor be bound again
// before the statement has executed.
void IBParamBuffer::Bind(XSQLVAR& v, const Variant& value)
{
    needsBlob_ = false;
    v.sqlind = &ind_;
    const short described = v.sqltype & ~1;
    // The null bit is set even for a column described as not null; otherwise the indicator would
    // be ignored.
    v.sqltype = described | 1;
    // An empty text has no number, date or flag to give: such a column gets NULL.
    const bool emptyForNonText = value.IsString() && value.AsString().empty() &&
                                 described != SQL_TEXT && described != SQL_VARYING &&
                                 described != SQL_BLOB;
    if (value.IsEmptyOrNull() || emptyForNonText) {
        // With a negative indicator no data is read, so sqldata needs no value.
        ind_ = -1;
        return;
    }
    ind_ = 0;
    if (described == SQL_BLOB) {
        text_ = value.AsString();
        // sqldata is not set yet: the caller has to write the blob and pass its id to SetBlobId
        // before executing.
        needsBlob_ = true;
        return;
    }
    switch (value.VarType()) {
    case varBoolean:
        if (described == SQL_BOOLEAN) {
            num_.boolean = value.AsBool() ? FB_TRUE : FB_FALSE;
            PointAt(v, SQL_BOOLEAN, num_.boolean);
            return;
        }
        // A flag in a number column is 1 or 0 (the variant's own -1 is not).
        num_.i64 = value.AsBool() ? 1 : 0;
        PointAt(v, SQL_INT64, num_.i64);
        return;
    case varSmallint:
    case varInteger:
    case varInt64:
        num_.i64 = value.AsInt64();
        // The value is sent with scale 0, whatever the column's scale: 5 for a NUMERIC(9,2) goes
        // out as 5, not as 500.
        PointAt(v, SQL_INT64, num_.i64);
        return;
    case varSingle:
    case varDouble:
        num_.dbl = value.AsDouble();
        PointAt(v, SQL_DOUBLE, num_.dbl);
        return;
    case varDate: {
        const FbTimestamp ts = FbTimestampFromDateTime(value.AsDateTime());
        num_.ts.timestamp_date = ts.date;
        num_.ts.timestamp_time = ts.time;
        PointAt(v, SQL_TIMESTAMP, num_.ts);
        return;
    }
    default: break;
    }
    text_ = value.AsString();
    // The length is counted in bytes and must fit the 16-bit sqllen.
    if (text_.size() > 32765)
        throw EIBClientError("Der Wert ist zu lang für das Feld " + SqlVarName(v) + ".");
    // For text, sqlsubtype names the character set; the subtype of a number or date column would
    // be misread as one.
    if (described != SQL_TEXT && described != SQL_VARYING)
        v.sqlsubtype = 0;
    v.sqltype = SQL_TEXT | 1;
    v.sqllen = static_cast<ISC_SHORT>(text_.size());
    v.sqldata = text_.data();
}

void IBParamBuffer::SetBlobId(XSQLVAR& v, ISC_QUAD id)
{
    // The id is copied into the buffer because the parameter id ends with this call, while sqldata
    // is read at execution.
    num_.blob = id;
    v.sqldata = reinterpret_cast<char*>(&num_.blob);
}
