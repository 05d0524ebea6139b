/*
 * Edits the four texts and the signing fields of a finding, whichever of several record types
 * dboObjekt points to. GetUntersuchung finds the examination behind the record, and printing, text
 * blocks and anamnesis texts build on it. User input raises bGeaendert, from which
 * ButtonsAktualisieren sets the undo button. A right-click stores its box in redAktiv before the
 * menu opens, and the menu items insert there. Each resize lays the boxes out anew and ends an
 * enlargement noted in enlarged_.
 */
#include "dialogs/edfmParAusw.h"

#include <QAction>
#include <QGroupBox>
#include <QMenu>
#include <QMouseEvent>
#include <QVBoxLayout>

#include <memory>

#include "abpm_fitness/edcIPN.h"
#include "abpm_fitness/edcIPNParAusw.h"
#include "abpm_fitness/edcLBDM.h"
#include "abpm_fitness/edclbdmParAusw.h"
#include "db/record/object/ZuzOVIntf.h"
#include "db/record/object/ZuzOVRegistry.h"
#include "db/record/object/edcDBObject.h"
#include "db/edit/EditBinding.h"
#include "dialogs/BefundTeile.h"
#include "dialogs/TextBausteinEinfuegen.h"
#include "holter/edcLZEKG.h"
#include "holter/edclzekgParAusw.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Named.h"
#include "platform/ui/RichEdit.h"
#include "platform/ui/ScrollBox.h"
#include "platform/ui/StdCtrls.h"
#include "records/edcPatADat.h"
#include "records/edcPatient.h"
#include "records/edcUParAusw.h"
#include "records/edcUntersuchung.h"
#include "training/edcRTAuswBef.h"

namespace {

// Height of the scroll box the controls below the boxes were placed for.
constexpr int kDesignHeight = 470;
// Form width for which the button positions in panButtons were chosen.
constexpr int kDesignWidth = 690;
// The lowest part of the scroll box keeps the signing controls.
constexpr int kSigningHeight = 88;

// A coordinate kept at its designed distance from the far edge of a parent
// that was designed at designSize and is size now.
int FromFarEdge(int designed, int designSize, int size)
{
    // A button designed at 474 in a width of 690 lies 216 from the right edge, so at a width of
    // 800 it goes to 584.
    return size - (designSize - designed);
}

QAction* NewItem(QMenu* menu, const char* name, const char* caption)
{
    QAction* item = menu->addAction(QString::fromUtf8(caption));
    item->setObjectName(name);
    return item;
}

}  // namespace

TfmParAusw::TfmParAusw(QWidget* parent) : TForm(parent)
{
    setObjectName("fmParAusw");
    SetCaption("Untersuchung");
    resize(kDesignWidth, 519);
    CenterOnScreen();
    ScrollBox1 = Named(new TScrollBox(this), "ScrollBox1");
    QFont bold = ScrollBox1->font();
    bold.setBold(true);
    // Children inherit the bold font, which suits the captions; CreateTextBoxes sets the edits
    // back to plain.
    ScrollBox1->setFont(bold);
    panButtons = Named(new QWidget(this), "panButtons");
    panButtons->setFixedHeight(49);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The stretch of 1 gives extra height to the scroll box, while the button panel keeps its 49
    // pixels.
    layout->addWidget(ScrollBox1, 1);
    layout->addWidget(panButtons);
    CreateTextBoxes();
    CreateSigning();
    CreateButtons();
    CreateMenu();
    // Dereferences the boxes, signing controls, buttons and menu items, so it has to follow the
    // four Create calls.
    ConnectHandlers();

    // FormCreate
    lbZustand->hide();
    cbxZustand->hide();
    // Has to run before the loop below, which reads bDiagnostikButton.
    LadeEinstellungen();
    for (QAction* item : {miAnamDiag, miAnamMedik, miAnamBefund})
        item->setVisible(bDiagnostikButton);
}

TfmParAusw::~TfmParAusw() = default;

