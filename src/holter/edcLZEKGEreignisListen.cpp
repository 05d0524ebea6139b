// The examination's collection of event lists: one list per event kind,
// list 0 owning every event, the others referring to them in their order.

#include <exception>
#include <memory>

#include "db/record/messages/ErrorBox.h"
#include "holter/edcEreignisListList.h"
#include "holter/edcKomplexList.h"
#include "holter/edcLZEKG.h"

namespace {

// Each kind has two comparers because the order may change after stored events are distributed.
// The field verteilt is read just for the kinds in kNachVerteilungSortiert; the other lists keep
// the comparer they were created with.
struct TListenArt {
    _TEKGEreignisArt eArt;
    bool bKappe;                  // capped at nMaxEreignisse, room 30
    TEreignisVergleich erzeugt;   // order while the lists are filled
    TEreignisVergleich verteilt;  // order once stored events were distributed
};

// The kinds 0..24 and 96..99 in list order.
constexpr TListenArt kListen[] = {
    {eaAlle, false, nullptr, nullptr},
    {eaMinRR, true, EreignisVergleichDauerAuf, EreignisVergleichDauerAuf},
    {eaMaxRR, true, EreignisVergleichDauerAb, EreignisVergleichDauerAb},
    {eaMinHF, true, EreignisVergleichHFAuf, EreignisVergleichHFAuf},
    {eaMaxHF, true, EreignisVergleichHFAbBeginn, EreignisVergleichHFAbBeginn},
    {eaTachykardie, false, EreignisVergleichBeginn, EreignisVergleichHFAbBeginn},
    {eaBradykardie, false, EreignisVergleichBeginn, EreignisVergleichHFAuf},
    {eaPause1, false, nullptr, EreignisVergleichDauerAb},
    {eaPause2, false, nullptr, EreignisVergleichDauerAb},
    {eaPause3, false, nullptr, EreignisVergleichDauerAb},
    {eaSVES, false, nullptr, nullptr},
    {eaSVESPaar, false, nullptr, nullptr},
    {eaSVESSalve, false, nullptr, nullptr},
    {eaSVESTachSchnellste, false, EreignisVergleichHFAb, EreignisVergleichHFAbBeginn},
    {eaSVESTachLaengste, false, EreignisVergleichDauerAb, EreignisVergleichDauerAb},
    {eaVES, false, nullptr, nullptr},
    {eaVESPaar, false, nullptr, nullptr},
    {eaVESSalve, false, nullptr, nullptr},
    {eaVESTachSchnellste, false, EreignisVergleichHFAb, EreignisVergleichHFAbBeginn},
    {eaVESTachLaengste, false, EreignisVergleichDauerAb, EreignisVergleichDauerAb},
    {eaBigeminus, false, nullptr, nullptr},
    {eaTrigeminus, false, nullptr, nullptr},
    {eaQuadrigeminus, false, nullptr, nullptr},
    {eaVerdachtVorhofflimmern, false, nullptr, EreignisVergleichBeginnAbs},
    {eaVorhofflimmern, false, nullptr, EreignisVergleichBeginnAbs},
    {eaPatientenEreignis, false, nullptr, nullptr},
    {eaSchrittmacher, false, nullptr, nullptr},
    {eaManuell, false, nullptr, nullptr},
    {eaStreifen, false, nullptr, EreignisVergleichBeginnAbs},
};

// The lists sorted after a distribution, in this order.
constexpr _TEKGEreignisArt kNachVerteilungSortiert[] = {
    eaStreifen,
    eaPause1,
    eaPause2,
    eaPause3,
    eaVerdachtVorhofflimmern,
    eaVorhofflimmern,
    eaSVESTachSchnellste,
    eaSVESTachLaengste,
    eaVESTachSchnellste,
    eaVESTachLaengste,
    eaTachykardie,
    eaBradykardie,
};

// Starting capacities, not limits: a capped list gets its limit from Einstellungen.nMaxEreignisse.
// The other lists scale with the length of the recording, so 1.5 days reserve room for 750 events.
constexpr int kKappenRaum = 30;
constexpr int kRaumProTag = 500;

// Returns null for a kind missing from the table. EreignisseAufListenVerteilen uses the result
// unchecked, so each kind in kNachVerteilungSortiert needs an entry in kListen.
const TListenArt* ListenArt(_TEKGEreignisArt art)
{
    for (const TListenArt& l : kListen)
        if (l.eArt == art)
            return &l;
    return nullptr;
}

}  // namespace

