/*
 * Lists a patient's examinations or, for the rehabilitation kind, the trainings, and shows the
 * comment and findings texts of the selected examination. The host kind given to Init selects
 * query, column titles and sort items, and Binden connects grid and text fields to the matching
 * source. Oeffnen binds again, opens the query and then places the cursor; deleting and commenting
 * read the key from the current row first, close the list and reopen it afterwards. Column
 * positions in kSpalten are used as numbers throughout, for titles as well as for reading fields.
 */
#include "dialogs/edfruauswahl.h"

#include <QGroupBox>
#include <QToolButton>

#include <algorithm>
#include <memory>

#include "db/datamodule/MLRIBDatabaseStartUnit.h"
#include "db/datamodule/eddmPatient.h"
#include "platform/ib/IBField.h"
#include "platform/ib/IBQuery.h"
#include "platform/ib/IBTransaction.h"
#include "platform/rtl/Resources.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBRichEdit.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/GroupBoxFit.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Named.h"
#include "platform/ui/StdCtrls.h"
#include "records/edcUntersuchung.h"

namespace {

// 15118 and 15119 title the first two visible columns for examinations, 15120 and 15121 the same
// columns for trainings.
const StringTable kUListTexts{
    {15118, "Datum"},
    {15119, "Untersuchungsart"},
    {15120, "Datum des Trainings"},
    {15121, "Trainingsart"},
    {15129, "B"},
    {15130, "P"},
    {15131, "E"},
};

struct TSpalte {
    const char* field;
    int width;
    const char* format = "";  // a sample of the content the column must hold
};

// The grid's fields in order; 0 to 4 are hidden.
const TSpalte kSpalten[10] = {
    {"VCSURROGAT_", 0},   {"VCPATSUR_", 0},   {"VCEREIGNIS_", 0},
    {"VCSTATUS_", 0},     {"VCTEXTLANG_", 0}, {"DTCREATEDATUM_", 122, "00.00.0000 00:00:00"},
    {"VCTEXTKURZ_", 202}, {"BBEFUNDET_", 36}, {"BPATHOLOGISCH_", 30},
    {"BXDTEXP_", 35},
};
// The designed width of the frame with details.
constexpr int kBreiteErweitert = 927;
// Fields before this index are not shown but are still read by number: FeldText(0) is the key
// VCSURROGAT_ and FeldText(2) the code VCEREIGNIS_. Reordering kSpalten breaks those calls and the
// titles in titel_.
constexpr int kErsteSichtbare = 5;

bool IstEKG(TAnwendung kind)
{
    // These three kinds share the examination list; awReha has the training list, and any other
    // kind has no source.
    return kind == awEKG || kind == awVetEKG || kind == awEKGHL7;
}

QGroupBox* FettBox(const char* caption, QWidget* parent, const char* name, const QRect& place)
{
    // The parent widget owns the box, so callers keep a plain pointer and do not delete it.
    QGroupBox* box = Named(new QGroupBox(QString::fromUtf8(caption), parent), name);
    QFont bold = box->font();
    bold.setBold(true);
    box->setFont(bold);
    box->setGeometry(place);
    return box;
}

}  // namespace

TfrUAusw::TfrUAusw(QWidget* parent) : TListFrame(parent)
{
    setObjectName("frUAusw");
    resize(927, 296);
    dbgUList = Named(new TDBGrid(this), "dbgUList");
    dbgUList->setGeometry(10, 10, 444, 249);
    dbgUList->SetReadOnly(true);
    dbgUList->SetTitleBold(true);
    dbgUList->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgUList->setSelectionMode(QAbstractItemView::SingleSelection);

    gbSortierung = FettBox("Sortierung", this, "gbSortierung", {475, 8, 220, 162});
    TComboBox** boxes[] = {&cbxSortierung1, &cbxSortierung2, &cbxSortierung3, &cbxSortierung4};
    for (int i = 0; i < 4; ++i) {
        const std::string name = "cbxSortierung" + std::to_string(i + 1);
        TComboBox* c = Named(new TComboBox(gbSortierung), name.c_str());
        c->setGeometry(10, 20 + 27 * i, 200, 21);
        c->setEditable(i > 0);
        c->setInsertPolicy(QComboBox::NoInsert);
        // The item position is the sort key that ListeAufbauen casts to TUListSort or TTrListSort,
        // so the order here must match those types.
        for (const char* item :
             {"<keine>", "Datum", "Untersuchungsart", "Befundet", "Pathologisch", "xDTExport"})
            c->addItem(QString::fromUtf8(item));
        c->SetItemIndex(-1);
        // Fires on a user's choice, not on SetItemIndex; the default sort therefore calls
        // cbxSortierungChange itself.
        connect(c, &QComboBox::activated, this,
                [this] { RunShowingErrors([this] { cbxSortierungChange(); }); });
        *boxes[i] = c;
    }
    bbtnSortDefault =
        NewButton(gbSortierung, "bbtnSortDefault", "Standards&ortierung", {10, 128, 200, 25});
    bbtnSortDefault->OnClick = [this] { RunShowingErrors([this] { bbtnSortDefaultClick(); }); };
    CreateFindings();
    CreateButtons();
    FitGroupBoxes(*this);
}

