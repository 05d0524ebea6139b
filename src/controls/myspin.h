#pragma once
// Spin edit for floating-point numbers. The value is the edit text; the
// buttons and arrow keys step it by FloatIncrement, leaving the control
// limits it to [MinFloatValue, MaxFloatValue] (equal limits: no limits).

#include <QAbstractSpinBox>

#include <string>

#include "platform/rtl/VersionMembers.h"
#include "platform/ui/TypedNumber.h"

class TFloatSpinEdit : public QAbstractSpinBox, public TVersionMembers, public TNumberInput {
    Q_OBJECT

public:
    explicit TFloatSpinEdit(QWidget* parent = nullptr);

    double MinFloatValue = 0.0;
    double MaxFloatValue = 0.0;
    double FloatIncrement = 1.0;

    // The text as a number, "," or "." its decimal mark; MinFloatValue when
    // it is no number.
    double GetFloatValue() const;
    // Writes the limited value in the shortest form (15 significant digits).
    void SetFloatValue(double value);
    double CheckFloatValue(double value) const;

    std::string Text() const;
    // A number with decimals within the limits (none when they are equal).
    TNumberField NumberField() const override;
    std::string TypedText() const override { return Text(); }
    void SetText(const std::string& text);
    bool ReadOnly() const { return isReadOnly(); }
    void SetReadOnly(bool readOnly) { setReadOnly(readOnly); }

    virtual void UpClick(QObject* sender);
    virtual void DownClick(QObject* sender);
    // Limits the value when the control loses the focus.
    void CMExit();

    void stepBy(int steps) override;
    QValidator::State validate(QString& input, int& pos) const override;
    // Room for its limits with one decimal; without limits for five digits.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    StepEnabled stepEnabled() const override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void Step(double delta);
};
