/*
 * Changes the occupancy through Setzen and Tauschen, which treat key and name as a pair so that
 * both arrays stay in step. A grid drag records its source in ZiehQuellePruefen, is tested by
 * Annehmen and ends in Ablegen or AusserhalbAblegen, which reset the source to -1.
 */
#include "rehab/TrPlatzBelegung.h"

#include <algorithm>
#include <utility>

#include "dialogs/TrPlatzText.h"

void TTrPlatzBelegung::SetAnzahl(int n)
{
    // Lowering the count leaves the entries beyond it in place; they are merely no longer searched
    // or emptied.
    nAnzahl_ = std::clamp(n, 0, kMaxPlaetze);
}

std::string TTrPlatzBelegung::Bezeichnung(int platz) const
{
    // Geraet throws outside 1 .. 32, so such numbers are labelled with type 0.
    return TrPlatzText(platz, platz >= 1 && platz <= kMaxPlaetze ? Geraet(platz) : 0);
}

int TTrPlatzBelegung::PlatzVonPatKey(const std::string& key) const
{
    for (int i = 0; i < nAnzahl_; ++i)
        if (asPatKeys[std::size_t(i)] == key)
            return i;
    return -1;
}

bool TTrPlatzBelegung::PatientFrei(const std::string& key) const
{
    return !key.empty() && key != asPKNotfall && PlatzVonPatKey(key) < 0;
}

bool TTrPlatzBelegung::Belegen(int platz, const TPatient& patient)
{
    if (!IstPlatz(platz) || !PlatzFrei(platz) || !PatientFrei(patient.key))
        return false;
    Setzen(platz, patient);
    return true;
}

void TTrPlatzBelegung::Setzen(int platz, const TPatient& patient)
{
    asPatKeys.at(std::size_t(platz - 1)) = patient.key;
    asPatNamen.at(std::size_t(platz - 1)) = patient.name;
}

void TTrPlatzBelegung::Tauschen(int a, int b)
{
    std::swap(asPatKeys.at(std::size_t(a - 1)), asPatKeys.at(std::size_t(b - 1)));
    std::swap(asPatNamen.at(std::size_t(a - 1)), asPatNamen.at(std::size_t(b - 1)));
}

void TTrPlatzBelegung::Leeren(int platz)
{
    if (IstPlatz(platz))
        Setzen(platz, {});
}

void TTrPlatzBelegung::AlleLeeren()
{
    for (int p = 1; p <= nAnzahl_; ++p)
        Leeren(p);
}

bool TTrPlatzBelegung::ZiehQuellePruefen(int zeile)
{
    // Reading the flag also clears it, so later rows of the same drag cannot replace the source.
    if (!std::exchange(bGridZiehen, false))
        return true;
    const bool quelle = IstPlatz(zeile) && ZiehQuelleErlaubt(zeile);
    nZiehQuelle = quelle ? zeile : -1;
    return quelle;
}

bool TTrPlatzBelegung::Annehmen(int zeile, TQuelle quelle, const std::string& patKey) const
{
    if (!IstPlatz(zeile) || !PlatzFrei(zeile))
        return false;
    if (quelle == TQuelle::Patient)
        return PatientFrei(patKey);
    return IstPlatz(nZiehQuelle) && zeile != nZiehQuelle;
}

int TTrPlatzBelegung::Ablegen(int zeile, TQuelle quelle, const TPatient& patient)
{
    int geaendert = 0;
    if (Annehmen(zeile, quelle, patient.key)) {
        // Dragging place 3 onto place 5 swaps the two and returns 5.
        if (quelle == TQuelle::Patient)
            Setzen(zeile, patient);
        else
            Tauschen(nZiehQuelle, zeile);
        geaendert = zeile;
    }
    nZiehQuelle = -1;
    return geaendert;
}

void TTrPlatzBelegung::AusserhalbAblegen()
{
    // With no source recorded this is Leeren(-1), which does nothing.
    Leeren(nZiehQuelle);
    nZiehQuelle = -1;
}

bool TTrPlatzBelegung::PlatzFrei(int) const
{
    // Occupied places count as free too: a patient dropped there replaces the occupant.
    return true;
}

bool TTrPlatzBelegung::ZiehQuelleErlaubt(int platz) const
{
    return Geraet(platz) != 0;
}
