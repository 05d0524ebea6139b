// The conflict message for a text both workstations changed: every
// differing paragraph by its number, at most kShownPlaces of them, then how
// many more, and the other's whole text in the details where not all of it
// is shown.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/record/conflict/ConflictText.h"

namespace {

// Runs pairs of texts through TConflictMessage and compares the finished German message character
// by character. Befund builds numbered paragraphs, so a case names just the ones that differ. The
// expected message is joined from the fixed head, the case's own lines, the hint on details where
// the case offers them, and the closing choice between saving and cancelling. The details are
// compared separately and must be empty where no hint is expected.
const char* const kKopf =
    "Die Untersuchung wurde inzwischen an einem anderen Arbeitsplatz geändert:";
const char* const kDetailsHinweis = "\nDen ganzen Text von dort zeigt „Details“.";
const char* const kEntscheidung =
    "\nIhre Änderungen wurden nicht gespeichert. Speichern Sie erneut (OK), ersetzen Ihre "
    "Werte die des anderen Arbeitsplatzes; mit Abbrechen bleiben dessen Werte erhalten.";

// A findings text of n paragraphs, "Absatz 1" .. "Absatz n", some replaced.
std::string Befund(int n, const std::vector<std::pair<int, std::string>>& anders = {})
{
    std::string text;
    for (int i = 1; i <= n; ++i) {
        std::string absatz = "Absatz " + std::to_string(i) + " unverändert.";
        // A number outside 1 to n changes nothing, and of two entries with the same number the
        // later one wins.
        for (const auto& [nummer, neu] : anders)
            if (nummer == i)
                absatz = neu;
        // The break goes before a paragraph, so the text does not end in one: a line appended to
        // Befund(3) becomes paragraph 4, and Befund(4) cut at its last break is Befund(3).
        text += (i > 1 ? "\n" : "") + absatz;
    }
    return text;
}

TEST(ConflictText, EveryDifferingParagraphIsShown)
{
    // Long enough to force a cut: "Nachtrag " and 35 of these 100 letters, 44 characters, are
    // expected before the ellipsis.
    const std::string lang(100, 'z');
    // Places are counted by paragraph even where they adjoin: with 2, 4, 6, 8, 10, 11 and 12
    // changed, five are listed and 7 - 5 = 2 are left for the closing count.
    const struct {
        const char* label;
        std::string there, here;
        std::string lines;     // after the head
        bool details = false;  // the whole text of there offered
    } cases[] = {
        {"the first paragraph", "Allergie: ja\nEnde", "Allergie: nein\nEnde",
         "\nBefund, Absatz 1: dort „Allergie: ja“, hier „Allergie: nein“"},
        {"changed here in 3, there in 18",
         Befund(20, {{18, "Verdacht auf Vorderwandischämie, Kontrolle!"}}),
         Befund(20, {{3, "Belastung bis 75 W."}}),
         "\nBefund, Absatz 3: dort „Absatz 3 unverändert.“, hier „Belastung bis 75 W.“"
         "\nBefund, Absatz 18: dort „Verdacht auf Vorderwandischämie, Kontrolle!“, hier "
         "„Absatz 18 unverändert.“"},
        {"a paragraph added there", Befund(3) + "\nNachtrag: Marcumar seit 12/2026!", Befund(3),
         "\nBefund, Absatz 4: dort „Nachtrag: Marcumar seit 12/2026!“, hier (leer)"},
        {"a paragraph removed here", Befund(4), Befund(4).substr(0, Befund(4).rfind('\n')),
         "\nBefund, Absatz 4: dort „Absatz 4 unverändert.“, hier (leer)"},
        {"one paragraph", "Sinusrhythmus", "Vorhofflimmern",
         "\nBefund: dort „Sinusrhythmus“, hier „Vorhofflimmern“"},
        {"formatting only", Befund(3), Befund(3),
         "\nBefund: dort und hier anders formatiert, der Text ist gleich"},
        {"more places than shown",
         Befund(12, {{2, "z"}, {4, "z"}, {6, "z"}, {8, "z"}, {10, "z"}, {11, "y"}, {12, "x"}}),
         Befund(12),
         "\nBefund, Absatz 2: dort „z“, hier „Absatz 2 unverändert.“"
         "\nBefund, Absatz 4: dort „z“, hier „Absatz 4 unverändert.“"
         "\nBefund, Absatz 6: dort „z“, hier „Absatz 6 unverändert.“"
         "\nBefund, Absatz 8: dort „z“, hier „Absatz 8 unverändert.“"
         "\nBefund, Absatz 10: dort „z“, hier „Absatz 10 unverändert.“"
         "\nBefund: an 2 weiteren Stellen anders",
         true},
        {"a long addition cut", Befund(2, {{2, "Nachtrag " + lang}}), Befund(2),
         "\nBefund, Absatz 2: dort „Nachtrag " + std::string(35, 'z') +
             "…“, hier „Absatz 2 unverändert.“",
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        TConflictMessage message("Die Untersuchung");
        message.AddText("Befund", c.there, c.here);
        EXPECT_EQ(message.Text(),
                  kKopf + c.lines + (c.details ? kDetailsHinweis : "") + kEntscheidung);
        // The details hold the text of there unshortened, also when just one paragraph was cut.
        EXPECT_EQ(message.Details(), c.details ? "Befund, dort:\n" + c.there : "");
    }
}

}  // namespace
