#pragma once
// The free load profile of a prescription (blob "FreiesProfil"): an int32
// count, that many steps of five int32 (or four in the older form, whose
// steps are normal load steps), then the marker F0 0F and an int16 with the
// duration of free training with ECG.

#include <cstdint>
#include <optional>
#include <vector>

class TStream;

struct TFreiesProfilStufe {
    int32_t StufenNr = 0;
    int32_t Anstiegszeit = 0;  // s
    int32_t Last = 0;          // W
    int32_t Dauer = 0;         // s
    int32_t StufenArt = 1;     // 0 rest before training, 1 load step, 2 recovery
    bool operator==(const TFreiesProfilStufe&) const = default;
};

struct TFreiesProfil {
    std::vector<TFreiesProfilStufe> Stufen;
    std::optional<int16_t> EKGDauer;  // min; none without the trailer
};

inline constexpr uint16_t FreiesProfilMarke = 0x0FF0;

// Whether a blob of that size with n steps holds the older four-field steps.
bool FreiesProfilAlteForm(int64_t size, int32_t n);

// Reads the blob from its start. A count the blob cannot hold gives no
// steps, and the trailer is then looked for at the blob's end (so there is
// none); a negative count counts as 0.
TFreiesProfil ReadFreiesProfil(TStream& blob);
// Replaces the blob's content with the steps (renumbered by the caller)
// and the trailer; the stream is left at position 0.
void WriteFreiesProfil(TStream& blob, const std::vector<TFreiesProfilStufe>& stufen,
                       int16_t ekgDauer);
// Makes sure the blob ends with its trailer: one that has none gets the
// marker and `vorgabe` appended, an empty one (or one shorter than a count)
// first an empty step list. Returns the duration of the trailer.
int16_t FreiesProfilTrailerSichern(TStream& blob, int16_t vorgabe);
