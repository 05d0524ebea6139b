// Stream form of one property: optional name, then a typed value as text or
// a blob as raw bytes.

#include <climits>

#include "db/record/object/DBExceptions.h"
#include "db/record/messages/ErrorBox.h"
#include "db/record/property/StreamValueText.h"
#include "db/record/property/edcEigenschaft.h"
#include "platform/rtl/Resources.h"

namespace {

// Type codes of the stream form.
enum : int32_t {
    // These numbers go into the stream, so changing one would make streams written earlier read
    // back as another type.
    tcEmpty = 0,
    tcNull = 1,
    tcSmallint = 2,
    tcInteger = 3,
    tcSingle = 4,
    tcDouble = 5,
    tcDate = 7,
    tcBoolean = 11,
    tcInt64 = 20,
    tcString = 256,
};

int32_t TypeCode(TVarType t)
{
    switch (t) {
    case varEmpty: return tcEmpty;
    case varNull: return tcNull;
    case varSmallint: return tcSmallint;
    case varInteger: return tcInteger;
    case varSingle: return tcSingle;
    case varDouble: return tcDouble;
    case varDate: return tcDate;
    case varBoolean: return tcBoolean;
    case varInt64: return tcInt64;
    case varString: return tcString;
    }
    return tcEmpty;
}

// The integer widths share one decimal form, because the type code written before the text tells
// the reader which width to restore.
std::string ValueText(const Variant& v)
{
    switch (v.VarType()) {
    case varSmallint:
    case varInteger:
    case varInt64: return IntToStr(v.AsInt64());
    case varSingle: return SingleText(float(v.AsDouble()));
    case varDouble: return FloatText(v.AsDouble());
    case varDate: return DateTimeText(v.AsDateTime());
    case varBoolean: return v.AsBool() ? "TRUE" : "FALSE";
    case varString: return v.AsString();
    default: return "";
    }
}

// Assigns the text of a type code; other codes leave the value unchanged.
void AssignFromText(Variant& value, int32_t code, const std::string& text)
{
    int64_t i = 0;
    // Integer text that does not parse becomes 0 instead of raising an error, and boolean text
    // other than TRUE becomes false.
    switch (code) {
    case tcSmallint: value = Variant(int16_t(TryStrToInt64(text, i) ? i : 0)); break;
    case tcInteger: value = Variant(int32_t(TryStrToInt64(text, i) ? i : 0)); break;
    case tcInt64: value = Variant(int64_t(TryStrToInt64(text, i) ? i : 0)); break;
    case tcSingle: value = Variant(float(ParseFloatText(text))); break;
    case tcDouble: value = Variant(ParseFloatText(text)); break;
    case tcDate: value = Variant(ParseDateTimeText(text)); break;
    case tcBoolean: value = Variant(text == "TRUE"); break;
    case tcString: value = Variant(text); break;
    default: break;
    }
}

// Runs f and turns a std::exception into an error box and false, so callers need only test the
// result. Bytes read or written before the exception are not rolled back.
template <class F>
bool Guarded(F&& f)
{
    try {
        return f();
    } catch (const std::exception& e) {
        ShowErrorBox(e);
        return false;
    }
}

std::string ReadCountedString(TStream& stream)
{
    const int32_t n = stream.ReadInt32();
    // The full count is consumed even where a zero byte cuts the text: count 6 with Name, a zero
    // and one more byte yields Name, and the stream stands at the next field.
    std::string bytes = stream.ReadBytes(n);
    const std::size_t zero = bytes.find('\0');
    if (zero != std::string::npos)
        bytes.resize(zero);
    return Utf8FromCp1252(bytes);
}

}  // namespace

bool TEigenschaft::StringToStream(const AnsiString& text, TStream* stream)
{
    return Guarded([&] {
        stream->WriteString(text);
        return true;
    });
}

bool TEigenschaft::StringFromStream(AnsiString& text, TStream* stream)
{
    return Guarded([&] {
        text = ReadCountedString(*stream);
        return true;
    });
}

bool TEigenschaft::VariantToStream(Variant& value, TStream* stream)
{
    return Guarded([&] {
        stream->WriteInt32(TypeCode(value.VarType()));
        stream->WriteString(ValueText(value));
        return true;
    });
}

bool TEigenschaft::VariantFromStream(Variant& value, TStream* stream)
{
    return Guarded([&] {
        // Code and text are both read before value is touched, so a failed read leaves it as it
        // was.
        const int32_t code = stream->ReadInt32();
        const std::string text = ReadCountedString(*stream);
        AssignFromText(value, code, text);
        return true;
    });
}

// Writes -1, the size and the bytes. No type code is negative, so the marker lets StreamFromStream
// tell a blob from a typed value; an empty blob is just the marker and a zero size.
bool TEigenschaft::StreamToStream(TStream* source, TStream* target)
{
    return Guarded([&] {
        const int64_t size = source->Size();
        // The size field has 32 bits; checking before the first write leaves target untouched when
        // the blob is refused.
        if (size > INT32_MAX)
            throw EWriteError("Blob zu groß für die Stream-Form: " + IntToStr(size) + " Bytes");
        target->WriteInt32(-1);
        target->WriteInt32(int32_t(size));
        source->SetPosition(0);
        if (size > 0)
            target->CopyFrom(*source, size);
        return true;
    });
}

bool TEigenschaft::StreamFromStream(TStream* target, TStream* source)
{
    return Guarded([&] {
        const int32_t marker = source->ReadInt32();
        if (marker != -1)
            throw EStreamReadError(Format(LoadStr(15370).c_str(), "-1", IntToStr(marker)));
        const int32_t size = source->ReadInt32();
        source->CheckCount(size);
        target->SetPosition(0);
        if (size > 0)
            target->CopyFrom(*source, size);
        // Cuts off the rest of a longer earlier blob: 30 bytes read over 100 leave 30, and size 0
        // empties it.
        target->SetSize(size);
        target->SetPosition(0);
        return true;
    });
}

// Nothing in the stream says whether a name precedes the value, so LoadFromStream needs the same
// bMitName, and its property the same bBlob.
bool TEigenschaft::WriteToStream(TStream* stream, bool bMitName)
{
    if (bMitName && !StringToStream(asName, stream))
        return false;
    return bBlob ? StreamToStream(stmAktuell, stream) : VariantToStream(vWert, stream);
}

bool TEigenschaft::LoadFromStream(TStream* stream, bool bMitName, bool bNameCheck)
{
    if (bMitName) {
        AnsiString stored;
        if (!StringFromStream(stored, stream))
            return false;
        if (bNameCheck && stored != asName) {
            // The exception object only carries the text for the box and is not thrown; the value
            // stays unread and the property unchanged.
            ShowErrorBox(EStreamReadError(Format(LoadStr(15368).c_str(), asName, stored)));
            return false;
        }
    }
    return bBlob ? StreamFromStream(stmAktuell, stream) : VariantFromStream(vWert, stream);
}
