/*
 * Reads and writes the evaluation blob by copying values to and from byte arrays at fixed offsets.
 * The header and the record each move their whole array through the stream in one call, and the
 * record's accessors reach their bytes through Slot, which checks the range. RTAuswDatenLesen
 * reads the header first, because its count decides how many records follow.
 */
#include "rehab/RTAuswDaten.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "platform/rtl/Exception.h"
#include "platform/rtl/Stream.h"
#include "platform/rtl/Strings.h"

namespace {

// Copies the bytes instead of casting the pointer, as a field's offset need not suit the alignment
// of T.
template <class T>
T Lesen(const uint8_t* p)
{
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

template <class T>
void Schreiben(uint8_t* p, T v)
{
    std::memcpy(p, &v, sizeof v);
}

// Lesen and Schreiben copy the machine's own byte order, so the build stops where that would not
// match the blob.
static_assert(std::endian::native == std::endian::little, "the blob layout is little-endian");

// A character CP1252 cannot hold raises, naming it, before the field changes.
void TextSchreiben(uint8_t* p, std::size_t len, const std::string& utf8)
{
    // Converted before the field is cleared, so a raise leaves the old text. One byte is kept for
    // the closing 0: the header's 52-byte text holds at most 51 characters.
    const std::string cp = Cp1252FromUtf8Exact(utf8).substr(0, len - 1);
    std::memset(p, 0, len);
    std::memcpy(p, cp.data(), cp.size());
}

std::string TextLesen(const uint8_t* p, std::size_t len)
{
    const auto* c = reinterpret_cast<const char*>(p);
    // strnlen stops at the field's end, so a text without a closing 0 does not run into the next
    // field.
    return Utf8FromCp1252(std::string(c, strnlen(c, len)));
}

}  // namespace

void TRTAuswDatenKopf::Write(TStream& stream) const
{
    // Starts as zeros, so bytes that no field covers are written as 0.
    std::array<uint8_t, Groesse> b{};
    Schreiben(b.data() + ofsVersion, nVersion);
    Schreiben(b.data() + ofsVersion2, nVersion2);
    Schreiben(b.data() + ofsAnzahl, nAnzahl);
    TextSchreiben(b.data() + ofsText, lenText, asText);
    Schreiben(b.data() + ofsBorgMaske, nBorgMaske);
    stream.WriteBuffer(b.data(), b.size());
}

TRTAuswDatenKopf TRTAuswDatenKopf::Read(TStream& stream)
{
    std::array<uint8_t, Groesse> b{};
    stream.ReadBuffer(b.data(), b.size());
    TRTAuswDatenKopf k;
    k.nVersion = Lesen<int32_t>(b.data() + ofsVersion);
    k.nVersion2 = Lesen<int32_t>(b.data() + ofsVersion2);
    k.nAnzahl = Lesen<int32_t>(b.data() + ofsAnzahl);
    k.asText = TextLesen(b.data() + ofsText, lenText);
    k.nBorgMaske = Lesen<int32_t>(b.data() + ofsBorgMaske);
    return k;
}

uint8_t* TRTAuswDatenSatz::Slot(std::size_t ofs, std::size_t width)
{
    // The whole width must fit, not just the offset: an Int32 at 948 ends exactly at 952 and
    // passes, one at 949 raises.
    if (ofs + width > Groesse)
        throw EListError("Feld außerhalb des Trainingsdatensatzes");
    return bytes_.data() + ofs;
}

const uint8_t* TRTAuswDatenSatz::Slot(std::size_t ofs, std::size_t width) const
{
    // Borrows the other overload's range check; casting const away is harmless, as that overload
    // changes nothing and the result is const again.
    return const_cast<TRTAuswDatenSatz*>(this)->Slot(ofs, width);
}

int32_t TRTAuswDatenSatz::GetInt32(std::size_t ofs) const
{
    return Lesen<int32_t>(Slot(ofs, 4));
}
void TRTAuswDatenSatz::SetInt32(std::size_t ofs, int32_t v)
{
    Schreiben(Slot(ofs, 4), v);
}
float TRTAuswDatenSatz::GetFloat(std::size_t ofs) const
{
    return Lesen<float>(Slot(ofs, 4));
}
void TRTAuswDatenSatz::SetFloat(std::size_t ofs, float v)
{
    Schreiben(Slot(ofs, 4), v);
}
double TRTAuswDatenSatz::GetDouble(std::size_t ofs) const
{
    return Lesen<double>(Slot(ofs, 8));
}
void TRTAuswDatenSatz::SetDouble(std::size_t ofs, double v)
{
    Schreiben(Slot(ofs, 8), v);
}
uint8_t TRTAuswDatenSatz::GetByte(std::size_t ofs) const
{
    return *Slot(ofs, 1);
}
void TRTAuswDatenSatz::SetByte(std::size_t ofs, uint8_t v)
{
    *Slot(ofs, 1) = v;
}

std::string TRTAuswDatenSatz::GetText(std::size_t ofs, std::size_t len) const
{
    return TextLesen(Slot(ofs, len), len);
}

void TRTAuswDatenSatz::SetText(std::size_t ofs, std::size_t len, const std::string& utf8)
{
    TextSchreiben(Slot(ofs, len), len, utf8);
}

void TRTAuswDatenSatz::Write(TStream& stream) const
{
    stream.WriteBuffer(bytes_.data(), bytes_.size());
}

TRTAuswDatenSatz TRTAuswDatenSatz::Read(TStream& stream)
{
    TRTAuswDatenSatz s;
    stream.ReadBuffer(s.bytes_.data(), s.bytes_.size());
    return s;
}

int32_t RTAuswDatenVersion(TStream& blob)
{
    // Rewinds before and after the read, so the caller finds the blob at its start whatever its
    // position was.
    blob.SetPosition(0);
    const int32_t version = blob.Remaining() >= 4 ? blob.ReadInt32() : 0;
    blob.SetPosition(0);
    return version;
}

TRTAuswDaten RTAuswDatenLesen(TStream& blob, bool strikt)
{
    blob.SetPosition(0);
    TRTAuswDaten d;
    d.kopf = TRTAuswDatenKopf::Read(blob);
    // Counted after the header has been read, so only record bytes enter the division. With 2000
    // bytes left this gives 2, and the remaining 96 are no record.
    const int64_t vollstaendig = blob.Remaining() / int64_t(TRTAuswDatenSatz::Groesse);
    if (strikt && (d.kopf.nAnzahl < 0 || d.kopf.nAnzahl > vollstaendig))
        throw EReadError("Die Anzahl der Trainingsdatensätze übersteigt die Daten");
    // In the lenient case a count of 5 over 2 complete records reads 2, and a count of -1 reads
    // none. A strict read that gets here has a count already within the range.
    const int64_t n = std::clamp<int64_t>(d.kopf.nAnzahl, 0, vollstaendig);
    d.saetze.reserve(std::size_t(n));
    for (int64_t i = 0; i < n; ++i)
        d.saetze.push_back(TRTAuswDatenSatz::Read(blob));
    return d;
}
