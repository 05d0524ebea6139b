#pragma once
// The training places of the occupancy form without widgets: on top of the
// group editor's places each place has the host's state, and every change is
// told to the host for all places. A place takes a patient only in the states
// "aktiv", "reserviert" and "belegt"; a patient "Training" or "Alarm" is not
// moved. The form is the notifier: it runs the exchanges with the host and
// refills its grid.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "rehab/TrPlatzBelegung.h"

class IBelegungsMelder {
public:
    virtual ~IBelegungsMelder() = default;
    // The host's values of every place into the places.
    virtual void StatusRequestAlle() = 0;
    // The places' values to the host, always all of them.
    virtual void StatusChangedAlle() = 0;
    // Shows the places.
    virtual void GridFuellen() = 0;
};

class TBelegungsPlaetze : public TTrPlatzBelegung {
public:
    // States of a place as the host reports them.
    enum : uint8_t {
        kAktiv = 3,
        kReserviert = 4,
        kBelegt = 5,
        kTraining = 6,
        kAlarm = 7,
        kMaxZustand = 9
    };

    // What a drag over a grid row comes to.
    enum class TZiehen { Abbrechen, Ablehnen, Annehmen };

    // Entries the group assignment could not place: labels and names of
    // members whose place is not free ("E - 3: Alt, Anna"), names of members
    // training at another place.
    struct TGruppenMeldung {
        std::vector<std::string> nichtFrei;
        std::vector<std::string> trainiert;
    };

    explicit TBelegungsPlaetze(IBelegungsMelder& melder);

    std::array<uint8_t, kMaxPlaetze> nZustand{};
    bool bEinzelReserviert = false;  // a single assignment gives "reserviert"
    bool bGruppeReserviert = false;  // a group assignment gives "reserviert"
    // The wait between the two notices of a swap; tests shorten it.
    std::function<void(unsigned ms)> Warten;

    uint8_t Zustand(int platz) const { return nZustand.at(std::size_t(platz - 1)); }
    // The state's text; empty for state 0 and above 9.
    std::string ZustandText(int platz) const;
    static bool Frei(uint8_t zustand) { return zustand >= kAktiv && zustand <= kBelegt; }
    static bool Trainiert(uint8_t zustand) { return zustand == kTraining || zustand == kAlarm; }
    // A place row whose patient F9 takes off: "reserviert" or "belegt".
    bool Loeschbar(int zeile) const;
    // Only the name column of a free place can be selected.
    bool Waehlbar(int zeile, int spalte) const;

    // F8: the patient onto the place when it is free and the patient on
    // none; then the notice. Whether F9 applies to the place afterwards.
    bool EinzelBelegen(int zeile, const TPatient& patient);
    // A drag over a row: the first one of a grid drag records its source or
    // cancels it; the host is asked; a group is accepted anywhere.
    TZiehen DragOver(int zeile, TQuelle quelle, const std::string& patKey);
    // A patient from the list dropped on a row: the host sees the place empty
    // and reserved, then the patient. The place, 0 when refused.
    int PatientAblegen(int zeile, const TPatient& patient);
    // A place dropped on another: the host sees both empty and reserved,
    // after the wait both swapped with their states. The target, 0 when refused.
    int PlatzAblegen(int zeile);
    // A place dragged out of the grid loses its patient, not its state.
    void Abnehmen();
    // The group's members onto the places of their list entries (entry i for
    // place i + 1). `ablegen`: a drop, which tells the host each step.
    TGruppenMeldung GruppeBelegen(const std::vector<std::string>& keys,
                                  const std::vector<std::string>& namen, bool ablegen);
    // F9 on a row, Shift+F9 on all places: "reserviert" and "belegt" become
    // "aktiv" without patient.
    void EinzelLoeschen(int zeile);
    void AlleLoeschen();
    // A click in the state column toggles "reserviert" and "belegt".
    void Umschalten(int zeile, int spalte);

protected:
    bool PlatzFrei(int platz) const override;
    bool ZiehQuelleErlaubt(int platz) const override;

private:
    void Anfragen();
    void Melden();
    uint8_t& ZustandVon(int platz) { return nZustand.at(std::size_t(platz - 1)); }
    void Freigeben(int platz);

    IBelegungsMelder& melder_;
};
