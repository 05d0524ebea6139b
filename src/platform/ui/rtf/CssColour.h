#pragma once
// Colours as CSS writes them: "#rgb", "#rgba", "#rrggbb", "#rrggbbaa", a
// colour's name, "transparent", rgb()/rgba() and hsl()/hsla() in the comma
// notation ("rgb(255, 255, 0)", "rgba(255, 255, 0, 0.5)") and in the space
// notation ("rgb(255 255 0 / 50%)", "hsl(60deg 100% 50%)"), their numbers
// or percentages, case aside.

#include <QColor>
#include <QStringView>

#include <optional>

// The colour `text` names, with its alpha; none where it names no colour
// in a notation read here (another notation, a keyword such as "inherit"
// or "currentcolor", a slip).
std::optional<QColor> ReadCssColour(QStringView text);

// What a pasted colour is shown, stored and printed as, where a text has no
// alpha: a partly transparent colour blended over the white page; none
// where it is wholly transparent.
std::optional<QColor> OpaqueOverWhite(const QColor& colour);