void TfmParAusw::CreateTextBoxes()
{
    QWidget* content = ScrollBox1->Content();
    // Takes the member pointers by reference and fills them; Qt's parent chain then owns both
    // widgets.
    const auto box = [&](QGroupBox*& group, TRichEdit*& edit, const char* name,
                         const char* editName, const char* caption) {
        group = Named(new QGroupBox(QString::fromUtf8(caption), content), name);
        edit = Named(new TRichEdit(group), editName);
        QFont plain = edit->font();
        plain.setBold(false);
        edit->setFont(plain);
        edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        // Makes Qt emit customContextMenuRequested instead of opening the edit's own menu;
        // ConnectHandlers relies on that signal.
        edit->setContextMenuPolicy(Qt::CustomContextMenu);
        auto* fill = new QVBoxLayout(group);
        fill->setContentsMargins(2, 2, 2, 2);
        fill->addWidget(edit);
    };
    box(gbKommentar, redKommentar, "gbKommentar", "redKommentar", "Kommentar");
    box(gbMedikation, redMedikation, "gbMedikation", "redMedikation", "Medikation");
    box(gbBefund, redBefund, "gbBefund", "redBefund", "Befund");
    box(gbDiagnose, redDiagnose, "gbDiagnose", "redDiagnose", "Diagnose");
    // These places hold until the first resize, when SetzeLayout computes them from the client
    // area.
    gbKommentar->setGeometry(10, 4, 330, 180);
    gbMedikation->setGeometry(345, 0, 330, 180);
    gbBefund->setGeometry(10, 186, 330, 180);
    gbDiagnose->setGeometry(345, 186, 330, 180);
}

void TfmParAusw::CreateSigning()
{
    QWidget* content = ScrollBox1->Content();
    // The tops in this method are meant for a height of 470 and are repeated in AnchorBottom;
    // change both together.
    cbxBefundet = Named(new TCheckBox("Befundet", content), "cbxBefundet");
    cbxBefundet->move(10, 397);
    lbAm = Named(new TLabel("am", content), "lbAm");
    lbAm->move(114, 397);
    edBefundetAm = Named(new TEdit(content), "edBefundetAm");
    edBefundetAm->setGeometry(147, 394, 193, 21);
    lbDurch = Named(new TLabel("durch", content), "lbDurch");
    lbDurch->move(101, 423);
    edBefundetDurch = Named(new TEdit(content), "edBefundetDurch");
    edBefundetDurch->setGeometry(147, 420, 193, 21);
    cbxPathologisch = Named(new TCheckBox("Pathologisch", content), "cbxPathologisch");
    cbxPathologisch->move(378, 398);
    lbZustand = Named(new TLabel("Zustand", content), "lbZustand");
    lbZustand->move(378, 421);
    cbxZustand = Named(new TComboBox(content), "cbxZustand");
    cbxZustand->setGeometry(423, 419, 193, 21);
    for (const char* item : {"nicht begutachtet", "nicht auswertbar", "unter 18 h", "ok"})
        cbxZustand->addItem(QString::fromUtf8(item));
}

void TfmParAusw::CreateButtons()
{
    bbtnHelp = NewButton(panButtons, "bbtnHelp", "&Hilfe", {10, 16, 100, 25});
    bbtnPrint = NewButton(panButtons, "bbtnPrint", "&Drucken", {116, 16, 100, 25});
    // The left positions of this button and the next two are repeated in eventFilter, which moves
    // them when the panel is resized.
    bbtnUndo = NewButton(panButtons, "bbtnUndo", "&Rückgängig", {347, 17, 100, 25});
    bbtnOK = NewButton(panButtons, "bbtnOK", "&OK", {474, 16, 100, 25});
    bbtnCancel = NewButton(panButtons, "bbtnCancel", "&Abbrechen", {580, 16, 100, 25});
    bbtnOK->SetDefault(true);
    bbtnOK->SetModalResult(mrOk);
    bbtnCancel->SetCancel(true);
    bbtnCancel->SetModalResult(mrCancel);
}

void TfmParAusw::CreateMenu()
{
    pmTextbausteine = Named(new QMenu(this), "pmTextbausteine");
    miTextBausteine = NewItem(pmTextbausteine, "miTextBausteine", "Textbausteine");
    miLZEKGZus = NewItem(pmTextbausteine, "miLZEKGZus", "LZEKG-Zusammenfassung");
    // Starts hidden; its handler inserts something just for a TLangzeitEKG.
    miLZEKGZus->setVisible(false);
    miAnamDiag = NewItem(pmTextbausteine, "miAnamDiag", "Diagnosen aus Anamnesebogen");
    miAnamMedik = NewItem(pmTextbausteine, "miAnamMedik", "Medikation aus Anamnesebogen");
    miAnamBefund = NewItem(pmTextbausteine, "miAnamBefund", "Echo/BEKG-Befund aus Anamnesebogen");
}

