/*
 * Edits up to twenty load profiles, each in its own frame on a page whose tab is hidden. Profiles
 * are bound to the frames from outside; then the count and the current number are set, and
 * FormShow fills the combo box, picks the page and widens the dialog. An item's index in the combo
 * box doubles as the page index, so the bound frames must come first and without a gap. Apply
 * checks all frames before it saves the first one, while OK and cancel only carry a modal result
 * here.
 */
#include "training/edflastprofil.h"

#include <QBoxLayout>
#include <QFont>

#include <algorithm>

#include "db/edit/NumberFields.h"
#include "db/record/messages/ErrorBox.h"
#include "platform/ib/IBTransaction.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/Named.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/StdCtrls.h"
#include "training/FormBau.h"
#include "training/LastProfilBindung.h"
#include "training/TrainingTexte.h"
#include "training/edcLastprofil.h"
#include "training/edfrLP.h"

TfmLastProfile::TfmLastProfile(QWidget* parent) : TForm(parent)
{
    setObjectName("fmLastProfile");
    SetCaption("Lastprofile");
    resize(620, 520);
    Label1 = Named(new TLabel("Lastprofilauswahl:", this), "Label1");
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);
    Label1->setGeometry(8, 12, std::max(120, Label1->sizeHint().width()), 21);
    cbxLP = Named(new TComboBox(this), "cbxLP");
    // With the label at its least width of 120 the box starts at 8 + 120 + 4 = 132; a wider font
    // pushes it right, so the label never runs under it.
    cbxLP->setGeometry(std::max(130, Label1->x() + Label1->width() + 4), 10, 300, 21);
    pcLastProfil = Named(new TPageControl(this), "pcLastProfil");
    pcLastProfil->setGeometry(8, 40, 604, 430);
    pcLastProfil->SetTabsAtBottom(true);
    for (int i = 1; i <= 20; ++i) {
        const std::string n = std::to_string(i);
        TTabSheet* ts = pcLastProfil->AddSheet(("tsLP" + n).c_str(), "P " + n);
        auto* frame = new TfrLastprofil(ts);
        frame->setObjectName(QString::fromStdString("frLastprofil" + n));
        auto* layout = new QVBoxLayout(ts);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(frame);
        ts->SetTabVisible(false);
        tsLP.push_back(ts);
        lFrames.push_back(frame);
    }
    bbtnUndo = NewButton(this, "bbtnUndo", "&Rückgängig", {8, 480, 90, 25});
    bbtnUebernehmen = NewButton(this, "bbtnUebernehmen", "&Übernehmen", {106, 480, 90, 25});
    bbtnOK = NewButton(this, "bbtnOK", "&OK", {300, 480, 75, 25});
    bbtnOK->SetModalResult(mrOk);
    bbtnOK->SetDefault(true);
    bbtnCancel = NewButton(this, "bbtnCancel", "&Abbrechen", {383, 480, 75, 25});
    bbtnCancel->SetModalResult(mrCancel);
    bbtnCancel->SetCancel(true);
    bbtnHelp = NewButton(this, "bbtnHelp", "&Hilfe", {466, 480, 75, 25});
    bbtnUndo->OnClick = [this] { bbtnUndoClick(); };
    bbtnUebernehmen->OnClick = [this] { bbtnUebernehmenClick(); };
    // Qt emits activated only for a choice by the user, so code that sets the index has to call
    // cbxLPChange itself, as SetnAktuell and FormShow do.
    QObject::connect(cbxLP, &QComboBox::activated, this, [this] { cbxLPChange(); });
    pcLastProfil->OnChange = [this] { pcLastProfilChange(); };
    pcLastProfil->OnDrawTab = [this](QPainter& p, int i, const QRect& r, bool active) {
        pcLastProfilDrawTab(p, i, r, active);
    };
}

TfmLastProfile::~TfmLastProfile() = default;

std::string TfmLastProfile::Eintrag(int i, const std::string& kuerzel)
{
    return Format("%s %02i: %s", TrainingText(kTextP).c_str(), i, kuerzel.c_str());
}

void TfmLastProfile::SetnAnzahl(int n)
{
    // The count limits loops that index lFrames, which holds twenty entries, so nothing above 20
    // may get through.
    if (n < 1 || n > 20)
        n = 20;
    nAnzahl = n;
    while (cbxLP->count() > n)
        cbxLP->removeItem(cbxLP->count() - 1);
}

