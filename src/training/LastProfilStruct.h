#pragma once
// The flat 1,760-byte image of a load profile: little-endian values at fixed
// offsets, the five treadmill protocols, and three counted arrays that live
// beside the image. Where the image has a pointer slot, the array is held
// here and the slot's four bytes stay zero; it is written and read field by
// field, never as a host struct.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "training/LBProtokolle.h"

class TStream;

// One free load step (16 bytes).
struct TFreiLastStufe {
    int32_t StufenNr = 0;
    int32_t Anstiegszeit = 0;  // s
    int32_t Last = 0;          // W
    int32_t Dauer = 0;         // s
    bool operator==(const TFreiLastStufe&) const = default;
};

// One free blood-pressure time (8 bytes).
struct TFreiBDZeitpunkt {
    int32_t Nr = 0;
    int32_t Zeitpunkt = 0;  // min
    bool operator==(const TFreiBDZeitpunkt&) const = default;
};

// The records as the blobs and the stored image hold them.
void WriteFreiRecord(TStream& stream, const TFreiLastStufe& r);
void WriteFreiRecord(TStream& stream, const TFreiBDZeitpunkt& r);
void ReadFreiRecord(TStream& stream, TFreiLastStufe& r);
void ReadFreiRecord(TStream& stream, TFreiBDZeitpunkt& r);

// A free-list blob from its start: an int32 count and that many records. A
// count below 1 or one the blob cannot hold gives no records; bytes after
// them are not read. (T is TFreiLastStufe or TFreiBDZeitpunkt.)
template <class T>
std::vector<T> ReadFreiListe(TStream& blob);
// Replaces the blob's content with the count and the records.
template <class T>
void WriteFreiListe(TStream& blob, const std::vector<T>& records);

inline constexpr std::size_t FreiLastStufeGroesse = 16;
inline constexpr std::size_t FreiBDZeitpunktGroesse = 8;
inline constexpr std::size_t LBStufeGroesse = 24;
inline constexpr std::size_t LBProtokollGroesse = 296;

class TLastProfilStruct {
public:
    static constexpr std::size_t Groesse = 1760;

    // Offsets of the image.
    static constexpr std::size_t ofsNummer = 0;
    static constexpr std::size_t ofsAnfangslast = 4;
    static constexpr std::size_t ofsAnfangslastdauer = 8;
    static constexpr std::size_t ofsBelastungsform = 12;
    static constexpr std::size_t ofsStufenhoehe = 16;
    static constexpr std::size_t ofsStufendauer = 20;
    static constexpr std::size_t ofsRampensteigung = 24;
    static constexpr std::size_t ofsAGHFAktiv = 28;
    static constexpr std::size_t ofsAGSysAktiv = 29;
    static constexpr std::size_t ofsAGDiasAktiv = 30;
    static constexpr std::size_t ofsAGSTAktiv = 31;
    static constexpr std::size_t ofsAGHF = 32;
    static constexpr std::size_t ofsAGSys = 36;
    static constexpr std::size_t ofsAGDias = 40;
    static constexpr std::size_t ofsAGST = 44;
    static constexpr std::size_t ofsMaxLast = 48;
    static constexpr std::size_t ofsE1Dauer = 52;
    static constexpr std::size_t ofsE2Dauer = 56;
    static constexpr std::size_t ofsE1Typ = 60;
    static constexpr std::size_t ofsE2Typ = 61;
    static constexpr std::size_t ofsE1AbsWert = 64;
    static constexpr std::size_t ofsE2AbsWert = 68;
    static constexpr std::size_t ofsE1RelWert = 72;
    static constexpr std::size_t ofsE2RelWert = 76;
    static constexpr std::size_t ofsBDIntervallLast = 80;
    static constexpr std::size_t ofsBDIntervallErholung = 84;
    static constexpr std::size_t ofsBDMAuto = 88;
    static constexpr std::size_t ofsErgospirometrie = 89;
    static constexpr std::size_t ofsAGVESAktiv = 90;
    static constexpr std::size_t ofsAGVESMinute = 92;
    static constexpr std::size_t ofsAGVTACHAktiv = 96;
    static constexpr std::size_t ofsLaktatLaststufe = 97;
    static constexpr std::size_t ofsLaktatLastRampe = 98;
    static constexpr std::size_t ofsLaktatRampeMinute = 100;
    static constexpr std::size_t ofsLaktatErholung = 104;
    static constexpr std::size_t ofsLaktatErholungMinute = 108;
    static constexpr std::size_t ofsLaktatAuto = 112;
    static constexpr std::size_t ofsTyp = 116;
    static constexpr std::size_t ofsLBProtokoll = 120;
    static constexpr std::size_t ofsLBAnfangDauer = 124;
    static constexpr std::size_t ofsLBAnfangGeschwindigkeit = 128;
    static constexpr std::size_t ofsLBAnfangSteigung = 136;
    static constexpr std::size_t ofsLBStufeDauer = 144;
    static constexpr std::size_t ofsLBStufeGeschwindigkeit = 152;
    static constexpr std::size_t ofsLBStufeSteigung = 160;
    static constexpr std::size_t ofsLBMaxGeschwindigkeit = 168;
    static constexpr std::size_t ofsLBMaxSteigung = 176;
    static constexpr std::size_t ofsLBE1Dauer = 184;
    static constexpr std::size_t ofsLBE2Dauer = 188;
    static constexpr std::size_t ofsLBE1Typ = 192;
    static constexpr std::size_t ofsLBE2Typ = 193;
    static constexpr std::size_t ofsLBE1GeschwindigkeitAbsWert = 200;
    static constexpr std::size_t ofsLBE1SteigungAbsWert = 208;
    static constexpr std::size_t ofsLBE1GeschwindigkeitRelWert = 216;
    static constexpr std::size_t ofsLBE1SteigungRelWert = 220;
    static constexpr std::size_t ofsLBE2GeschwindigkeitAbsWert = 224;
    static constexpr std::size_t ofsLBE2SteigungAbsWert = 232;
    static constexpr std::size_t ofsLBE2GeschwindigkeitRelWert = 240;
    static constexpr std::size_t ofsLBE2SteigungRelWert = 244;
    static constexpr std::size_t ofsLaktatLBAutoStop = 248;
    static constexpr std::size_t ofsLBProtokolle = 256;
    static constexpr std::size_t ofsFRLastFreiAnzahl = 1736;
    static constexpr std::size_t ofsFRLastFreiZeiger = 1740;
    static constexpr std::size_t ofsBDLFreiAnzahl = 1744;
    static constexpr std::size_t ofsBDLFreiZeiger = 1748;
    static constexpr std::size_t ofsBDEFreiAnzahl = 1752;
    static constexpr std::size_t ofsBDEFreiZeiger = 1756;

