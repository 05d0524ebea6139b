/*
 * Lets the user edit percentage zones directly in a dataset that the data module holds; grid, memo
 * and navigator all work on its current row through one data source. FormShow binds the controls,
 * opens the rows for asSprache and lays out the columns, and hiding the form runs FormClose, which
 * posts a pending row and closes the set again. The flag shown_ pairs the two. Changes of the
 * source reach ButtonsAktualisieren through link_, which decides whether another zone may be
 * inserted. The default button empties the set, appends the rows of kDefaultBereiche and opens it
 * anew.
 */
#include "rehab/edfmTrainingsBereiche.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <iterator>

#include "controls/ZuzOVNavigator.h"
#include "controls/extdbgrid.h"
#include "db/record/messages/ErrorBox.h"
#include "db/syspar/dmPatTexte.h"
#include "db/datamodule/eddmPatient.h"
#include "platform/ib/IBDataSet.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/ColorDialog.h"
#include "platform/ui/DBMemo.h"
#include "platform/ui/DataSource.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Named.h"
#include "platform/ui/StdCtrls.h"
#include "rehab/RehaTexte.h"
#include "rehab/edcTrainingsBereich.h"

namespace {

constexpr int kMaxBereiche = 10;
// The colour is stored as text in this field; FarbeAusText and FarbeAlsText convert at each read
// and write.
const char* const kFarbe = "VCKEY5_";

// In the table below neighbouring zones share a bound: the first runs from 50 to 60 percent and
// the second starts at 60.
struct TDefaultBereich {
    int von, bis;
    TColor farbe;
};

// Zone n + 1 takes the texts kTextBereichName1 + n and kTextBereichText1 + n.
const TDefaultBereich kDefaultBereiche[] = {
    {50, 60, 16711680}, {60, 70, 13107250}, {70, 80, 9830500},
    {80, 90, 6553750},  {90, 100, 3277000}, {100, 110, 255},
};

}  // namespace

TfmTrainingsBereiche::TfmTrainingsBereiche(IZuzOV* owner, std::string sprache, TdmPat* dm,
                                           QWidget* parent)
    : TForm(parent),
      asSprache(std::move(sprache)),
      dmPat(dm),
      owner_(owner),
      link_([this](const TGridChange&) { ButtonsAktualisieren(); })
{
    if (!dmPat)
        throw Exception("Die Trainings-Bereiche brauchen das Datenmodul");
    setObjectName("fmTrainingsBereiche");
    SetCaption("Trainings-Bereiche");
    resize(700, 460);
    CreatePanel();
    dbgTrainingsBereiche = Named(new TZuzOVGrid(this), "dbgTrainingsBereiche");
    dbgTrainingsBereiche->OnDrawColumnCell = [this](const QRect& rect, int column, int field,
                                                    int row, TGridCellStyle& style) {
        dbgTrainingsBereicheDrawColumnCell(rect, column, field, row, style);
    };
    dbgTrainingsBereiche->OnDblClick = [this] {
        RunShowingErrors([this] { dbgTrainingsBereicheDblClick(); });
    };
    Label2 = Named(new TLabel(QString::fromUtf8("Ausführlicher Text"), this), "Label2");
    dbmTrBerBeschreibung = Named(new TDBMemo(this), "dbmTrBerBeschreibung");
    dbmTrBerBeschreibung->setFixedHeight(100);
    BitBtn1 = NewButton(this, "BitBtn1", "&OK");
    BitBtn1->SetDefault(true);
    BitBtn1->SetModalResult(mrOk);
    BitBtn2 = NewButton(this, "BitBtn2", "&Abbrechen");
    BitBtn2->SetModalResult(mrCancel);
    // Even a cancel result would keep the edits: FormClose runs on hiding and never looks at the
    // modal result.
    BitBtn2->hide();
    coldFarbe = Named(new TColorDialog(this), "coldFarbe");

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Panel1);
    layout->addWidget(dbgTrainingsBereiche, 1);
    layout->addWidget(Label2);
    layout->addWidget(dbmTrBerBeschreibung);
    layout->addLayout(buttons);
    setFixedSize(size());
    CenterOnScreen();
}

TfmTrainingsBereiche::~TfmTrainingsBereiche() = default;

