#pragma once
// The generic record dialog: a scroll box for the record's controls and the
// buttons OK, Cancel, Help and Undo. OK closes only when the record's
// required fields are filled; Undo empties a new record's controls and
// refills a stored record's. Record dialogs follow its pattern.

#include "db/edit/RecordDialogs.h"
#include "db/record/object/ZuzOVIntf.h"
#include "platform/ui/Button.h"
#include "platform/ui/Form.h"

class TScrollBox;

class TfmDBOObject : public TForm, public IRecordDialog {
    Q_OBJECT

public:
    explicit TfmDBOObject(QWidget* parent = nullptr);

    TScrollBox* ScrollBox1;  // the record's controls go on its Content()
    TBitBtn* bbtnCancel;
    TBitBtn* bbtnOK;
    TBitBtn* bbtnHelp;
    TBitBtn* bbtnUndo;

    TAnwendung awTyp = awKeine;
    TDBObject* dbObjekt = nullptr;  // the record being edited, not owned

    void SetdbObjekt(TDBObject* record) override { dbObjekt = record; }
    virtual void SetawTyp(TAnwendung typ);
    // Empties edits, TCSpinEdits and memos and clears combo box selections.
    virtual void EditFelderLeeren();

    void FormCloseQuery(bool& CanClose);
    bool CloseQuery() override;
    void bbtnUndoClick();
};
