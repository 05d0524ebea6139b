/*
 * Edits a training group: its fields, the patients on its places, and the patient list they come
 * from. The places are held in plaetze_, and the grid is only a view of them, so handlers change
 * plaetze_ first and then redraw with ZeigeBelegung. Keys, buttons and drags all end in calls to
 * plaetze_, which decides what is allowed. The device types and the emergency key come from the
 * facade of the group in trGruppe, so the group has to be set before the form is shown. The
 * patient list is connected while the form is visible and released when it hides.
 */
#include "rehab/edfmTrGruppe.h"

#include <QAction>
#include <QGroupBox>
#include <QHeaderView>
#include <QMimeData>
#include <QTableWidget>

#include <algorithm>
#include <optional>

#include "db/edit/EditBinding.h"
#include "db/record/messages/ErrorBox.h"
#include "db/datamodule/eddmPatient.h"
#include "dialogs/edfrPatVerwaltung.h"
#include "platform/ib/IBField.h"
#include "platform/ib/IBQuery.h"
#include "platform/ib/IBTransaction.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exception.h"
#include "platform/ui/Action.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/Drag.h"
#include "platform/ui/GroupBoxFit.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Named.h"
#include "platform/ui/StdCtrls.h"
#include "rehab/PlatzZiehen.h"
#include "rehab/RehaTexte.h"
#include "rehab/edcTrGruppe.h"

namespace {

using TQuelle = TTrPlatzBelegung::TQuelle;

constexpr int kZeilenHoehe = 18;

// The group editor knows drags of patients and places only.
std::optional<TQuelle> QuelleVon(const QMimeData& daten)
{
    // A foreign drag gives an empty optional, which differs from Gruppe and is returned as it is,
    // so callers have a single case to refuse.
    const std::optional<TQuelle> quelle = PlatzZiehQuelle(daten);
    if (quelle == TQuelle::Gruppe)
        return std::nullopt;
    return quelle;
}

TLabel* Beschriftung(QWidget* parent, const char* caption, QWidget* buddy, int left, int top)
{
    auto* label = new TLabel(QString::fromUtf8(caption), parent);
    // Moves the label down to the text line of its field: a field at 36 gets its label at 39. The
    // buddy makes the Alt key of the caption lead to the field.
    label->move(left, top + 3);
    label->setBuddy(buddy);
    return label;
}

template <class C>
C* Feld(QWidget* parent, const char* name, const QRect& place)
{
    C* control = Named(new C(parent), name);
    control->setGeometry(place);
    return control;
}

TMaskEdit* MaskFeld(QWidget* parent, const char* name, const char* mask, const QRect& place)
{
    TMaskEdit* edit = Feld<TMaskEdit>(parent, name, place);
    edit->SetEditMask(mask);
    return edit;
}

}  // namespace

TfmTrainingsGruppe::TfmTrainingsGruppe(QWidget* parent) : TPlatzForm(parent)
{
    setObjectName("fmTrainingsGruppe");
    SetCaption("Trainings-Gruppe");
    resize(1067, 683);
    // The order matters: CreateActions puts its buttons into gbBelegung, and SetErgometerZahl
    // further down needs both the grid and acGDelSingle.
    CreateFelder();
    CreateBelegung();
    gbPatienten = Named(new QGroupBox("Patienten", this), "gbPatienten");
    gbPatienten->setGeometry(8, 312, 1051, 332);
    frPatVerw = Named(new TfrPatVerw(gbPatienten), "frPatVerw");
    frPatVerw->move(8, 14);
    // Errors are shown inside the handler, because an exception must not travel through Qt's event
    // handling.
    frPatVerw->dbgPatList->OnDblClick = [this] {
        RunShowingErrors([this] { frPatVerwdbgPatListDblClick(); });
    };
    CreateActions();
    bbtnUndo = NewButton(this, "bbtnUndo", "&Rückgängig", {8, 650, 100, 25});
    bbtnUndo->OnClick = [this] { RunShowingErrors([this] { bbtnUndoClick(); }); };
    bbtnOK = NewButton(this, "bbtnOK", "&OK", {747, 650, 100, 25});
    bbtnOK->SetDefault(true);
    bbtnOK->SetModalResult(mrOk);
    bbtnCancel = NewButton(this, "bbtnCancel", "&Abbrechen", {853, 650, 100, 25});
    bbtnCancel->SetCancel(true);
    bbtnCancel->SetModalResult(mrCancel);
    bbtnHelp = NewButton(this, "bbtnHelp", "&Hilfe", {959, 650, 100, 25});
    bbtnHelp->hide();
    // The buttons' final position is needed for the height below. With OK still at 650 its
    // bottom() is 674, and 674 + 9 is the designed 683, so the form grows only if the button has
    // moved down.
    FitGroupBoxes(*this);
    // Taller where the patient box grew with the font.
    resize(width(), std::max(height(), bbtnOK->geometry().bottom() + 9));
    // FormCreate
    SetErgometerZahl(0);
    // A count of 0 leaves just the title row; this adds one blank row below it. That row has no
    // items until SetErgometerZahl creates them.
    sgBelegung->setRowCount(2);
    CenterOnScreen();
}

