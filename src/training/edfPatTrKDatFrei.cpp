// The training editor's free load table: its blob "FreiesProfil" with the
// free-ECG duration, and its cleaning.

#include "platform/ui/MemoryTable.h"
#include "platform/ui/Spin.h"
#include "training/FreiTabellen.h"
#include "training/FreiesProfil.h"
#include "training/edcpattrkdat.h"
#include "training/edfPatTrKDatNeu.h"

void TfmPatTrKDatNeu::FreiesProfilAusStream(TStream* stream)
{
    if (!stream)
        return;
    const TFreiesProfil profil = ReadFreiesProfil(*stream);
    {
        TNeueZeilenPause pause(*rxmdFreiLast);
        TabelleLeeren(*rxmdFreiLast, int(profil.Stufen.size()));
        for (const TFreiesProfilStufe& s : profil.Stufen)
            ZeileAnhaengen(*rxmdFreiLast, {s.StufenNr, s.Anstiegszeit, s.Last, s.Dauer, s.StufenArt});
        rxmdFreiLast->SortOnFields(rxmdFreiLastStufenNr->FieldName());
        rxmdFreiLast->First();
    }
    stream->SetPosition(0);
    const int vorgabe = PatTrKDat ? PatTrKDat->nFreiEKGDauer : 15;
    cseFreiEKGTPDauer->SetValue(profil.EKGDauer ? *profil.EKGDauer : vorgabe);
}

void TfmPatTrKDatNeu::FreiesProfilBereinigen()
{
    StufenBereinigen(*rxmdFreiLast, *rxmdFreiLastStufenNr,
                     {rxmdFreiLastAnstiegszeit, rxmdFreiLastLast, rxmdFreiLastDauer});
}

void TfmPatTrKDatNeu::FreiesProfilInStream(TStream* stream)
{
    if (!stream)
        return;
    FreiesProfilBereinigen();
    std::vector<TFreiesProfilStufe> stufen;
    JedeZeile(*rxmdFreiLast, [&] {
        stufen.push_back({rxmdFreiLastStufenNr->AsInteger(), rxmdFreiLastAnstiegszeit->AsInteger(),
                          rxmdFreiLastLast->AsInteger(), rxmdFreiLastDauer->AsInteger(),
                          rxmdFreiLastStufenArt->AsInteger()});
    });
    WriteFreiesProfil(*stream, stufen, int16_t(int32_t(cseFreiEKGTPDauer->Value())));
}
