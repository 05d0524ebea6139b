#pragma once
// The occupancy of up to 32 training places without widgets: per place the
// patient's key and display name and the host's device type, the place
// count, the labels, and the rules for putting patients on places, dragging
// them between places and taking them off. Place p (1 .. Anzahl) is entry
// p - 1 of the arrays and row p of a grid whose row 0 holds the titles.
//
// The group editor uses it as it stands; a form with rules of its own for
// free places or drag sources overrides PlatzFrei and ZiehQuelleErlaubt.

#include <array>
#include <cstdint>
#include <string>

class TTrPlatzBelegung {
public:
    static constexpr int kMaxPlaetze = 32;

    // Where a drag comes from: the patient list, a place of the grid or
    // (occupancy form only) the group list.
    enum class TQuelle { Patient, Platz, Gruppe };

    struct TPatient {
        std::string key;
        std::string name;
    };

    TTrPlatzBelegung() = default;
    virtual ~TTrPlatzBelegung() = default;

    std::array<std::string, kMaxPlaetze> asPatKeys;  // "" for a free place
    std::array<std::string, kMaxPlaetze> asPatNamen;
    std::array<uint8_t, kMaxPlaetze> nGeraeteTyp{};  // as the host reports them
    std::string asPKNotfall;                         // the emergency patient's key
    int nZiehQuelle = -1;                            // place a grid drag started on; -1 none
    bool bGridZiehen = false;                        // a grid drag starts, source not yet known

    int Anzahl() const { return nAnzahl_; }
    // Clamped to 0 .. 32.
    void SetAnzahl(int n);
    // Whether a grid row is one of the first Anzahl places.
    bool IstPlatz(int zeile) const { return zeile >= 1 && zeile <= nAnzahl_; }

    const std::string& Key(int platz) const { return asPatKeys.at(std::size_t(platz - 1)); }
    const std::string& Name(int platz) const { return asPatNamen.at(std::size_t(platz - 1)); }
    uint8_t Geraet(int platz) const { return nGeraeteTyp.at(std::size_t(platz - 1)); }

    // The place number for device type 0, else the type's letter, " - " and
    // the number (types 1 .. 6: E, L, S, C, U, R); types above 6 the number.
    std::string Bezeichnung(int platz) const;
    // Index (place - 1) of the first of the Anzahl places holding key; -1 none.
    int PlatzVonPatKey(const std::string& key) const;
    // A patient may be put on a place of this group: a key that is not the
    // emergency patient's and is on none of the places.
    bool PatientFrei(const std::string& key) const;

    // Puts the patient on the place when the place is one, is free and the
    // patient may be put there; whether it was.
    bool Belegen(int platz, const TPatient& patient);
    // Puts the patient on the place; an occupant is replaced.
    void Setzen(int platz, const TPatient& patient);
    void Tauschen(int a, int b);
    // Empties a place (nothing for a row that is none).
    void Leeren(int platz);
    // Empties places 1 .. Anzahl.
    void AlleLeeren();
    // A place row holding a patient.
    bool Belegt(int zeile) const { return IstPlatz(zeile) && !Key(zeile).empty(); }

    // A drag over row `zeile`. The first one after GridZiehenBeginnen records
    // the drag source; false: the drag is to be cancelled (the row is no
    // place or may not be a source). Then Annehmen: a patient that may be put
    // on the place, or a place other than the source, is accepted.
    void GridZiehenBeginnen() { bGridZiehen = true; }
    bool ZiehQuellePruefen(int zeile);
    bool Annehmen(int zeile, TQuelle quelle, const std::string& patKey) const;
    // A drop on row `zeile`: puts the patient there or swaps the source and
    // the row, when the drag over it is accepted; ends the drag. The changed
    // place, 0 for none.
    int Ablegen(int zeile, TQuelle quelle, const TPatient& patient);
    // A drag outside the grid is accepted while a source place is recorded;
    // the drop empties that place and ends the drag.
    bool AusserhalbAnnehmen() const { return IstPlatz(nZiehQuelle); }
    void AusserhalbAblegen();

protected:
    // Whether a patient may go to the place (default: every place).
    virtual bool PlatzFrei(int platz) const;
    // Whether a grid drag may start on the place (default: a device there).
    virtual bool ZiehQuelleErlaubt(int platz) const;

private:
    int nAnzahl_ = 0;
};
