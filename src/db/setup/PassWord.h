#pragma once
// Modal prompt for the password that guards a store.

#include "platform/ui/Form.h"

class TButton;
class TEdit;
class TLabel;

class TfmPasswordDlg : public TForm {
public:
    explicit TfmPasswordDlg(QWidget* parent = nullptr);

    TLabel* Label1;
    TEdit* edPassword;  // read after the modal result mrOk
    TButton* OKBtn;
    TButton* CancelBtn;
};
