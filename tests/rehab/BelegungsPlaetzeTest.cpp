// The occupancy form's places without a window: a fake host keeps the
// places and records every exchange.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "rehab/BelegungsPlaetze.h"

namespace {

using TQuelle = TTrPlatzBelegung::TQuelle;
using TZiehen = TBelegungsPlaetze::TZiehen;

// The host: its places, and a line per exchange: "?" for a request, for a
// notice the places as key (or "-") and state, e.g. "A5 -3 B4".
class FakeHost : public IBelegungsMelder {
public:
    struct TPlatz {
        uint8_t typ = 0, zustand = 3;
        std::string key, name;
    };
    std::array<TPlatz, 32> plaetze;
    std::vector<std::string> log;
    TBelegungsPlaetze* b = nullptr;

    void StatusRequestAlle() override
    {
        log.push_back("?");
        for (int p = 1; p <= b->Anzahl(); ++p) {
            const TPlatz& h = plaetze[std::size_t(p - 1)];
            const std::size_t i = std::size_t(p - 1);
            b->nGeraeteTyp[i] = h.typ;
            b->nZustand[i] = h.zustand;
            b->asPatKeys[i] = h.key;
            b->asPatNamen[i] = h.name;
        }
    }
    void StatusChangedAlle() override
    {
        std::string zeile;
        for (int p = 1; p <= b->Anzahl(); ++p) {
            TPlatz& h = plaetze[std::size_t(p - 1)];
            h = {b->Geraet(p), b->Zustand(p), b->Key(p), b->Name(p)};
            zeile += (zeile.empty() ? "" : " ") + (h.key.empty() ? "-" : h.key) +
                     std::to_string(h.zustand);
        }
        log.push_back(zeile);
    }
    void GridFuellen() override {}

    // The host's place p.
    TPlatz& operator[](int p) { return plaetze[std::size_t(p - 1)]; }
    void Setze(int p, const std::string& key, uint8_t zustand)
    {
        (*this)[p].key = key;
        (*this)[p].name = key.empty() ? "" : key + ", " + key;
        (*this)[p].zustand = zustand;
    }
};

class BelegungsPlaetze : public ::testing::Test {
protected:
    BelegungsPlaetze()
    {
        host.b = &b;
        b.SetAnzahl(4);
        b.asPKNotfall = "NOT";
        b.Warten = [this](unsigned ms) { host.log.push_back("warten " + std::to_string(ms)); };
    }
    static TTrPlatzBelegung::TPatient Patient(const std::string& key)
    {
        return {key, key + ", " + key};
    }
    // The model as the host last saw it, in the log's form.
    std::string Orte()
    {
        std::string zeile;
        for (int p = 1; p <= b.Anzahl(); ++p)
            zeile += (zeile.empty() ? "" : " ") + (b.Key(p).empty() ? "-" : b.Key(p)) +
                     std::to_string(b.Zustand(p));
        return zeile;
    }

    FakeHost host;
    TBelegungsPlaetze b{host};
};

}  // namespace

TEST_F(BelegungsPlaetze, F8PutsThePatientOnAFreePlaceOnly)
{
    struct Fall {
        const char* was;
        const char* key;
        uint8_t zustand2;  // the host's state of place 2
        bool reserviert;
        const char* danach;
        bool f9;
    };
    const Fall faelle[] = {
        {"free place", "P", 3, false, "A5 P5 -3 -3", true},
        {"reserved single assignments", "P", 3, true, "A5 P4 -3 -3", true},
        {"emergency patient", "NOT", 3, false, "A5 -3 -3 -3", false},
        {"already placed", "A", 3, false, "A5 -3 -3 -3", false},
        {"place in training", "P", 6, false, "A5 -6 -3 -3", false},
        {"place missing", "P", 1, false, "A5 -1 -3 -3", false},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        host.log.clear();
        for (int p = 1; p <= 4; ++p)
            host.Setze(p, "", 3);
        host.Setze(1, "A", 5);
        host[2].zustand = f.zustand2;
        b.bEinzelReserviert = f.reserviert;
        EXPECT_EQ(b.EinzelBelegen(2, Patient(f.key)), f.f9);
        EXPECT_EQ(host.log, (std::vector<std::string>{"?", f.danach}));
    }
}

