/*
 * Puts the colour question to the installed chooser, or to Qt's dialog when none is installed, and
 * changes Color only after a valid answer.
 */
#include "platform/ui/ColorDialog.h"

#include <QColorDialog>

#include "platform/ui/Application.h"

namespace {

std::optional<QColor> DefaultColorChooser(const QColor& color)
{
    const TDialogLoopGuard keepRunning;
    const QColor chosen = QColorDialog::getColor(color);
    if (!chosen.isValid())
        return std::nullopt;
    return chosen;
}

}  // namespace

TColorChooser SetColorChooser(TColorChooser chooser)
{
    return ReplaceSlot(std::move(chooser));
}

bool TColorDialog::Execute()
{
    const TColorChooser chooser =
        ReplaceableSlot<TColorChooser>();  // a copy: the chooser may replace itself
    const std::optional<QColor> chosen = chooser ? chooser(Color) : DefaultColorChooser(Color);
    // An invalid colour from a chooser counts as a cancel, just like no answer.
    if (!chosen || !chosen->isValid())
        return false;
    Color = chosen->toRgb();
    // Drops any transparency the answer carries.
    Color.setAlpha(255);
    return true;
}