void TfmParAusw::ConnectHandlers()
{
    // Wraps a handler so that it runs inside RunShowingErrors, because exceptions must not escape
    // into Qt's signal delivery.
    const auto run = [](auto handler) { return [handler] { RunShowingErrors(handler); }; };
    ScrollBox1->OnResize = [this] { ScrollBox1Resize(); };
    panButtons->installEventFilter(this);
    connect(cbxBefundet, &QCheckBox::toggled, this, run([this] { cbxBefundetClick(); }));
    connect(cbxPathologisch, &QCheckBox::toggled, this, run([this] { cbxPathologischClick(); }));
    for (TRichEdit* edit : {redKommentar, redMedikation, redBefund, redDiagnose}) {
        // Both filters are needed: key presses arrive at the edit itself, mouse events at its
        // viewport.
        edit->installEventFilter(this);
        edit->viewport()->installEventFilter(this);
        // The signal also comes when the program fills the text, so it refreshes the buttons
        // without raising bGeaendert.
        connect(edit, &QTextEdit::textChanged, this, [this] { ButtonsAktualisieren(); });
        connect(edit, &QWidget::customContextMenuRequested, this, [this, edit](const QPoint& at) {
            // popup returns at once and the menu item fires later, so the target box has to be
            // stored beforehand.
            redContextPopup(edit);
            pmTextbausteine->popup(edit->viewport()->mapToGlobal(at));
        });
    }
    for (TEdit* edit : {edBefundetAm, edBefundetDurch})
        edit->installEventFilter(this);
    bbtnPrint->OnClick = [this] { RunShowingErrors([this] { bbtnPrintClick(); }); };
    bbtnUndo->OnClick = [this] { RunShowingErrors([this] { bbtnUndoClick(); }); };
    connect(miTextBausteine, &QAction::triggered, this, run([this] { miTextBausteineClick(); }));
    connect(miLZEKGZus, &QAction::triggered, this, run([this] { miLZEKGZusClick(); }));
    connect(miAnamDiag, &QAction::triggered, this, run([this] { miAnamDiagClick(); }));
    connect(miAnamMedik, &QAction::triggered, this, run([this] { miAnamMedikClick(); }));
    connect(miAnamBefund, &QAction::triggered, this, run([this] { miAnamBefundClick(); }));
}

bool TfmParAusw::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == panButtons) {
        if (event->type() == QEvent::Resize) {
            // The three right-hand buttons keep their distance from the right edge, while help and
            // print stay at the left. At a panel width of 800 the undo button moves from 347 to
            // 457.
            const std::pair<TBitBtn*, int> designed[] = {
                {bbtnUndo, 347}, {bbtnOK, 474}, {bbtnCancel, 580}};
            for (const auto& [button, left] : designed)
                button->move(FromFarEdge(left, kDesignWidth, panButtons->width()), button->y());
        }
        // The buttons handle their own clicks, so this sees clicks on the bare panel.
        if (event->type() == QEvent::MouseButtonRelease)
            panButtonsClick();
        // False lets the panel go on to handle the event itself.
        return false;
    }
    if (event->type() == QEvent::KeyPress) {
        // The filter runs before the edit has taken the key, so the text is still the old one
        // here; textChanged refreshes the print button afterwards.
        redEingabeKeyDown();
    } else if (event->type() == QEvent::MouseButtonDblClick) {
        // The edit is found by its viewport, since that is the object the double-click is sent to.
        for (TRichEdit* edit : {redKommentar, redMedikation, redBefund, redDiagnose})
            if (watched == edit->viewport())
                redDblClick(edit);
    }
    return false;
}

void TfmParAusw::mouseDoubleClickEvent(QMouseEvent* event)
{
    FormDblClick();
    TForm::mouseDoubleClickEvent(event);
}

void TfmParAusw::LadeEinstellungen()
{
    const std::vector<int> values =
        ReadZuzOVSettings({{"DiagnostikButton", 0}, {"nKMBDFormMax", 1}, {"bKMBDFeldMax", 1}});
    // The values are read by position, so the order of the names above must match these three
    // lines.
    bDiagnostikButton = values[0] != 0;
    nKMBDFormMax = values[1];
    bKMBDFeldMax = values[2] != 0;
}

