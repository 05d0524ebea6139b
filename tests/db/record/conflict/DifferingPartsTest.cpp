// Two values of one field side by side in the conflict message: every place
// where they differ, each cut alike.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "db/record/conflict/DifferingParts.h"
#include "platform/rtl/Strings.h"

namespace {

using TPairs = std::vector<std::pair<std::string, std::string>>;

// A remark of up to 255 characters: the same text to "Penicillin-Allergie ", then end.
std::string Bemerkung(const std::string& end)
{
    // 231 letters and the 20 characters of the next line make 251, so "ja!" gives 254 characters
    // and "nein" exactly the 255 allowed.
    std::string text(231, 'x');
    text += "Penicillin-Allergie ";
    return text + end;
}

const std::string kBemerkung =
    "Patient stabil, RR 130/80, Medikation unverändert: ASS 100 mg, Ramipril 5 mg, "
    "Bisoprolol 2,5 mg. Kontrolle in 3 Monaten.";

std::string Ersetzt(std::string text, const std::string& was, const std::string& wodurch)
{
    // Replaces the first occurrence only. If the wanted text is missing, find gives npos and
    // replace throws std::out_of_range, so a misspelt case fails instead of comparing two equal
    // values.
    text.replace(text.find(was), was.size(), wodurch);
    return text;
}

TEST(DifferingParts, ShowEveryPlaceWhereTheValuesDiffer)
{
    // Far longer than the context of 8 characters expected beside a difference, so both ends of
    // the value must be cut.
    const std::string lang(100, 'a');
    const std::string zusatz(100, 'z');
    // In "RR 130/80" against "RR 140/90" the digits 3 and 8 differ with only "0/" between them, so
    // one part is expected: 8 characters before the 3 ("il, RR 1") to 8 after the 8 ("0, Medik").
    // The changed dose and the addendum lie far apart and give two parts. Values that differ in
    // line breaks alone read the same on one line, yet still give a part, whereas identical values
    // give none.
    const struct {
        const char* label;
        std::string there, here;
        TPairs shown;
        // Stays false where only the value of here is shortened, as for "kurz" beside its long
        // counterpart.
        bool thereCut = false;
    } cases[] = {
        {"short values whole", "Beate", "Anton", {{"Beate", "Anton"}}},
        {"one line", "eins\r\nzwei\tdrei\nvier", "eins", {{"eins zwei drei vier", "eins"}}},
        {"differing at the end",
         Bemerkung("ja!"),
         Bemerkung("nein"),
         {{"…llergie ja!", "…llergie nein"}}},
        {"differing in the middle",
         lang + "X" + lang,
         lang + "Y" + lang,
         {{"…aaaaaaaaXaaaaaaaa…", "…aaaaaaaaYaaaaaaaa…"}}},
        {"differing at the start", "X" + lang, "Y" + lang, {{"Xaaaaaaaa…", "Yaaaaaaaa…"}}},
        {"one the start of the other",
         lang,
         lang + " und mehr",
         {{"…aaaaaaaa", "…aaaaaaaa und mehr"}}},
        {"a short value beside a long one",
         "kurz",
         "kurz" + lang,
         {{"kurz", "kurz" + std::string(kShownDiffering, 'a') + "…"}}},
        // "ä" and "ö" share their first byte: the context is counted in
        // characters, the cut falls before the whole character.
        {"differing within a character",
         std::string(70, 'a') + "Größe ä",
         std::string(70, 'a') + "Größe ö",
         {{"…aaGröße ä", "…aaGröße ö"}}},
        {"characters of several bytes before",
         std::string(70, 'a') + "äöüäöüäöü1",
         std::string(70, 'a') + "äöüäöüäöü2",
         {{"…öüäöüäöü1", "…öüäöüäöü2"}}},
        // Corrected in the middle here, an addendum at the end there.
        {"two places",
         kBemerkung + " Nachtrag: Marcumar seit 12/2026!",
         Ersetzt(kBemerkung, "Ramipril 5", "Ramipril 10"),
         {{"…amipril 5 mg, Bis…", "…amipril 10 mg, Bis…"},
          {"…Monaten. Nachtrag: Marcumar seit 12/2026!", "…Monaten."}}},
        {"places close together are one",
         Ersetzt(kBemerkung, "RR 130/80", "RR 140/90"),
         kBemerkung,
         {{"…il, RR 140/90, Medik…", "…il, RR 130/80, Medik…"}}},
        {"a long stretch cut",
         Ersetzt(kBemerkung, "ASS", zusatz),
         kBemerkung,
         {{"…ändert: " + std::string(kShownDiffering, 'z') + "…", "…ändert: ASS 100 mg,…"}},
         true},
        {"only line breaks differ",
         lang + "\r\nEnde",
         lang + " Ende",
         {{std::string(kShownCharacters, 'a') + "…", std::string(kShownCharacters, 'a') + "…"}},
         true},
        {"the same", kBemerkung, kBemerkung, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const std::vector<TDifferingPart> parts = DifferingParts(c.there, c.here);
        TPairs shown;
        bool cut = false;
        for (const TDifferingPart& p : parts) {
            shown.emplace_back(p.there, p.here);
            // The flag is collected over all parts of a case, since one shortened stretch of there
            // is enough to set it.
            cut = cut || p.thereCut;
            for (const std::string* part : {&p.there, &p.here}) {
                EXPECT_TRUE(IsValidUtf8(*part)) << *part;
                // The 2 leaves room for an ellipsis at either end. The length is taken in
                // characters, as umlauts and the ellipsis itself take several bytes.
                EXPECT_LE(Utf8Length(*part), kShownCharacters + 2) << *part;
            }
        }
        // Compares number, order and wording of the parts at once, so a missing or an additional
        // place fails too.
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(cut, c.thereCut);
    }
}

}  // namespace
