#pragma once
// Spin edits. TSpinEdit and TCSpinEdit are whole-number edits (two kinds the
// record binding treats differently); TJvSpinEdit holds a whole or a
// floating-point number by its value type. Without limits (both 0) a whole
// number edit allows the 32-bit range. An edit asks for the room of its
// limits; an open end (the 32-bit range's) counts as five digits and a sign.
//
// The text is what the user typed, as typed: it is read the one way typed
// numbers are read (TypedNumber.h) and never rewritten when the focus
// leaves. The value is the number the text last read as within the limits;
// a text that is no number or outside them keeps the value it had, and the
// dialog that reads the edit tells it (Typed()). Setting a value limits it
// to the range, rounds it to the shown decimals and shows it; the arrows
// and spin buttons step the value within the range.

#include <QAbstractSpinBox>
#include <QStringList>

#include <functional>

#include "platform/ui/TypedNumber.h"

class QStyleOptionSpinBox;

// The size a spin edit needs to show the widest of the texts, measured with
// its own font as Qt measures its range (editHeight: its edit's height).
QSize SpinEditSize(const QWidget& spin, const QStyleOptionSpinBox& option, int editHeight,
                   const QStringList& texts);
// The widest text an open end of the range is sized for.
inline constexpr int kSpinOhneGrenzen = -99999;

// A spin edit of typed numbers: whole ones or with decimals.
class TNumberSpinEdit : public QAbstractSpinBox, public TNumberInput {
    Q_OBJECT

public:
    double minimum() const { return min_; }
    double maximum() const { return max_; }
    void setRange(double minimum, double maximum);
    double singleStep() const { return step_; }
    void setSingleStep(double step) { step_ = step; }
    int decimals() const { return decimals_; }
    // The value's text: the user's decimal separator, `decimals` places.
    QString textFromValue(double value) const;

    TNumberField NumberField() const override;
    std::string TypedText() const override;

    void stepBy(int steps) override;
    QValidator::State validate(QString& input, int& pos) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    TNumberSpinEdit(QWidget* parent, int decimals);
    double NumberValue() const { return value_; }
    void SetNumberValue(double value);
    void SetDecimals(int decimals);
    StepEnabled stepEnabled() const override;
    // The value changed (typed or set).
    virtual void NumberChanged(double value) = 0;

private:
    void Edited();
    void Take(double value);

    double value_ = 0;
    double min_;
    double max_;
    double step_ = 1;
    int decimals_;
};

class TIntSpinEdit : public TNumberSpinEdit {
    Q_OBJECT

public:
    explicit TIntSpinEdit(QWidget* parent = nullptr);
    int value() const;
    void setValue(int value) { SetNumberValue(value); }
    int Value() const { return value(); }
    void SetValue(int value) { setValue(value); }
    int MinValue() const { return minValue_; }
    int MaxValue() const { return maxValue_; }
    void SetMinValue(int value);
    void SetMaxValue(int value);
    void SetIncrement(int step) { setSingleStep(step); }
    // Empties the text (the value stays until a number is typed).
    void Clear() { clear(); }

Q_SIGNALS:
    void valueChanged(int value);

protected:
    void NumberChanged(double value) override;

private:
    void ApplyRange();

    int minValue_ = 0;
    int maxValue_ = 0;
};

class TSpinEdit : public TIntSpinEdit {
    Q_OBJECT

public:
    using TIntSpinEdit::TIntSpinEdit;
};

class TCSpinEdit : public TIntSpinEdit {
    Q_OBJECT

public:
    using TIntSpinEdit::TIntSpinEdit;
};

enum TJvValueType { vtInteger, vtFloat, vtHex };

class TJvSpinEdit : public TNumberSpinEdit {
    Q_OBJECT

public:
    explicit TJvSpinEdit(QWidget* parent = nullptr);
    double value() const { return NumberValue(); }
    void setValue(double value) { SetNumberValue(value); }
    double Value() const { return value(); }
    void SetValue(double value) { setValue(value); }
    TJvValueType ValueType() const { return valueType_; }
    // Integer and hex values have no decimals; float values keep `decimals`.
    void SetValueType(TJvValueType type, int decimals = 2);
    void SetLimits(double minValue, double maxValue) { setRange(minValue, maxValue); }
    void SetIncrement(double step) { setSingleStep(step); }
    // After a step by the spin buttons or the arrow keys.
    std::function<void()> OnArrowClick;
    void stepBy(int steps) override;

Q_SIGNALS:
    void valueChanged(double value);

protected:
    void NumberChanged(double value) override;

private:
    TJvValueType valueType_ = vtInteger;
};
