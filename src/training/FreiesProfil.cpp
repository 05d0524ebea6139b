/*
 * Reads and writes a load profile as a binary blob: a 32-bit count, the steps, then a marker and a
 * 16-bit duration. Steps take 20 bytes, or 16 in the older form, which is recognised from the
 * blob's size alone; writing uses the 20-byte form. FreiesProfilTrailerSichern makes sure a blob
 * ends in the trailer without touching its steps.
 */
#include "training/FreiesProfil.h"

#include "platform/rtl/Stream.h"

namespace {

constexpr int64_t kStufeNeu = 20;
constexpr int64_t kStufeAlt = 16;
constexpr int64_t kTrailer = 4;

// The duration after the marker at the stream's position, if both are there.
std::optional<int16_t> TrailerLesen(TStream& s)
{
    if (s.Remaining() < kTrailer || s.ReadUInt16() != FreiesProfilMarke)
        return std::nullopt;
    return s.ReadInt16();
}

}  // namespace

bool FreiesProfilAlteForm(int64_t size, int32_t n)
{
    // The 8 bytes are count and trailer. Three old steps make 56 bytes, and 48 / 3 is 16; three
    // new ones make 68, and 60 / 3 is 20.
    return n >= 1 && size >= 8 && (uint64_t(size) - 8) / uint64_t(n) == uint64_t(kStufeAlt);
}

TFreiesProfil ReadFreiesProfil(TStream& s)
{
    TFreiesProfil profil;
    s.SetPosition(0);
    if (s.Remaining() < 4)
        return profil;
    const int32_t n = s.ReadInt32();
    const bool alt = FreiesProfilAlteForm(s.Size(), n);
    const int64_t groesse = alt ? kStufeAlt : kStufeNeu;
    // Checked before the resize, so a count larger than the data allocates nothing. Going to the
    // end makes the trailer read fail as well, and the profile stays empty.
    if (n > 0 && s.Remaining() < int64_t(n) * groesse) {
        s.Seek(0, soEnd);
    } else if (n > 0) {
        profil.Stufen.resize(std::size_t(n));
        for (TFreiesProfilStufe& st : profil.Stufen) {
            st.StufenNr = s.ReadInt32();
            st.Anstiegszeit = s.ReadInt32();
            st.Last = s.ReadInt32();
            st.Dauer = s.ReadInt32();
            st.StufenArt = alt ? 1 : s.ReadInt32();
        }
    }
    profil.EKGDauer = TrailerLesen(s);
    return profil;
}

void WriteFreiesProfil(TStream& s, const std::vector<TFreiesProfilStufe>& stufen, int16_t ekgDauer)
{
    s.SetSize(0);
    s.SetPosition(0);
    s.WriteInt32(int32_t(stufen.size()));
    for (const TFreiesProfilStufe& st : stufen) {
        s.WriteInt32(st.StufenNr);
        s.WriteInt32(st.Anstiegszeit);
        s.WriteInt32(st.Last);
        s.WriteInt32(st.Dauer);
        s.WriteInt32(st.StufenArt);
    }
    s.WriteUInt16(FreiesProfilMarke);
    s.WriteInt16(ekgDauer);
    s.SetPosition(0);
}

int16_t FreiesProfilTrailerSichern(TStream& s, int16_t vorgabe)
{
    const int64_t size = s.Size();
    if (size >= kTrailer) {
        s.SetPosition(size - kTrailer);
        if (std::optional<int16_t> dauer = TrailerLesen(s)) {
            s.SetPosition(0);
            return *dauer;
        }
    } else {
        // A blob too short for its count holds nothing.
        s.SetSize(0);
    }
    // The failed check may have read past the marker's place, so the position is set again before
    // appending.
    s.Seek(0, soEnd);
    // An empty blob needs its count of 0 first, or a reader would take the trailer for the count.
    if (s.Size() == 0)
        s.WriteInt32(0);
    s.WriteUInt16(FreiesProfilMarke);
    s.WriteInt16(vorgabe);
    s.SetPosition(0);
    return vorgabe;
}
