/*
 * A spin box for decimal numbers whose only store is the text in its line edit: reading parses the
 * text, writing formats a value into it. Typing is checked only for permitted characters, and the
 * limits are applied when a value is set, on a step and when the focus leaves. Equal minimum and
 * maximum mean that there are no limits.
 */
#include "controls/myspin.h"

#include <QApplication>
#include <QLineEdit>
#include <QStyleOptionSpinBox>

#include "platform/ui/DecimalSeparator.h"
#include "platform/ui/Spin.h"

TFloatSpinEdit::TFloatSpinEdit(QWidget* parent)
    : QAbstractSpinBox(parent),
      TVersionMembers(TVersionInfo("MyFloatSpinEdit", "1.08.050", "15.06.2007"))
{
    SetText("0.0");
}

std::string TFloatSpinEdit::Text() const
{
    return lineEdit()->text().toStdString();
}

TNumberField TFloatSpinEdit::NumberField() const
{
    if (MaxFloatValue == MinFloatValue)
        return {};
    return {false, MinFloatValue, MaxFloatValue};
}

void TFloatSpinEdit::SetText(const std::string& text)
{
    lineEdit()->setText(QString::fromStdString(text));
}

double TFloatSpinEdit::GetFloatValue() const
{
    double v = 0;
    // Text that is not a number reads as the minimum, so a step from such text starts there.
    return TryTypedFloat(Text(), v) ? v : MinFloatValue;
}

void TFloatSpinEdit::SetFloatValue(double value)
{
    SetText(FloatToText(CheckFloatValue(value), DecimalSeparator()));
}

double TFloatSpinEdit::CheckFloatValue(double value) const
{
    if (MaxFloatValue == MinFloatValue)
        return value;
    if (value < MinFloatValue)
        return MinFloatValue;
    if (value > MaxFloatValue)
        return MaxFloatValue;
    return value;
}

void TFloatSpinEdit::Step(double delta)
{
    if (ReadOnly()) {
        QApplication::beep();
        return;
    }
    // With a maximum of 10 and an increment of 1, a step up from 9.5 ends at 10, because
    // SetFloatValue limits the sum.
    SetFloatValue(GetFloatValue() + delta);
}

void TFloatSpinEdit::UpClick(QObject*)
{
    Step(FloatIncrement);
}

void TFloatSpinEdit::DownClick(QObject*)
{
    Step(-FloatIncrement);
}

void TFloatSpinEdit::CMExit()
{
    const double v = GetFloatValue();
    // A value within the limits leaves the text exactly as typed; only one outside is rewritten,
    // and SetFloatValue does the limiting.
    if (v != CheckFloatValue(v))
        SetFloatValue(v);
}

void TFloatSpinEdit::stepBy(int steps)
{
    // Several steps run one by one, so each is limited, or refused with a beep, on its own.
    for (; steps > 0; --steps)
        UpClick(this);
    for (; steps < 0; ++steps)
        DownClick(this);
}

QAbstractSpinBox::StepEnabled TFloatSpinEdit::stepEnabled() const
{
    // Read-only controls still take the steps: they beep.
    return StepUpEnabled | StepDownEnabled;
}

QSize TFloatSpinEdit::sizeHint() const
{
    const auto text = [](double v) {
        return QString::fromStdString(FixedToText(v, 1, DecimalSeparator()));
    };
    // Without limits there is no smallest or largest value to measure, so a constant value
    // supplies the text for the width.
    const QStringList texts = MinFloatValue == MaxFloatValue
                                  ? QStringList{text(kSpinOhneGrenzen - 0.9)}
                                  : QStringList{text(MinFloatValue), text(MaxFloatValue)};
    QStyleOptionSpinBox option;
    initStyleOption(&option);
    return SpinEditSize(*this, option, lineEdit()->sizeHint().height(), texts);
}

QValidator::State TFloatSpinEdit::validate(QString& input, int&) const
{
    // Either decimal mark may be typed, whatever the user's separator.
    for (const QChar c : input)
        if (!(c.isDigit() || c == '+' || c == '-' || c == ',' || c == '.'))
            return QValidator::Invalid;
    // Never reports Acceptable, since the text may be half typed, such as a lone sign. Blanks,
    // letters and exponents are refused above.
    return QValidator::Intermediate;
}

void TFloatSpinEdit::focusOutEvent(QFocusEvent* event)
{
    QAbstractSpinBox::focusOutEvent(event);
    CMExit();
}
