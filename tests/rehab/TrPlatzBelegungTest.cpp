// The place model of the group editor: counts, labels, putting patients on
// places, and dragging patients and places.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rehab/TrPlatzBelegung.h"

namespace {

using TQuelle = TTrPlatzBelegung::TQuelle;

// Four places: A on 1, B on 3; device types 1, 0, 2, 5; "NOT" the emergency
// patient.
TTrPlatzBelegung Vier()
{
    // The tests below lean on this layout: places 2 and 4 are free, place 2 cannot be dragged
    // because its device type is 0, and place 4 is free with a type of its own.
    TTrPlatzBelegung b;
    b.SetAnzahl(4);
    b.Setzen(1, {"A", "Alt, Anna"});
    b.Setzen(3, {"B", "Berg, Bert"});
    b.nGeraeteTyp = {1, 0, 2, 5};
    b.asPKNotfall = "NOT";
    return b;
}

// Places count from 1 and the array from 0, so place p is read at p - 1. The array is read
// directly, without the count, which lets a caller look at slots past the last counted place.
std::vector<std::string> Keys(const TTrPlatzBelegung& b, int bis)
{
    std::vector<std::string> keys;
    for (int p = 1; p <= bis; ++p)
        keys.push_back(b.asPatKeys[std::size_t(p - 1)]);
    return keys;
}

}  // namespace

TEST(TrPlatzBelegung, CountIsClampedAndTheActionsStayWithinIt)
{
    struct Fall {
        int gesetzt, anzahl;
    };
    // A count above 32 is cut to 32 and a negative one becomes 0, so 40 and -3 end at the two
    // limits.
    for (const Fall f : {Fall{0, 0}, {32, 32}, {40, 32}, {-3, 0}}) {
        SCOPED_TRACE(f.gesetzt);
        TTrPlatzBelegung b;
        // Each slot is marked before the count is set. A slot that an action clears turns empty,
        // and one it must not touch still shows its mark.
        b.asPatKeys.fill("K");
        b.asPatNamen.fill("N");
        b.SetAnzahl(f.gesetzt);
        EXPECT_EQ(b.Anzahl(), f.anzahl);
        EXPECT_FALSE(b.IstPlatz(0));
        // With a count of 0 this asks for place 0, which is the title row and no place, hence the
        // comparison with 0 instead of a plain true.
        EXPECT_EQ(b.IstPlatz(f.anzahl), f.anzahl > 0);
        EXPECT_FALSE(b.IstPlatz(f.anzahl + 1));
        // With a count of 32 this is place 33, past the last slot of the arrays, so the place has
        // to be checked before anything is indexed.
        EXPECT_FALSE(b.Belegen(f.anzahl + 1, {"P", "Pe, Pia"}));
        b.Leeren(f.anzahl + 1);
        b.AlleLeeren();
        for (int p = 1; p <= TTrPlatzBelegung::kMaxPlaetze; ++p) {
            // Places up to the count were emptied by AlleLeeren; those above it keep "K" and "N".
            // With a count of 0 all 32 slots stay marked.
            const std::string erwartet = p <= f.anzahl ? "" : "K";
            EXPECT_EQ(b.Key(p), erwartet) << p;
            EXPECT_EQ(b.Name(p), p <= f.anzahl ? "" : "N") << p;
        }
    }
}

TEST(TrPlatzBelegung, LabelsByDeviceType)
{
    TTrPlatzBelegung b;
    b.SetAnzahl(32);
    // The index is the device type. Type 0 shows the bare place number, 1 to 6 put a letter before
    // it, and an unknown type falls back to the bare number.
    const std::vector<std::string> erwartet = {"12",     "E - 12", "L - 12", "S - 12", "C - 12",
                                               "U - 12", "R - 12", "12",     "12"};
    for (std::size_t typ = 0; typ < erwartet.size(); ++typ) {
        // Place 12 has its type at index 11. The ninth expectation does not test type 8 but 255,
        // the largest value a uint8_t holds.
        b.nGeraeteTyp[11] = uint8_t(typ == 8 ? 255 : typ);
        EXPECT_EQ(b.Bezeichnung(12), erwartet[typ]) << typ;
    }
}

TEST(TrPlatzBelegung, PatientKeysAreFoundAmongTheCountedPlacesOnly)
{
    TTrPlatzBelegung b = Vier();
    b.asPatKeys[5] = "C";  // place 6, beyond the count
    // The answer is the index into the arrays, not the place number: B is on place 3 and is found
    // at 2. A key that is not found gives -1, so 0 is a valid hit and must not be read as "none".
    EXPECT_EQ(b.PlatzVonPatKey("B"), 2);
    EXPECT_EQ(b.PlatzVonPatKey("b"), -1);
    EXPECT_EQ(b.PlatzVonPatKey("C"), -1);
    EXPECT_EQ(b.PlatzVonPatKey(""), 1);  // the first free place
}

