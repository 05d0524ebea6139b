/*
 * Checks the navigator's button pictures, first as loaded by name, then as the navigator puts them
 * on its buttons. A picture's name is a colour prefix followed by a button's part, and the picture
 * holds the enabled and the disabled drawing side by side. The navigator test is one sequence:
 * each colour change builds on the one before.
 */
#include <gtest/gtest.h>

#include <QToolButton>

#include <string>

#include "controls/NavGlyphs.h"
#include "controls/ZuzOVNavigator.h"

namespace {

// Runs parallel to kParts: entry i of both stands for the same button, so they must be changed
// together.
const TNavigateBtn kAll[] = {TNavigateBtn::First,  TNavigateBtn::Prior,  TNavigateBtn::Next,
                             TNavigateBtn::Last,   TNavigateBtn::Insert, TNavigateBtn::Delete,
                             TNavigateBtn::Edit,   TNavigateBtn::Post,   TNavigateBtn::Cancel,
                             TNavigateBtn::Refresh};
const char* const kParts[] = {"FIRST",  "PRIOR", "NEXT", "LAST",   "INSERT",
                              "DELETE", "EDIT",  "POST", "CANCEL", "REFRESH"};

bool HasColour(const QImage& image, QRgb colour)
{
    // The comparison includes alpha, which qRgb sets to 255, so a transparent pixel of the same
    // colour does not match.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == colour)
                return true;
    return false;
}

}  // namespace

TEST(NavGlyphs, ThirtyPicturePairs)
{
    for (const char* prefix : {"BLACK", "BLUE", "RED"}) {
        for (const char* part : kParts) {
            const std::string name = std::string(prefix) + part;
            const QImage glyph = LoadNavGlyph(name);
            // Both halves count: a 28 pixel picture holds two drawings of 14, a 20 pixel one two
            // of 10.
            const int width = name.ends_with("PRIOR") || name.ends_with("NEXT") ? 20 : 28;
            EXPECT_EQ(glyph.size(), QSize(width, 13)) << name;
            EXPECT_EQ(glyph.format(), QImage::Format_Indexed8) << name;
            // Something drawn in both halves, and the halves differ.
            const QImage enabled = glyph.copy(0, 0, width / 2, 13);
            const QImage disabled = glyph.copy(width / 2, 0, width / 2, 13);
            EXPECT_NE(enabled, disabled) << name;
            EXPECT_TRUE(
                HasColour(disabled.convertToFormat(QImage::Format_ARGB32), qRgb(128, 128, 128)))
                << name;
        }
    }
    EXPECT_TRUE(HasColour(LoadNavGlyph("REDFIRST").convertToFormat(QImage::Format_ARGB32),
                          qRgb(192, 0, 0)));
    EXPECT_THROW(LoadNavGlyph("GREENFIRST"), EResNotFound);
    EXPECT_THROW(LoadNavGlyph("RED"), EResNotFound);
}

TEST(ZuzOVNavigator, ColourChangesLoadEveryButtonsPicture)
{
    TZuzOVNavigator nav;
    // Only two buttons are visible, yet the checks below expect names for all ten.
    nav.SetVisibleButtons({TNavigateBtn::First, TNavigateBtn::Next});
    // Black is the start colour: nothing is loaded for it.
    nav.SetNavButtonColor(nbcBlack);
    for (TNavigateBtn b : kAll)
        EXPECT_EQ(nav.GlyphName(b), "");
    nav.SetNavButtonColor(nbcRed);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(nav.GlyphName(kAll[i]), std::string("RED") + kParts[i]);
    const qint64 redIcon = nav.Button(TNavigateBtn::Refresh)->icon().cacheKey();
    // Setting the same colour again must keep the icon: an unchanged cache key shows it was not
    // replaced.
    nav.SetNavButtonColor(nbcRed);
    EXPECT_EQ(nav.Button(TNavigateBtn::Refresh)->icon().cacheKey(), redIcon);
    nav.SetNavButtonColor(nbcBlue);
    // Coming from another colour, black is loaded like the rest, unlike at the start.
    nav.SetNavButtonColor(nbcBlack);
    EXPECT_EQ(nav.GlyphName(TNavigateBtn::Cancel), "BLACKCANCEL");
    EXPECT_EQ(nav.Button(TNavigateBtn::Prior)->iconSize(), QSize(10, 13));
    EXPECT_EQ(nav.GetasVersionString().substr(0, 14), "ZuzOVNavigator");
}
