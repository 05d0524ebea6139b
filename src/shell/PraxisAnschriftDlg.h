#pragma once
// Dialog in which the user edits the practice's address.

#include "platform/ui/Button.h"
#include "platform/ui/Form.h"
#include "platform/ui/StdCtrls.h"

class TfmPraxisAnschrift : public TForm {
    Q_OBJECT

public:
    explicit TfmPraxisAnschrift(QWidget* parent = nullptr);

    // Plain buttons without their pictures.
    void RemoveButtonPictures();

    TEdit* edName;
    TEdit* edStrasse;
    TEdit* edPLZ;
    TEdit* edOrt;
    TEdit* edTel;
    TBitBtn* bbtnOK;
    TBitBtn* bbtnCancel;
};
