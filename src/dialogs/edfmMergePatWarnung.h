#pragma once
// Tells that the examination's patient was merged into another patient and
// asks where the examination goes: OK to the new record (the preset),
// cancel to the old one.

#include "platform/ui/Form.h"

class TButton;
class TLabel;
class TPatient;
class TRadioButton;

class TfmMergePatWarnung : public TForm {
public:
    // Both patients stay the caller's; either may be null.
    TfmMergePatWarnung(QWidget* parent, TPatient* alt, TPatient* neu);

    TPatient* patAlt;
    TPatient* patNeu;

    TLabel* Label1;
    TLabel* lbPatSrc;
    TLabel* Label4;
    TLabel* lbPatDest;
    TLabel* Label3;
    TLabel* Label6;
    TRadioButton* rbtnDestPat;
    TRadioButton* rbtnSrcPat;
    TButton* bbtnOK;

    // Shows both patients and presets the new record.
    void FormShow() override;
    // The OK button's result follows the checked choice.
    void bbtnOKClick();
};
