/*
 * Builds the patient master-data form as two columns of labelled fields inside a scroll box and
 * runs its buttons and checks. CreateControls has to come first, since the methods after it work
 * on the widgets it makes; Init then picks captions and rows for the host kind. The handlers work
 * on the patient pointer, which may be null, and reach database and facade through its data
 * module. The registry settings read by LeseAnzeigeEinstellungen decide on the rhythm row and
 * supply part of the key under which the extended view is stored.
 */
#include "dialogs/PatientMaske.h"

#include <QToolButton>

#include <algorithm>
#include <cmath>

#include "db/edit/EditBinding.h"
#include "db/datamodule/MLRIBDatabaseStartUnit.h"
#include "db/record/messages/ErrorBox.h"
#include "db/record/messages/InterruptedConnection.h"
#include "db/record/object/ZuzOVIntf.h"
#include "db/record/object/ZuzOVRegistry.h"
#include "db/datamodule/eddmPatient.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Resources.h"
#include "platform/sys/Registry.h"
#include "platform/ui/Button.h"
#include "platform/ui/ComboEdit.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/Named.h"
#include "platform/ui/ScrollBox.h"
#include "platform/ui/StdCtrls.h"
#include "records/edcPatADat.h"
#include "records/edcPatient.h"
#include "training/edcpattrkdat.h"

