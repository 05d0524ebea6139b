/*
 * Stores a control's visible state and the value it was filled with as two dynamic properties on
 * the control itself, so no separate table is needed. NoteShown has to run after the filling,
 * because it takes whatever the control shows at that moment. LeftAsShown computes the state again
 * and hands the value back only if both states match.
 */
#include "db/edit/ShownState.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVariant>

#include "platform/ui/RichEdit.h"

Q_DECLARE_METATYPE(Variant)

namespace {

constexpr const char* kGezeigt = "orvanoGezeigt";
constexpr const char* kGefuellt = "orvanoGefuellt";

// What the user can change of the control, as one value; invalid for a
// class not known here.
QVariant State(const QWidget& c)
{
    if (auto* rich = dynamic_cast<const TRichEdit*>(&c))
        return QByteArray::fromStdString(rich->Rtf());
    if (auto* edit = dynamic_cast<const QLineEdit*>(&c))
        return edit->text();
    if (auto* memo = dynamic_cast<const QPlainTextEdit*>(&c))
        return memo->toPlainText();
    if (auto* spin = dynamic_cast<const QAbstractSpinBox*>(&c))
        return spin->text();
    if (auto* button = dynamic_cast<const QAbstractButton*>(&c))
        return int(button->isChecked());
    // Both parts count, as typing in an editable box can change the text and leave the index
    // alone.
    if (auto* combo = dynamic_cast<const QComboBox*>(&c))
        return QString::number(combo->currentIndex()) + u'\n' + combo->currentText();
    if (auto* label = dynamic_cast<const QLabel*>(&c))
        return label->text();
    return {};
}

}  // namespace

void NoteShown(QWidget& control, const Variant& value)
{
    control.setProperty(kGezeigt, State(control));
    control.setProperty(kGefuellt, QVariant::fromValue(value));
}

std::optional<Variant> LeftAsShown(const QWidget& control)
{
    const QVariant shown = control.property(kGezeigt);
    // Without the validity test, two invalid states would compare equal for a control of an
    // unknown class.
    if (!shown.isValid() || shown != State(control))
        return std::nullopt;
    return control.property(kGefuellt).value<Variant>();
}
