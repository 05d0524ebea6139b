#pragma once
// Asks whether an examination already copied into the central database is
// copied again: OK copies again, cancel (the preset) does not.

#include "platform/ui/Form.h"

class TButton;
class TLabel;
class TRadioButton;

class TfmMiniMergeUsWarnung : public TForm {
public:
    explicit TfmMiniMergeUsWarnung(QWidget* parent = nullptr);

    TLabel* Label1;
    TLabel* Label6;
    TRadioButton* rbtnExport;
    TLabel* Label2;
    TRadioButton* rbtnNoExport;
    TButton* bbtnOK;

    // Presets "nicht übertragen".
    void FormShow() override;
    // The OK button's result follows the checked choice.
    void bbtnOKClick();
};