TEST_F(BelegungsPlaetze, DraggingPatientsFromTheList)
{
    host.Setze(2, "A", 5);
    host[3].zustand = 6;
    EXPECT_EQ(b.DragOver(4, TQuelle::Patient, "A"), TZiehen::Ablehnen);  // placed already
    EXPECT_EQ(b.DragOver(3, TQuelle::Patient, "P"), TZiehen::Ablehnen);  // in training
    EXPECT_EQ(b.DragOver(0, TQuelle::Patient, "P"), TZiehen::Ablehnen);
    EXPECT_EQ(b.DragOver(4, TQuelle::Patient, "NOT"), TZiehen::Ablehnen);
    EXPECT_EQ(b.DragOver(4, TQuelle::Patient, "P"), TZiehen::Annehmen);
    EXPECT_EQ(b.DragOver(0, TQuelle::Gruppe, ""), TZiehen::Annehmen);  // anywhere
    host.log.clear();
    EXPECT_EQ(b.PatientAblegen(4, Patient("P")), 4);
    // First the place empty and reserved, then the patient.
    EXPECT_EQ(host.log, (std::vector<std::string>{"-3 A5 -6 -4", "-3 A5 -6 P5"}));
    EXPECT_EQ(b.Name(4), "P, P");

    b.bEinzelReserviert = true;
    host.log.clear();
    EXPECT_EQ(b.PatientAblegen(1, Patient("Q")), 1);
    EXPECT_EQ(host.log.back(), "Q4 A5 -6 P5");
    EXPECT_EQ(b.PatientAblegen(1, Patient("A")), 0);
}

TEST_F(BelegungsPlaetze, DraggingPlaces)
{
    host.Setze(1, "A", 5);
    host.Setze(4, "B", 4);
    host.Setze(3, "C", 6);
    b.DragOver(1, TQuelle::Patient, "");  // the host's places

    // A swap: both empty and reserved, the wait, then both swapped with their states.
    b.GridZiehenBeginnen();
    EXPECT_EQ(b.DragOver(1, TQuelle::Platz, ""), TZiehen::Ablehnen);  // onto itself
    EXPECT_EQ(b.DragOver(4, TQuelle::Platz, ""), TZiehen::Annehmen);
    host.log.clear();
    EXPECT_EQ(b.PlatzAblegen(4), 4);
    EXPECT_EQ(host.log, (std::vector<std::string>{"-4 -3 C6 -4", "warten 500", "B4 -3 C6 A5"}));
    EXPECT_EQ(b.nZiehQuelle, -1);

    // From a place in training the drag ends at once.
    b.GridZiehenBeginnen();
    EXPECT_EQ(b.DragOver(3, TQuelle::Platz, ""), TZiehen::Abbrechen);
    EXPECT_EQ(b.nZiehQuelle, -1);
    EXPECT_EQ(b.PlatzAblegen(2), 0);

    // Out of the grid: the patient goes, the state stays.
    b.GridZiehenBeginnen();
    b.DragOver(4, TQuelle::Platz, "");
    ASSERT_TRUE(b.AusserhalbAnnehmen());
    host.log.clear();
    b.Abnehmen();
    EXPECT_EQ(host.log, (std::vector<std::string>{"B4 -3 C6 -5"}));
    EXPECT_FALSE(b.AusserhalbAnnehmen());
}

