/*
 * Converts load profiles between a byte image with fixed offsets, a stream and typed values. Every
 * typed access goes through a bounds-checked slot and byte-wise little-endian helpers, and the
 * protocol methods build on these. Three lists live outside the image while their counts stay in
 * it, so writing and reading reconcile the two: a stored count is never larger than the number of
 * records that follow. The slot table names the plain values for other code, and compile-time
 * checks tie it and the offsets to the layout.
 */
#include "training/LastProfilStruct.h"

#include <bit>
#include <cstring>
#include <string>
#include <type_traits>

#include "platform/rtl/Stream.h"

using S = TLastProfilStruct;

// Four int32 make the 16 bytes of FreiLastStufeGroesse. The readers multiply that constant by the
// count before reading, so a new field must change it too.
void WriteFreiRecord(TStream& stream, const TFreiLastStufe& r)
{
    stream.WriteInt32(r.StufenNr);
    stream.WriteInt32(r.Anstiegszeit);
    stream.WriteInt32(r.Last);
    stream.WriteInt32(r.Dauer);
}

void WriteFreiRecord(TStream& stream, const TFreiBDZeitpunkt& r)
{
    stream.WriteInt32(r.Nr);
    stream.WriteInt32(r.Zeitpunkt);
}

// Same field order as the writer; the records carry no tags, so a swap would go unnoticed.
void ReadFreiRecord(TStream& stream, TFreiLastStufe& r)
{
    r.StufenNr = stream.ReadInt32();
    r.Anstiegszeit = stream.ReadInt32();
    r.Last = stream.ReadInt32();
    r.Dauer = stream.ReadInt32();
}

void ReadFreiRecord(TStream& stream, TFreiBDZeitpunkt& r)
{
    r.Nr = stream.ReadInt32();
    r.Zeitpunkt = stream.ReadInt32();
}

template <class T>
std::vector<T> ReadFreiListe(TStream& blob)
{
    constexpr int64_t groesse =
        int64_t(std::is_same_v<T, TFreiLastStufe> ? FreiLastStufeGroesse : FreiBDZeitpunktGroesse);
    blob.SetPosition(0);
    // A blob too short for a count is treated as an empty list instead of being read past its end.
    const int32_t n = blob.Remaining() >= 4 ? blob.ReadInt32() : 0;
    std::vector<T> records;
    // Checked before allocating, so a damaged count cannot ask for a huge vector. The product is
    // formed in 64 bits, as a large n times 16 would overflow an int32. A 36-byte blob has 32
    // bytes left after the count: 2 load steps fit, 3 would need 48 and give an empty list.
    if (n > 0 && blob.Remaining() >= int64_t(n) * groesse) {
        records.resize(std::size_t(n));
        for (T& r : records)
            ReadFreiRecord(blob, r);
    }
    blob.SetPosition(0);
    return records;
}

template <class T>
void WriteFreiListe(TStream& blob, const std::vector<T>& records)
{
    // Emptied first, so that a shorter list leaves no old records behind it.
    blob.SetSize(0);
    blob.SetPosition(0);
    blob.WriteInt32(int32_t(records.size()));
    for (const T& r : records)
        WriteFreiRecord(blob, r);
    // Left at the start, ready for the next reader.
    blob.SetPosition(0);
}

// The template bodies are visible only here, so the two record types are instantiated explicitly;
// another type would fail at link time.
template std::vector<TFreiLastStufe> ReadFreiListe(TStream&);
template std::vector<TFreiBDZeitpunkt> ReadFreiListe(TStream&);
template void WriteFreiListe(TStream&, const std::vector<TFreiLastStufe>&);
template void WriteFreiListe(TStream&, const std::vector<TFreiBDZeitpunkt>&);

namespace {

// Bytes a slot takes in the image; what is neither Int32 nor Flag is an 8-byte double.
constexpr std::size_t Breite(TSlotArt a)
{
    return a == TSlotArt::Int32 ? 4 : a == TSlotArt::Flag ? 1 : 8;
}

}  // namespace

