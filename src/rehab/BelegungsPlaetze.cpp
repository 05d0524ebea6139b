/*
 * Carries out booking, swapping and clearing of places, which are numbered from 1 like the grid
 * rows that show them. Where patient and state both change, Setzen comes first and ZustandVon
 * second, and the melder is then told to refill the grid and pass on the states. In drag and drop
 * DragOver judges the target beforehand, yet PatientAblegen and PlatzAblegen check again before
 * they change anything. Both reset nZiehQuelle, the source place of a drag, to -1.
 */
#include "rehab/BelegungsPlaetze.h"

#include <utility>

#include "platform/sys/System.h"
#include "rehab/RehaTexte.h"

namespace {

// The texts of states 0 .. 9.
constexpr int kZustandText[] = {kTextZustand0, kTextZustand1, kTextZustand2, kTextZustand3,
                                kTextZustand4, kTextZustand5, kTextZustand6, kTextZustand7,
                                kTextZustand8, kTextZustand9};
constexpr unsigned kTauschPause = 500;  // ms between the two notices of a swap

}  // namespace

// The pause is held as a function that calls Sleep; PlatzAblegen runs it between its two notices.
// The melder has to outlive this object.
TBelegungsPlaetze::TBelegungsPlaetze(IBelegungsMelder& melder)
    : Warten([](unsigned ms) { Sleep(ms); }), melder_(melder)
{
}

std::string TBelegungsPlaetze::ZustandText(int platz) const
{
    // A number outside 1 to kMaxPlaetze reads as state 0 and gives that text. A state above
    // kMaxZustand gives an empty text instead of reading past the table.
    const uint8_t zustand = platz >= 1 && platz <= kMaxPlaetze ? Zustand(platz) : 0;
    return zustand <= kMaxZustand ? RehaText(kZustandText[zustand]) : std::string();
}

bool TBelegungsPlaetze::Loeschbar(int zeile) const
{
    // IstPlatz comes first, so that Zustand is asked for a real place only.
    return IstPlatz(zeile) && (Zustand(zeile) == kReserviert || Zustand(zeile) == kBelegt);
}

bool TBelegungsPlaetze::Waehlbar(int zeile, int spalte) const
{
    return spalte == 2 && IstPlatz(zeile) && Frei(Zustand(zeile));
}

bool TBelegungsPlaetze::PlatzFrei(int platz) const
{
    return Frei(Zustand(platz));
}

bool TBelegungsPlaetze::ZiehQuelleErlaubt(int platz) const
{
    return !Trainiert(Zustand(platz));
}

void TBelegungsPlaetze::Anfragen()
{
    melder_.StatusRequestAlle();
    melder_.GridFuellen();
}

void TBelegungsPlaetze::Melden()
{
    melder_.StatusChangedAlle();
    melder_.GridFuellen();
}

bool TBelegungsPlaetze::EinzelBelegen(int zeile, const TPatient& patient)
{
    Anfragen();
    if (Belegen(zeile, patient))
        ZustandVon(zeile) = bEinzelReserviert ? kReserviert : kBelegt;
    melder_.GridFuellen();
    melder_.StatusChangedAlle();
    // Tells whether the row can be cleared now, not whether this booking worked: a place that was
    // already kBelegt gives true even if Belegen refused.
    return Loeschbar(zeile);
}

TBelegungsPlaetze::TZiehen TBelegungsPlaetze::DragOver(int zeile, TQuelle quelle,
                                                       const std::string& patKey)
{
    if (!ZiehQuellePruefen(zeile))
        return TZiehen::Abbrechen;
    Anfragen();
    // A group passes without Annehmen, since GruppeBelegen judges its members one by one.
    if (quelle == TQuelle::Gruppe || Annehmen(zeile, quelle, patKey))
        return TZiehen::Annehmen;
    return TZiehen::Ablehnen;
}

int TBelegungsPlaetze::PatientAblegen(int zeile, const TPatient& patient)
{
    nZiehQuelle = -1;
    if (!Annehmen(zeile, TQuelle::Patient, patient.key))
        return 0;
    // The place is reported twice. For row 3 with bEinzelReserviert false, the first notice has it
    // empty and kReserviert, the second with the patient and kBelegt.
    Setzen(zeile, {});
    ZustandVon(zeile) = kReserviert;
    Melden();
    Setzen(zeile, patient);
    ZustandVon(zeile) = bEinzelReserviert ? kReserviert : kBelegt;
    Melden();
    return zeile;
}

