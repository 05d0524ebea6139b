#pragma once
// Spin edit for floating-point numbers. The value is the edit text; the
// buttons and arrow keys step it by FloatIncrement, leaving the control
// limits it to [MinFloatValue, MaxFloatValue] (equal limits: no limits).

#include <QAbstractSpinBox>

#include <string>

#include "platform/rtl/Version.h"

class TStringList;

class TFloatSpinEdit : public QAbstractSpinBox {
    Q_OBJECT

public:
    explicit TFloatSpinEdit(QWidget* parent = nullptr);

    double MinFloatValue = 0.0;
    double MaxFloatValue = 0.0;
    double FloatIncrement = 1.0;

    // The text as a number with the user's decimal separator; MinFloatValue
    // when it is no number.
    double GetFloatValue() const;
    // Writes the limited value in the shortest form (15 significant digits).
    void SetFloatValue(double value);
    double CheckFloatValue(double value) const;

    std::string Text() const;
    void SetText(const std::string& text);
    bool ReadOnly() const { return isReadOnly(); }
    void SetReadOnly(bool readOnly) { setReadOnly(readOnly); }

    virtual void UpClick(QObject* sender);
    virtual void DownClick(QObject* sender);
    // Limits the value when the control loses the focus.
    void CMExit();

    std::string asVersion() const { return version_.asVersion(); }
    std::string asVersionDate() const { return version_.asVersionDate(); }
    std::string asVersionName() const { return version_.asVersionName(); }
    std::string asVersionString() const { return version_.asVersionString(); }
    void EVI(TStringList* list, int level) const { version_.EVI(list, level); }

    void stepBy(int steps) override;
    QValidator::State validate(QString& input, int& pos) const override;

protected:
    StepEnabled stepEnabled() const override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void Step(double delta);

    TVersionInfo version_;
};
