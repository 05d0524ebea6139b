/*
 * Writes a click to the field and then reads the field again, so the box shows what the link holds
 * rather than what was clicked.
 */
#include "platform/ui/DBCheckBox.h"

#include <QSignalBlocker>

TDBCheckBox::TDBCheckBox(const QString& caption, QWidget* parent)
    : QCheckBox(caption, parent), link_([this] { ShowField(); })
{
    connect(this, &QCheckBox::clicked, this, [this](bool checked) {
        RunShowingErrors([&] { link_.Write(Variant(checked)); });
        ShowField();
    });
    ShowField();
}

void TDBCheckBox::ShowField()
{
    // Filling the box from the field must not send toggled signals as if its state had been
    // changed by hand.
    const QSignalBlocker blocker(this);
    const Variant value = link_.Value();
    bool checked = false;
    try {
        checked = !value.IsEmptyOrNull() && value.AsBool();
    } catch (const EVariantError&) {
        // not a truth value: shown unchecked
    }
    setChecked(checked);
    setEnabled(link_.CanEdit());
}