void TfmParAusw::SetzeLayout()
{
    const int w = ScrollBox1->ClientWidth();
    const int h = ScrollBox1->ClientHeight();
    // A client area of 690 by 470 gives half = 191 and columns 330 wide. The lower boxes then run
    // from 197 to 388, just above the signing controls, which start at 394.
    const int half = (h - kSigningHeight) / 2;
    // Laying out all four boxes ends an enlargement, so the next double-click enlarges again; the
    // loop below brings back the boxes that redDblClick hid.
    enlarged_ = nullptr;
    gbKommentar->setGeometry(10, 4, w / 2 - 15, half);
    gbBefund->setGeometry(10, half + 6, w / 2 - 15, half);
    gbMedikation->setGeometry(w / 2, 4, w / 2 - 15, half);
    gbDiagnose->setGeometry(w / 2, half + 6, w / 2 - 15, half);
    for (QGroupBox* box : {gbKommentar, gbMedikation, gbBefund, gbDiagnose})
        box->show();
}

void TfmParAusw::AnchorBottom()
{
    const int h = ScrollBox1->ClientHeight();
    const std::pair<QWidget*, int> designed[] = {{cbxBefundet, 397},     {lbAm, 397},
                                                 {edBefundetAm, 394},    {lbDurch, 423},
                                                 {edBefundetDurch, 420}, {cbxPathologisch, 398},
                                                 {lbZustand, 421},       {cbxZustand, 419}};
    // Keeps each control's distance from the bottom: cbxBefundet, designed at 397 of 470, goes to
    // 527 when the height is 600.
    for (const auto& [control, top] : designed)
        control->move(control->x(), FromFarEdge(top, kDesignHeight, h));
}

void TfmParAusw::ScrollBox1Resize()
{
    AnchorBottom();
    SetzeLayout();
}

void TfmParAusw::BefundetAktualisieren()
{
    BefundetSchalten(cbxBefundet->Checked(), {lbAm, lbDurch, edBefundetAm, edBefundetDurch},
                     edBefundetAm);
}

void TfmParAusw::ButtonsAktualisieren()
{
    // Undo depends on the flag and print on the texts, so this has to be called after a change to
    // either.
    bbtnUndo->setEnabled(bGeaendert);
    bbtnPrint->setEnabled(HatText({redKommentar, redMedikation, redBefund, redDiagnose}));
}

void TfmParAusw::FelderLoeschen()
{
    EditFelderLeeren(*this);
}

TUntersuchung* TfmParAusw::GetUntersuchung() const
{
    // Each record type keeps its examination in a member of its own, hence one cast per type. A
    // null dboObjekt fails every cast and ends in nullptr, as does a type not listed, so callers
    // must expect null.
    if (auto* ausw = dynamic_cast<TUParAusw*>(dboObjekt))
        return ausw->usUntersuchung;
    if (auto* lzekg = dynamic_cast<TLZEKGParAusw*>(dboObjekt))
        return lzekg->usUntersuchung;
    if (auto* lbdm = dynamic_cast<TLBDMParAusw*>(dboObjekt))
        return lbdm->lbdmMessung;
    if (auto* ipn = dynamic_cast<TIPNParAusw*>(dboObjekt))
        return ipn->ipnTest;
    if (auto* rta = dynamic_cast<TRTAuswBef*>(dboObjekt))
        return rta->usUntersuchung;
    return nullptr;
}

IZuzOV* TfmParAusw::GetedbAkt() const
{
    TUntersuchung* examination = GetUntersuchung();
    return examination ? examination->edbAkt : nullptr;
}

void TfmParAusw::FuegeAnamneseEin(int n)
{
    TUntersuchung* examination = GetUntersuchung();
    IZuzOV* facade = GetedbAkt();
    // redAktiv is null until a box has been right-clicked; without a target, an examination or its
    // facade nothing is inserted.
    if (!redAktiv || !examination || !facade)
        return;
    // The loaded patient belongs to this method and is freed at its end, so the anamnesis below
    // may be used no longer than that.
    const std::unique_ptr<TPatient> patient(
        facade->LadePatient(VarToStr(examination->FKName("FKPatient")->vWert)));
    if (!patient || !patient->padAkt)
        return;
    TPatADat& anamnese = *patient->padAkt;
    // 1 inserts the diagnoses, 2 the medication, and any other n the examinations.
    InsertText(n == 1   ? anamnese.GetasDiagnosen()
               : n == 2 ? anamnese.GetasMedikation()
                        : anamnese.GetasUntersuchungen());
}

