#pragma once
// Colour dialog (solid colours, any colour allowed) whose question goes
// through a replaceable chooser, so tests answer it without a user.
//
//   coldFarbe->Color = ColorToQColor(value);
//   if (coldFarbe->Execute()) value = QColorToColor(coldFarbe->Color);

#include <QColor>
#include <QObject>

#include <functional>
#include <optional>

#include "platform/ui/Replaceable.h"

// Answers with the chosen colour, or nothing when the dialog was cancelled;
// it is asked with the colour shown first.
using TColorChooser = std::function<std::optional<QColor>(const QColor& color)>;
// Installs a chooser (empty: the default colour dialog); returns the previous.
TColorChooser SetColorChooser(TColorChooser chooser);

// Installs a chooser for its lifetime.
using TColorChooserScope = TReplaceScope<TColorChooser, SetColorChooser>;

class TColorDialog : public QObject {
    Q_OBJECT

public:
    explicit TColorDialog(QObject* parent = nullptr) : QObject(parent) {}

    // Shown first; the chosen colour after a confirmed Execute.
    QColor Color = Qt::black;

    // Asks for a colour; false (Color unchanged) when cancelled.
    bool Execute();
};