namespace {

// Pixel positions of the label and field columns. Fields may end up further right than kLinksFeld
// and kRechtsFeld, because SpalteAusrichten shifts them when a label is too wide.
constexpr int kLinks = 10, kLinksFeld = 115, kRechts = 420, kRechtsFeld = 530;
constexpr int kFeldBreite = 150, kRechtsBreite = 300, kZeile = 19, kLuecke = 6;

// Top of row i, counted from 0: row 0 lies at 6, row 23 at 6 + 19 * 23 = 443.
int Zeile(int i)
{
    return 6 + kZeile * i;
}

TLabel* Lbl(QWidget* p, const char* name, const char* caption, int x, int y, bool bold = false)
{
    TLabel* l = Named(new TLabel(QString::fromUtf8(caption), p), name);
    l->move(x, y + 2);
    if (bold) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    // Only after the font is set, as bold text needs more width.
    l->adjustSize();
    return l;
}

// The labels' mnemonics move the focus to the control.
template <class W>
W* Mit(W* control, std::initializer_list<QLabel*> labels)
{
    // One field can have two alternative captions, such as lbName and lbHName, between which Init
    // chooses; both lead to the same control.
    for (QLabel* l : labels)
        l->setBuddy(control);
    return control;
}

// Moves the controls of a column (x from feldX up to bisX, apart from those
// placed on their own) right of the widest of its labels (those at labelX).
void SpalteAusrichten(QWidget& box, int labelX, int feldX, int bisX,
                      std::initializer_list<const QWidget*> eigene)
{
    // Hidden labels are measured too, so the column does not depend on which captions Init shows
    // later.
    int breite = 0;
    for (const QLabel* l : box.findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        if (l->x() == labelX)
            breite = std::max(breite, l->sizeHint().width());
    // With a widest label of 120 the left fields move by 10 + 120 + 6 - 115 = 21 pixels; up to a
    // width of 99 everything stays where it is.
    const int verschiebung = labelX + breite + kLuecke - feldX;
    if (verschiebung <= 0)
        return;
    // Unit labels such as "kg" and the date format also lie in this range, so they keep their
    // distance to their fields.
    for (QWidget* w : box.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (w->x() >= feldX && w->x() < bisX &&
            std::find(eigene.begin(), eigene.end(), w) == eigene.end())
            w->move(w->x() + verschiebung, w->y());
}

template <class W>
W* Put(W* w, const char* name, int x, int y, int width, int height = kZeile - 1)
{
    // The default height of 18 leaves one pixel free between rows; a taller control passes its own
    // height and must end before the next row used.
    Named(w, name)->setGeometry(x, y, width, height);
    return w;
}

TEdit* Ed(QWidget* p, const char* name, int x, int y, int width = kFeldBreite)
{
    return Put(new TEdit(p), name, x, y, width);
}

TComboBox* Liste(QWidget* p, const char* name, int x, int y,
                 std::initializer_list<const char*> items, int width = kFeldBreite)
{
    TComboBox* c = Put(new TComboBox(p), name, x, y, width);
    // The order of the items fixes their indexes: bbtnUndoClick relies on index 0 being "-" in
    // cbxGeschlecht.
    for (const char* item : items)
        c->addItem(QString::fromUtf8(item));
    return c;
}

void Zeigen(std::initializer_list<QWidget*> controls, bool visible)
{
    for (QWidget* w : controls)
        w->setVisible(visible);
}

}  // namespace

// Both columns must be complete before they are aligned, since SpalteAusrichten measures and moves
// the children it finds, and Connect needs the buttons to exist.
void TPatientMaske::CreateControls(QWidget* owner)
{
    owner_ = owner;
    ScrollBox1 = Named(new TScrollBox(owner), "ScrollBox1");
    ScrollBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ScrollBox1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QWidget& box = *ScrollBox1->Content();
    CreateLeft(&box);
    CreateRight(&box);
    // The two buttons start at 275 and 378, inside the range of the left fields, and are named
    // here so that they stay in place.
    SpalteAusrichten(box, kLinks, kLinksFeld, kRechts, {bbtnParameter, sbtnErweitert});
    // The right column has no neighbour, so the limit is simply far beyond any control.
    SpalteAusrichten(box, kRechts, kRechtsFeld, 1 << 20, {});
    Connect();
}

// Where two labels share a row, they are alternatives for one field. Qt's default tab order
// follows the order of creation, so moving a line here also changes how the Tab key travels.
void TPatientMaske::CreateLeft(QWidget* box)
{
    Label1 = Lbl(box, "Label1", "&Interne ID", kLinks, Zeile(0));
    edIntID = Mit(Ed(box, "edIntID", kLinksFeld, Zeile(0)), {Label1});
    lbExtID = Lbl(box, "lbExtID", "&Externe ID", kLinks, Zeile(1));
    lbFallNr = Lbl(box, "lbFallNr", "&Fall-Nr", kLinks, Zeile(1));
    edExtID = Mit(Ed(box, "edExtID", kLinksFeld, Zeile(1)), {lbExtID, lbFallNr});
    lbName = Lbl(box, "lbName", "&Name", kLinks, Zeile(2), true);
    lbHName = Lbl(box, "lbHName", "Halter-&Name", kLinks, Zeile(2), true);
    edName = Mit(Ed(box, "edName", kLinksFeld, Zeile(2)), {lbName, lbHName});
    lbVorname = Lbl(box, "lbVorname", "&Vorname", kLinks, Zeile(3), true);
    lbHVorname = Lbl(box, "lbHVorname", "Halter-&Vorname", kLinks, Zeile(3), true);
    edVorname = Mit(Ed(box, "edVorname", kLinksFeld, Zeile(3)), {lbVorname, lbHVorname});
    lbGeburtsname = Lbl(box, "lbGeburtsname", "Geb&urtsname", kLinks, Zeile(4));
    lbTiername = Lbl(box, "lbTiername", "T&iername", kLinks, Zeile(4), true);
    edGebName = Mit(Ed(box, "edGebName", kLinksFeld, Zeile(4)), {lbGeburtsname, lbTiername});
    Label6 = Lbl(box, "Label6", "Ge&schlecht", kLinks, Zeile(5), true);
    cbxGeschlecht = Mit(
        Liste(box, "cbxGeschlecht", kLinksFeld, Zeile(5), {"-", "männlich", "weiblich"}), {Label6});
    Label7 = Lbl(box, "Label7", "Geburts&datum", kLinks, Zeile(6), true);
    jvdedGebDatum =
        Mit(Put(new TDateEdit(box), "jvdedGebDatum", kLinksFeld, Zeile(6), 110), {Label7});
    lbDateFormat = Lbl(box, "lbDateFormat", "DD.MM.YYYY", kLinksFeld + 115, Zeile(6));
    Label8 = Lbl(box, "Label8", "Alter", kLinks, Zeile(7));
    edAktAlter = Mit(Ed(box, "edAktAlter", kLinksFeld, Zeile(7), 40), {Label8});
    // The age is derived from the birth date in edGebDatumExit and cannot be typed.
    edAktAlter->setReadOnly(true);
    lbGeburtsort = Lbl(box, "lbGeburtsort", "Geburts&ort", kLinks, Zeile(8));
    lbTierArt = Lbl(box, "lbTierArt", "Tier&art", kLinks, Zeile(8), true);
    edGeburtsort = Mit(Ed(box, "edGeburtsort", kLinksFeld, Zeile(8)), {lbGeburtsort, lbTierArt});
    Label10 = Lbl(box, "Label10", "&Strasse", kLinks, Zeile(9));
    edStrasse = Mit(Ed(box, "edStrasse", kLinksFeld, Zeile(9)), {Label10});
    Label11 = Lbl(box, "Label11", "&PLZ", kLinks, Zeile(10));
    edPLZ = Mit(Ed(box, "edPLZ", kLinksFeld, Zeile(10)), {Label11});
    Label12 = Lbl(box, "Label12", "&Wohnort", kLinks, Zeile(11));
    edWohnort = Mit(Ed(box, "edWohnort", kLinksFeld, Zeile(11)), {Label12});
    Label13 = Lbl(box, "Label13", "&Telefon", kLinks, Zeile(12));
    edTelefon = Mit(Ed(box, "edTelefon", kLinksFeld, Zeile(12)), {Label13});
    Label14 = Lbl(box, "Label14", "&Fax", kLinks, Zeile(13));
    edFax = Mit(Ed(box, "edFax", kLinksFeld, Zeile(13)), {Label14});
    Label19 = Lbl(box, "Label19", "Akt. Gewic&ht", kLinks, Zeile(14));
    edAktGewicht = Mit(Ed(box, "edAktGewicht", kLinksFeld, Zeile(14), 60), {Label19});
    Label25 = Lbl(box, "Label25", "kg", kLinksFeld + 65, Zeile(14));
    Label20 = Lbl(box, "Label20", "Akt. Gr&öße", kLinks, Zeile(15));
    edAktGroesse = Mit(Ed(box, "edAktGroesse", kLinksFeld, Zeile(15), 60), {Label20});
    Label26 = Lbl(box, "Label26", "cm", kLinksFeld + 65, Zeile(15));
    lbDiabetikerTyp = Lbl(box, "lbDiabetikerTyp", "&Diabetiker-Typ", kLinks, Zeile(16));
    edDiabetikerTyp = Mit(Ed(box, "edDiabetikerTyp", kLinksFeld, Zeile(16), 30), {lbDiabetikerTyp});
    edDiabetikerTyp->setMaxLength(1);
    lbIDEp = Lbl(box, "lbIDEp", "&IDEp", kLinks, Zeile(17));
    edIDEp = Mit(Ed(box, "edIDEp", kLinksFeld, Zeile(17), 80), {lbIDEp});
    edIDEp->setMaxLength(10);
    lbStation = Lbl(box, "lbStation", "Station / &Zimmer", kLinks, Zeile(18));
    edKassenNr = Mit(Ed(box, "edKassenNr", kLinksFeld, Zeile(18)), {lbStation});
    Label2 = Lbl(box, "Label2", "Zu&weiser", kLinks, Zeile(19));
    cedZuweiser =
        Mit(Put(new TComboEdit(box), "cedZuweiser", kLinksFeld, Zeile(19), kFeldBreite), {Label2});
    edZwSur = Ed(box, "edZwSur", kLinksFeld + kFeldBreite + 5, Zeile(19), 60);
    edZwSur->hide();
    lbl2 = Lbl(box, "lbl2", "&Aufnahmedatum", kLinks, Zeile(20));
    jvdedAufnahme =
        Mit(Put(new TDateEdit(box), "jvdedAufnahme", kLinksFeld, Zeile(20), 110), {lbl2});
    lbAufnahme = Lbl(box, "lbAufnahme", "&Entlassdatum", kLinks, Zeile(21));
    jvdedEntlassung =
        Mit(Put(new TDateEdit(box), "jvdedEntlassung", kLinksFeld, Zeile(21), 110), {lbAufnahme});
    lbl4 = Lbl(box, "lbl4", "Auftrags&nummer", kLinks, Zeile(22));
    edAuftragsNummer = Mit(Ed(box, "edAuftragsNummer", kLinksFeld, Zeile(22)), {lbl4});
    Label27 = Lbl(box, "Label27", "Letzte Untersuchung", kLinks, Zeile(23));
    lbLetzteU = Lbl(box, "lbLetzteU", "-", kLinksFeld, Zeile(23));
    // Lbl sized the label for "-" alone; this gives it the width of a field.
    lbLetzteU->setMinimumWidth(kFeldBreite);
    // Beneath the last line also where the font makes it taller.
    const int knopfOben = std::max(460, lbLetzteU->geometry().bottom() + 2);
    // The label starts at 445. With a height of 13 it ends at 457 and the buttons stay at 460;
    // with a height of 20 it ends at 464 and they move to 466.
    bbtnParameter =
        NewButton(box, "bbtnParameter", "&Tr.-Parameter ...", {275, knopfOben, 100, 25});
    sbtnErweitert = Named(new QToolButton(box), "sbtnErweitert");
    sbtnErweitert->setGeometry(378, knopfOben, 25, 25);
    // The checked state is the extended view itself: ErweitertSpeichern stores it.
    sbtnErweitert->setCheckable(true);
    sbtnErweitert->setText(">>");
}

// The two remark memos are 55 high and take three rows each: the first runs from row 5 at 101 to
// 156, just before row 8 at 158.
void TPatientMaske::CreateRight(QWidget* box)
{
    Label15 = Lbl(box, "Label15", "Versi&cherungs-Nr.", kRechts, Zeile(0));
    edVersicherungsNr =
        Mit(Ed(box, "edVersicherungsNr", kRechtsFeld, Zeile(0), kRechtsBreite), {Label15});
    Label17 = Lbl(box, "Label17", "&Kasse", kRechts, Zeile(1));
    edKasse = Mit(Ed(box, "edKasse", kRechtsFeld, Zeile(1), kRechtsBreite), {Label17});
    Label18 = Lbl(box, "Label18", "S&tatus", kRechts, Zeile(2));
    edVStatus = Mit(Ed(box, "edVStatus", kRechtsFeld, Zeile(2), kRechtsBreite), {Label18});
    Label22 = Lbl(box, "Label22", "&Ethnik", kRechts, Zeile(3));
    edEthnik = Mit(Ed(box, "edEthnik", kRechtsFeld, Zeile(3), kRechtsBreite), {Label22});
    Label23 = Lbl(box, "Label23", "&Muttersprache", kRechts, Zeile(4));
    edMuttersprache =
        Mit(Ed(box, "edMuttersprache", kRechtsFeld, Zeile(4), kRechtsBreite), {Label23});
    Label24 = Lbl(box, "Label24", "&Bemerkung", kRechts, Zeile(5));
    memBemerkung = Mit(
        Put(new TMemo(box), "memBemerkung", kRechtsFeld, Zeile(5), kRechtsBreite, 55), {Label24});
    lbl3 = Lbl(box, "lbl3", "Bemerkung &2", kRechts, Zeile(8));
    memBemerkung2 =
        Mit(Put(new TMemo(box), "memBemerkung2", kRechtsFeld, Zeile(8), kRechtsBreite, 55), {lbl3});
    lbRhythmus = Lbl(box, "lbRhythmus", "Rh&ythmus", kRechts, Zeile(11));
    cbxRhythmus = Mit(Liste(box, "cbxRhythmus", kRechtsFeld, Zeile(11),
                            {"-", "Sinusrhythmus", "intermittierendes Vorhofflimmern",
                             "permanentes Vorhofflimmern"},
                            kRechtsBreite),
                      {lbRhythmus});
    lbDiagnostik = Lbl(box, "lbDiagnostik", "Zusammenfassung\nder\nDiagnostik", kRechts, Zeile(12));
    memDiagnostik =
        Put(new TMemo(box), "memDiagnostik", kRechtsFeld, Zeile(12), kRechtsBreite, 175);
    // Shows the summary that bbtnDiagnostikClick fetches from the anamnesis; it is changed through
    // that dialog, not here.
    memDiagnostik->setReadOnly(true);
    // From here on positions are fixed pixels, as the memo above covers several rows: it starts at
    // 234 and ends at 409.
    bbtnDiagnostik = NewButton(box, "bbtnDiagnostik", "&Diagnostik ...", {kRechts, 433, 100, 25});
    lbPosition = Lbl(box, "lbPosition", "&Position", kRechts, 465);
    cobPosition = Mit(Liste(box, "cobPosition", kRechtsFeld, 465,
                            {"<keine Angabe>", "rechts liegend", "sitzend", "liegend", "stehend"}),
                      {lbPosition});
    // Hidden from the start; Init hides the pair again for the kinds it knows.
    lbPosition->hide();
    cobPosition->hide();
}

void TPatientMaske::Connect()
{
    // The owner is the context of the Qt connection, which ends when the owner is destroyed. The
    // handlers capture this, so the object has to live as long as its controls can fire.
    QObject* ctx = owner_;
    const auto run = [](auto handler) { return [handler] { RunShowingErrors(handler); }; };
    jvdedGebDatum->OnExit = run([this] { edGebDatumExit(); });
    cedZuweiser->OnButtonClick = run([this] { cedZuweiserButtonClick(); });
    QObject::connect(sbtnErweitert, &QToolButton::clicked, ctx,
                     run([this] { sbtnErweitertClick(); }));
    bbtnParameter->OnClick = run([this] { bbtnParameterClick(); });
    bbtnDiagnostik->OnClick = run([this] { bbtnDiagnostikClick(); });
}

// Null without a patient or without its data module, so callers test the result before using it.
IZuzOV* TPatientMaske::Facade() const
{
    return patient && patient->dmPatient ? patient->dmPatient->Facade() : nullptr;
}

void TPatientMaske::Init(TAnwendung kind)
{
    awTyp = kind;
    // The values are taken by position: s[0] belongs to the first name asked for, s[1] to the
    // second. Both count as off when they are 0.
    const std::vector<int> s =
        ReadZuzOVSettings({{"DiagnostikButton", 0}, {"RehaParameterButton", 0}});
    const bool diagnostik = s[0] != 0, parameter = s[1] != 0;
    // A range test that relies on the order of TAnwendung: a kind placed after awEKGHL7 counts as
    // unknown. For such a kind only the parameter button and the diagnostics group are set, and
    // the other rows stay as they are.
    const bool bekannt = kind >= awKeine && kind <= awEKGHL7;
    const bool vet = kind == awVetEKG;
    // Rehabilitation has this button whatever the setting says; other kinds need the setting.
    bbtnParameter->setVisible(kind == awReha || parameter);
    Zeigen({bbtnDiagnostik, lbDiagnostik, memDiagnostik}, bekannt && !vet && diagnostik);
    if (!bekannt)
        return;
    // Both label edExtID in the same row, so exactly one of them may be visible.
    lbExtID->setVisible(kind != awEKGHL7);
    lbFallNr->setVisible(kind == awEKGHL7);
    // edGebName and edGeburtsort are left out on purpose: for awVetEKG they stay visible and take
    // the animal's name and species under the labels shown below.
    Zeigen({lbName, lbVorname, lbGeburtsname, lbGeburtsort, lbDiabetikerTyp, edDiabetikerTyp,
            lbIDEp, edIDEp, lbStation, edKassenNr},
           !vet);
    Zeigen({lbHName, lbHVorname, lbTiername, lbTierArt}, vet);
    Zeigen({cobPosition, lbPosition}, false);
    sbtnErweitert->setVisible(!vet);
}

void TPatientMaske::SetbGenExtId(bool generate)
{
    bGenExtId = generate;
    // Only lbExtID changes; lbFallNr, the other caption of the field, keeps its font.
    QFont f = lbExtID->font();
    f.setBold(generate);
    lbExtID->setFont(f);
}

void TPatientMaske::FelderLoeschen()
{
    // Works on the whole owner rather than the scroll box alone, and needs owner_ to be set by
    // CreateControls.
    EditFelderLeeren(*owner_);
}

void TPatientMaske::edGebDatumExit()
{
    TDateTime geburt = 0.0;
    const TDateTime heute = Date();
    int jahr = 0, monat = 0, tag = 0;
    const bool datum = TryStrToDateTime(Trim(jvdedGebDatum->Text()), geburt);
    // Without a valid date jahr stays 0 and geburt 0.0, so the check below has to ask for datum as
    // well.
    if (datum)
        DecodeDate(geburt, jahr, monat, tag);
    // A TDateTime counts in days. Cutting towards zero turns -0.5, a time later today, into 0, so
    // today is accepted as a birth date.
    const double tage = std::trunc(heute - geburt);
    if (!datum || tage < 0 || jahr < 1890) {
        // The rejected text stays in the field, and edAktAlter keeps the age it showed before.
        MessageBox(LoadStr(15127), LoadStr(15101), MB_OK | MB_ICONERROR | MB_TASKMODAL);
        return;
    }
    // Without a patient the age is taken from the average length of a year: 3700 days / 365.25 =
    // 10.13 gives 10.
    const int alter = patient ? TPatient::CalculateAge(geburt, heute) : int(tage / 365.25);
    edAktAlter->SetText(IntToStr(alter));
}

void TPatientMaske::bbtnUndoClick()
{
    if (!patient)
        return;
    if (patient->bNeu) {
        // A new patient has no earlier values to return to, so the form gets its starting values.
        // Emptying comes first, or it could wipe the two defaults set after it.
        FelderLoeschen();
        cbxGeschlecht->SetItemIndex(0);
        jvdedGebDatum->SetDate(Date());
    } else {
        patient->EditFelderFuellen();
    }
}

void TPatientMaske::bbtnParameterClick()
{
    // Null, and so no action, also when the patient has no training data.
    TPatTrKDat* parameter = patient ? PatTrKDatVon(*patient) : nullptr;
    if (!parameter)
        return;
    // Runs before the dialog opens, so that what was typed in the form is in the patient by then.
    patient->EditFelderLesen();
    parameter->nDlgLeft = patient->nDlgLeft;
    parameter->nDlgTop = patient->nDlgTop;
    if (patient->bNeu) {
        parameter->bOKAnzeigen = true;
        parameter->Edit();
    } else {
        // Without a data module db is null and is passed on as such.
        TIBDatabase* db = patient->dmPatient ? patient->dmPatient->ibdbQuillstore : nullptr;
        parameter->EditAndSaveToDB(db, nullptr, nullptr, false);
    }
}

void TPatientMaske::bbtnDiagnostikClick()
{
    if (!patient || !patient->padAkt)
        return;
    patient->EditFelderLesen();
    TPatADat& anamnese = *patient->padAkt;
    anamnese.nDlgLeft = patient->nDlgLeft;
    anamnese.nDlgTop = patient->nDlgTop;
    // A new patient's anamnesis is only edited in memory. For a stored patient the work goes to
    // DiagnostikSpeichern, which the dialog and the frame implement themselves.
    if (patient->bNeu)
        anamnese.Edit();
    else
        DiagnostikSpeichern(anamnese);
    // Neither branch reports a result, so the memo is refreshed and the facade notified after each
    // run, even if nothing was changed.
    memDiagnostik->SetText(LfLines(anamnese.GetasDiagnostik()));
    if (IZuzOV* facade = Facade())
        facade->DiagnostikDatenChanged(VarToStr(patient->ePK->vWert));
}

// Has to run before ErweitertGespeichert and ErweitertSpeichern, which use asSysPar in their key,
// and before RhythmusZeigen, which uses bShowRhythmus.
void TPatientMaske::LeseAnzeigeEinstellungen()
{
    asSysPar = ReadZuzOVString("SysPar", "");
    // Set first, so that a missing key or an exception leaves the row hidden.
    bShowRhythmus = false;
    try {
        TRegistry reg(HKEY_LOCAL_MACHINE);
        if (!reg.OpenKey(kZuzOVKey, false))
            return;
        if (reg.ValueExists("ShowRhythmusInPatForm"))
            bShowRhythmus = reg.ReadBool("ShowRhythmusInPatForm");
        else
            reg.WriteBool("ShowRhythmusInPatForm", false);
    } catch (const std::exception&) {
        // The rhythm row stays hidden.
    }
}

bool TPatientMaske::ErweitertGespeichert()
{
    IZuzOV* facade = Facade();
    if (!facade)
        return false;
    // Stays 0 when the read fails, which gives the normal, not extended view.
    int gespeichert = 0;
    QuietIfInterrupted(Datenbank(), [&] {
        try {
            // The key parts must match those in ErweitertSpeichern, or the stored view is not
            // found again. kind_ keeps the views of dialog and frame apart.
            gespeichert = facade->GetSysParInt(kind_, "Patient", "Erweitert", asSysPar, "", 0);
        } catch (const std::exception& e) {
            ShowErrorBox(e);
        }
    });
    return gespeichert != 0;
}

void TPatientMaske::ErweitertSpeichern()
{
    if (IZuzOV* facade = Facade()) {
        QuietIfInterrupted(Datenbank(), [&] {
            try {
                // Stored as 1 or 0; ErweitertGespeichert takes anything but 0 as extended.
                facade->SetSysParInt(kind_, "Patient", "Erweitert", asSysPar, "",
                                     sbtnErweitert->isChecked() ? 1 : 0);
            } catch (const std::exception& e) {
                ShowErrorBox(e);
            }
        });
    }
}

// Tests the same pointers as Facade, so after a facade was found the patient and its data module
// exist here too.
TIBDatabase* TPatientMaske::Datenbank() const
{
    return patient && patient->dmPatient ? patient->dmPatient->ibdbQuillstore : nullptr;
}

// Init does not touch this row, so the two can be called in either order. Before the settings are
// read the flag is false and the row is hidden.
void TPatientMaske::RhythmusZeigen()
{
    cbxRhythmus->setVisible(bShowRhythmus);
    cbxRhythmus->setEnabled(bShowRhythmus);
    lbRhythmus->setVisible(bShowRhythmus);
}