// Must stay in ascending offset order, which the check below relies on. The load-form code and the
// ergospirometry flag have offsets but no entry, so code that walks this table has to handle them
// separately. A new entry also needs the array size raised here and in the header.
constexpr std::array<TImageSlot, 58> kSlots = {{
    {"Nummer", S::ofsNummer, TSlotArt::Int32, TSlotGruppe::Direkt},
    {"Anfangslast", S::ofsAnfangslast, TSlotArt::Int32, TSlotGruppe::Direkt},
    {"Anfangslastdauer", S::ofsAnfangslastdauer, TSlotArt::Int32, TSlotGruppe::Direkt},
    {"Stufenhoehe", S::ofsStufenhoehe, TSlotArt::Int32, TSlotGruppe::Direkt},
    {"Stufendauer", S::ofsStufendauer, TSlotArt::Int32, TSlotGruppe::Direkt},
    {"Rampensteigung", S::ofsRampensteigung, TSlotArt::Int32, TSlotGruppe::Direkt},
    {"AGHFAktiv", S::ofsAGHFAktiv, TSlotArt::Flag, TSlotGruppe::Direkt},
    {"AGSysAktiv", S::ofsAGSysAktiv, TSlotArt::Flag, TSlotGruppe::Direkt},
    {"AGDiasAktiv", S::ofsAGDiasAktiv, TSlotArt::Flag, TSlotGruppe::Direkt},
    {"AGSTAktiv", S::ofsAGSTAktiv, TSlotArt::Flag, TSlotGruppe::Direkt},
    {"AGHF", S::ofsAGHF, TSlotArt::Int32, TSlotGruppe::Direkt},
    {"AGSys", S::ofsAGSys, TSlotArt::Int32, TSlotGruppe::Direkt},
    {"AGDias", S::ofsAGDias, TSlotArt::Int32, TSlotGruppe::Direkt},
    {"AGST", S::ofsAGST, TSlotArt::Int32, TSlotGruppe::Direkt},
    {"MaxLast", S::ofsMaxLast, TSlotArt::Int32, TSlotGruppe::Direkt},
    {"E1Dauer", S::ofsE1Dauer, TSlotArt::Int32, TSlotGruppe::Direkt},
    {"E2Dauer", S::ofsE2Dauer, TSlotArt::Int32, TSlotGruppe::Direkt},
    {"E1Typ", S::ofsE1Typ, TSlotArt::Flag, TSlotGruppe::Direkt},
    {"E2Typ", S::ofsE2Typ, TSlotArt::Flag, TSlotGruppe::Direkt},
    {"E1AbsWert", S::ofsE1AbsWert, TSlotArt::Int32, TSlotGruppe::Direkt},
    {"E2AbsWert", S::ofsE2AbsWert, TSlotArt::Int32, TSlotGruppe::Direkt},
    {"E1RelWert", S::ofsE1RelWert, TSlotArt::Int32, TSlotGruppe::Direkt},
    {"E2RelWert", S::ofsE2RelWert, TSlotArt::Int32, TSlotGruppe::Direkt},
    {"BDIntervallLast", S::ofsBDIntervallLast, TSlotArt::Int32, TSlotGruppe::Direkt},
    {"BDIntervallErholung", S::ofsBDIntervallErholung, TSlotArt::Int32, TSlotGruppe::Direkt},
    {"BDMAuto", S::ofsBDMAuto, TSlotArt::Flag, TSlotGruppe::Direkt},
    {"AGVESAktiv", S::ofsAGVESAktiv, TSlotArt::Flag, TSlotGruppe::Laktat},
    {"AGVESMinute", S::ofsAGVESMinute, TSlotArt::Int32, TSlotGruppe::Laktat},
    {"AGVTACHAktiv", S::ofsAGVTACHAktiv, TSlotArt::Flag, TSlotGruppe::Laktat},
    {"LaktatLaststufe", S::ofsLaktatLaststufe, TSlotArt::Flag, TSlotGruppe::Laktat},
    {"LaktatLastRampe", S::ofsLaktatLastRampe, TSlotArt::Flag, TSlotGruppe::Laktat},
    {"LaktatRampeMinute", S::ofsLaktatRampeMinute, TSlotArt::Int32, TSlotGruppe::Laktat},
    {"LaktatErholung", S::ofsLaktatErholung, TSlotArt::Flag, TSlotGruppe::Laktat},
    {"LaktatErholungMinute", S::ofsLaktatErholungMinute, TSlotArt::Int32, TSlotGruppe::Laktat},
    {"LaktatAuto", S::ofsLaktatAuto, TSlotArt::Flag, TSlotGruppe::Laktat},
    {"Typ", S::ofsTyp, TSlotArt::Int32, TSlotGruppe::Laufband},
    {"LBProtokoll", S::ofsLBProtokoll, TSlotArt::Int32, TSlotGruppe::Laufband},
    {"LBAnfangDauer", S::ofsLBAnfangDauer, TSlotArt::Int32, TSlotGruppe::Laufband},
    {"LBAnfangGeschwindigkeit", S::ofsLBAnfangGeschwindigkeit, TSlotArt::Double,
     TSlotGruppe::Laufband},
    {"LBAnfangSteigung", S::ofsLBAnfangSteigung, TSlotArt::Double, TSlotGruppe::Laufband},
    {"LBStufeDauer", S::ofsLBStufeDauer, TSlotArt::Int32, TSlotGruppe::Laufband},
    {"LBStufeGeschwindigkeit", S::ofsLBStufeGeschwindigkeit, TSlotArt::Double,
     TSlotGruppe::Laufband},
    {"LBStufeSteigung", S::ofsLBStufeSteigung, TSlotArt::Double, TSlotGruppe::Laufband},
    {"LBMaxGeschwindigkeit", S::ofsLBMaxGeschwindigkeit, TSlotArt::Double, TSlotGruppe::Laufband},
    {"LBMaxSteigung", S::ofsLBMaxSteigung, TSlotArt::Double, TSlotGruppe::Laufband},
    {"LBE1Dauer", S::ofsLBE1Dauer, TSlotArt::Int32, TSlotGruppe::Laufband},
    {"LBE2Dauer", S::ofsLBE2Dauer, TSlotArt::Int32, TSlotGruppe::Laufband},
    {"LBE1Typ", S::ofsLBE1Typ, TSlotArt::Flag, TSlotGruppe::Laufband},
    {"LBE2Typ", S::ofsLBE2Typ, TSlotArt::Flag, TSlotGruppe::Laufband},
    {"LBE1GeschwindigkeitAbsWert", S::ofsLBE1GeschwindigkeitAbsWert, TSlotArt::Double,
     TSlotGruppe::Laufband},
    {"LBE1SteigungAbsWert", S::ofsLBE1SteigungAbsWert, TSlotArt::Double, TSlotGruppe::Laufband},
    {"LBE1GeschwindigkeitRelWert", S::ofsLBE1GeschwindigkeitRelWert, TSlotArt::Int32,
     TSlotGruppe::Laufband},
    {"LBE1SteigungRelWert", S::ofsLBE1SteigungRelWert, TSlotArt::Int32, TSlotGruppe::Laufband},
    {"LBE2GeschwindigkeitAbsWert", S::ofsLBE2GeschwindigkeitAbsWert, TSlotArt::Double,
     TSlotGruppe::Laufband},
    {"LBE2SteigungAbsWert", S::ofsLBE2SteigungAbsWert, TSlotArt::Double, TSlotGruppe::Laufband},
    {"LBE2GeschwindigkeitRelWert", S::ofsLBE2GeschwindigkeitRelWert, TSlotArt::Int32,
     TSlotGruppe::Laufband},
    {"LBE2SteigungRelWert", S::ofsLBE2SteigungRelWert, TSlotArt::Int32, TSlotGruppe::Laufband},
    {"LaktatLBAutoStop", S::ofsLaktatLBAutoStop, TSlotArt::Flag, TSlotGruppe::Laufband},
}};