TfrUAusw::~TfrUAusw()
{
    // The list must not call back into a frame that is gone.
    Schliessen();
}

void TfrUAusw::CreateFindings()
{
    // Box and edit are references to the members, so the loop below fills them directly.
    struct Def {
        QGroupBox*& box;
        TDBRichEdit*& edit;
        const char* boxName;
        const char* editName;
        const char* caption;
        QRect place;
    };
    const Def defs[] = {
        {GroupBox3, dbreKommentar, "GroupBox3", "dbreKommentar", "Kommentar", {475, 175, 220, 113}},
        {GroupBox1, dbreDiagnose, "GroupBox1", "dbreDiagnose", "Diagnose", {701, 8, 220, 90}},
        {GroupBox2,
         dbreMedikation,
         "GroupBox2",
         "dbreMedikation",
         "Medikation",
         {701, 102, 220, 90}},
        {gbBefund, dbreBefund, "gbBefund", "dbreBefund", "Befund", {701, 198, 220, 90}},
    };
    for (const Def& d : defs) {
        d.box = FettBox(d.caption, this, d.boxName, d.place);
        d.edit = Named(new TDBRichEdit(d.box), d.editName);
        d.edit->setFrameStyle(QFrame::NoFrame);
        d.edit->setStyleSheet("background-color: palette(button)");
        // Leaves 16 pixels at the top for the box title and 2 at the other edges.
        d.edit->setGeometry(d.box->contentsRect().adjusted(2, 16, -2, -2));
    }
}

void TfrUAusw::CreateButtons()
{
    bbtnEdit = NewButton(this, "bbtnEdit", "&Editieren", {8, 265, 100, 25});
    // Starts hidden but is fully wired, and UListAfterScroll keeps its enabled state current.
    bbtnEdit->hide();
    bbtnEdit->OnClick = [this] { RunShowingErrors([this] { bbtnEditClick(); }); };
    bbtnTestDel = NewButton(this, "bbtnTestDel", "&Löschen", {114, 265, 100, 25});
    bbtnTestDel->OnClick = [this] { RunShowingErrors([this] { bbtnTestDelClick(); }); };
    bbtnHilfe = NewButton(this, "bbtnHilfe", "&Hilfe", {233, 265, 100, 25});
    sbtnErweitert = Named(new QToolButton(this), "sbtnErweitert");
    sbtnErweitert->setText("Details");
    sbtnErweitert->setCheckable(true);
    sbtnErweitert->setGeometry(354, 265, 100, 25);
    connect(sbtnErweitert, &QToolButton::clicked, this,
            [this] { RunShowingErrors([this] { sbtnErweitertClick(); }); });
}

// --- Binding --------------------------------------------------------------------

void TfrUAusw::Init(TAnwendung kind)
{
    awTyp = kind;
    if (dmPat)
        for (TIBQuery* q :
             {dmPat->ibquUList, dmPat->ibquTrList, dmPat->ibquUCount, dmPat->ibquTrCount})
            q->SetTransaction(dmPat->ibtaDefault);
    // Cleared first, so that a kind without a list does not keep the query of an earlier Init;
    // deleting checks for this null.
    quListe = nullptr;
    if (IstEKG(kind)) {
        quListe = dmPat ? dmPat->ibquUList : nullptr;
        // In the order of the visible columns: ids[0] goes to titel_[5], ids[4] to titel_[9].
        const int ids[] = {15118, 15119, 15129, 15130, 15131};
        for (int i = 0; i < 5; ++i)
            titel_[kErsteSichtbare + i] = LoadStr(ids[i]);
        for (TComboBox* c : SortBoxen())
            c->setItemText(2, QString::fromStdString(LoadStr(15119)));
    } else if (kind == awReha) {
        quListe = dmPat ? dmPat->ibquTrList : nullptr;
        titel_[5] = LoadStr(15120);
        titel_[6] = LoadStr(15121);
        // Just the first two boxes, since the training sort reads no more than two keys.
        for (TComboBox* c : {cbxSortierung1, cbxSortierung2})
            c->setItemText(2, QString::fromStdString(LoadStr(15121)));
    } else {
        titel_[5] = titel_[6] = "*#*";
    }
    // Comes after awTyp is set, because Quelle chooses the source by it.
    Binden();
}