TfmTrainingsGruppe::~TfmTrainingsGruppe()
{
    // Releases the list while frPatVerw still exists, as child widgets are deleted only after this
    // body. An exception must not leave a destructor, so it is dropped.
    try {
        SetbPatListeAktiv(false);
    } catch (const std::exception&) {
    }
}

void TfmTrainingsGruppe::CreateFelder()
{
    // The group's fields get a panel of their own so that EditFelderLeeren can clear them without
    // touching the edits of the patient list.
    pnGruppe_ = new QWidget(this);
    pnGruppe_->setGeometry(8, 8, 544, 300);
    QWidget* p = pnGruppe_;
    edKuerzel = Feld<TEdit>(p, "edKuerzel", {130, 8, 120, 21});
    Beschriftung(p, "&Kürzel", edKuerzel, 8, 8);
    edName = Feld<TEdit>(p, "edName", {130, 36, 400, 21});
    Beschriftung(p, "&Name", edName, 8, 36);
    cbxWochentag = Feld<TComboBox>(p, "cbxWochentag", {130, 64, 150, 21});
    Beschriftung(p, "&Wochentag", cbxWochentag, 8, 64);
    // With "***" at index 0, an item's index equals its day number: index 3 holds LongDayName(3).
    cbxWochentag->addItem("***");
    for (int tag = 1; tag <= 7; ++tag)
        cbxWochentag->addItem(QString::fromStdString(LongDayName(tag)));
    medStartZeit = MaskFeld(p, "medStartZeit", "09:99;_", {130, 92, 60, 21});
    Beschriftung(p, "&Uhrzeit", medStartZeit, 8, 92);
    medEndeZeit = MaskFeld(p, "medEndeZeit", "09:99;_", {200, 92, 60, 21});
    medTherapieBeginn = MaskFeld(p, "medTherapieBeginn", "09.09.99;_", {130, 120, 80, 21});
    Beschriftung(p, "Therapie&beginn", medTherapieBeginn, 8, 120);
    medTherapieEnde = MaskFeld(p, "medTherapieEnde", "09.09.99;_", {130, 148, 80, 21});
    Beschriftung(p, "Therapie&ende", medTherapieEnde, 8, 148);
    edGruppenLaufzeit = Feld<TEdit>(p, "edGruppenLaufzeit", {130, 176, 80, 21});
    Beschriftung(p, "&Gruppenlaufzeit", edGruppenLaufzeit, 8, 176);
    memBeschreibung = Feld<TMemo>(p, "memBeschreibung", {130, 204, 400, 88});
    Beschriftung(p, "&Bemerkung", memBeschreibung, 8, 204);
}

void TfmTrainingsGruppe::CreateBelegung()
{
    gbBelegung = Named(new QGroupBox("Ergometerbelegung", this), "gbBelegung");
    gbBelegung->setGeometry(560, 8, 499, 300);
    sgBelegung = Named(new QTableWidget(gbBelegung), "sgBelegung");
    sgBelegung->setGeometry(10, 20, 280, 270);
    sgBelegung->setColumnCount(2);
    sgBelegung->setColumnWidth(0, 60);
    sgBelegung->setColumnWidth(1, 181);
    sgBelegung->horizontalHeader()->hide();
    sgBelegung->verticalHeader()->hide();
    // The minimum is set as well, since a larger minimum from the style could otherwise keep the
    // rows taller.
    sgBelegung->verticalHeader()->setMinimumSectionSize(kZeilenHoehe);
    sgBelegung->verticalHeader()->setDefaultSectionSize(kZeilenHoehe);
    sgBelegung->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sgBelegung->setSelectionMode(QAbstractItemView::SingleSelection);
    sgBelegung->setSelectionBehavior(QAbstractItemView::SelectItems);
    ZiehenAnnehmen(*sgBelegung);
    connect(sgBelegung, &QTableWidget::cellClicked, this, [this](int zeile, int) {
        RunShowingErrors([this, zeile] { sgBelegungClick(zeile); });
    });
    connect(sgBelegung, &QTableWidget::cellDoubleClicked, this,
            [this](int, int) { RunShowingErrors([this] { sgBelegungDblClick(); }); });
    // Catches moves by the arrow keys too, which do not arrive as clicks.
    connect(sgBelegung, &QTableWidget::currentCellChanged, this,
            [this](int zeile, int, int, int) { Auswaehlen(zeile); });
}

