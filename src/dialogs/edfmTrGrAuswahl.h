#pragma once
// The training-group dialog "Trainingsgruppen": the training-group list
// frame with the buttons to choose a group and to print.

#include "platform/ui/Button.h"
#include "platform/ui/Form.h"

class QFrame;
class TfrTrGrAusw;

class TfmTrGrAuswahl : public TForm {
    Q_OBJECT

public:
    explicit TfmTrGrAuswahl(QWidget* parent = nullptr);
    // FormDestroy: closes the frame's list.
    ~TfmTrGrAuswahl() override;

    QFrame* Panel1;
    TfrTrGrAusw* frTrGrAusw;
    TBitBtn* bbtnScreen;
    TBitBtn* bbtnDrucken;
    TBitBtn* bbtnClose;

    // Caption, the list in its stored sort and width on its last row.
    void FormShow() override;
    // Only tells that it prints.
    void bbtnDruckenClick();
    // The panel and the dialog as wide as the list needs.
    void frTrGrAuswResize();
};
