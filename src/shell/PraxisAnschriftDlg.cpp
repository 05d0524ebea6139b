/*
 * Lays out five captioned edits above an OK and a cancel button in a dialog of fixed size. It only
 * builds the controls: the caller fills the edits, shows the form and reads them when the modal
 * result is mrOk.
 */
#include "shell/PraxisAnschriftDlg.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// rows must already sit on a widget, as its parentWidget becomes the parent of both label and
// edit.
TEdit* AddEdit(QFormLayout* rows, const char* name, const char* caption, int maxLength)
{
    auto* edit = new TEdit(rows->parentWidget());
    edit->setObjectName(name);
    edit->setMaxLength(maxLength);
    auto* label = new TLabel(QString::fromUtf8(caption), rows->parentWidget());
    // The buddy turns the ampersand in the caption into a key: Alt+T reaches the edit captioned
    // "Or&t", while "Tel." has none.
    label->setBuddy(edit);
    rows->addRow(label, edit);
    return edit;
}

TBitBtn* AddButton(QWidget* parent, QBoxLayout* row, const char* name, const char* caption,
                   QStyle::StandardPixmap icon)
{
    auto* button = new TBitBtn(QString::fromUtf8(caption), parent);
    button->setObjectName(name);
    button->setIcon(parent->style()->standardIcon(icon));
    row->addWidget(button);
    return button;
}

}  // namespace

TfmPraxisAnschrift::TfmPraxisAnschrift(QWidget* parent) : TForm(parent)
{
    setObjectName("fmPraxisAnschrift");
    SetCaption("Anschrift");
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(377, 201);
    CenterOnScreen();

    auto* fields = new QWidget(this);
    auto* rows = new QFormLayout(fields);
    rows->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    edName = AddEdit(rows, "edName", "&Name", 49);
    edStrasse = AddEdit(rows, "edStrasse", "&Strasse", 49);
    edPLZ = AddEdit(rows, "edPLZ", "&PLZ", 9);
    edOrt = AddEdit(rows, "edOrt", "Or&t", 49);
    edTel = AddEdit(rows, "edTel", "Tel.", 49);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    bbtnOK = AddButton(this, buttons, "bbtnOK", "&OK", QStyle::SP_DialogOkButton);
    bbtnOK->SetModalResult(mrOk);
    bbtnOK->SetDefault(true);
    bbtnCancel =
        AddButton(this, buttons, "bbtnCancel", "&Abbrechen", QStyle::SP_DialogCancelButton);
    bbtnCancel->SetModalResult(mrCancel);
    bbtnCancel->SetCancel(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(fields);
    layout->addStretch();
    layout->addLayout(buttons);
}

void TfmPraxisAnschrift::RemoveButtonPictures()
{
    // An empty QIcon takes the picture away; the constructor sets the icons, so the call works at
    // any time afterwards.
    bbtnOK->setIcon(QIcon());
    bbtnCancel->setIcon(QIcon());
}
