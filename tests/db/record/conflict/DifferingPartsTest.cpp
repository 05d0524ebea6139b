// Two values of one field side by side in the conflict message: where they
// differ, cut alike.
#include <gtest/gtest.h>

#include <string>

#include "db/record/conflict/DifferingParts.h"
#include "platform/rtl/Strings.h"

namespace {

// A remark of up to 255 characters: the same text to "Penicillin-Allergie ", then end.
std::string Bemerkung(const std::string& end)
{
    std::string text(231, 'x');
    text += "Penicillin-Allergie ";
    return text + end;
}

TEST(DifferingParts, ShowWhereTheValuesDiffer)
{
    const std::string lang(100, 'a');
    const struct {
        const char* label;
        std::string there, here;
        std::string shownThere, shownHere;
    } cases[] = {
        {"short values whole", "Beate", "Anton", "Beate", "Anton"},
        {"one line", "eins\r\nzwei\tdrei\nvier", "eins", "eins zwei drei vier", "eins"},
        {"differing at the end", Bemerkung("ja!"), Bemerkung("nein"), "…llergie ja!",
         "…llergie nein"},
        {"differing in the middle", lang + "X" + lang, lang + "Y" + lang,
         "…aaaaaaaaX" + std::string(51, 'a') + "…", "…aaaaaaaaY" + std::string(51, 'a') + "…"},
        {"differing at the start", "X" + lang, "Y" + lang, "X" + std::string(59, 'a') + "…",
         "Y" + std::string(59, 'a') + "…"},
        {"one the start of the other", lang, lang + " und mehr", "…aaaaaaaa", "…aaaaaaaa und mehr"},
        {"a short value beside a long one", "kurz", "kurz" + lang, "kurz",
         "kurz" + std::string(56, 'a') + "…"},
        // "ä" and "ö" share their first byte: the context is counted in
        // characters, the cut falls before the whole character.
        {"differing within a character", std::string(70, 'a') + "Größe ä",
         std::string(70, 'a') + "Größe ö", "…aaGröße ä", "…aaGröße ö"},
        {"characters of several bytes before", std::string(70, 'a') + "äöüäöüäöü1",
         std::string(70, 'a') + "äöüäöüäöü2", "…öüäöüäöü1", "…öüäöüäöü2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const TDifferingParts parts = DifferingParts(c.there, c.here);
        EXPECT_EQ(parts.there, c.shownThere);
        EXPECT_EQ(parts.here, c.shownHere);
        for (const std::string* part : {&parts.there, &parts.here}) {
            EXPECT_TRUE(IsValidUtf8(*part)) << *part;
            EXPECT_LE(Utf8Length(*part), kShownCharacters + 2) << *part;
        }
    }
}

}  // namespace