// The header can only declare this array; the constexpr source above is what the compile-time
// check can read.
const std::array<TImageSlot, 58> LastProfilSlots = kSlots;

namespace {

// Every slot lies after the one before it and before the protocols; the
// load-form code and the ergospirometry flag fill the two gaps left for them.
constexpr bool SlotsOhneUeberlappung()
{
    // First byte after the slot last looked at.
    std::size_t ende = 0;
    for (const TImageSlot& s : kSlots) {
        // Rejects overlap, wrong order and a value not aligned to its own width, such as a double
        // at 196.
        if (s.Offset < ende || s.Offset % Breite(s.Art) != 0)
            return false;
        const bool code = ende <= S::ofsBelastungsform && S::ofsBelastungsform + 4 <= s.Offset;
        const bool spiro = ende <= S::ofsErgospirometrie && S::ofsErgospirometrie < s.Offset;
        // Up to seven unused bytes pass as padding: LBE2Typ ends at 194 and the next double starts
        // at 200. A wider gap passes only if it holds one of the two values without an entry.
        if (s.Offset > ende + 7 && !code && !spiro)
            return false;
        ende = s.Offset + Breite(s.Art);
    }
    return ende <= S::ofsLBProtokolle;
}

static_assert(SlotsOhneUeberlappung());
// 256 + 5 * 296 = 1736: the protocols end exactly where the first list count begins.
static_assert(S::ofsLBProtokolle + LBProtokollAnzahl * LBProtokollGroesse ==
              S::ofsFRLastFreiAnzahl);
// 28 name bytes, a 4-byte count and 11 stages of 24 bytes: 32 + 264 = 296.
static_assert(S::ofsProtStufen + 11 * LBStufeGroesse == LBProtokollGroesse);
// From here to the end of the image, counts and pointer slots alternate without gaps, four bytes
// each.
static_assert(S::ofsFRLastFreiZeiger == S::ofsFRLastFreiAnzahl + 4);
static_assert(S::ofsBDLFreiAnzahl == S::ofsFRLastFreiZeiger + 4);
static_assert(S::ofsBDLFreiZeiger == S::ofsBDLFreiAnzahl + 4);
static_assert(S::ofsBDEFreiAnzahl == S::ofsBDLFreiZeiger + 4);
static_assert(S::ofsBDEFreiZeiger == S::ofsBDEFreiAnzahl + 4);
static_assert(S::ofsBDEFreiZeiger + 4 == S::Groesse);

// Little-endian, whatever the host's byte order.
template <class U>
void PutLE(uint8_t* p, U v)
{
    // Lowest byte first: 0x01020304 is stored as 04 03 02 01.
    for (std::size_t i = 0; i < sizeof(U); ++i)
        p[i] = uint8_t(v >> (8 * i));
}

template <class U>
U GetLE(const uint8_t* p)
{
    U v = 0;
    // The byte is widened to U before shifting; as a plain int it could not be shifted by the 32
    // bits and more that a 64-bit value needs.
    for (std::size_t i = 0; i < sizeof(U); ++i)
        v |= U(p[i]) << (8 * i);
    return v;
}

// Start of protocol p, counted from 0; p = 4 gives 256 + 4 * 296 = 1440. Other indexes throw
// before any byte is touched.
std::size_t ProtokollOffset(int p)
{
    if (p < 0 || p >= LBProtokollAnzahl)
        throw EListError("Laufbandprotokoll " + std::to_string(p) + " gibt es nicht");
    return S::ofsLBProtokolle + std::size_t(p) * LBProtokollGroesse;
}

// Only p is checked. stufe must be 0 to 10, since 11 would already address the next protocol. For
// p = 1, stufe = 2: 552 + 32 + 48 = 632.
std::size_t StufeOffset(int p, int stufe)
{
    return ProtokollOffset(p) + S::ofsProtStufen + std::size_t(stufe) * LBStufeGroesse;
}

// Number of records that may really be written: the smaller of the image's count and the array's
// length, 0 without an array. A count of 5 with 3 records gives 3; a count of 2 with 3 records
// gives 2, and the third is not stored.
template <class T>
int32_t GeschriebeneAnzahl(const S& img, std::size_t ofsAnzahl,
                           const std::optional<std::vector<T>>& a)
{
    const int32_t n = img.GetInt32(ofsAnzahl);
    if (!a || n <= 0)
        return 0;
    return int32_t(std::min<std::size_t>(std::size_t(n), a->size()));
}

// n must come from GeschriebeneAnzahl: it is 0 when there is no array, so the optional is never
// dereferenced empty.
template <class T>
void WriteList(TStream& stream, const std::optional<std::vector<T>>& a, int32_t n)
{
    for (int32_t i = 0; i < n; ++i)
        WriteFreiRecord(stream, (*a)[std::size_t(i)]);
}

// Reads the list of a count slot; a list the stream cannot hold in full is
// dropped and the stream left at its end.
template <class T>
void ReadList(TStream& stream, S& img, std::size_t ofsAnzahl, std::size_t groesse,
              std::optional<std::vector<T>>& a)
{
    a.reset();
    const int32_t n = img.GetInt32(ofsAnzahl);
    if (n <= 0)
        return;
    if (stream.Remaining() < int64_t(n) * int64_t(groesse)) {
        // The count is zeroed to agree with the missing array. With the stream at its end, a later
        // list with a positive count fails the same test and is dropped too, instead of being read
        // from the middle of this one's records.
        img.SetInt32(ofsAnzahl, 0);
        stream.Seek(0, soEnd);
        return;
    }
    // Constructs a vector of n default records, which the loop then fills in place.
    a.emplace(std::size_t(n));
    for (T& r : *a)
        ReadFreiRecord(stream, r);
}

}  // namespace

