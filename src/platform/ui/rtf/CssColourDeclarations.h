#pragma once
// The colours of CSS declarations ("color", "background-color" and the
// colour of "background") rewritten as Qt's HTML reader reads them right:
// a colour of another notation (CssColour.h) as "#rrggbb", a partly
// transparent one blended over white; a background of no alpha as
// "transparent", which paints nothing (PastedColours.h); a text colour
// of no alpha, and a colour that is no notation read here, left out, so
// that the colour around shows instead of another.

#include <QColor>
#include <QString>
#include <QStringView>

#include <optional>
#include <set>

enum class TColourOf { Text, Background };

// Rewrites the colours of CSS as Qt reads them right and keeps what it
// read.
class TCssColours {
public:
    // The colour of a value or an attribute as Qt reads it right; none where
    // it is left out.
    std::optional<QString> Readable(QStringView value, TColourOf of);

    // A list of declarations, as a style attribute holds it ("color: red;
    // background: rgb(0 0 0 / 0)"), its colours so; its other declarations,
    // and the list where it has no colour, as they stand. Character
    // references ("&quot;") are taken as they stand.
    QString Declarations(QStringView list);

    // The rules of a style element ("td { background: #ff08 }"), the
    // declarations of each so.
    QString Rules(QStringView rules);

    // The colours written so far, as they show (opaque).
    const std::set<QRgb>& Read() const { return read_; }

private:
    std::set<QRgb> read_;
};
