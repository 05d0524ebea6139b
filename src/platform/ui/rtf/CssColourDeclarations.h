#pragma once
// The colours of CSS declarations ("color", "background-color" and the
// colour of "background") rewritten as Qt's HTML reader reads them right:
// a colour of another notation (CssColour.h) as "#rrggbb", a partly
// transparent one blended over white; a background of no alpha as
// "transparent", which paints nothing (PastedBackgrounds.h); a text colour
// of no alpha, and a colour that is no notation read here, left out, so
// that the colour around shows instead of another.

#include <QString>
#include <QStringView>

#include <optional>

enum class TColourOf { Text, Background };

// The colour of a value or an attribute as Qt reads it right; none where it
// is left out.
std::optional<QString> ReadableColour(QStringView value, TColourOf of);

// A list of declarations, as a style attribute holds it ("color: red;
// background: rgb(0 0 0 / 0)"), its colours so; its other declarations,
// and the list where it has no colour, as they stand. Character references
// ("&quot;") are taken as they stand.
QString DeclarationsWithReadableColours(QStringView list);

// The rules of a style element ("td { background: #ff08 }"), the
// declarations of each so.
QString RulesWithReadableColours(QStringView rules);
