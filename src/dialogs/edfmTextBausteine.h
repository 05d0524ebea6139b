#pragma once
// The text-module picker "Textbausteine": on "Auswählen" the user strings
// modules together into a pick list whose texts make up the result; on
// "Bearbeiten" the user maintains the modules of the language (rows of
// TBSYSTEM_). Module edits are committed when the dialog closes, by OK or
// Cancel alike; the pick list lives only as long as the dialog.

#include <string>

#include "dialogs/TextBausteinListe.h"
#include "platform/ui/Button.h"
#include "platform/ui/Form.h"

class QTabWidget;
class QTableWidget;
class TDBCtrlGrid;
class TDBEdit;
class TDBGrid;
class TDBMemo;
class TDBNavigator;
class TMemo;
class TdmPat;

class TfmTextBausteine : public TForm {
    Q_OBJECT

public:
    TfmTextBausteine(std::string language, TdmPat* dmPat, QWidget* parent = nullptr);
    ~TfmTextBausteine() override;

    QTabWidget* pcTextBausteine;
    QWidget* tsAuswaehlen;
    QWidget* tsBearbeiten;
    TDBGrid* dbgNamen;
    TBitBtn* bbtnInsert;
    TBitBtn* bbtnDelete;
    TBitBtn* bbtnUp;
    TBitBtn* bbtnDown;
    QTableWidget* sgNamen;  // the pick list: name, and the hidden text
    TMemo* memResult;
    TDBNavigator* dbnavTBSt;
    TDBCtrlGrid* dbcgTextBausteine;
    TDBEdit* dbedTBName;
    TDBMemo* dbmemTBText;
    TBitBtn* bbtnOK;
    TBitBtn* bbtnCancel;

    std::string asSprache;
    TdmPat* dmPat;  // not owned

    // Open the module list of the language, and close it committing; errors
    // are shown and give false.
    virtual bool Oeffnen();
    virtual bool Schliessen();

    void FormShow() override;
    void FormClose();
    void bbtnInsertClick();
    void bbtnDeleteClick();
    void bbtnUpClick();
    void bbtnDownClick();
    const TTextBausteinListe& PickList() const { return pickList_; }

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void CreateAuswaehlen();
    void CreateBearbeiten();
    void BindControls();
    // Shows the pick list with the row selected and, after a change, its
    // texts in the result memo.
    void ShowPickList(int selected, bool changed);
    int SelectedRow() const;

    TTextBausteinListe pickList_;
    bool open_ = false;
};
