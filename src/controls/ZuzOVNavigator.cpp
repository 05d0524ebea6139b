/*
 * Swaps the pictures of the navigator buttons for those of a colour set. A picture's name is the
 * colour prefix followed by the button's part from kGlyphParts, and one loaded image supplies both
 * the enabled and the disabled look. The names are remembered per button for GlyphName.
 */
#include "controls/ZuzOVNavigator.h"

#include <QIcon>
#include <QPixmap>
#include <QToolButton>

#include <array>
#include <utility>

#include "controls/NavGlyphs.h"

namespace {

const std::array<std::pair<TNavigateBtn, const char*>, 10> kGlyphParts{{
    {TNavigateBtn::First, "FIRST"},
    {TNavigateBtn::Prior, "PRIOR"},
    {TNavigateBtn::Next, "NEXT"},
    {TNavigateBtn::Last, "LAST"},
    {TNavigateBtn::Insert, "INSERT"},
    {TNavigateBtn::Delete, "DELETE"},
    {TNavigateBtn::Edit, "EDIT"},
    {TNavigateBtn::Post, "POST"},
    {TNavigateBtn::Cancel, "CANCEL"},
    {TNavigateBtn::Refresh, "REFRESH"},
}};

// The enabled picture on the left half, the disabled one on the right.
QIcon GlyphIcon(const QImage& glyph)
{
    const int half = glyph.width() / 2;
    QIcon icon;
    icon.addPixmap(QPixmap::fromImage(glyph.copy(0, 0, half, glyph.height())), QIcon::Normal);
    icon.addPixmap(QPixmap::fromImage(glyph.copy(half, 0, half, glyph.height())), QIcon::Disabled);
    return icon;
}

}  // namespace

TZuzOVNavigator::TZuzOVNavigator(QWidget* parent)
    : TDBNavigator(parent),
      TVersionMembers(TVersionInfo("ZuzOVNavigator", VersionNumber(1, 0, 0), "09.01.2006"))
{
}

void TZuzOVNavigator::SetNavButtonColor(_TExtNavButtonColor colour)
{
    // A new navigator already counts as nbcBlack, so asking for black first changes nothing and
    // the standard pictures stay. Going to another colour and back does load the black set.
    if (colour == colour_)
        return;
    colour_ = colour;
    const std::string prefix = colour == nbcBlue ? "BLUE" : colour == nbcRed ? "RED" : "BLACK";
    for (const auto& [kind, part] : kGlyphParts) {
        // nbcRed and the Next button give REDNEXT, for example.
        const std::string name = prefix + part;
        const QImage glyph = LoadNavGlyph(name);
        QToolButton* button = Button(kind);
        button->setIcon(GlyphIcon(glyph));
        // The image holds two pictures side by side, so the icon is half as wide.
        button->setIconSize(QSize(glyph.width() / 2, glyph.height()));
        glyphNames_[kind] = name;
    }
}

std::string TZuzOVNavigator::GlyphName(TNavigateBtn button) const
{
    const auto it = glyphNames_.find(button);
    return it == glyphNames_.end() ? std::string() : it->second;
}
