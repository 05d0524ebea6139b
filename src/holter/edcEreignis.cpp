/*
 * Holds the values of a single Holter event, stores them as a binary record and supplies the
 * orders in which event lists are sorted. Write and Read are mirror images and pass the
 * description through WriteEreignisText and ReadEreignisText, which convert between UTF-8 in
 * memory and CP1252 in the stream. An event without its own description shows the name of its kind
 * from the string table. The comparison functions share one helper that places null entries, so
 * each adds just its own keys.
 */
#include "holter/edcEreignis.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "holter/EreignisText.h"
#include "holter/HolterStream.h"
#include "platform/rtl/Resources.h"
#include "platform/rtl/Stream.h"
#include "platform/rtl/Strings.h"

namespace {

// The id is 15200 plus the event kind, so kind 23 finds 15223. EreignisArtName relies on this sum,
// so a new kind needs its text at the matching id.
const StringTable kEreignisArtTexte{
    {15200, "Alle Ereignisse"},
    {15201, "Min. RR"},
    {15202, "Max. RR"},
    {15203, "Min. HF"},
    {15204, "Max. HF"},
    {15205, "Tachykardie"},
    {15206, "Bradykardie"},
    {15207, "Pause"},
    {15208, "Pause"},
    {15209, "Pause"},
    {15210, "SVES"},
    {15211, "SVES Paar"},
    {15212, "SVES Salve"},
    {15213, "SVES Tach. (schnellste)"},
    {15214, "SVES Tach. (längste)"},
    {15215, "VES"},
    {15216, "VES Paar"},
    {15217, "VES Salve"},
    {15218, "VES Tach. (schnellste)"},
    {15219, "VES Tach. (längste)"},
    {15220, "Bigeminus"},
    {15221, "Trigeminus"},
    {15222, "Quadrigeminus"},
    {15223, "Verdacht auf Vorhofflimmern/-flattern"},
    {15224, "Vorhofflimmern / -flattern"},
    {15296, "Patienten-Ereignis"},
    {15297, "Schrittmacher"},
    {15298, "Manuell"},
    {15299, "Streifen"},
};

constexpr int kMaxText = 256;  // stored length including the zero byte

// Yields -1, 0 or 1 by comparing instead of subtracting, so distant values cannot overflow.
int Cmp(int64_t a, int64_t b)
{
    return (a > b) - (a < b);
}

// Widens before taking the absolute value: -2147483648 has no positive counterpart in 32 bits.
int64_t Abs(int32_t v)
{
    return std::llabs(int64_t(v));
}

// Compares two events with f, a null entry before (nullsFirst) or after
// every event.
template <class F>
int Vergleiche(const TEKGEreignis* a, const TEKGEreignis* b, bool nullsFirst, F f)
{
    // With only a null, r is -1, which puts a first; nulls last turns the sign round. Two nulls
    // give 0 either way, so f never sees a null.
    if (!a || !b) {
        int r = (a != nullptr) - (b != nullptr);
        return nullsFirst ? r : -r;
    }
    return f(*a, *b);
}

}  // namespace

// bDrucken is not a parameter and starts false, as does the ownership mark.
TEKGEreignis::TEKGEreignis(_TEKGEreignisArt eArt_, std::string asBeschreibung_, int nBeginn_,
                           int nEnde_, int nAnzahl_, int nHF_, int nDauer_, bool bAuto_,
                           bool bStreifen_, uint8_t nReserve_)
    : asBeschreibung(std::move(asBeschreibung_)),
      nBeginn(nBeginn_),
      nEnde(nEnde_),
      nAnzahl(nAnzahl_),
      nHF(nHF_),
      nDauer(nDauer_),
      bAuto(bAuto_),
      bStreifen(bStreifen_),
      nReserve(nReserve_),
      eArt(eArt_)
{
}

// The ownership mark is left at its default false, because Assign does not copy it; a copied mark
// would keep a referring list from destroying the copy.
TEKGEreignis::TEKGEreignis(const TEKGEreignis& other) : TObject()
{
    Assign(&other);
}

void TEKGEreignis::Assign(const TEKGEreignis* other)
{
    if (!other)
        return;
    asBeschreibung = other->asBeschreibung;
    nBeginn = other->nBeginn;
    nEnde = other->nEnde;
    nAnzahl = other->nAnzahl;
    nHF = other->nHF;
    nDauer = other->nDauer;
    bAuto = other->bAuto;
    bStreifen = other->bStreifen;
    nReserve = other->nReserve;
    bDrucken = other->bDrucken;
    eArt = other->eArt;
}

std::string TEKGEreignis::GetasBeschreibung() const
{
    return asBeschreibung.empty() ? EreignisArtName(eArt) : asBeschreibung;
}

// The order of the fields is the storage format and must match Read. The fixed parts take 32 bytes
// and the text at least one more, which is the minimum size edcEreignisList.cpp counts on.
bool TEKGEreignis::Write(TStream* stream)
{
    return StreamTry(stream, [this](TStream& s) {
        s.WriteInt32(eArt);
        s.WriteByte(bAuto);
        s.WriteByte(bStreifen);
        s.WriteByte(nReserve);
        s.WriteByte(bDrucken);
        WriteEreignisText(s, asBeschreibung);
        s.WriteInt32(nAnzahl);
        s.WriteInt32(nHF);
        s.WriteInt32(nBeginn);
        s.WriteInt32(nEnde);
        s.WriteInt32(nDauer);
        return true;
    });
}

