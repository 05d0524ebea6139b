/*
 * Builds and runs the form for a training's findings: four rich text boxes, two Borg lists and the
 * signing row in a scroll area, with the buttons fixed below it. The record arrives from outside
 * in dboObjekt; the facade that text modules and printing need is reached from it through
 * GetUntersuchung and GetedbAkt. Key presses and the check boxes set bGeaendert, while undo hands
 * the work back to the record. Closing with OK asks the record to check its fields first.
 */
#include "dialogs/edfmTrEDat.h"

#include <QAction>
#include <QEvent>
#include <QGroupBox>
#include <QMenu>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

#include "db/edit/EditBinding.h"
#include "db/record/object/ZuzOVIntf.h"
#include "db/record/object/edcDBObject.h"
#include "dialogs/BefundTeile.h"
#include "dialogs/TextBausteinEinfuegen.h"
#include "platform/ui/GroupBoxFit.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Named.h"
#include "platform/ui/RichEdit.h"
#include "platform/ui/ScrollBox.h"
#include "platform/ui/StdCtrls.h"
#include "records/edcUntersuchung.h"
#include "training/BorgSkala.h"
#include "training/edcUTrEDat.h"

namespace {

TComboBox* BorgListe(QWidget* parent, const char* name, bool modifiziert)
{
    TComboBox* box = Named(new TComboBox(parent), name);
    box->setEditable(true);
    box->setGeometry(10, 20, 193, 21);
    for (const char* item : BorgTexte(modifiziert))
        box->addItem(QString::fromUtf8(item));
    // Qt makes the first item added to an empty combo box the current one, so the selection is
    // taken back after filling; otherwise an unrated training would show a rating.
    box->SetItemIndex(-1);
    return box;
}

}  // namespace

// The order matters: the Create methods put controls into ScrollBox1's content, so the scroll box
// comes first, and ConnectHandlers uses the controls and miTextBausteine, so it comes last.
TfmTrEDat::TfmTrEDat(QWidget* parent) : TForm(parent)
{
    setObjectName("fmTrEDat");
    SetCaption("Training");
    setFixedSize(687, 509);
    CenterOnScreen();
    ScrollBox1 = Named(new TScrollBox(this), "ScrollBox1");
    ScrollBox1->setGeometry(0, 0, width(), 470);
    CreateTextBoxes();
    CreateBorg();
    CreateSigning();
    CreateButtons();
    FitGroupBoxes(*ScrollBox1->Content());
    pmTextbausteine = Named(new QMenu(this), "pmTextbausteine");
    miTextBausteine = pmTextbausteine->addAction(QString::fromUtf8("Textbausteine"));
    miTextBausteine->setObjectName("miTextBausteine");
    ConnectHandlers();
}

TfmTrEDat::~TfmTrEDat() = default;

// The lambda takes the member pointers by reference and sets both in one call. Gaps are 6 wide:
// the left column ends at 10 + 330 = 340, the right one starts at 346.
void TfmTrEDat::CreateTextBoxes()
{
    QWidget* content = ScrollBox1->Content();
    const auto box = [&](QGroupBox*& group, TRichEdit*& edit, const char* name,
                         const char* editName, const char* caption, int left, int top) {
        group = Named(new QGroupBox(QString::fromUtf8(caption), content), name);
        group->setGeometry(left, top, 330, 180);
        edit = Named(new TRichEdit(group), editName);
        edit->setGeometry(5, 15, 320, 155);
        edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        edit->setContextMenuPolicy(Qt::CustomContextMenu);
    };
    box(gbKommentar, redKommentar, "gbKommentar", "redKommentar", "Kommentar", 10, 10);
    box(gbMedikation, redMedikation, "gbMedikation", "redMedikation", "Medikation", 346, 10);
    box(gbBefund, redBefund, "gbBefund", "redBefund", "Befund", 10, 196);
    box(gbDiagnose, redDiagnose, "gbDiagnose", "redDiagnose", "Diagnose", 346, 196);
}

void TfmTrEDat::CreateBorg()
{
    gbBorg = Named(
        new QGroupBox(QString::fromUtf8("Subjektive Bewertung nach Borg"), ScrollBox1->Content()),
        "gbBorg");
    gbBorg->setGeometry(10, 376, 666, 54);
    cbxBorgOrg = BorgListe(gbBorg, "cbxBorgOrg", false);
    cbxBorgMod = BorgListe(gbBorg, "cbxBorgMod", true);
}

void TfmTrEDat::CreateSigning()
{
    QWidget* content = ScrollBox1->Content();
    cbxBefundet = Named(new TCheckBox("Befundet", content), "cbxBefundet");
    cbxBefundet->move(10, 438);
    cbxPathologisch = Named(new TCheckBox("Pathologisch", content), "cbxPathologisch");
    cbxPathologisch->move(87, 438);
    lbAm = Named(new TLabel("am", content), "lbAm");
    lbAm->move(206, 439);
    edBefundetAm = Named(new TEdit(content), "edBefundetAm");
    edBefundetAm->setGeometry(226, 436, 193, 21);
    lbDurch = Named(new TLabel("durch", content), "lbDurch");
    lbDurch->move(450, 439);
    edBefundetDurch = Named(new TEdit(content), "edBefundetDurch");
    edBefundetDurch->setGeometry(483, 436, 193, 21);
    // Each as wide as its caption: a box after another moves on, a label
    // before its edit moves back where needed.
    for (QWidget* w : std::initializer_list<QWidget*>{cbxBefundet, cbxPathologisch, lbAm, lbDurch})
        w->adjustSize();
    // With Befundet 90 wide its right edge is 10 + 90 - 1 = 99, so Pathologisch moves from 87 to
    // 105; up to a width of 72 it stays at 87.
    cbxPathologisch->move(std::max(cbxPathologisch->x(), cbxBefundet->geometry().right() + 6),
                          cbxPathologisch->y());
    // The label ends at least 4 before its edit: lbDurch at a width of 40 moves from 450 to 483 -
    // 4 - 40 = 439, at 20 it stays at 450.
    for (auto [label, edit] :
         {std::pair<TLabel*, TEdit*>{lbAm, edBefundetAm}, {lbDurch, edBefundetDurch}})
        label->move(std::min(label->x(), edit->x() - 4 - label->width()), label->y());
}