void TLastProfilStruct::Clear()
{
    bytes_.fill(0);
    FRLastFrei.reset();
    BDLFrei.reset();
    BDEFrei.reset();
}

uint8_t* TLastProfilStruct::Slot(std::size_t ofs, std::size_t breite)
{
    // The width is compared with what is left after ofs, so that a huge ofs cannot wrap a sum
    // around. Four bytes at 1756 still fit; at 1757 they throw.
    if (ofs > Groesse || breite > Groesse - ofs)
        throw EListError("Offset " + std::to_string(ofs) +
                         " liegt außerhalb des Lastprofil-Abbilds");
    return bytes_.data() + ofs;
}

const uint8_t* TLastProfilStruct::Slot(std::size_t ofs, std::size_t breite) const
{
    // Casting const away is harmless here: the other overload only checks the range and computes
    // an address.
    return const_cast<TLastProfilStruct*>(this)->Slot(ofs, breite);
}

int32_t TLastProfilStruct::GetInt32(std::size_t ofs) const
{
    return int32_t(GetLE<uint32_t>(Slot(ofs, 4)));
}

void TLastProfilStruct::SetInt32(std::size_t ofs, int32_t v)
{
    PutLE<uint32_t>(Slot(ofs, 4), uint32_t(v));
}

bool TLastProfilStruct::GetFlag(std::size_t ofs) const
{
    // Any nonzero byte in a stored image reads as true, while SetFlag writes exactly 0 or 1.
    return *Slot(ofs, 1) != 0;
}

