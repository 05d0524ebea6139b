/*
 * Keeps a number beside the text of a spin edit. Typing arrives through Edited, setting and
 * stepping through SetNumberValue; both end in Take, which stores the number and calls the
 * subclass's NumberChanged only if it differs. Typed text that does not read as a number within
 * the limits leaves the value alone. The subclasses turn NumberChanged into their own valueChanged
 * signal.
 */
#include "platform/ui/Spin.h"

#include <QLineEdit>
#include <QStyleOptionSpinBox>

#include <algorithm>
#include <climits>

#include "platform/ui/DecimalSeparator.h"

namespace {

// The texts an edit of the range is sized for; an open end counts as five digits.
template <class Text>
QStringList RangeTexts(double minimum, double maximum, Text text)
{
    // kSpinOhneGrenzen is negative, so the upper end negates it: an open range is measured as
    // -99999 and 99999.
    const double unten = minimum <= INT_MIN ? kSpinOhneGrenzen : minimum;
    const double oben = maximum >= INT_MAX ? -kSpinOhneGrenzen : maximum;
    return {text(unten), text(oben)};
}

}  // namespace

QSize SpinEditSize(const QWidget& spin, const QStyleOptionSpinBox& option, int editHeight,
                   const QStringList& texts)
{
    const QFontMetrics metrics = spin.fontMetrics();
    int width = 0;
    for (const QString& text : texts)
        width = std::max(width, metrics.horizontalAdvance(text + u' '));
    width += 2;  // the cursor
    return spin.style()->sizeFromContents(QStyle::CT_SpinBox, &option, QSize(width, editHeight),
                                          &spin);
}

TNumberSpinEdit::TNumberSpinEdit(QWidget* parent, int decimals)
    : QAbstractSpinBox(parent), min_(INT_MIN), max_(INT_MAX), decimals_(decimals)
{
    lineEdit()->setText(textFromValue(0));
    // textEdited comes from the user's typing and not from setText, so a text set by the code does
    // not come back through Edited.
    connect(lineEdit(), &QLineEdit::textEdited, this, [this] { Edited(); });
}

void TNumberSpinEdit::setRange(double minimum, double maximum)
{
    min_ = minimum;
    // std::clamp needs the minimum not to exceed the maximum, so a range of 10 to 5 becomes 10 to
    // 10.
    max_ = std::max(minimum, maximum);
    if (value_ < min_ || value_ > max_)
        SetNumberValue(value_);
}

void TNumberSpinEdit::SetDecimals(int decimals)
{
    decimals_ = decimals;
    SetNumberValue(value_);
}

QString TNumberSpinEdit::textFromValue(double value) const
{
    return QString::fromStdString(FixedToText(value, decimals_, DecimalSeparator()));
}

TNumberField TNumberSpinEdit::NumberField() const
{
    return {decimals_ == 0, min_, max_};
}

std::string TNumberSpinEdit::TypedText() const
{
    return lineEdit()->text().toStdString();
}

void TNumberSpinEdit::SetNumberValue(double value)
{
    // Shown as the edit shows it: limited, and to its decimals.
    const QString text = textFromValue(std::clamp(value, min_, max_));
    // The text is read back so that the stored value is the one shown: 1.2345 with two decimals is
    // kept as 1.23.
    const TTypedNumber shown = ReadTypedNumber(text.toStdString(), NumberField());
    const TTypedNumber typed = Typed();
    // A text that already reads as the value stays as typed.
    if (typed.State != TTypedState::Number || typed.Value != shown.Value)
        lineEdit()->setText(text);
    Take(shown.Value);
}

void TNumberSpinEdit::Take(double value)
{
    // Stops repeated notices: typing "5,0" over "5" changes the text but not the number.
    if (value == value_)
        return;
    value_ = value;
    NumberChanged(value);
}

void TNumberSpinEdit::Edited()
{
    const TTypedNumber typed = Typed();
    if (typed.State == TTypedState::Number)
        Take(typed.Value);
}

void TNumberSpinEdit::stepBy(int steps)
{
    // A step starts from the typed number even if it lies outside the limits. With 150 typed and a
    // maximum of 100, one step down makes 149, which is then limited to 100. Text that is no
    // number steps from the last value.
    const TTypedNumber typed = Typed();
    const bool zahl = typed.State == TTypedState::Number || typed.State == TTypedState::OutOfRange;
    SetNumberValue((zahl ? typed.Value : value_) + steps * step_);
    selectAll();
}

QAbstractSpinBox::StepEnabled TNumberSpinEdit::stepEnabled() const
{
    if (isReadOnly())
        return StepNone;
    StepEnabled enabled = StepNone;
    // The arrows go by the stored value, not by text that has not been accepted.
    if (value_ < max_)
        enabled |= StepUpEnabled;
    if (value_ > min_)
        enabled |= StepDownEnabled;
    return enabled;
}

QValidator::State TNumberSpinEdit::validate(QString&, int&) const
{
    // Whatever is typed stays as typed; reading it is the dialog's.
    return QValidator::Intermediate;
}

QSize TNumberSpinEdit::sizeHint() const
{
    QStyleOptionSpinBox option;
    initStyleOption(&option);
    const QStringList texts = RangeTexts(min_, max_, [this](double v) { return textFromValue(v); });
    return SpinEditSize(*this, option, lineEdit()->sizeHint().height(), texts);
}

TIntSpinEdit::TIntSpinEdit(QWidget* parent) : TNumberSpinEdit(parent, 0)
{
    ApplyRange();
}

int TIntSpinEdit::value() const
{
    // Limited first, because converting a double outside the range of int is undefined.
    return int(std::clamp(NumberValue(), double(INT_MIN), double(INT_MAX)));
}

void TIntSpinEdit::SetMinValue(int value)
{
    minValue_ = value;
    ApplyRange();
}

void TIntSpinEdit::SetMaxValue(int value)
{
    maxValue_ = value;
    ApplyRange();
}

void TIntSpinEdit::ApplyRange()
{
    // Limits set one at a time pass through here each time. A minimum of 5 set while the maximum
    // is still 0 gives the range 5 to 5 and moves a value of 0 to 5; setting the maximum first
    // avoids that.
    if (minValue_ == 0 && maxValue_ == 0)
        setRange(INT_MIN, INT_MAX);
    else
        setRange(minValue_, maxValue_);
}

void TIntSpinEdit::NumberChanged(double value)
{
    Q_EMIT valueChanged(int(value));
}

TJvSpinEdit::TJvSpinEdit(QWidget* parent) : TNumberSpinEdit(parent, 0) {}

void TJvSpinEdit::stepBy(int steps)
{
    // The value has changed and valueChanged has been sent before OnArrowClick runs. It also runs
    // if the step left the value at its limit.
    TNumberSpinEdit::stepBy(steps);
    if (OnArrowClick)
        OnArrowClick();
}

void TJvSpinEdit::SetValueType(TJvValueType type, int decimals)
{
    // Set before SetDecimals, which may round the value and send valueChanged; a receiver then
    // already sees the new type.
    valueType_ = type;
    SetDecimals(type == vtFloat ? decimals : 0);
}

void TJvSpinEdit::NumberChanged(double value)
{
    Q_EMIT valueChanged(value);
}
