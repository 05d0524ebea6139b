#pragma once
// The data blob of a training evaluation: a 68-byte header, then one
// 952-byte record per training, back to back. Little-endian values at fixed
// offsets, CP1252 texts ending with a 0 byte inside their field; bytes no
// field names stay 0. Written and read field by field.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class TStream;

struct TRTAuswDatenKopf {
    static constexpr std::size_t Groesse = 68;
    static constexpr std::size_t ofsVersion = 0;
    static constexpr std::size_t ofsVersion2 = 4;
    static constexpr std::size_t ofsAnzahl = 8;
    static constexpr std::size_t ofsText = 12;
    static constexpr std::size_t lenText = 52;
    static constexpr std::size_t ofsBorgMaske = 64;
    static constexpr int32_t Version = 5;

    int32_t nVersion = Version;
    int32_t nVersion2 = Version;
    int32_t nAnzahl = 0;
    std::string asText = "RTA002.WMF,L";
    int32_t nBorgMaske = 0;  // bit 0 classic, bit 1 modified, bit 2 third scale

    void Write(TStream& stream) const;
    // From the stream's position; raises when fewer than 68 bytes remain.
    static TRTAuswDatenKopf Read(TStream& stream);
};
static_assert(TRTAuswDatenKopf::ofsBorgMaske + 4 == TRTAuswDatenKopf::Groesse);
static_assert(TRTAuswDatenKopf::ofsText + TRTAuswDatenKopf::lenText ==
              TRTAuswDatenKopf::ofsBorgMaske);

// The kinds of the record's fields.
enum class TRTAFeldArt : uint8_t { Int32, Float, Double, Byte, Text };

// One training record as its 952 bytes.
class TRTAuswDatenSatz {
public:
    static constexpr std::size_t Groesse = 952;
    // The fields the evaluation's own code reads or computes.
    static constexpr std::size_t ofsBeginn = 0;
    static constexpr std::size_t ofsEnde = 8;
    static constexpr std::size_t ofsDauer = 16;
    static constexpr std::size_t ofsPhasenDauer = 24;
    static constexpr std::size_t ofsEnergie = 32;
    static constexpr std::size_t ofsBorgModifiziert = 36;
    static constexpr std::size_t ofsBorgWert = 40;
    static constexpr std::size_t ofsTrainingsart = 44;
    static constexpr std::size_t lenTrainingsart = 50;
    static constexpr std::size_t ofsMaxLast = 100;
    static constexpr std::size_t ofsEnergieRate = 108;
    static constexpr std::size_t ofsBelastungsPuls = 116;
    static constexpr std::size_t ofsBorgSkala = 124;
    static constexpr std::size_t ofsLastDurchschnitt = 128;
    static constexpr std::size_t ofsFrei1 = 144;
    static constexpr std::size_t ofsFrei2 = 148;
    static constexpr std::size_t ofsAktiv = 172;
    static constexpr std::size_t ofsRampe = 192;

    TRTAuswDatenSatz() { bytes_.fill(0); }

    int32_t GetInt32(std::size_t ofs) const;
    void SetInt32(std::size_t ofs, int32_t v);
    float GetFloat(std::size_t ofs) const;
    void SetFloat(std::size_t ofs, float v);
    double GetDouble(std::size_t ofs) const;
    void SetDouble(std::size_t ofs, double v);
    uint8_t GetByte(std::size_t ofs) const;
    void SetByte(std::size_t ofs, uint8_t v);
    // UTF-8 in, CP1252 in the field, cut to its length less one. A
    // character CP1252 cannot hold raises EConvertError naming it, with the
    // field unchanged.
    std::string GetText(std::size_t ofs, std::size_t len) const;
    void SetText(std::size_t ofs, std::size_t len, const std::string& utf8);

    const std::array<uint8_t, Groesse>& Bytes() const { return bytes_; }
    void Write(TStream& stream) const;
    // From the stream's position; raises when fewer than 952 bytes remain.
    static TRTAuswDatenSatz Read(TStream& stream);

private:
    uint8_t* Slot(std::size_t ofs, std::size_t width);
    const uint8_t* Slot(std::size_t ofs, std::size_t width) const;

    std::array<uint8_t, Groesse> bytes_;
};

// A blob read whole: its header and the records its count names.
struct TRTAuswDaten {
    TRTAuswDatenKopf kopf;
    std::vector<TRTAuswDatenSatz> saetze;
};
// The version at the blob's start, 0 for a blob shorter than 4 bytes.
int32_t RTAuswDatenVersion(TStream& blob);
// Reads the header and the records from the start. A count that runs past
// the blob's end (or is negative) raises when strict; otherwise the complete
// records are read.
TRTAuswDaten RTAuswDatenLesen(TStream& blob, bool strikt);