void TfmTrainingsGruppe::CreateActions()
{
    // The first two fields are references to the form's members, so the loop below fills
    // acGBelegung, bbtnGBelegung and the others directly.
    struct Def {
        QAction*& action;
        TButton*& button;
        const char* name;
        const char* buttonName;
        const char* caption;
        QKeySequence key;
        void (TfmTrainingsGruppe::*handler)();
    };
    const Def defs[] = {
        {acGBelegung, bbtnGBelegung, "acGBelegung", "bbtnGBelegung", "&Belegung (F8)", Qt::Key_F8,
         &TfmTrainingsGruppe::acGBelegungExecute},
        {acGDelSingle,
         bbtnGDelSingle,
         "acGDelSingle",
         "bbtnGDelSingle",
         "Belegung l&öschen (F9)",
         {},
         &TfmTrainingsGruppe::acGDelSingleExecute},
        {acGDelAll, bbtnGDelAll, "acGDelAll", "bbtnGDelAll", "B. komplett lösch. (Sh-F9)",
         Qt::SHIFT | Qt::Key_F9, &TfmTrainingsGruppe::acGDelAllExecute},
    };
    int top = 20;
    for (const Def& d : defs) {
        // Copied because the action runs long after defs is gone; the lambda must not refer to d.
        const auto handler = d.handler;
        d.action = NewAction(this, d.name, d.caption, d.key, Qt::WindowShortcut,
                             [this, handler] { (this->*handler)(); });
        d.button = NewButton(gbBelegung, d.buttonName, d.caption, {300, top, 189, 25});
        BindButton(*d.button, *d.action);
        top += 31;
    }
    acGDelSingle->setEnabled(false);
}

// --- Places -----------------------------------------------------------------------