void TfmParAusw::FormShow()
{
    // Drops changes noted while the fields were filled before showing, since a check box toggled
    // by the program also raises the flag.
    bGeaendert = false;
    ButtonsAktualisieren();
    BefundetAktualisieren();
    // 2 opens the form maximised; with 1 it opens normally and a double-click can still maximise
    // it.
    if (nKMBDFormMax == 2)
        setWindowState(windowState() | Qt::WindowMaximized);
}

bool TfmParAusw::CloseQuery()
{
    // Only OK with a record present runs the check of the required fields; otherwise the dialog
    // may close.
    return !dboObjekt || ModalResult() != mrOk || dboObjekt->MussFelderChecken();
}

void TfmParAusw::FormDblClick()
{
    // A setting of 0 or less switches this off, and a minimised window is left alone.
    if (nKMBDFormMax <= 0 || (windowState() & Qt::WindowMinimized))
        return;
    // The exclusive-or flips just the maximised bit, so one method both maximises and restores.
    setWindowState(windowState() ^ Qt::WindowMaximized);
}

void TfmParAusw::panButtonsClick()
{
    FormDblClick();
}

void TfmParAusw::cbxBefundetClick()
{
    bGeaendert = true;
    BefundetAktualisieren();
    ButtonsAktualisieren();
}

void TfmParAusw::cbxPathologischClick()
{
    bGeaendert = true;
    ButtonsAktualisieren();
}

void TfmParAusw::redEingabeKeyDown()
{
    bGeaendert = true;
    ButtonsAktualisieren();
}

void TfmParAusw::redContextPopup(TRichEdit* edit)
{
    redAktiv = edit;
}

QGroupBox* TfmParAusw::BoxOf(TRichEdit* edit) const
{
    // Works because the layout in CreateTextBoxes keeps the edit a direct child of its group box;
    // with another parent the result would be null.
    return qobject_cast<QGroupBox*>(edit->parentWidget());
}

void TfmParAusw::redDblClick(TRichEdit* edit)
{
    if (!bKMBDFeldMax)
        return;
    QGroupBox* box = BoxOf(edit);
    // While one box is enlarged the other three are hidden, so the double-click comes from that
    // box and restores the normal layout.
    if (enlarged_) {
        SetzeLayout();
        return;
    }
    enlarged_ = box;
    // Leaves the lowest 88 pixels free, so the signing controls stay visible and usable.
    box->setGeometry(0, 0, ScrollBox1->ClientWidth(), ScrollBox1->ClientHeight() - kSigningHeight);
    for (QGroupBox* other : {gbKommentar, gbMedikation, gbBefund, gbDiagnose})
        other->setVisible(other == box);
}

void TfmParAusw::bbtnPrintClick()
{
    BefundDrucken(dboObjekt, GetUntersuchung(), GetedbAkt());
}

void TfmParAusw::bbtnUndoClick()
{
    if (dboObjekt) {
        // A new record has no earlier content to return to, so the fields are emptied; an existing
        // one refills them from itself.
        if (dboObjekt->bNeu)
            FelderLoeschen();
        else
            dboObjekt->EditFelderFuellen();
    }
    // Cleared after the refill, because a check box that changes there raises the flag again
    // through its handler.
    bGeaendert = false;
    ButtonsAktualisieren();
}

void TfmParAusw::bbtnUebernehmenClick()
{
    // Passes the fields to the record while the dialog stays open; from then on undo has nothing
    // pending until the next change.
    if (dboObjekt)
        dboObjekt->EditFelderLesen();
    bGeaendert = false;
    ButtonsAktualisieren();
}

void TfmParAusw::miTextBausteineClick()
{
    if (!redAktiv)
        return;
    if (GetUntersuchung())
        TextBausteinEinfuegen(redAktiv, GetedbAkt());
}

void TfmParAusw::miLZEKGZusClick()
{
    // A null examination or one of another type fails the cast, and nothing is inserted.
    if (auto* lzekg = dynamic_cast<TLangzeitEKG*>(GetUntersuchung()))
        InsertText(lzekg->GetasBefundText());
}

void TfmParAusw::InsertText(const std::string& text)
{
    // The target is the box that was right-clicked last, not the one with the keyboard focus.
    TextEinfuegen(redAktiv, text);
}
