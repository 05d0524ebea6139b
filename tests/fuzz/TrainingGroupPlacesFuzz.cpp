// The two place-list blobs of a training group (TTrGruppe::AfterRead): keys
// and names of the places as CP1252 lines. Written back and read again the
// lists must stay as they were (after the first write, which stores a code
// CP1252 leaves undefined as '?'); the group is then put onto the places of
// the occupancy form.
#include <cstdlib>
#include <vector>

#include "FuzzSupport.h"
#include "platform/rtl/Stream.h"
#include "platform/rtl/StringList.h"
#include "rehab/BelegungsPlaetze.h"
#include "rehab/edcTrGruppe.h"

namespace {

void SetBlob(TDBObject& r, const char* name, std::string_view bytes)
{
    TStream& s = *r.EsName(name)->stmAktuell;
    s.SetSize(0);
    s.WriteBuffer(bytes.data(), bytes.size());
    s.SetPosition(0);
}

std::string Blob(TDBObject& r, const char* name)
{
    TStream& s = *r.EsName(name)->stmAktuell;
    s.SetPosition(0);
    std::string bytes = s.ReadBytes(s.Size());
    s.SetPosition(0);
    return bytes;
}

struct TStiller : IBelegungsMelder {
    void StatusRequestAlle() override {}
    void StatusChangedAlle() override {}
    void GridFuellen() override {}
};

// The group read from the blobs of `von`, written back.
void Umlesen(TTrGruppe& von, TTrGruppe& nach)
{
    von.BeforeWrite(nullptr, nullptr);
    for (const char* name : {"PatientenKeys", "PatientenNamen"})
        SetBlob(nach, name, Blob(von, name));
    nach.AfterRead(nullptr, nullptr);
}

bool Gleich(const TTrGruppe& a, const TTrGruppe& b)
{
    return a.slPatientenKeys->ToVector() == b.slPatientenKeys->ToVector() &&
           a.slPatientenNamen->ToVector() == b.slPatientenNamen->ToVector();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::QuietEnvironment();
    const std::string_view bytes = fuzz::Bytes(data, size);
    // Keys before the first 0xFF byte, names after it.
    const std::size_t teil = std::min(bytes.find('\xFF'), bytes.size());
    TTrGruppe gruppe(nullptr, nullptr, awKeine);
    SetBlob(gruppe, "PatientenKeys", bytes.substr(0, teil));
    SetBlob(gruppe, "PatientenNamen", bytes.substr(std::min(teil + 1, bytes.size())));
    gruppe.AfterRead(nullptr, nullptr);
    if (gruppe.slPatientenKeys->Count() < TTrGruppe::kPlaetze ||
        gruppe.slPatientenNamen->Count() < TTrGruppe::kPlaetze)
        std::abort();

    TTrGruppe einmal(nullptr, nullptr, awKeine), zweimal(nullptr, nullptr, awKeine);
    Umlesen(gruppe, einmal);
    Umlesen(einmal, zweimal);
    if (!Gleich(einmal, zweimal))
        std::abort();

    TStiller melder;
    TBelegungsPlaetze plaetze(melder);
    plaetze.SetAnzahl(TTrGruppe::kPlaetze);
    plaetze.nZustand.fill(TBelegungsPlaetze::kAktiv);
    plaetze.nZustand[3] = TBelegungsPlaetze::kTraining;
    plaetze.Warten = [](unsigned) {};
    plaetze.GruppeBelegen(gruppe.slPatientenKeys->ToVector(), gruppe.slPatientenNamen->ToVector(),
                          true);
    return 0;
}
