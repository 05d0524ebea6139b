#pragma once
// The notice shown when the database structure must be updated while other
// programs are attached: the user chooses to retry with exclusive access,
// to go on without the update, or to end the program.

#include "platform/ui/Form.h"

class QLabel;
class TMultiRadioButton;

class TfmDBAkt : public TForm {
public:
    explicit TfmDBAkt(QWidget* parent = nullptr);

    QLabel* lbKopf;
    QLabel* lbHinweis;
    QLabel* lbProgramme;
    QLabel* lbAusnahme;
    QLabel* lbFrage;
    TMultiRadioButton* mrbAkt;
    TMultiRadioButton* mrbKeineAkt;
    TMultiRadioButton* mrbEnde;
    QLabel* Panel1;  // the "OK" panel

    void FormShow() override;
    // Yes for mrbAkt, No for mrbKeineAkt, Cancel for mrbEnde; none otherwise.
    void Panel1Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void SetOkColour(const char* colour);
};
