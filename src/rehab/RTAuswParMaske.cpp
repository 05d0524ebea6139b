/*
 * Builds the controls for the parameters of an evaluation on a given widget and resets or refills
 * them. CreateControls has to run first, since it sets the owner and the control pointers that the
 * other methods use. The check boxes are made from kRTArten, and the parallel table kBoxen links
 * each entry to its member, so a code can be looked up later. Undo either resets the fields from
 * the settings or has the record fill them again.
 */
#include "rehab/RTAuswParMaske.h"

#include <QGroupBox>

#include <algorithm>

#include "db/edit/EditBinding.h"
#include "platform/rtl/DateTime.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/GroupBoxFit.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Named.h"
#include "platform/ui/ScrollBox.h"
#include "platform/ui/StdCtrls.h"
#include "rehab/RTArten.h"
#include "rehab/RTAuswParVorgaben.h"
#include "rehab/edcRTAuswPar.h"

namespace {

constexpr int kBreite = 400, kSpalte = 196, kBoxZeile = 20, kButtonTop = 312;

// The members of the check boxes, in the order of kRTArten.
constexpr TCheckBox* TRTAuswParMaske::*kBoxen[] = {&TRTAuswParMaske::cbxPSS,
                                                   &TRTAuswParMaske::cbxPImpuls,
                                                   &TRTAuswParMaske::cbxPRampenIntervall,
                                                   &TRTAuswParMaske::cbxLKonstant,
                                                   &TRTAuswParMaske::cbxLImpuls,
                                                   &TRTAuswParMaske::cbxLRampenIntervall,
                                                   &TRTAuswParMaske::cbxFLP,
                                                   &TRTAuswParMaske::cbxLBKonstant,
                                                   &TRTAuswParMaske::cbxLBPSS,
                                                   &TRTAuswParMaske::cbxIDEA,
                                                   &TRTAuswParMaske::cbxIDEB,
                                                   &TRTAuswParMaske::cbxStairKG};
// Compares only the number of entries; a wrong order would compile and tie a code to another
// kind's check box.
static_assert(std::size(kBoxen) == std::tuple_size_v<decltype(kRTArten)>);

// Place of each group box: left, top, number of boxes.
struct TGruppenPlatz {
    int left, top, boxen;
};
// Entry g belongs to the group box g + 1, and its number of boxes has to match the entries of that
// group in kRTArten, as it sets the height. The first group with 3 boxes is 24 + 3 * 20 = 84 high
// and ends at 172, 8 above the next one in its column at 180.
constexpr TGruppenPlatz kGruppenPlaetze[] = {
    {8, 88, 3}, {8 + kSpalte, 88, 4}, {8, 180, 2}, {8 + kSpalte, 200, 2}, {8, 252, 1}};

QGroupBox* Gruppe(QWidget* parent, const char* name, const char* caption, const QRect& place)
{
    QGroupBox* box = Named(new QGroupBox(QString::fromUtf8(caption), parent), name);
    box->setGeometry(place);
    return box;
}

}  // namespace

// Nothing to delete: the controls go with their Qt parents, and the record is not owned.
TRTAuswParMaske::~TRTAuswParMaske() = default;

