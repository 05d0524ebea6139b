#pragma once
// The dialog "Lastprofile": one load-profile frame per profile on the pages
// of pcLastProfil, whose tabs are hidden; a combo box switches between them.

#include <string>
#include <vector>

#include "db/record/object/edcDBObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Form.h"

class QPainter;
class TComboBox;
class TLabel;
class TPageControl;
class TTabSheet;
class TfrLastprofil;

class TfmLastProfile : public TForm {
    Q_OBJECT

public:
    explicit TfmLastProfile(QWidget* parent = nullptr);
    ~TfmLastProfile() override;

    TLabel* Label1;
    TComboBox* cbxLP;
    TPageControl* pcLastProfil;
    std::vector<TTabSheet*> tsLP;         // tsLP1 .. tsLP20
    std::vector<TfrLastprofil*> lFrames;  // frLastprofil1 .. frLastprofil20
    TBitBtn *bbtnUndo, *bbtnUebernehmen, *bbtnOK, *bbtnCancel, *bbtnHelp;

    int nAnzahl = 20;
    int nAktuell = 1;
    // Where the apply button saves.
    TIBDatabase* ibdbLP = nullptr;
    TDataSetList* lDataSetsLP = nullptr;
    TIBTransaction* ibtaLP = nullptr;

    // n outside 1..20 is 20; entries from n on leave the combo box.
    void SetnAnzahl(int n);
    // n outside 1..nAnzahl is 1; its entry is selected.
    void SetnAktuell(int n);
    // The entries of the bound profiles again, the selection kept.
    void LPListeAktualisieren();
    // "P 01: <short name>".
    static std::string Eintrag(int i, const std::string& kuerzel);

    void FormShow() override;
    void cbxLPChange();
    void pcLastProfilChange();
    void pcLastProfilDrawTab(QPainter& painter, int tabIndex, const QRect& rect, bool active);
    // The frames from their profiles again.
    void bbtnUndoClick();
    // Each profile whose frame reads back is saved; the transaction is
    // committed and started again. Nothing without database or transaction,
    // nor while a frame holds what is no value of its field.
    void bbtnUebernehmenClick();
    // False after one box tells every field of the profiles' frames that
    // holds what is no value of it (or a text too long), under the entry of
    // its profile.
    bool FelderLesbar();

private:
    void Hervorheben();
};
