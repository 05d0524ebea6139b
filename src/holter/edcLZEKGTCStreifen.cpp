// User work kept across a new analysis: the manual events put back, and the
// strips chosen for a print with the manual strips matching a text first.

#include <memory>
#include <string>
#include <vector>

#include "holter/edcEreignisListList.h"
#include "holter/edcLZEKG.h"

// Puts the user's saved manual events back into the event lists, and later gathers the strips to
// print from those lists. The saved events are copied, and one copy is entered in both the
// all-events and the manual list, so a change to it shows in both. The print selection clears the
// old choice and then appends in a fixed order: matching manual strips, the first minimum and
// maximum strip, the remaining manual ones, other events, patient events.
void TLangzeitEKG::AddSavedManualEvents()
{
    if (!ekgellEreignisse)
        return;
    if (!ekgelSavedManualEvents) {
        ekgelSavedManualEvents = std::make_unique<TEKGEreignisList>();
        ekgelSavedManualEvents->SetbFreeItems(true);
    }
    TEKGEreignisList* manuell = ekgellEreignisse->GetEKGEreignisListenByType(eaManuell);
    TEKGEreignisList* alle = ekgellEreignisse->GetEKGEreignisListenByType(eaAlle);
    if (!manuell || !alle)
        return;
    for (int i = 0; i < ekgelSavedManualEvents->Count(); ++i)
        if (const TEKGEreignis* e = ekgelSavedManualEvents->GetEKGEreignisse(i)) {
            // The all-events list owns the copy.
            TEKGEreignis* kopie = std::make_unique<TEKGEreignis>(*e).release();
            alle->Add(kopie);
            manuell->Add(kopie);
        }
}

// Both counts are output only and stay untouched if a needed list is missing.
void TLangzeitEKG::ErzeugeTCStreifenToPrint(TLZEKGStreifenArten, int& nPatStreifen,
                                            int& nAndereStreifen, const AnsiString& asSuche)
{
    if (!ekgellEreignisse)
        return;
    TEKGEreignisList* streifen = ekgellEreignisse->GetEKGEreignisListenByType(eaStreifen);
    TEKGEreignisList* alle = ekgellEreignisse->GetEKGEreignisListenByType(eaAlle);
    if (!streifen || !alle)
        return;
    // Clears the marks of an earlier selection, which would otherwise remain set on events not
    // chosen now.
    for (int i = 0; i < alle->Count(); ++i)
        if (TEKGEreignis* e = alle->GetEKGEreignisse(i))
            e->bDrucken = false;
    streifen->Clear();
    // The comparison is removed so that the order of the calls below decides the order of the
    // strips.
    streifen->SetSortCompare(nullptr);

    const auto aufnehmen = [&](TEKGEreignis* e) {
        e->bDrucken = true;
        streifen->AddEKGEreignis(e);
    };
    // find() reports a match for an empty text, so that case is excluded first. Without a search
    // text the manual strips thus all come in the second pass.
    const auto passt = [&](const TEKGEreignis& e) {
        return !asSuche.empty() && e.GetasBeschreibung().find(asSuche) != std::string::npos;
    };
    const auto manuelle = [&](bool mitText) {
        if (TEKGEreignisList* manuell = ekgellEreignisse->GetEKGEreignisListenByType(eaManuell))
            for (int i = 0; i < manuell->Count(); ++i)
                if (TEKGEreignis* e = manuell->GetEKGEreignisse(i);
                    e && e->bStreifen && passt(*e) == mitText)
                    aufnehmen(e);
    };
    manuelle(true);
    for (_TEKGEreignisArt art : {eaMinHF, eaMaxHF})
        if (TEKGEreignisList* liste = ekgellEreignisse->GetEKGEreignisListenByType(art))
            for (int i = 0; i < liste->Count(); ++i)
                if (TEKGEreignis* e = liste->GetEKGEreignisse(i); e && e->bStreifen) {
                    if (streifen->IndexOf(e) < 0)
                        aufnehmen(e);
                    // Stands outside the IndexOf test: the first strip settles the matter even if
                    // it was already in the list.
                    break;
                }
    manuelle(false);

    TEKGEreignisList patienten, andere;  // borrow the events
    for (int i = 0; i < alle->Count(); ++i)
        if (TEKGEreignis* e = alle->GetEKGEreignisse(i);
            e && e->bStreifen && streifen->IndexOf(e) < 0) {
            e->bDrucken = true;
            (e->eArt == eaPatientenEreignis ? patienten : andere).Add(e);
        }
    // Patient events go last, each group sorted for itself.
    for (TEKGEreignisList* liste : {&andere, &patienten}) {
        liste->Sort(EreignisVergleichManAuto);
        for (int i = 0; i < liste->Count(); ++i)
            streifen->AddEKGEreignis(liste->GetEKGEreignisse(i));
    }
    nPatStreifen = patienten.Count();
    // Everything that is not in the patient group counts as other, including manual and heart-rate
    // strips: 10 strips with 1 patient event give 1 and 9.
    nAndereStreifen = streifen->Count() - nPatStreifen;
}