void TLastProfilStruct::SetFlag(std::size_t ofs, bool v)
{
    *Slot(ofs, 1) = v ? 1 : 0;
}

double TLastProfilStruct::GetDouble(std::size_t ofs) const
{
    // Reinterprets the 64 bits without converting the number, so a stored double comes back bit
    // for bit.
    return std::bit_cast<double>(GetLE<uint64_t>(Slot(ofs, 8)));
}

void TLastProfilStruct::SetDouble(std::size_t ofs, double v)
{
    PutLE<uint64_t>(Slot(ofs, 8), std::bit_cast<uint64_t>(v));
}

void TLastProfilStruct::SetProtokoll(int p, const TLBProtokollStruct& s)
{
    // Validates p first, which also covers the direct copy into bytes_ that bypasses Slot.
    const std::size_t base = ProtokollOffset(p);
    std::memcpy(&bytes_[base + ofsProtName], s.Name, TLBProtokollStruct::NameLaenge);
    SetInt32(base + ofsProtAnzahl, s.Anzahl);
    // All 11 stages are stored whatever Anzahl says, because the recovery stages sit at 9 and 10.
    for (int i = 0; i < 11; ++i) {
        const std::size_t o = StufeOffset(p, i);
        SetDouble(o, s.Stufen[i].Geschwindigkeit);
        SetDouble(o + 8, s.Stufen[i].Steigung);
        SetDouble(o + 16, s.Stufen[i].Dauer);
    }
}