void TfmLastProfile::SetnAktuell(int n)
{
    if (n < 1 || n > 20 || n > nAnzahl)
        n = 1;
    // Until FormShow has filled the combo box the number is only stored, and FormShow selects it.
    // The range check uses nAnzahl, so SetnAnzahl has to be called first.
    nAktuell = n;
    if (cbxLP->count() >= n) {
        cbxLP->SetItemIndex(n - 1);
        cbxLPChange();
    }
}

void TfmLastProfile::FormShow()
{
    cbxLP->clear();
    for (int i = 0; i < nAnzahl; ++i)
        if (TLastProfil* p = lFrames[std::size_t(i)]->LastProfil)
            cbxLP->addItem(
                QString::fromStdString(Eintrag(i + 1, VarToStr(p->EsName("Kuerzel")->vWert))));
    cbxLP->SetItemIndex(nAktuell - 1);
    cbxLPChange();
    int reiter = 0;
    for (int i = 0; i < nAnzahl; ++i) {
        lFrames[std::size_t(i)]->KontrollenAnpassen();
        // Measured after KontrollenAnpassen, so that the width is that of the tabs the frame ends
        // up with.
        reiter = std::max(reiter, lFrames[std::size_t(i)]->pcLP->TabsWidth());
    }
    // Every profile's tabs whole: wider than designed where the font needs it.
    if (const int mehr = reiter - pcLastProfil->width(); mehr > 0) {
        // Tabs 650 wide in a control of 604 give 46: the control grows to 650, the dialog from 620
        // to 666. The next show measures against the widened control, so the same tabs add nothing
        // again.
        pcLastProfil->resize(pcLastProfil->width() + mehr, pcLastProfil->height());
        resize(width() + mehr, height());
    }
    Hervorheben();
}

void TfmLastProfile::cbxLPChange()
{
    const int i = cbxLP->ItemIndex();
    if (i >= 0 && i < pcLastProfil->PageCount())
        pcLastProfil->SetActivePage(pcLastProfil->Pages(i));
}

void TfmLastProfile::pcLastProfilChange()
{
    Hervorheben();
}

void TfmLastProfile::Hervorheben()
{
    for (TTabSheet* ts : tsLP)
        ts->SetHighlighted(false);
    if (TTabSheet* aktiv = pcLastProfil->ActivePage())
        aktiv->SetHighlighted(true);
}

void TfmLastProfile::pcLastProfilDrawTab(QPainter& painter, int tabIndex, const QRect& rect,
                                         bool active)
{
    if (tabIndex < 0)
        return;
    if (TTabSheet* sheet = pcLastProfil->SheetOfTab(tabIndex))
        formbau::ReiterZeichnen(painter, sheet->Caption(), rect, active);
}

void TfmLastProfile::bbtnUndoClick()
{
    for (TfrLastprofil* f : lFrames)
        if (f->LastProfil)
            f->LastProfil->EditFelderFuellen();
}

bool TfmLastProfile::FelderLesbar()
{
    std::string alle;
    for (std::size_t i = 0; i < lFrames.size(); ++i)
        if (TLastProfil* p = lFrames[i]->LastProfil)
            if (const std::string probleme = LastProfilProbleme(*p); !probleme.empty())
                alle = Lines(alle, Eintrag(int(i) + 1, VarToStr(p->EsName("Kuerzel")->vWert)) +
                                       "\n" + probleme);
    return !ToldInOneBox(alle);
}

void TfmLastProfile::bbtnUebernehmenClick()
{
    // FelderLesbar stands last so that no box appears when there is no database to save to. One
    // unreadable field in any frame stops the saving of all profiles.
    if (!ibdbLP || !ibtaLP || !FelderLesbar())
        return;
    for (TfrLastprofil* f : lFrames)
        if (f->LastProfil && f->LastProfil->EditFelderLesen())
            f->LastProfil->SaveToDB(ibdbLP, lDataSetsLP, ibtaLP);
    ShownErrors([&] {
        // The saved rows are committed together, after the loop. An exception from Commit leaves
        // the block before StartTransaction is reached.
        if (ibtaLP->InTransaction())
            ibtaLP->Commit();
        ibtaLP->StartTransaction();
    });
    LPListeAktualisieren();
}

void TfmLastProfile::LPListeAktualisieren()
{
    const int gemerkt = cbxLP->ItemIndex();
    for (int i = 0; i < nAnzahl && i < cbxLP->count(); ++i)
        if (TLastProfil* p = lFrames[std::size_t(i)]->LastProfil)
            cbxLP->setItemText(
                i, QString::fromStdString(Eintrag(i + 1, VarToStr(p->EsName("Kuerzel")->vWert))));
    cbxLP->SetItemIndex(gemerkt);
}
