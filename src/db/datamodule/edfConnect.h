#pragma once
// The small window that shows the progress of connecting to the database.

#include "platform/ui/Form.h"

class QFrame;
class QLabel;
class QProgressBar;
class TComponent;

class TfmConnect : public TForm {
public:
    // owner: the data module (the window itself has no Qt parent).
    TfmConnect(TComponent* owner, bool kompakt, bool partner);

    bool bKompakt;  // only the progress panel
    bool bPartner;  // partner branding instead of the maker's

    QFrame* pnHersteller;
    QLabel* imHerstellerLogo;
    QLabel* lbHersteller;
    QLabel* lbCKG;
    QFrame* pnProgess;
    QLabel* Label1;
    QProgressBar* pbDBConnect;  // 0 to 100
    QLabel* lbUpdate;           // step text of the schema update
    QFrame* pnTrevik;
    QLabel* imTrevikLogo;

    void FormShow() override;

private:
    void BuildHersteller();
    void BuildProgress();
    void BuildTrevik();
    void CentreOnMainForm();
};
