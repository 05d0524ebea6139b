#pragma once
// Colours of pasted HTML as their notation says, for Qt's HTML reader,
// which reads "rgb(0 0 0 / 0)" as opaque black, "rgb(255 255 0 / 0.5)" as
// red and "#ffff0080" as dark blue, and drops "rgb(255 255 0)": the colours
// of style attributes, of style elements' rules and of bgcolor attributes
// and fonts' color attributes, found as Qt's reader finds them (in a
// browser's copy between its fragment's marks), are written as it reads
// them right (CssColourDeclarations.h), or left out.

#include <QColor>
#include <QString>

#include <set>

struct TReadableHtml {
    QString html;            // as it stands where it has no colour
    std::set<QRgb> colours;  // those it names, as they show
};

TReadableHtml WithReadableColours(const QString& html);