TGridSource* TfrUAusw::Quelle() const
{
    if (!dmPat)
        return nullptr;
    return IstEKG(awTyp) ? &dmPat->dsUList : awTyp == awReha ? &dmPat->dsTrList : nullptr;
}

void TfrUAusw::Binden()
{
    TGridSource* quelle = Quelle();
    if (!quelle)
        return;
    // Binden runs at each Oeffnen as well, so an unchanged source is not set a second time.
    if (dbgUList->DataSource() != quelle)
        dbgUList->SetDataSource(quelle);
    const struct {
        TDBRichEdit* edit;
        const char* field;
    } texte[] = {{dbreKommentar, "BLKOMMENTAR_"},
                 {dbreDiagnose, "BLDIAGNOSE_"},
                 {dbreMedikation, "BLMEDIKATION_"},
                 {dbreBefund, "BLBEFUND_"}};
    // Training rows have no findings texts.
    for (const auto& t : texte) {
        t.edit->SetDataField(t.field);
        // A null source detaches the text fields when the kind changes away from examinations.
        t.edit->SetDataSource(IstEKG(awTyp) ? quelle : nullptr);
    }
}

void TfrUAusw::SpaltenAnwenden()
{
    TGridSource* quelle = dbgUList->DataSource();
    // The fields are known once the query is open, which is why Oeffnen calls this after Open.
    if (!quelle || quelle->FieldCount() == 0)
        return;
    std::vector<std::string> felder;
    // Keeps the order of kSpalten and drops fields that the current query does not deliver.
    for (int i = kErsteSichtbare; i < 10; ++i)
        if (quelle->FieldIndex(kSpalten[i].field) >= 0)
            felder.push_back(kSpalten[i].field);
    TDataSetModel& columns = dbgUList->Columns();
    columns.SetColumns(felder);
    // Goes back from the field name to its index, which is needed for the title, the width and the
    // sample text.
    for (const std::string& feld : felder)
        for (int i = kErsteSichtbare; i < 10; ++i)
            if (feld == kSpalten[i].field) {
                columns.SetColumnTitle(feld, titel_[i]);
                columns.SetColumnWidth(feld, kSpalten[i].width);
                // For DTCREATEDATUM_ the column must also hold the 19 characters of a full date
                // with time, even where 122 pixels would be too narrow.
                dbgUList->WidenColumn(feld, kSpalten[i].format);
            }
    if (WidenToColumns(*dbgUList) > 0)
        SetzeBreite();
}

TIBCustomDataSet* TfrUAusw::ListDataSet() const
{
    // The cast also gives null for a grid without a source or with a source of another type.
    const auto* quelle = dynamic_cast<const TDataSource*>(dbgUList->DataSource());
    return quelle ? quelle->DataSet() : nullptr;
}

std::string TfrUAusw::FeldText(int n) const
{
    TIBCustomDataSet* ds = ListDataSet();
    // n is an index into kSpalten, 0 to 9. A closed or empty list gives an empty text, which
    // callers take as no current row.
    if (n < 0 || n >= 10 || !ds || !ds->Active() || ds->IsEmpty())
        return "";
    TField* field = ds->FindField(kSpalten[n].field);
    return field ? field->AsString() : "";
}

// --- List -------------------------------------------------------------------------

void TfrUAusw::Oeffnen(bool bSortDefault, const std::string& key)
{
    if (!dmPat)
        return;
    // Errors are shown here and not passed on, so a caller cannot tell from an exception that
    // opening failed.
    try {
        Binden();
        // Null for a kind without a source; the sort boxes can still be set to their defaults
        // below.
        TIBCustomDataSet* ds = Quelle() ? ListDataSet() : nullptr;
        if (ds) {
            // Set before Open, so that a scroll caused by opening already updates the edit button.
            ds->AfterScroll = [this](TIBCustomDataSet*) {
                RunShowingErrors([this] { UListAfterScroll(); });
            };
            ds->Open();
            SpaltenAnwenden();
        }
        if (bSortDefault)
            bbtnSortDefaultClick();
        // Last, because the default sort above queries again and would lose the position.
        if (ds)
            AufSchluessel(*ds, key);
    } catch (const std::exception& e) {
        FehlerZeigen(e);
    }
}

void TfrUAusw::Schliessen()
{
    // The destructor calls this too, and an exception leaving a destructor would end the program.
    try {
        if (TIBCustomDataSet* ds = dmPat && Quelle() ? ListDataSet() : nullptr) {
            ds->Close();
            ds->AfterScroll = nullptr;
        }
    } catch (...) {
        // Closing never fails the caller.
    }
}

void TfrUAusw::UListAfterScroll()
{
    const std::string code = FeldText(2);
    // rfind with position 0 tests the beginning alone: "UA1" and an empty code disable the button,
    // "XUA" enables it.
    bbtnEdit->setEnabled(!code.empty() && code.rfind("UA", 0) != 0);
}

