#pragma once
// Spin edits. TSpinEdit and TCSpinEdit are whole-number edits (two kinds the
// record binding treats differently); TJvSpinEdit holds a whole or a
// floating-point number by its value type. Without limits (both 0) the
// whole 32-bit range is allowed. An edit asks for the room of its limits;
// an open end (the 32-bit range's) counts as five digits and a sign.

#include <QDoubleSpinBox>
#include <QSpinBox>
#include <QStringList>

#include <functional>

class QStyleOptionSpinBox;

// The size a spin edit needs to show the widest of the texts, measured with
// its own font as Qt measures its range (editHeight: its edit's height).
QSize SpinEditSize(const QWidget& spin, const QStyleOptionSpinBox& option, int editHeight,
                   const QStringList& texts);
// The widest text an open end of the range is sized for.
inline constexpr int kSpinOhneGrenzen = -99999;

class TIntSpinEdit : public QSpinBox {
    Q_OBJECT

public:
    explicit TIntSpinEdit(QWidget* parent = nullptr);
    int Value() const { return value(); }
    void SetValue(int value) { setValue(value); }
    int MinValue() const { return minValue_; }
    int MaxValue() const { return maxValue_; }
    void SetMinValue(int value);
    void SetMaxValue(int value);
    void SetIncrement(int step) { setSingleStep(step); }
    // Empties the text (the value stays until a number is typed).
    void Clear() { clear(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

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

class TJvSpinEdit : public QDoubleSpinBox {
    Q_OBJECT

public:
    explicit TJvSpinEdit(QWidget* parent = nullptr);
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

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

private:
    TJvValueType valueType_ = vtInteger;
};
