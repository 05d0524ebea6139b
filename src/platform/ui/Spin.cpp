#include "platform/ui/Spin.h"

#include <QLineEdit>
#include <QStyleOptionSpinBox>

#include <algorithm>
#include <limits>

namespace {

// The texts an edit of the range is sized for; an open end counts as five digits.
template <class Text>
QStringList RangeTexts(double minimum, double maximum, Text text)
{
    const double unten = minimum <= std::numeric_limits<int>::min() ? kSpinOhneGrenzen : minimum;
    const double oben = maximum >= std::numeric_limits<int>::max() ? -kSpinOhneGrenzen : maximum;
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

TIntSpinEdit::TIntSpinEdit(QWidget* parent) : QSpinBox(parent)
{
    ApplyRange();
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

QSize TIntSpinEdit::sizeHint() const
{
    QStyleOptionSpinBox option;
    initStyleOption(&option);
    const QStringList texts = RangeTexts(
        minimum(), maximum(), [this](double v) { return textFromValue(static_cast<int>(v)); });
    return SpinEditSize(*this, option, lineEdit()->sizeHint().height(), texts);
}

void TIntSpinEdit::ApplyRange()
{
    if (minValue_ == 0 && maxValue_ == 0)
        setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    else
        setRange(minValue_, maxValue_);
}

TJvSpinEdit::TJvSpinEdit(QWidget* parent) : QDoubleSpinBox(parent)
{
    setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    SetValueType(vtInteger);
}

void TJvSpinEdit::stepBy(int steps)
{
    QDoubleSpinBox::stepBy(steps);
    if (OnArrowClick)
        OnArrowClick();
}

QSize TJvSpinEdit::sizeHint() const
{
    QStyleOptionSpinBox option;
    initStyleOption(&option);
    const QStringList texts =
        RangeTexts(minimum(), maximum(), [this](double v) { return textFromValue(v); });
    return SpinEditSize(*this, option, lineEdit()->sizeHint().height(), texts);
}

void TJvSpinEdit::SetValueType(TJvValueType type, int decimals)
{
    valueType_ = type;
    setDecimals(type == vtFloat ? decimals : 0);
}