void TRTAuswParMaske::CreateControls(QWidget* owner)
{
    // Kept for FelderLoeschen, which searches the owner for its edits and check boxes.
    owner_ = owner;
    owner->resize(kBreite, kButtonTop + 33);
    ScrollBox1 = Named(new TScrollBox(owner), "ScrollBox1");
    ScrollBox1->setGeometry(0, 0, kBreite, kButtonTop - 8);
    QWidget* box = ScrollBox1->Content();
    box->setMinimumSize(kBreite - 4, 300);

    lbPatName = Named(new TLabel({}, box), "lbPatName");
    lbPatName->setGeometry(8, 8, kBreite - 16, 20);
    QFont fett = lbPatName->font();
    fett.setBold(true);
    lbPatName->setFont(fett);

    gbZeitraum = Gruppe(box, "gbZeitraum", "Zeitraum", {8, 32, kBreite - 20, 52});
    Label1 = Named(new TLabel("Beginn", gbZeitraum), "Label1");
    Label1->move(10, 24);
    dedBeginn = Named(new TDateEdit(gbZeitraum), "dedBeginn");
    dedBeginn->setGeometry(60, 20, 110, 21);
    Label2 = Named(new TLabel("Ende", gbZeitraum), "Label2");
    Label2->move(196, 24);
    dedEnde = Named(new TDateEdit(gbZeitraum), "dedEnde");
    dedEnde->setGeometry(240, 20, 110, 21);

    QGroupBox** gruppen[] = {&GroupBox1, &GroupBox2, &GroupBox3, &GroupBox4, &GroupBox5};
    const char* gruppenNamen[] = {"GroupBox1", "GroupBox2", "GroupBox3", "GroupBox4", "GroupBox5"};
    for (std::size_t g = 0; g < std::size(gruppen); ++g) {
        const TGruppenPlatz& p = kGruppenPlaetze[g];
        *gruppen[g] = Gruppe(box, gruppenNamen[g], kRTArtGruppen[g],
                             {p.left, p.top, kSpalte - 12, 24 + kBoxZeile * p.boxen});
    }
    // The next free row in each group. It advances as a box is placed, so the third kind of group
    // 1 lands at 20 + 20 * 2 = 60.
    int zeile[std::size(gruppen)] = {};
    for (std::size_t i = 0; i < kRTArten.size(); ++i) {
        const TRTArt& art = kRTArten[i];
        QGroupBox* gruppe = *gruppen[art.gruppe - 1];
        TCheckBox* cbx = Named(new TCheckBox(QString::fromUtf8(art.caption), gruppe), art.checkBox);
        cbx->setGeometry(10, 20 + kBoxZeile * zeile[art.gruppe - 1]++, kSpalte - 32, kBoxZeile);
        this->*kBoxen[i] = cbx;
    }
    // Runs once the check boxes exist and before the lower edge is measured, as both the fit and
    // the measurement depend on them.
    FitGroupBoxes(*box);
    // Taller by what the groups grew with the font.
    int unten = 0;
    // Only direct children count, since the geometry of deeper ones is relative to their group
    // box. QRect::bottom() is the last row inside, hence the 1 added.
    for (const QWidget* w : box->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        unten = std::max(unten, w->geometry().bottom() + 1);
    // With the sizes set above, the last group ends at 252 + 44 = 296, and 296 + 8 equals the
    // scroll box's height of 304, so nothing is added. A group ending 10 lower makes the owner,
    // the scroll box and its content 10 taller and moves the buttons down by 10.
    const int mehr = std::max(0, unten + 8 - ScrollBox1->height());
    owner->resize(owner->width(), owner->height() + mehr);
    ScrollBox1->resize(ScrollBox1->width(), ScrollBox1->height() + mehr);
    box->setMinimumHeight(box->minimumHeight() + mehr);
    const int oben = kButtonTop + mehr;

    bbtnUndo = NewButton(owner, "bbtnUndo", "&Rückgängig", {8, oben, 90, 25});
    bbtnOK = NewButton(owner, "bbtnOK", "&OK", {110, oben, 90, 25});
    bbtnCancel = NewButton(owner, "bbtnCancel", "&Abbrechen", {206, oben, 90, 25});
    bbtnHelp = NewButton(owner, "bbtnHelp", "&Hilfe", {302, oben, 90, 25});
    // Undo is the only button given a handler here. An error in it is shown instead of leaving the
    // click.
    bbtnUndo->OnClick = [this] { RunShowingErrors([this] { bbtnUndoClick(); }); };
}

TCheckBox* TRTAuswParMaske::CheckBox(std::string_view code) const
{
    for (std::size_t i = 0; i < kRTArten.size(); ++i)
        if (code == kRTArten[i].code)
            return this->*kBoxen[i];
    return nullptr;
}

void TRTAuswParMaske::FelderLoeschen()
{
    // The list of kinds is not asked for, because the reset unticks every box instead of using the
    // default kinds.
    const TRTAuswParVorgaben v = RTAuswParVorgabenLesen(false);
    const TDateTime heute = Date();
    // Comes before the dates are set, so that whatever it does to the date edits is overwritten.
    EditFelderLeeren(*owner_);
    // The offsets are days before today: 28 and 0 give a period from four weeks ago until today. A
    // date edit other than dedBeginn gets the end date, including one that a derived form adds to
    // the owner.
    for (TDateEdit* edit : owner_->findChildren<TDateEdit*>())
        edit->SetDate(heute - (edit == dedBeginn ? v.nBeginnOffset : v.nEndeOffset));
    for (TCheckBox* cbx : owner_->findChildren<TCheckBox*>())
        cbx->SetChecked(false);
}

void TRTAuswParMaske::bbtnUndoClick()
{
    // Without a record there is neither a new nor a stored state to return to, so the fields stay
    // as they are.
    if (!RTAuswPar)
        return;
    if (RTAuswPar->bNeu)
        FelderLoeschen();
    else
        RTAuswPar->FelderFuellen(*this);
}