void TfmTrainingsGruppe::SetErgometerZahl(int n)
{
    // The count is read back because SetAnzahl may clamp it: 40 becomes 32 places and 33 rows.
    plaetze_.SetAnzahl(n);
    const int zeilen = plaetze_.Anzahl() + 1;
    sgBelegung->setRowCount(zeilen);
    for (int zeile = 0; zeile < zeilen; ++zeile)
        for (int spalte = 0; spalte < 2; ++spalte) {
            // Cells that survive the new row count keep their text; only missing ones are created.
            if (sgBelegung->item(zeile, spalte))
                continue;
            auto* zelle = new QTableWidgetItem;
            // Titles and labels cannot be selected, so a selection is a name cell of column 1.
            const bool fest = zeile == 0 || spalte == 0;
            zelle->setFlags(fest ? Qt::ItemIsEnabled : Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            if (zeile == 0) {
                QFont fett = zelle->font();
                fett.setBold(true);
                zelle->setFont(fett);
            }
            if (fest)
                zelle->setBackground(palette().button());
            sgBelegung->setItem(zeile, spalte, zelle);
        }
    // Selects the first place if no place row is selected, for instance because its row was just
    // removed. With no places there is nothing to select.
    if (AuswahlZeile() < 0 && plaetze_.IstPlatz(1))
        Auswaehlen(1);
    // Needed even when the selection stayed, because Auswaehlen was then not called.
    DelSingleAnpassen();
}

IZuzOV* TfmTrainingsGruppe::GetedbAkt() const
{
    return trGruppe ? trGruppe->edbAkt : nullptr;
}

void TfmTrainingsGruppe::LeseGeraeteTypen()
{
    IZuzOV* facade = GetedbAkt();
    if (!facade)
        return;
    try {
        // Places count from 1, the array from 0: place 3 is read into nGeraeteTyp[2]. After an
        // error the places behind the failing one keep their former type, and the caller goes on.
        for (int p = 1; p <= plaetze_.Anzahl(); ++p)
            facade->REGeraetRequest(p, plaetze_.nGeraeteTyp[std::size_t(p - 1)]);
    } catch (const std::exception& e) {
        ShowErrorBox(e);
    }
}

void TfmTrainingsGruppe::ZeigeBelegung()
{
    // Cells without an item are skipped, so this may run before the grid is complete.
    const auto zelle = [this](int zeile, int spalte, const std::string& text) {
        if (QTableWidgetItem* item = sgBelegung->item(zeile, spalte))
            item->setText(QString::fromStdString(text));
    };
    zelle(0, 0, RehaText(kTextPlatz));
    zelle(0, 1, RehaText(kTextName));
    for (int p = 1; p <= plaetze_.Anzahl(); ++p) {
        zelle(p, 0, plaetze_.Bezeichnung(p));
        zelle(p, 1, plaetze_.Name(p));
    }
}

int TfmTrainingsGruppe::PlatzVonPatKey(const std::string& key) const
{
    return plaetze_.PlatzVonPatKey(key);
}

int TfmTrainingsGruppe::AuswahlZeile() const
{
    // At most one cell is selected, so the first range is the whole selection. The title row is no
    // place and also gives -1.
    const QList<QTableWidgetSelectionRange> bereiche = sgBelegung->selectedRanges();
    const int zeile = bereiche.isEmpty() ? -1 : bereiche.first().topRow();
    return plaetze_.IstPlatz(zeile) ? zeile : -1;
}

void TfmTrainingsGruppe::Auswaehlen(int zeile)
{
    if (plaetze_.IstPlatz(zeile)) {
        // setCurrentCell would emit currentCellChanged, which calls this method again. Column 1 is
        // set even after a click on the label, as only name cells can be selected. A row that is
        // no place leaves the selection alone.
        const QSignalBlocker stumm(sgBelegung);
        sgBelegung->setCurrentCell(zeile, 1);
    }
    DelSingleAnpassen();
}

void TfmTrainingsGruppe::DelSingleAnpassen()
{
    // AuswahlZeile may give -1, so Belegt has to cope with a number that is no place.
    acGDelSingle->setEnabled(plaetze_.Belegt(AuswahlZeile()));
}

void TfmTrainingsGruppe::sgBelegungClick(int zeile)
{
    Auswaehlen(zeile);
}

void TfmTrainingsGruppe::acGBelegungExecute()
{
    // The device types are fetched first, so that plaetze_ decides on the host's current values.
    // Drawing before and after Belegen keeps the grid up to date even if Belegen throws.
    LeseGeraeteTypen();
    ZeigeBelegung();
    plaetze_.Belegen(AuswahlZeile(), AktuellerPatient());
    ZeigeBelegung();
    DelSingleAnpassen();
}

void TfmTrainingsGruppe::acGDelSingleExecute()
{
    LeseGeraeteTypen();
    ZeigeBelegung();
    plaetze_.Leeren(AuswahlZeile());
    ZeigeBelegung();
    DelSingleAnpassen();
}

void TfmTrainingsGruppe::acGDelAllExecute()
{
    LeseGeraeteTypen();
    ZeigeBelegung();
    plaetze_.AlleLeeren();
    ZeigeBelegung();
    DelSingleAnpassen();
}

// --- Patient list -----------------------------------------------------------------

TTrPlatzBelegung::TPatient TfmTrainingsGruppe::AktuellerPatient() const
{
    return {frPatVerw->AktuellerSchluessel(), frPatVerw->AktuellerName()};
}

void TfmTrainingsGruppe::SetbPatListeAktiv(bool aktiv)
{
    // Repeated calls do nothing, so hiding the form and then destroying it releases the list once.
    if (aktiv == bPatListeAktiv)
        return;
    if (aktiv) {
        frPatVerw->Verbinden([this] { PatListAfterScroll(frPatVerw->ListDataSet()); });
        bPatListeAktiv = true;
    } else {
        // Cleared before Trennen, so a failed release is not tried again by the destructor; when
        // connecting, the flag is set only after Verbinden has succeeded.
        bPatListeAktiv = false;
        frPatVerw->Trennen();
    }
}

void TfmTrainingsGruppe::PatListAfterScroll(TIBCustomDataSet*)
{
    if (!GetedbAkt())
        return;
    // The emergency patient can be neither deleted, edited, given parameters nor put on a place.
    // Runs through the callback given to Verbinden.
    const bool frei = frPatVerw->AktuellerSchluessel() != plaetze_.asPKNotfall;
    for (QAction* action :
         {frPatVerw->acDelPat, frPatVerw->acEditPat, frPatVerw->acParameter, acGBelegung})
        action->setEnabled(frei);
}

// --- Dragging ---------------------------------------------------------------------

std::unique_ptr<QMimeData> TfmTrainingsGruppe::ZiehDaten(TQuelle quelle)
{
    // The data carry only the kind of source. The patient is read from the list during the drag
    // and at the drop, and a dragged place is kept in plaetze_.
    return PlatzZiehDaten(quelle);
}

void TfmTrainingsGruppe::Ziehen(QWidget& quelle, TQuelle art)
{
    // The resets below rely on BeginDrag returning only when the drag is over.
    BeginDrag(quelle, ZiehDaten(art));
    // Whatever ended the drag, no place is its source any more.
    plaetze_.nZiehQuelle = -1;
    plaetze_.bGridZiehen = false;
}

void TfmTrainingsGruppe::sgBelegungDblClick()
{
    // Has to come before Ziehen, because the drag-over handlers run during it and ask plaetze_
    // about the grid drag.
    plaetze_.GridZiehenBeginnen();
    Ziehen(*sgBelegung, TQuelle::Platz);
}

void TfmTrainingsGruppe::frPatVerwdbgPatListDblClick()
{
    Ziehen(*frPatVerw->dbgPatList, TQuelle::Patient);
}

bool TfmTrainingsGruppe::sgBelegungDragOver(const QPoint& punkt, const QMimeData& daten)
{
    const std::optional<TQuelle> quelle = QuelleVon(daten);
    if (!quelle)
        return false;
    const int zeile = ZeileBei(punkt);
    // A failed source check ends the whole drag, not just its acceptance at this point.
    if (!plaetze_.ZiehQuellePruefen(zeile)) {
        CancelDrag();
        return false;
    }
    LeseGeraeteTypen();
    ZeigeBelegung();
    // Only a patient drag has a key to pass on; for a place it stays empty.
    const std::string key = *quelle == TQuelle::Patient ? AktuellerPatient().key : std::string();
    return plaetze_.Annehmen(zeile, *quelle, key);
}

void TfmTrainingsGruppe::sgBelegungDragDrop(const QPoint& punkt, const QMimeData& daten)
{
    const std::optional<TQuelle> quelle = QuelleVon(daten);
    if (!quelle)
        return;
    const TTrPlatzBelegung::TPatient patient =
        *quelle == TQuelle::Patient ? AktuellerPatient() : TTrPlatzBelegung::TPatient{};
    // Place numbers start at 1, so 0 means that no place is to be selected.
    if (const int platz = plaetze_.Ablegen(ZeileBei(punkt), *quelle, patient))
        Auswaehlen(platz);
    ZeigeBelegung();
}

bool TfmTrainingsGruppe::FormDragOver(const QMimeData& daten) const
{
    // Outside the grid only a dragged place counts; a patient dropped there changes nothing.
    return QuelleVon(daten) == TQuelle::Platz && plaetze_.AusserhalbAnnehmen();
}

void TfmTrainingsGruppe::FormDragDrop(const QMimeData& daten)
{
    // Asks the same question as the drag over, so a drop does only what was accepted before.
    if (!FormDragOver(daten))
        return;
    plaetze_.AusserhalbAblegen();
    ZeigeBelegung();
    DelSingleAnpassen();
}

// --- Form -------------------------------------------------------------------------

void TfmTrainingsGruppe::FormShow()
{
    RunShowingErrors([this] {
        // The emergency key must be known before the list is connected, because PatListAfterScroll
        // compares the current patient with it.
        if (IZuzOV* facade = GetedbAkt())
            plaetze_.asPKNotfall = facade->GetPKNotfall(nullptr);
        SetbPatListeAktiv(true);
        LeseGeraeteTypen();
        ZeigeBelegung();
        raise();
    });
}

void TfmTrainingsGruppe::FormClose()
{
    SetbPatListeAktiv(false);
}

void TfmTrainingsGruppe::hideEvent(QHideEvent* event)
{
    // Errors are shown here, so the base class still gets its event.
    RunShowingErrors([this] { FormClose(); });
    TPlatzForm::hideEvent(event);
}

bool TfmTrainingsGruppe::CloseQuery()
{
    // Cancel and a form without a group close unchecked; the required fields are tested only on
    // OK.
    return !trGruppe || ModalResult() != mrOk || trGruppe->MussFelderChecken();
}

void TfmTrainingsGruppe::EditFelderLeeren()
{
    ::EditFelderLeeren(*pnGruppe_);
}

void TfmTrainingsGruppe::bbtnUndoClick()
{
    // A new group has its edits emptied, an existing one is filled again from trGruppe, and
    // without a group they stay. The grid is redrawn in all three cases.
    if (trGruppe && trGruppe->bNeu)
        EditFelderLeeren();
    else if (trGruppe)
        trGruppe->EditFelderFuellen();
    ZeigeBelegung();
    DelSingleAnpassen();
}