TEST(TrPlatzBelegung, PuttingAPatientOnAPlace)
{
    // The row of the grid is also the place number, because row 0 holds the titles. The length of
    // danach decides how many places are compared; the case beyond the count lists five, so that
    // slot 5 is seen to stay empty.
    struct Fall {
        const char* was;
        int zeile;
        const char* key;
        bool angenommen;
        std::vector<std::string> danach;
    };
    const Fall faelle[] = {
        {"free place", 2, "P", true, {"A", "P", "B", ""}},
        {"occupant replaced", 3, "P", true, {"A", "", "P", ""}},
        {"already on another place", 2, "B", false, {"A", "", "B", ""}},
        {"already on this place", 3, "B", false, {"A", "", "B", ""}},
        {"emergency patient", 2, "NOT", false, {"A", "", "B", ""}},
        {"no patient", 2, "", false, {"A", "", "B", ""}},
        {"title row", 0, "P", false, {"A", "", "B", ""}},
        {"beyond the count", 5, "P", false, {"A", "", "B", "", ""}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        // F8 and a drop from the patient list follow the same rules.
        TTrPlatzBelegung f8 = Vier();
        EXPECT_EQ(f8.Belegen(f.zeile, {f.key, "Neu, Nina"}), f.angenommen);
        EXPECT_EQ(Keys(f8, int(f.danach.size())), f.danach);

        TTrPlatzBelegung drop = Vier();
        // No drag was begun in the grid, so the check agrees on whichever row it is asked, the
        // title row and row 5 included. Refusing those is left to Annehmen and Ablegen.
        EXPECT_TRUE(drop.ZiehQuellePruefen(f.zeile));
        EXPECT_EQ(drop.Annehmen(f.zeile, TQuelle::Patient, f.key), f.angenommen);
        // Ablegen applies the rules itself and answers with the row that was filled, or 0 when
        // nothing was put down; 0 is free for that because the title row takes no patient.
        EXPECT_EQ(drop.Ablegen(f.zeile, TQuelle::Patient, {f.key, "Neu, Nina"}),
                  f.angenommen ? f.zeile : 0);
        EXPECT_EQ(Keys(drop, int(f.danach.size())), f.danach);
        if (f.angenommen) {
            EXPECT_EQ(drop.Name(f.zeile), "Neu, Nina");
        }
    }
}

TEST(TrPlatzBelegung, DraggingAPlace)
{
    struct Fall {
        const char* was;
        int von, nach;  // nach 0: dropped outside the grid
        bool gestartet, angenommen;
        std::vector<std::string> danach;
    };
    // A swap exchanges the two places whole, so a move onto a free place is the same step: B from
    // 3 to 2 leaves the empty entry of 2 on 3. Place 2 refuses to start a drag through its device
    // type 0.
    const Fall faelle[] = {
        {"onto another place: swapped", 1, 3, true, true, {"B", "", "A", ""}},
        {"onto a free place: moved", 3, 2, true, true, {"A", "B", "", ""}},
        {"onto itself", 1, 1, true, false, {"A", "", "B", ""}},
        {"out of the grid: emptied", 3, 0, true, true, {"A", "", "", ""}},
        {"from a place of device type 0", 2, 1, false, false, {"A", "", "B", ""}},
        {"from the title row", 0, 1, false, false, {"A", "", "B", ""}},
        {"from beyond the count", 5, 1, false, false, {"A", "", "B", ""}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        TTrPlatzBelegung b = Vier();
        // This only arms the drag. The first ZiehQuellePruefen after it decides whether its row
        // becomes the source and takes the flag back in either case, so one start is judged once.
        b.GridZiehenBeginnen();
        EXPECT_EQ(b.ZiehQuellePruefen(f.von), f.gestartet);
        EXPECT_FALSE(b.bGridZiehen);
        EXPECT_EQ(b.nZiehQuelle, f.gestartet ? f.von : -1);
        // Later drag-overs keep the source, also over other rows.
        EXPECT_TRUE(b.ZiehQuellePruefen(4));
        // Leaving the grid is accepted exactly when there is a source. That keeps a refused start
        // from emptying a place later on.
        EXPECT_EQ(b.AusserhalbAnnehmen(), f.gestartet);
        if (f.nach == 0) {
            b.AusserhalbAblegen();
        } else {
            EXPECT_EQ(b.Annehmen(f.nach, TQuelle::Platz, ""), f.angenommen);
            EXPECT_EQ(b.Ablegen(f.nach, TQuelle::Platz, {}), f.angenommen ? f.nach : 0);
        }
        // The source is forgotten after the drop, even when the drop was refused, as for a place
        // dropped onto itself. A source left standing would be used by the next drag.
        EXPECT_EQ(b.nZiehQuelle, -1);
        EXPECT_EQ(Keys(b, 4), f.danach);
    }
}

TEST(TrPlatzBelegung, APlaceDragIgnoresThePatientRulesAndNeedsASource)
{
    TTrPlatzBelegung b = Vier();
    // An empty emergency key equals the empty key passed for a place drag, and the empty key would
    // also be found on free place 2. Both patient rules would refuse here if they were applied to
    // places.
    b.asPKNotfall = "";
    b.GridZiehenBeginnen();
    ASSERT_TRUE(b.ZiehQuellePruefen(1));
    EXPECT_TRUE(
        b.Annehmen(2, TQuelle::Platz, ""));  // "" is neither refused as emergency nor as placed
    EXPECT_FALSE(b.Annehmen(0, TQuelle::Platz, ""));
    EXPECT_FALSE(b.Annehmen(5, TQuelle::Platz, ""));

    // Without GridZiehenBeginnen no row becomes the source, so a place drop has nothing to move:
    // it is refused, answers 0 and empties no place.
    TTrPlatzBelegung ohneQuelle = Vier();
    EXPECT_FALSE(ohneQuelle.Annehmen(2, TQuelle::Platz, ""));
    EXPECT_EQ(ohneQuelle.Ablegen(2, TQuelle::Platz, {}), 0);
    EXPECT_FALSE(ohneQuelle.AusserhalbAnnehmen());
    ohneQuelle.AusserhalbAblegen();
    EXPECT_EQ(Keys(ohneQuelle, 4), (std::vector<std::string>{"A", "", "B", ""}));
}