TLBStufe TLastProfilStruct::GetStufe(int p, int stufe) const
{
    const std::size_t o = StufeOffset(p, stufe);
    return {GetDouble(o), GetDouble(o + 8), GetDouble(o + 16)};
}

TLBProtokollStruct TLastProfilStruct::GetProtokoll(int p) const
{
    // Mirror of SetProtokoll, with the same p check and the same 11 stages.
    const std::size_t base = ProtokollOffset(p);
    TLBProtokollStruct s;
    std::memcpy(s.Name, &bytes_[base + ofsProtName], TLBProtokollStruct::NameLaenge);
    s.Anzahl = GetInt32(base + ofsProtAnzahl);
    for (int i = 0; i < 11; ++i)
        s.Stufen[i] = GetStufe(p, i);
    return s;
}

void TLastProfilStruct::WriteToStream(TStream& stream) const
{
    // The counts are adjusted in a copy, so writing leaves this object unchanged. Only the bytes
    // are copied; the lists are written from the original.
    TLastProfilStruct kopf;
    kopf.bytes_ = bytes_;
    const int32_t s = GeschriebeneAnzahl(*this, ofsFRLastFreiAnzahl, FRLastFrei);
    const int32_t l = GeschriebeneAnzahl(*this, ofsBDLFreiAnzahl, BDLFrei);
    const int32_t r = GeschriebeneAnzahl(*this, ofsBDEFreiAnzahl, BDEFrei);
    kopf.SetInt32(ofsFRLastFreiAnzahl, s);
    kopf.SetInt32(ofsBDLFreiAnzahl, l);
    kopf.SetInt32(ofsBDEFreiAnzahl, r);
    // Zeroed so that nothing placed in these slots reaches the stream.
    for (std::size_t z : {ofsFRLastFreiZeiger, ofsBDLFreiZeiger, ofsBDEFreiZeiger})
        kopf.SetInt32(z, 0);
    stream.WriteBuffer(kopf.bytes_.data(), Groesse);
    // The lists follow in the order ReadFromStream expects. Nothing but the counts in the image
    // separates them, so both methods must change together.
    WriteList(stream, FRLastFrei, s);
    WriteList(stream, BDLFrei, l);
    WriteList(stream, BDEFrei, r);
}

bool TLastProfilStruct::ReadFromStream(TStream& stream)
{
    Clear();
    // Read into a buffer of its own, so that a short read leaves the cleared image and not a
    // half-filled one.
    std::array<uint8_t, Groesse> gelesen{};
    if (stream.Read(gelesen.data(), Groesse) < Groesse)
        return false;
    bytes_ = gelesen;
    // Values stored in the pointer slots mean nothing here; the arrays are rebuilt from the
    // counts.
    for (std::size_t z : {ofsFRLastFreiZeiger, ofsBDLFreiZeiger, ofsBDEFreiZeiger})
        SetInt32(z, 0);
    ReadList(stream, *this, ofsFRLastFreiAnzahl, FreiLastStufeGroesse, FRLastFrei);
    ReadList(stream, *this, ofsBDLFreiAnzahl, FreiBDZeitpunktGroesse, BDLFrei);
    ReadList(stream, *this, ofsBDEFreiAnzahl, FreiBDZeitpunktGroesse, BDEFrei);
    // True says that the image was complete; a list may still have been dropped, which shows as
    // count 0.
    return true;
}