bool TEKGEreignis::Read(TStream* stream)
{
    return StreamTry(stream, [this](TStream& s) {
        // Only the low 16 bits of the stored kind count, taken as signed: 0x0000FFFF becomes -1,
        // the value of an event without a kind.
        eArt = _TEKGEreignisArt(int16_t(s.ReadInt32()));
        bAuto = s.ReadByte() != 0;
        bStreifen = s.ReadByte() != 0;
        nReserve = s.ReadByte();
        bDrucken = s.ReadByte() != 0;
        // Fields are set as they are read, so a stream error from here on leaves the event with
        // the new flags and its former numbers.
        asBeschreibung = ReadEreignisText(s);
        nAnzahl = s.ReadInt32();
        nHF = s.ReadInt32();
        nBeginn = s.ReadInt32();
        nEnde = s.ReadInt32();
        nDauer = s.ReadInt32();
        return true;
    });
}

int TEKGEreignis::GetHESEreignisCode(int eArt)
{
    return eArt == eaVerdachtVorhofflimmern ? 50 : eArt == eaVorhofflimmern ? 51 : -1;
}

std::string EreignisArtName(int eArt)
{
    // Kinds below 0, such as the default -1, and kinds above eaStreifen have no name and give an
    // empty string.
    return eArt >= 0 && eArt <= eaStreifen ? LoadStr(kEreignisArtTextBasis + eArt) : std::string();
}

void WriteEreignisText(TStream& stream, const std::string& utf8)
{
    // Converting before cutting makes the limit count CP1252 bytes, one per character, so the cut
    // cannot split a UTF-8 sequence.
    std::string bytes = Cp1252FromUtf8Exact(utf8);
    bytes.resize(std::min<std::size_t>(bytes.size(), kMaxText - 1));
    // The stored length includes the zero byte: "VES" is written as 4 followed by four bytes, and
    // an empty text as 1 and a single zero.
    stream.WriteInt32(int32_t(bytes.size() + 1));
    bytes.push_back('\0');
    stream.WriteBuffer(bytes.data(), bytes.size());
}

void CheckEreignisText(const std::string& utf8)
{
    // The result is dropped; the call is made for the exception it raises on a character that
    // CP1252 lacks.
    Cp1252FromUtf8Exact(utf8);
}

std::string ReadEreignisText(TStream& stream)
{
    // The length is forced into 1 to 256 before it sets the size of the read: 0 or a negative
    // value reads one byte, 1000 reads 256.
    int32_t n = std::clamp<int32_t>(stream.ReadInt32(), 1, kMaxText);
    std::string bytes = stream.ReadBytes(n);
    // The text ends at the first zero byte. Without one, find returns npos and the minimum keeps
    // all bytes.
    bytes.resize(std::min(bytes.find('\0'), bytes.size()));
    return Utf8FromCp1252(bytes);
}

int EreignisVergleichBeginn(const TEKGEreignis* a, const TEKGEreignis* b)
{
    return Vergleiche(a, b, false, [](const TEKGEreignis& x, const TEKGEreignis& y) {
        // The sign counts here, so events known only by time (negative nBeginn) come before those
        // that belong to beats: -500 sorts before 20.
        int r = Cmp(x.nBeginn, y.nBeginn);
        return r ? r : Cmp(x.eArt, y.eArt);
    });
}

int EreignisVergleichBeginnAbs(const TEKGEreignis* a, const TEKGEreignis* b)
{
    return Vergleiche(a, b, false, [](const TEKGEreignis& x, const TEKGEreignis& y) {
        // Without the sign, -500 counts as 500 and sorts after 20.
        int r = Cmp(Abs(x.nBeginn), Abs(y.nBeginn));
        return r ? r : Cmp(x.eArt, y.eArt);
    });
}

int EreignisVergleichManAuto(const TEKGEreignis* a, const TEKGEreignis* b)
{
    return Vergleiche(a, b, false, [](const TEKGEreignis& x, const TEKGEreignis& y) {
        // false compares as 0 and true as 1, which puts manual events first.
        int r = Cmp(x.bAuto, y.bAuto);
        return r ? r : EreignisVergleichBeginnAbs(&x, &y);
    });
}

int EreignisVergleichHFAb(const TEKGEreignis* a, const TEKGEreignis* b)
{
    return Vergleiche(
        a, b, true, [](const TEKGEreignis& x, const TEKGEreignis& y) { return Cmp(y.nHF, x.nHF); });
}

int EreignisVergleichHFAuf(const TEKGEreignis* a, const TEKGEreignis* b)
{
    return Vergleiche(a, b, false, [](const TEKGEreignis& x, const TEKGEreignis& y) {
        // An event without a rate holds -1 and therefore sorts before those with a real one.
        int r = Cmp(x.nHF, y.nHF);
        return r ? r : Cmp(Abs(x.nBeginn), Abs(y.nBeginn));
    });
}

int EreignisVergleichHFAbBeginn(const TEKGEreignis* a, const TEKGEreignis* b)
{
    return Vergleiche(a, b, true, [](const TEKGEreignis& x, const TEKGEreignis& y) {
        int r = Cmp(y.nHF, x.nHF);
        return r ? r : Cmp(Abs(x.nBeginn), Abs(y.nBeginn));
    });
}

int EreignisVergleichDauerAuf(const TEKGEreignis* a, const TEKGEreignis* b)
{
    return Vergleiche(a, b, true, [](const TEKGEreignis& x, const TEKGEreignis& y) {
        return Cmp(x.nDauer, y.nDauer);
    });
}

int EreignisVergleichDauerAb(const TEKGEreignis* a, const TEKGEreignis* b)
{
    return Vergleiche(a, b, false, [](const TEKGEreignis& x, const TEKGEreignis& y) {
        // Longest first, so an event without a duration (-1) ends up behind those that have one.
        return Cmp(y.nDauer, x.nDauer);
    });
}
