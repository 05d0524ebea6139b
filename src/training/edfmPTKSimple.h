#pragma once
// The test-choice pad: a borderless dialog with one button per test; the
// button pressed is the modal result. Only the tests in Buttons are enabled.

#include "platform/ui/Form.h"
#include "training/PTKSButton.h"

class TMultiLineBtn;

class TfmPatTrKDatSimple : public TForm {
    Q_OBJECT

public:
    explicit TfmPatTrKDatSimple(QWidget* parent = nullptr);

    TMultiLineBtn* mlbtnPSSFR;   // 6
    TMultiLineBtn* mlbtnLTFR;    // 4
    TMultiLineBtn* mlbtnPSSLB;   // 7
    TMultiLineBtn* mlbtnLTLB;    // 5
    TMultiLineBtn* mlbtnIPN;     // 1
    TMultiLineBtn* mlbtnCancel;  // 2

    TPTKSButtons Buttons;  // empty after construction

    // Each test button is enabled exactly when its test is in Buttons.
    void FormShow() override;

private:
    void Breiter();
};
