/*
 * Lays out a fixed-size record dialog and connects its buttons to the record in dbObjekt. OK and
 * Cancel set modal results, and CloseQuery then asks FormCloseQuery whether the dialog may close.
 * Undo works on the controls alone and leaves it open. Without a record, closing is allowed and
 * Undo does nothing.
 */
#include "db/edit/edfDBObject.h"

#include "db/edit/EditBinding.h"
#include "db/record/object/edcDBObject.h"
#include "platform/ui/Named.h"
#include "platform/ui/ScrollBox.h"

TfmDBOObject::TfmDBOObject(QWidget* parent)
    : TForm(parent),
      ScrollBox1(new TScrollBox(this)),
      bbtnCancel(NewButton(this, "bbtnCancel", "&Abbrechen", {582, 408, 100, 25})),
      bbtnOK(NewButton(this, "bbtnOK", "&OK", {476, 408, 100, 25})),
      bbtnHelp(NewButton(this, "bbtnHelp", "&Hilfe", {8, 408, 100, 25})),
      bbtnUndo(NewButton(this, "bbtnUndo", "&Rückgängig", {114, 408, 100, 25}))
{
    setObjectName("fmDBOObject");
    SetCaption("fmDBOObject");
    resize(690, 441);
    CenterOnScreen();
    ScrollBox1->setObjectName("ScrollBox1");
    ScrollBox1->setGeometry(0, 0, 690, 393);
    bbtnCancel->SetCancel(true);
    bbtnCancel->SetModalResult(mrCancel);
    bbtnOK->SetDefault(true);
    bbtnOK->SetModalResult(mrOk);
    bbtnUndo->OnClick = [this] { bbtnUndoClick(); };
    setTabOrder(ScrollBox1, bbtnCancel);
    setTabOrder(bbtnCancel, bbtnOK);
    setTabOrder(bbtnOK, bbtnHelp);
    setTabOrder(bbtnHelp, bbtnUndo);
}

void TfmDBOObject::SetawTyp(TAnwendung typ)
{
    awTyp = typ;
}

void TfmDBOObject::EditFelderLeeren()
{
    ::EditFelderLeeren(*this);
}

void TfmDBOObject::FormCloseQuery(bool& CanClose)
{
    // The required fields are tested last, so Cancel closes even while they are empty.
    // MussFelderChecken shows the error itself, and its false keeps the dialog open.
    CanClose = !dbObjekt || ModalResult() != mrOk || dbObjekt->MussFelderChecken();
}

bool TfmDBOObject::CloseQuery()
{
    bool canClose = true;
    FormCloseQuery(canClose);
    return canClose;
}

void TfmDBOObject::bbtnUndoClick()
{
    if (!dbObjekt)
        return;
    if (dbObjekt->bNeu)
        EditFelderLeeren();
    else
        dbObjekt->EditFelderFuellen();
}