// --- Sort ---------------------------------------------------------------------------

std::vector<TComboBox*> TfrUAusw::SortBoxen() const
{
    return {cbxSortierung1, cbxSortierung2, cbxSortierung3, cbxSortierung4};
}

void TfrUAusw::ListeAufbauen()
{
    const std::vector<TComboBox*> boxes = SortBoxen();
    if (IstEKG(awTyp)) {
        // Examinations sort by four keys, trainings by two; the second argument is in both cases
        // the last index of the array.
        TUListSort keys[4];
        for (int i = 0; i < 4; ++i)
            keys[i] = TUListSort(boxes[i]->ItemIndex());
        dmPat->SetzeUListSQL(keys, 3);
    } else if (awTyp == awReha) {
        const TTrListSort keys[2] = {TTrListSort(boxes[0]->ItemIndex()),
                                     TTrListSort(boxes[1]->ItemIndex())};
        dmPat->SetzeTrListSQL(keys, 1);
    }
    // Runs for each kind, also for one where no SQL was set above.
    CommitAndRestart();
}

void TfrUAusw::bbtnSortDefaultClick()
{
    // Counts up through the boxes: date, examination type, "Befundet", "Pathologisch". Item 0, no
    // sorting, is never chosen here.
    int index = 1;
    for (TComboBox* c : SortBoxen())
        c->SetItemIndex(index++);
    cbxSortierungChange();
}

void TfrUAusw::SpeichereSortierung()
{
    // Kept per workplace, together with the state of the Details button.
    SortierungSpeichern({"UAuswahl", Arbeitsplatz()}, SortBoxen(), sbtnErweitert);
}

void TfrUAusw::LadeSortierung()
{
    SortierungLaden(
        {"UAuswahl", Arbeitsplatz()},
        {{cbxSortierung1, 1}, {cbxSortierung2, 2}, {cbxSortierung3, 3}, {cbxSortierung4, 4}},
        sbtnErweitert, [this] {
            // Queries first and sets the width last, so the loaded Details state decides the final
            // size.
            cbxSortierungChange();
            SetzeBreite();
        });
}

void TfrUAusw::SetzeBreite()
{
    // Without details the findings boxes lie wholly beyond the right edge;
    // with them the designed width, wider where the boxes moved right.
    const int erweitert = std::max(kBreiteErweitert, gbBefund->geometry().right() + 7);
    // In the constructor's layout gbBefund has its right edge at 920, and 920 + 7 is just the
    // designed 927. Without Details the frame ends where GroupBox1 begins, at 701.
    resize(sbtnErweitert->isChecked() ? erweitert : GroupBox1->x(), height());
}

void TfrUAusw::sbtnErweitertClick()
{
    SetzeBreite();
    SpeichereSortierung();
}

// --- Delete and comment -----------------------------------------------------------------

void TfrUAusw::bbtnTestDelClick()
{
    // Read while the list is open, since FeldText gives nothing once it is closed.
    const std::string key = FeldText(0);
    if (key.empty() || !quListe)
        return;
    if (MessageBox(LoadStr(15117), "Bestätigen", MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // Created with the placeholder key "0"; the real key is entered two lines below, before the
    // delete uses it.
    auto u = std::make_unique<TUntersuchung>("0", nullptr);
    u->SetedbAkt(GetedbOwner());
    u->ePK->vWert = Variant(key);
    StartDefaultTransaction();
    // The result of the delete decides how the transaction ends; the list is closed afterwards and
    // reopened in a new transaction.
    DefaultBeenden(u->DeleteFromDB(dmPat->ibdbQuillstore, quListe, quListe->Transaction()));
    Schliessen();
    StartDefaultTransaction();
    Oeffnen(false, "");
}

void TfrUAusw::bbtnEditClick()
{
    IZuzOV* facade = GetedbOwner();
    if (!facade)
        return;
    try {
        // Key and code are copied now, because the list is closed before the key is used to find
        // the row again.
        const std::string key = FeldText(0);
        const std::string code = FeldText(2);
        if (key.empty())
            return;
        StartDefaultTransaction();
        // The unique_ptr takes over the loaded record and frees it on each way out, including an
        // exception.
        const std::unique_ptr<TUntersuchung> u(facade->UntersuchungDirektLaden(key, code, true));
        if (!u)
            return;
        const bool stored =
            facade->UntersuchungKommentieren(u.get(), dmPat->ibquUList->Transaction(), false);
        // Here the list is closed before the transaction ends, the other way round from deleting.
        Schliessen();
        DefaultBeenden(stored);
        // Returns to the same row whether or not the comment was stored.
        Oeffnen(false, key);
    } catch (const std::exception& e) {
        FehlerZeigen(e);
    }
}
