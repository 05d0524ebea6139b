#pragma once
// The controls that the parameter dialog and the parameter frame of an
// evaluation share: the patient's name, the period and a check box for each
// training kind in a scroll box, and the buttons Undo, OK, Cancel and Help
// below it.

#include <string_view>

#include "platform/ui/Button.h"

class QGroupBox;
class QWidget;
class TCheckBox;
class TDateEdit;
class TLabel;
class TRTAuswPar;
class TScrollBox;

class TRTAuswParMaske {
public:
    virtual ~TRTAuswParMaske();

    TScrollBox* ScrollBox1;
    TLabel* lbPatName;
    QGroupBox* gbZeitraum;
    TLabel *Label1, *Label2;  // "Beginn", "Ende"
    TDateEdit *dedBeginn, *dedEnde;
    QGroupBox *GroupBox1, *GroupBox2, *GroupBox3, *GroupBox4, *GroupBox5;
    TCheckBox *cbxPSS, *cbxPImpuls, *cbxPRampenIntervall;
    TCheckBox *cbxLKonstant, *cbxLImpuls, *cbxLRampenIntervall, *cbxFLP;
    TCheckBox *cbxLBKonstant, *cbxLBPSS;
    TCheckBox *cbxIDEA, *cbxIDEB;
    TCheckBox* cbxStairKG;
    TBitBtn *bbtnUndo, *bbtnOK, *bbtnCancel, *bbtnHelp;

    TRTAuswPar* RTAuswPar = nullptr;  // the record shown, not owned

    // The check box of a training kind's code; null for another code.
    TCheckBox* CheckBox(std::string_view code) const;
    // The dates from the settings' offsets (read again), edits and memos
    // emptied, combo boxes without selection, check boxes unticked.
    virtual void FelderLoeschen();
    // A new record: the reset; a stored one: filled from the record again.
    void bbtnUndoClick();

protected:
    // Makes the controls on owner and gives it its size.
    void CreateControls(QWidget* owner);

private:
    QWidget* owner_ = nullptr;
};