    // Within one protocol record.
    static constexpr std::size_t ofsProtName = 0;
    static constexpr std::size_t ofsProtAnzahl = 28;
    static constexpr std::size_t ofsProtStufen = 32;

    // Load-form codes at ofsBelastungsform.
    static constexpr int32_t bfSonstige = 0;
    static constexpr int32_t bfStufe = 1;
    static constexpr int32_t bfRampe = 2;
    static constexpr int32_t bfFrei = 3;

    // An all-zero image without arrays.
    TLastProfilStruct() = default;

    // Zero bytes, no arrays.
    void Clear();

    const uint8_t* Data() const { return bytes_.data(); }

    int32_t GetInt32(std::size_t ofs) const;
    void SetInt32(std::size_t ofs, int32_t v);
    bool GetFlag(std::size_t ofs) const;
    void SetFlag(std::size_t ofs, bool v);
    double GetDouble(std::size_t ofs) const;
    void SetDouble(std::size_t ofs, double v);

    // Protocol p (0..4) of the image.
    void SetProtokoll(int p, const TLBProtokollStruct& s);
    TLBProtokollStruct GetProtokoll(int p) const;
    TLBStufe GetStufe(int p, int stufe) const;

    // The arrays behind the three pointer slots; no value is a NULL slot.
    // The counts stay in the image (ofs...Anzahl).
    std::optional<std::vector<TFreiLastStufe>> FRLastFrei;
    std::optional<std::vector<TFreiBDZeitpunkt>> BDLFrei;
    std::optional<std::vector<TFreiBDZeitpunkt>> BDEFrei;

    // Stored form: the image with zero pointer slots, then the free load
    // steps, the times under load and the times in recovery. Counts without
    // an array are written as 0, so a reader never takes one list's records
    // for another's.
    void WriteToStream(TStream& stream) const;
    // Reads the stored form from the stream's position. Fewer than 1,760
    // bytes leave an all-zero image and give false. A list the stream cannot
    // hold in full gets count 0 and no array, and the stream is left at its
    // end. Bytes after the counted content are not read.
    bool ReadFromStream(TStream& stream);

private:
    // The bytes of a value of the given width; EListError outside the image.
    uint8_t* Slot(std::size_t ofs, std::size_t breite);
    const uint8_t* Slot(std::size_t ofs, std::size_t breite) const;

    std::array<uint8_t, Groesse> bytes_{};
};

// Where each plain value of a profile lies in the image, in offset order.
enum class TSlotArt { Int32, Flag, Double };
enum class TSlotGruppe {
    Direkt,    // stored as it is
    Laktat,    // arrhythmia and lactate values, normalised before storing
    Laufband,  // ergometer kind and treadmill values, normalised before storing
};
struct TImageSlot {
    const char* Eigenschaft;
    std::size_t Offset;
    TSlotArt Art;
    TSlotGruppe Gruppe;
};
extern const std::array<TImageSlot, 58> LastProfilSlots;