int TBelegungsPlaetze::PlatzAblegen(int zeile)
{
    const bool angenommen = Annehmen(zeile, TQuelle::Platz, "");
    // Cleared after a refused drop too. 0 can stand for the refusal because places count from 1.
    const int quelle = std::exchange(nZiehQuelle, -1);
    if (!angenommen)
        return 0;
    // Both sides are copied before the loop empties them. If place 2 holds a patient as kBelegt
    // and place 5 is empty and kAktiv, both are first reported empty and kReserviert; after the
    // pause 5 has the patient and kBelegt, and 2 is empty and kAktiv.
    const TPatient s{Key(quelle), Name(quelle)}, t{Key(zeile), Name(zeile)};
    const uint8_t zs = Zustand(quelle), zt = Zustand(zeile);
    for (int p : {quelle, zeile}) {
        Setzen(p, {});
        ZustandVon(p) = kReserviert;
    }
    Melden();
    Warten(kTauschPause);
    Setzen(quelle, t);
    ZustandVon(quelle) = zt;
    Setzen(zeile, s);
    ZustandVon(zeile) = zs;
    Melden();
    return zeile;
}

void TBelegungsPlaetze::Abnehmen()
{
    if (!AusserhalbAnnehmen())
        return;
    AusserhalbAblegen();
    melder_.StatusChangedAlle();
}

TBelegungsPlaetze::TGruppenMeldung TBelegungsPlaetze::GruppeBelegen(
    const std::vector<std::string>& keys, const std::vector<std::string>& namen, bool ablegen)
{
    const auto eintrag = [](const std::vector<std::string>& liste, int i) {
        return std::size_t(i) < liste.size() ? liste[std::size_t(i)] : std::string();
    };
    TGruppenMeldung meldung;
    for (int i = 0; i < Anzahl(); ++i) {
        const int platz = i + 1;
        // Entry i belongs to place i + 1. A list that is too short gives an empty key, and the
        // place is then left as it is.
        const TPatient mitglied{eintrag(keys, i), eintrag(namen, i)};
        if (mitglied.key.empty())
            continue;
        // The result counts from 0 and is negative when the patient has no place. With i = 2 and j
        // = 4 the member is to move from place 5 to place 3. The search has to precede Setzen,
        // which enters the same key at the new place.
        const int j = PlatzVonPatKey(mitglied.key);
        const bool woanders = j >= 0 && j != i;
        if (woanders && Trainiert(Zustand(j + 1))) {
            meldung.trainiert.push_back(mitglied.name);
            continue;
        }
        if (!PlatzFrei(platz)) {
            meldung.nichtFrei.push_back(Bezeichnung(platz) + ": " + mitglied.name);
            continue;
        }
        if (ablegen) {
            Setzen(platz, {});
            Melden();
        }
        Setzen(platz, mitglied);
        if (woanders) {
            Setzen(j + 1, {});
            if (ablegen)
                Melden();
        }
        ZustandVon(platz) = bGruppeReserviert ? kReserviert : kBelegt;
    }
    // Also reports the states, which the loop sets after its interim notices.
    Melden();
    return meldung;
}

void TBelegungsPlaetze::Freigeben(int platz)
{
    // Places in other states stay untouched, so AlleLoeschen can call this for each place without
    // checking.
    if (!Loeschbar(platz))
        return;
    Setzen(platz, {});
    ZustandVon(platz) = kAktiv;
}

void TBelegungsPlaetze::EinzelLoeschen(int zeile)
{
    Anfragen();
    Freigeben(zeile);
    melder_.GridFuellen();
    melder_.StatusChangedAlle();
}

void TBelegungsPlaetze::AlleLoeschen()
{
    Anfragen();
    for (int p = 1; p <= Anzahl(); ++p)
        Freigeben(p);
    melder_.GridFuellen();
    melder_.StatusChangedAlle();
}

void TBelegungsPlaetze::Umschalten(int zeile, int spalte)
{
    // Just kReserviert and kBelegt change into each other; the notices below go out even when
    // nothing was switched.
    if (spalte == 1 && IstPlatz(zeile)) {
        uint8_t& zustand = ZustandVon(zeile);
        if (zustand == kReserviert)
            zustand = kBelegt;
        else if (zustand == kBelegt)
            zustand = kReserviert;
    }
    melder_.GridFuellen();
    melder_.StatusChangedAlle();
}