void TLangzeitEKG::ErzeugeEreignisListe()
{
    // The old collection goes first and the new one is built in a local pointer. If something
    // throws midway, the examination has no collection rather than a half-filled one.
    ekgellEreignisse.reset();
    auto ll = std::make_unique<TEKGEreignisListList>();
    ll->SetCapacity(40);
    ll->SetbFreeItems(true);
    const int raum = int(kRaumProTag * AufzeichnungsTage());
    for (const TListenArt& art : kListen) {
        auto l = std::make_unique<TEKGEreignisList>(art.eArt, "");
        if (art.eArt == eaAlle) {
            // This list alone frees its events. The others hold pointers to the same objects, and
            // a second owner would free them twice.
            l->SetbFreeItems(true);
            l->SetCapacity(ekgklKomplexe ? ekgklKomplexe->Capacity() : 0);
        } else if (art.bKappe) {
            l->SetCapacity(kKappenRaum);
            l->SetnMaxEreignisse(Einstellungen.nMaxEreignisse);
        } else {
            l->SetCapacity(raum);
        }
        l->SetSortCompare(art.erzeugt);
        // From here the collection owns the list, since it was set to free its items.
        ll->AddEKGEreignisList(l.release());
    }
    ekgellEreignisse = std::move(ll);
}

void TLangzeitEKG::EreignisseAufListenVerteilen()
{
    if (!ekgellEreignisse)
        return;
    TEKGEreignisList* alle = ekgellEreignisse->GetEKGEreignisListenByType(eaAlle);
    if (!alle)
        return;
    TEKGEreignisList* streifen = ekgellEreignisse->GetEKGEreignisListenByType(eaStreifen);
    // Nothing here empties the lists of the kinds beforehand, so the method expects freshly
    // created ones, with the events in the list eaAlle.
    for (int i = 0; i < alle->Count(); ++i) {
        TEKGEreignis* e = alle->GetEKGEreignisse(i);
        if (!e)
            continue;
        TEKGEreignisList* liste = ekgellEreignisse->GetEKGEreignisListenByType(e->eArt);
        // The comparison with alle keeps an event of kind eaAlle from being appended to the very
        // list this loop runs over.
        if (liste && liste != alle)
            liste->AddEKGEreignis(e);
        // Events marked for both strip and printing are entered a second time, in the strip list.
        // Those whose own list is the strip list are already in it.
        if (streifen && liste != streifen && e->bStreifen && e->bDrucken)
            streifen->AddEKGEreignis(e);
    }
    for (_TEKGEreignisArt art : kNachVerteilungSortiert) {
        TEKGEreignisList* liste = ekgellEreignisse->GetEKGEreignisListenByType(art);
        if (!liste)
            continue;
        // The comparer must be switched before sorting. Tachycardias, for example, move from
        // EreignisVergleichBeginn to EreignisVergleichHFAbBeginn.
        liste->SetSortCompare(ListenArt(art)->verteilt);
        liste->Sort();
    }
}

void TLangzeitEKG::ResetEreignisListen()
{
    try {
        if (ekgellEreignisse) {
            if (TEKGEreignisList* manuell =
                    ekgellEreignisse->GetEKGEreignisListenByType(eaManuell)) {
                // The manual events must be copied before the reset below, because the originals
                // are freed together with the collection. The new list owns its copies and
                // replaces those saved earlier, even when there are no manual events now.
                auto kopien = std::make_unique<TEKGEreignisList>(eaManuell, "");
                kopien->SetbFreeItems(true);
                kopien->SetCapacity(manuell->Capacity());
                for (int i = 0; i < manuell->Count(); ++i)
                    if (TEKGEreignis* e = manuell->GetEKGEreignisse(i))
                        kopien->Add(std::make_unique<TEKGEreignis>(*e).release());
                ekgelSavedManualEvents = std::move(kopien);
            }
            ekgellEreignisse.reset();
        }
        // Also runs when there was no collection before, so the examination has empty lists
        // afterwards unless an error occurs, which is shown and not passed on.
        ErzeugeEreignisListe();
    } catch (const std::exception& e) {
        ShowErrorBox(e);
    }
}

void TLangzeitEKG::VEreignisLoeschen(int nKomplex)
{
    // Without a collection there is nothing to delete and the call has no effect.
    if (ekgellEreignisse)
        ekgellEreignisse->VEreignisLoeschen(nKomplex);
}

void TLangzeitEKG::SEreignisLoeschen(int nKomplex)
{
    if (ekgellEreignisse)
        ekgellEreignisse->SEreignisLoeschen(nKomplex);
}