void TfmTrainingsBereiche::CreatePanel()
{
    Panel1 = Named(new QWidget(this), "Panel1");
    dbnavTrBer = Named(new TZuzOVNavigator(Panel1), "dbnavTrBer");
    dbnavTrBer->SetVisibleButtons({TNavigateBtn::First, TNavigateBtn::Prior, TNavigateBtn::Next,
                                   TNavigateBtn::Last, TNavigateBtn::Insert, TNavigateBtn::Delete,
                                   TNavigateBtn::Edit, TNavigateBtn::Post, TNavigateBtn::Cancel});
    dbnavTrBer->OnClick = [this](TNavigateBtn button) { dbnavTrBerClick(button); };
    BitBtn3 = NewButton(Panel1, "BitBtn3", "Default-Werte eintragen");
    BitBtn3->OnClick = [this] { RunShowingErrors([this] { BitBtn3Click(); }); };
    Label1 = Named(new TLabel(QString::fromUtf8("Doppelklicken  zum Auswählen der Farbe"), Panel1),
                   "Label1");
    auto* layout = new QHBoxLayout(Panel1);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(dbnavTrBer);
    layout->addWidget(BitBtn3);
    layout->addWidget(Label1, 1);
}

TIBDataSet& TfmTrainingsBereiche::DataSet() const
{
    return *dmPat->dmTexte->ibdsTrainingsBereiche;
}

TDataSource& TfmTrainingsBereiche::Source() const
{
    return dmPat->dmTexte->dsTrainingsBereiche;
}

// The form listens after the navigator, so that its rule for the insert
// button has the last word after every change of the list.
void TfmTrainingsBereiche::BindControls()
{
    TDataSource* source = &Source();
    dbnavTrBer->SetDataSource(source);
    dbgTrainingsBereiche->SetDataSource(source);
    dbmTrBerBeschreibung->SetDataSource(source);
    dbmTrBerBeschreibung->SetDataField("BLINHALT_");
    link_.SetSource(source);
}

void TfmTrainingsBereiche::ShowColumns()
{
    // Without fields there is nothing to lay out; the grid has them once the source is bound and
    // the zone list is open, so FormShow calls this after both.
    if (dbgTrainingsBereiche->DataSource()->FieldCount() == 0)
        return;
    TDataSetModel& columns = dbgTrainingsBereiche->Columns();
    columns.SetColumns({"VCKEY3_", "VCINHALT_", "NINHALT_", "DPINHALT_", kFarbe});
    const struct {
        const char* field;
        const char* title;
        int width;
    } kSpalten[] = {{"VCKEY3_", "Nr.", 40},
                    {"VCINHALT_", "Bezeichnung", 300},
                    {"NINHALT_", "von [%]", 60},
                    {"DPINHALT_", "bis [%]", 60},
                    {kFarbe, "Farbe", 60}};
    // SetColumnWidth comes before WidenColumn; the other way round, the fixed width would undo the
    // widening.
    for (const auto& spalte : kSpalten) {
        columns.SetColumnTitle(spalte.field, spalte.title);
        columns.SetColumnWidth(spalte.field, spalte.width);
        dbgTrainingsBereiche->WidenColumn(spalte.field);
    }
    // The default zones' names are shown whole.
    for (int n = 0; n < int(std::size(kDefaultBereiche)); ++n)
        dbgTrainingsBereiche->WidenColumn("VCINHALT_", RehaText(kTextBereichName1 + n));
    columns.SetColumnEditMask("VCKEY3_", "90");  // one or two digits
    columns.SetColumnReadOnly(kFarbe, true);
}

void TfmTrainingsBereiche::FormShow()
{
    if (shown_)
        return;
    shown_ = true;
    // Binding precedes opening because ShowColumns reads the fields through the grid's data
    // source.
    BindControls();
    if (dmPat->dmTexte->TrainingsBereicheOeffnen(asSprache))
        ShowColumns();
    // Called outright so that the button is also right when opening failed and brought no change
    // notice.
    ButtonsAktualisieren();
}

// Closing by OK or by the window's close button ends in a hide, so this one place covers both.
void TfmTrainingsBereiche::hideEvent(QHideEvent* event)
{
    TForm::hideEvent(event);
    FormClose();
}