void TfmTrEDat::CreateButtons()
{
    bbtnHelp = NewButton(this, "bbtnHelp", "&Hilfe", {8, 476, 100, 25});
    bbtnPrint = NewButton(this, "bbtnPrint", "&Drucken", {114, 476, 100, 25});
    bbtnUndo = NewButton(this, "bbtnUndo", "&Rückgängig", {319, 476, 100, 25});
    bbtnOK = NewButton(this, "bbtnOK", "&OK", {473, 476, 100, 25});
    bbtnCancel = NewButton(this, "bbtnCancel", "&Abbrechen", {579, 476, 100, 25});
    bbtnOK->SetDefault(true);
    bbtnOK->SetModalResult(mrOk);
    bbtnCancel->SetCancel(true);
    bbtnCancel->SetModalResult(mrCancel);
}

void TfmTrEDat::ConnectHandlers()
{
    // Wraps a handler so that its errors are shown and do not escape into Qt's signal dispatch.
    // The handler is copied because run has long returned when the signal comes.
    const auto run = [](auto handler) { return [handler] { RunShowingErrors(handler); }; };
    connect(cbxBefundet, &QCheckBox::toggled, this, run([this] { cbxBefundetClick(); }));
    connect(cbxPathologisch, &QCheckBox::toggled, this, run([this] { cbxPathologischClick(); }));
    for (TRichEdit* edit : {redKommentar, redMedikation, redBefund, redDiagnose}) {
        edit->installEventFilter(this);
        // redAktiv is set before the menu pops up, so miTextBausteineClick knows which box to
        // insert into. Qt reports a scroll area's menu position in viewport coordinates, hence the
        // mapping through the viewport.
        connect(edit, &QWidget::customContextMenuRequested, this, [this, edit](const QPoint& at) {
            redContextPopup(edit);
            pmTextbausteine->popup(edit->viewport()->mapToGlobal(at));
        });
    }
    for (TEdit* edit : {edBefundetAm, edBefundetDurch})
        edit->installEventFilter(this);
    bbtnPrint->OnClick = [this] { RunShowingErrors([this] { bbtnPrintClick(); }); };
    bbtnUndo->OnClick = [this] { RunShowingErrors([this] { bbtnUndoClick(); }); };
    connect(miTextBausteine, &QAction::triggered, this, run([this] { miTextBausteineClick(); }));
}

// Watches the four rich edits and the two signing edits. Every key press there counts as a change,
// even one that alters no text; returning false lets the key go on to the edit.
bool TfmTrEDat::eventFilter(QObject*, QEvent* event)
{
    if (event->type() == QEvent::KeyPress)
        redKommentarKeyDown();
    return false;
}

void TfmTrEDat::FelderLoeschen()
{
    EditFelderLeeren(*this);
}

void TfmTrEDat::BefundetAktualisieren()
{
    BefundetSchalten(cbxBefundet->Checked(), {lbAm, lbDurch, edBefundetAm, edBefundetDurch},
                     edBefundetAm);
}

void TfmTrEDat::ButtonsAktualisieren()
{
    bbtnUndo->setEnabled(bGeaendert);
    bbtnPrint->setEnabled(HatText({redKommentar, redMedikation, redBefund, redDiagnose}));
}

TUntersuchung* TfmTrEDat::GetUntersuchung() const
{
    auto* ergebnis = dynamic_cast<TUTrEDat*>(dboObjekt);
    return ergebnis ? ergebnis->usUntersuchung : nullptr;
}

IZuzOV* TfmTrEDat::GetedbAkt() const
{
    TUntersuchung* training = GetUntersuchung();
    return training ? training->edbAkt : nullptr;
}

void TfmTrEDat::FormShow()
{
    BefundetAktualisieren();
}

// The tests run from left to right: without a record, or when the form closes other than by OK, it
// may close unchecked; only OK leaves the decision to MussFelderChecken.
bool TfmTrEDat::CloseQuery()
{
    return !dboObjekt || ModalResult() != mrOk || dboObjekt->MussFelderChecken();
}

void TfmTrEDat::cbxBefundetClick()
{
    bGeaendert = true;
    BefundetAktualisieren();
}

void TfmTrEDat::cbxPathologischClick()
{
    bGeaendert = true;
}

void TfmTrEDat::redKommentarKeyDown()
{
    bGeaendert = true;
}

void TfmTrEDat::redContextPopup(TRichEdit* edit)
{
    redAktiv = edit;
}

void TfmTrEDat::miTextBausteineClick()
{
    TextBausteinEinfuegen(redAktiv, GetedbAkt());
}

void TfmTrEDat::bbtnPrintClick()
{
    BefundDrucken(dboObjekt, GetUntersuchung(), GetedbAkt());
}

// A new record has no stored values to return to, so its fields are emptied; an existing one fills
// the controls again itself.
void TfmTrEDat::bbtnUndoClick()
{
    if (!dboObjekt)
        return;
    if (dboObjekt->bNeu)
        FelderLoeschen();
    else
        dboObjekt->EditFelderFuellen();
}