TEST_F(BelegungsPlaetze, GroupAssignment)
{
    b.SetAnzahl(12);
    host.Setze(7, "M7", 6);  // trains at place 7
    host.Setze(9, "M9", 5);  // sits at place 9
    host[3].typ = 1;
    host[3].zustand = 1;  // place 3 missing
    b.DragOver(1, TQuelle::Patient, "");
    const std::vector<std::string> keys{"M9", "M7", "M3", "", "M5"};
    const std::vector<std::string> namen{"Neun", "Sieben", "Drei", "", "Fuenf"};

    // Shift+F8: no request first; one notice at the end.
    host.log.clear();
    const TBelegungsPlaetze::TGruppenMeldung m = b.GruppeBelegen(keys, namen, false);
    EXPECT_EQ(m.nichtFrei, (std::vector<std::string>{"E - 3: Drei"}));
    EXPECT_EQ(m.trainiert, (std::vector<std::string>{"Sieben"}));
    ASSERT_EQ(host.log.size(), 1u);
    EXPECT_EQ(host.log[0], "M95 -3 -1 -3 M55 -3 M76 -3 -5 -3 -3 -3");
    EXPECT_EQ(b.Name(1), "Neun");

    // A drop tells the host each step; reserved group assignments.
    b.bGruppeReserviert = true;
    host.Setze(1, "X", 5);
    host.Setze(9, "M9", 5);
    b.DragOver(1, TQuelle::Gruppe, "");
    host.log.clear();
    b.GruppeBelegen({"M9"}, {"Neun"}, true);
    EXPECT_EQ(host.log, (std::vector<std::string>{"-5 -3 -1 -3 M55 -3 M76 -3 M95 -3 -3 -3",
                                                  "M95 -3 -1 -3 M55 -3 M76 -3 -5 -3 -3 -3",
                                                  "M94 -3 -1 -3 M55 -3 M76 -3 -5 -3 -3 -3"}));

    // A group of 6 on 4 places: only the first 4 entries count.
    b.SetAnzahl(4);
    for (int p = 1; p <= 4; ++p)
        host.Setze(p, "", 3);
    b.DragOver(1, TQuelle::Patient, "");
    b.bGruppeReserviert = false;
    b.GruppeBelegen({"G1", "G2", "G3", "G4", "G5", "G6"}, {"1", "2", "3", "4", "5", "6"}, false);
    EXPECT_EQ(Orte(), "G15 G25 G35 G45");
    // A group that could not be read assigns nothing.
    host.log.clear();
    b.GruppeBelegen({}, {}, false);
    EXPECT_EQ(host.log, (std::vector<std::string>{"G15 G25 G35 G45"}));
}

TEST_F(BelegungsPlaetze, TakingOffAndToggling)
{
    host.Setze(1, "A", 5);
    host.Setze(2, "B", 6);
    host.Setze(3, "C", 4);
    b.EinzelLoeschen(1);
    EXPECT_EQ(host.log.back(), "-3 B6 C4 -3");
    b.EinzelLoeschen(2);  // in training: unchanged, notice all the same
    EXPECT_EQ(host.log.back(), "-3 B6 C4 -3");
    EXPECT_EQ(host.log.size(), 4u);

    b.Umschalten(3, 1);
    EXPECT_EQ(host.log.back(), "-3 B6 C5 -3");
    b.Umschalten(3, 1);
    EXPECT_EQ(host.log.back(), "-3 B6 C4 -3");
    b.Umschalten(3, 2);  // another column: no change, a notice
    EXPECT_EQ(host.log.back(), "-3 B6 C4 -3");
    EXPECT_EQ(host.log.size(), 7u);

    host.Setze(1, "A", 5);
    b.AlleLoeschen();
    EXPECT_EQ(host.log.back(), "-3 B6 -3 -3");
}

TEST_F(BelegungsPlaetze, CountsStateTextsAndSelection)
{
    for (auto [gesetzt, anzahl] : {std::pair{12, 12}, {40, 32}, {0, 0}}) {
        b.SetAnzahl(gesetzt);
        EXPECT_EQ(b.Anzahl(), anzahl);
    }
    b.SetAnzahl(4);
    const std::vector<std::pair<uint8_t, std::string>> texte{
        {0, ""},         {1, "fehlt"},         {4, "reserviert"}, {5, "belegt"},
        {6, "Training"}, {9, "Warte auf EKG"}, {10, ""},          {255, ""}};
    for (const auto& [zustand, text] : texte) {
        b.nZustand[1] = zustand;
        EXPECT_EQ(b.ZustandText(2), text) << int(zustand);
    }
    b.nZustand = {3, 4, 6, 1};
    EXPECT_TRUE(b.Waehlbar(1, 2));
    EXPECT_FALSE(b.Waehlbar(1, 1));
    EXPECT_FALSE(b.Waehlbar(3, 2));
    EXPECT_FALSE(b.Waehlbar(4, 2));
    EXPECT_FALSE(b.Waehlbar(0, 2));
    EXPECT_FALSE(b.Loeschbar(1));
    EXPECT_TRUE(b.Loeschbar(2));
}