// A row still being edited is posted first.
void TfmTrainingsBereiche::FormClose()
{
    if (!shown_)
        return;
    // Reset before the work starts, so another hide during posting returns above, and the next
    // FormShow opens the list again.
    shown_ = false;
    PostPendingRow(DataSet());
    dmPat->dmTexte->TrainingsBereicheSchliessen();
}

bool TfmTrainingsBereiche::Oeffnen()
{
    return ReopenAtLastRow(DataSet());
}

bool TfmTrainingsBereiche::Schliessen()
{
    return dmPat->dmTexte->TrainingsBereicheSchliessen();
}

void TfmTrainingsBereiche::dbgTrainingsBereicheDrawColumnCell(const QRect&, int, int field, int row,
                                                              TGridCellStyle& style)
{
    const TGridSource* source = dbgTrainingsBereiche->DataSource();
    if (!source || field < 0 || !SameText(source->FieldName(field), kFarbe))
        return;
    // Text and background get the same colour, so the stored colour text disappears and the cell
    // shows as a plain patch.
    style.Brush = style.Font = ColorToQColor(FarbeAusText(source->DisplayText(row, field)));
}

void TfmTrainingsBereiche::dbgTrainingsBereicheDblClick()
{
    TIBDataSet& ds = DataSet();
    // The row enters edit state before the dialog appears; a row already being edited or inserted
    // keeps its state and its pending values.
    if (ds.State() != dsEdit && ds.State() != dsInsert)
        ds.Edit();
    coldFarbe->Color = ColorToQColor(FarbeAusText(ds.FieldByName(kFarbe)->AsString()));
    // Cancelling keeps the colour, but the row stays in edit state until it is posted or
    // cancelled; FormClose posts it at the latest.
    if (!coldFarbe->Execute())
        return;
    TDataSource& source = Source();
    source.SetValue(source.CurrentRow(), source.FieldIndex(kFarbe),
                    Variant(FarbeAlsText(QColorToColor(coldFarbe->Color))));
}

void TfmTrainingsBereiche::BitBtn3Click()
{
    if (MessageBox(RehaText(kTextDefaultBereicheFrage), "Bestätigen", MB_YESNO | MB_ICONQUESTION) !=
        IDYES)
        return;
    TdmPatTexte& texte = *dmPat->dmTexte;
    texte.TrainingsBereicheLoeschen();
    AppendDefaults(*texte.ibdsTrainingsBereiche);
    // Closing commits the new rows, and reopening reads the list afresh for asSprache.
    texte.TrainingsBereicheSchliessen();
    texte.TrainingsBereicheOeffnen(asSprache);
}

// A row that fails is dropped; the rows before it stay.
void TfmTrainingsBereiche::AppendDefaults(TIBDataSet& ds)
{
    // Counts from 0 and drives both the number and the texts: at n = 3 the row gets "4", the texts
    // kTextBereichName1 + 3 and kTextBereichText1 + 3, and the bounds 80 and 90.
    int n = 0;
    for (const TDefaultBereich& bereich : kDefaultBereiche) {
        ds.Append();
        try {
            ds.FieldByName("VCKEY3_")->SetAsString(IntToStr(n + 1));
            ds.FieldByName(kFarbe)->SetAsString(FarbeAlsText(bereich.farbe));
            ds.FieldByName("VCINHALT_")->SetAsString(RehaText(kTextBereichName1 + n));
            ds.FieldByName("NINHALT_")->SetAsInteger(bereich.von);
            ds.FieldByName("DPINHALT_")->SetAsInteger(bereich.bis);
            ds.FieldByName("BLINHALT_")
                ->SetAsString(Cp1252FromUtf8Exact(RehaText(kTextBereichText1 + n)));
            ds.Post();
        } catch (...) {
            // Takes the dataset out of insert state; the rethrow then ends the loop, so no later
            // zone is appended after a gap.
            ds.Cancel();
            throw;
        }
        ++n;
    }
}

void TfmTrainingsBereiche::dbnavTrBerClick(TNavigateBtn)
{
    ButtonsAktualisieren();
}

void TfmTrainingsBereiche::ButtonsAktualisieren()
{
    // With nine zones a tenth can still be inserted, with ten the button is disabled; a source
    // that cannot be modified disables it at any count.
    const bool frei = dmPat->nTrainingsBereicheAnzahl < kMaxBereiche && Source().CanModify();
    dbnavTrBer->Button(TNavigateBtn::Insert)->setEnabled(frei);
}
