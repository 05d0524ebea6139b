/*
 * Holds a training group with its dates, times and remark, and the patients assigned to its
 * numbered places. Keys and names of the patients live in two parallel string lists, where line i
 * stands for place i. AfterRead fills the lists from their blobs, the dialog's fill and read
 * methods exchange them with the editor, and BeforeWrite turns them back into blobs. Text is UTF-8
 * in memory and CP1252 in the blobs, so it is checked for characters that do not fit before it is
 * taken over. The dialog shows two-digit years, which are moved into a window around the current
 * year after reading.
 */
#include "rehab/edcTrGruppe.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "db/record/messages/ErrorBox.h"
#include "db/record/messages/FieldLabel.h"
#include "db/datamodule/eddmPatient.h"
#include "db/edit/RecordDialogs.h"
#include "dialogs/edfrPatVerwaltung.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/StdCtrls.h"
#include "records/ChildColumns.h"
#include "rehab/edfmTrGruppe.h"

namespace {

constexpr int kUngesetzt = -999998;  // nDlgLeft/nDlgTop at or below: centred
// The properties for which EditFelderLesen replaces a missing value by 0.0 before the base class
// reads the boxes.
constexpr const char* kZeitpunkte[] = {"TherapieBeginn", "TherapieEnde", "StartZeit", "EndeZeit"};

// As the group's dialog labels read; the end time stands beside the start.
constexpr TFieldWords kWorte[] = {
    {"ErgometerZahl", "Anzahl Ergometer"},
    {"Kuerzel", "Kürzel"},
    {"TherapieBeginn", "Therapiebeginn"},
    {"TherapieEnde", "Therapieende"},
    {"GruppenLaufzeit", "Gruppenlaufzeit"},
    {"StartZeit", "Uhrzeit"},
    {"EndeZeit", "Uhrzeit bis"},
    {"PatientenKeys", "Ergometerbelegung"},
    {"PatientenNamen", "Ergometerbelegung (Namen)"},
    {"Beschreibung", "Bemerkung"},
};

TEigenschaft* Zeitpunkt(const char* name, const char* column, TDateTime wert, const char* format)
{
    TEigenschaft* e = NeueSpalte(name, column, false, Variant(wert));
    e->asFormat = format;
    return e;
}

// The blob's bytes as CP1252 text.
std::string BlobText(TEigenschaft& e)
{
    // A blob without a stream counts as empty text.
    if (!e.stmAktuell)
        return {};
    // Rewound before reading, as the position may be anywhere, and again afterwards, so that the
    // next reader starts at the front.
    e.stmAktuell->SetPosition(0);
    const std::string bytes = e.stmAktuell->ReadBytes(e.stmAktuell->Size());
    e.stmAktuell->SetPosition(0);
    return Utf8FromCp1252(bytes);
}

// Replaces the blob's whole content by the bytes.
void SetBlobBytes(TEigenschaft& e, const std::string& bytes)
{
    // Clearing first keeps the tail of a longer old text from surviving behind a shorter new one.
    // The lines below need a stream to be there after it.
    e.Clear();
    e.stmAktuell->SetPosition(0);
    e.stmAktuell->WriteBuffer(bytes.data(), bytes.size());
    e.stmAktuell->SetPosition(0);
}

void LiesListe(TStringList& liste, TEigenschaft& blob)
{
    liste.Clear();
    liste.SetText(BlobText(blob));
    // Filled up with empty lines so that every place has one, even after an empty blob. Surplus
    // lines are kept here; FelderFuellen ignores them.
    while (liste.Count() < TTrGruppe::kPlaetze)
        liste.Add("");
}

// Raises EConvertError for a place name (naming its place) or the remark
// when CP1252 cannot hold one of its characters.
void TexteCheck(TfmTrainingsGruppe& editor)
{
    const TTrPlatzBelegung& plaetze = editor.Plaetze();
    for (int i = 0; i < TTrGruppe::kPlaetze; ++i) {
        const std::string& name = plaetze.asPatNamen[std::size_t(i)];
        try {
            Cp1252FromUtf8Exact(name);
        } catch (const EConvertError& e) {
            // Raised again with the place as the user counts it: index 0 is "Platz 1". The first
            // name that fails ends the check.
            throw EConvertError(Format("Platz %d (%s): %s", i + 1, name, e.Message()));
        }
    }
    // The converted text is thrown away; only the exception matters here. EditFelderLesen converts
    // the remark again when it stores it.
    Cp1252FromUtf8Exact(editor.memBeschreibung->Text());
}

int Ganzzahl(const Variant& v)
{
    return v.IsEmptyOrNull() ? 0 : v.AsInteger();
}

}  // namespace

// Moves a date into the hundred years from jahr - 50 to jahr + 49, keeping its day, month and time
// of day.
TDateTime ImJahrhundertFenster(TDateTime gelesen, int jahr)
{
    int y, m, d;
    DecodeDate(gelesen, y, m, d);
    const int unten = jahr - 50;
    // The second modulo is needed because C++ gives a negative remainder for a year below the
    // window. With jahr 2024 the window starts at 1974: 1930 gives -44, then 56, so 2030; 2080
    // gives 6, so 1980.
    int neu = unten + (((y - unten) % 100) + 100) % 100;
    // The time of day is the fraction of the date value; it is put back because EncodeDate returns
    // a bare day.
    const double zeit = double(gelesen) - std::floor(double(gelesen));
    return double(EncodeDate(neu, m, d)) + zeit;
}

TTrGruppe::TTrGruppe(TdmPat* dmPat, IZuzOV* facade, TAnwendung awTyp)
    : TDBObject(dmPat),
      slPatientenKeys(std::make_unique<TStringList>()),
      slPatientenNamen(std::make_unique<TStringList>()),
      awTyp(awTyp),
      dmPatListe(dmPat)
{
    edbAkt = facade;
    const TDateTime jetzt = Now();
    const TDateTime heute = Date();
    asTabellenname = "tbRTrainGruppe_";
    AddForeignKey(NeueSpalte("FKTherapeut", "vcTherapeutSur_", false, Variant("")));
    AddEigenschaft(NeueSpalte("ErgometerZahl", "nErgometerZahl_", false, Variant(int32_t(0))));
    AddEigenschaft(NeueSpalte("Name", "vcName_", false, Variant("")));
    AddEigenschaft(NeueSpalte("Kuerzel", "vcKuerzel_", false, Variant("")));
    AddEigenschaft(Zeitpunkt("TherapieBeginn", "dtTherapieBeginn_", heute, "dd/mm/yyyy"));
    AddEigenschaft(Zeitpunkt("TherapieEnde", "dtTherapieEnde_", heute, "dd/mm/yyyy"));
    // Required: an emptied running time is told, never stored as 0.
    AddEigenschaft(NeueSpalte("GruppenLaufzeit", "fGruppenLaufzeit_", true, Variant(0.0)));
    AddEigenschaft(
        NeueSpalte("Wochentag", "nWochentag_", false, Variant(int32_t(DayOfWeek(heute)))));
    // Both times start as the current moment, date included; the format shows hours and minutes
    // only. In these formats nn means minutes, since mm is the month.
    AddEigenschaft(Zeitpunkt("StartZeit", "tStartZeit_", jetzt, "hh:nn"));
    AddEigenschaft(Zeitpunkt("EndeZeit", "tEndeZeit_", jetzt, "hh:nn"));
    AddEigenschaft(NeueBlobSpalte("PatientenKeys", "blPatientenKeys_"));
    AddEigenschaft(NeueBlobSpalte("PatientenNamen", "blPatientenNamen_"));
    AddEigenschaft(NeueBlobSpalte("Beschreibung", "blBeschreibung_"));
    SetFieldWords(*this, kWorte);
    BuildQuerySQL();
}

TTrGruppe::~TTrGruppe() = default;

TfmTrainingsGruppe* TTrGruppe::Editor() const
{
    // Null while no dialog of this type is open, which the fill and read methods take as the sign
    // to leave the work to the base class.
    return dynamic_cast<TfmTrainingsGruppe*>(fmTrainingsGruppe);
}

int TTrGruppe::Edit()
{
    try {
        auto editor = std::make_unique<TfmTrainingsGruppe>();
        // Stays valid after the std::move below: the unique_ptr changes hands, but the dialog
        // itself stays where it is.
        TfmTrainingsGruppe& fm = *editor;
        // Pairs properties with the controls that show them. The remark and the places are missing
        // here because FelderFuellen and FelderLesen carry them.
        TRecordDialogEdit edit{"TfmTrainingsGruppe",
                               {{"Kuerzel", "edKuerzel"},
                                {"Name", "edName"},
                                {"TherapieBeginn", "medTherapieBeginn"},
                                {"TherapieEnde", "medTherapieEnde"},
                                {"GruppenLaufzeit", "edGruppenLaufzeit"},
                                {"Wochentag", "cbxWochentag"},
                                {"StartZeit", "medStartZeit"},
                                {"EndeZeit", "medEndeZeit"}},
                               [this, &fm](TForm&) {
                                   fm.frPatVerw->dmPat = dmPatListe;
                                   fm.frPatVerw->Init(awTyp);
                                   fm.SetErgometerZahl(Ganzzahl(EsName("ErgometerZahl")->vWert));
                                   fm.trGruppe = this;
                                   // One unset coordinate is enough to centre the dialog. Ordinary
                                   // negative positions, such as -1200 on a screen to the left,
                                   // are still used.
                                   if (nDlgLeft <= kUngesetzt || nDlgTop <= kUngesetzt)
                                       fm.CenterOnScreen();
                                   else
                                       fm.move(nDlgLeft, nDlgTop);
                               }};
        return EditInRecordDialog(*this, std::move(editor), edit, fmTrainingsGruppe);
    } catch (const std::exception& e) {
        ShowErrorBox(e);
        return 0;
    }
}

void TTrGruppe::EditFelderFuellen()
{
    // Goes first, because FelderFuellen then overwrites the two date boxes with the short year.
    TDBObject::EditFelderFuellen();
    if (TfmTrainingsGruppe* editor = Editor())
        ShownErrors([&] { FelderFuellen(*editor); });
}

void TTrGruppe::FelderFuellen(TfmTrainingsGruppe& editor)
{
    // The boxes hold a two-digit year.
    for (auto [property, box] : {std::pair{"TherapieBeginn", editor.medTherapieBeginn},
                                 {"TherapieEnde", editor.medTherapieEnde}}) {
        const Variant& v = EsName(property)->vWert;
        box->SetText(v.IsEmptyOrNull() ? std::string()
                                       : FormatDateTime("dd/mm/yy", v.AsDateTime()));
    }
    // The editor works with LF line ends; EditFelderLesen turns them back into CR LF for the blob.
    editor.memBeschreibung->SetText(LfLines(BlobText(*EsName("Beschreibung"))));
    TTrPlatzBelegung& plaetze = editor.Plaetze();
    // Bounded on both sides: a short list must not be read past its end, nor a long one written
    // past the last place.
    const int keys = std::min(slPatientenKeys->Count(), kPlaetze);
    for (int i = 0; i < keys; ++i)
        plaetze.asPatKeys[std::size_t(i)] = slPatientenKeys->Strings(i);
    const int namen = std::min(slPatientenNamen->Count(), kPlaetze);
    for (int i = 0; i < namen; ++i)
        plaetze.asPatNamen[std::size_t(i)] = slPatientenNamen->Strings(i);
}

bool TTrGruppe::EditFelderLesen()
{
    TfmTrainingsGruppe* editor = Editor();
    if (!editor)
        return TDBObject::EditFelderLesen();
    // A name or remark the blobs cannot hold keeps the editor open, as it is.
    if (!ShownErrors([&] { TexteCheck(*editor); }))
        return false;
    // Runs before the base class has accepted its fields, so a refusal below leaves the lists
    // already changed. The next attempt rebuilds them from the editor.
    FelderLesen(*editor);
    // A time without value is read as one, so that its box must hold one.
    for (const char* property : kZeitpunkte)
        if (Variant& v = EsName(property)->vWert; v.IsEmptyOrNull())
            v = Variant(TDateTime(0.0));
    if (!TDBObject::EditFelderLesen())
        return false;
    // Follows the base class's reading because it corrects the dates that step has just stored. In
    // 2024, a year read as 1930 becomes 2030.
    return ShownErrors([&] {
        int jahr, monat, tag;
        DecodeDate(Date(), jahr, monat, tag);
        for (const char* property : {"TherapieBeginn", "TherapieEnde"}) {
            Variant& v = EsName(property)->vWert;
            v = Variant(ImJahrhundertFenster(v.AsDateTime(), jahr));
        }
        SetBlobBytes(*EsName("Beschreibung"),
                     Cp1252FromUtf8Exact(CrLfLines(editor->memBeschreibung->Text())));
    });
}

void TTrGruppe::FelderLesen(TfmTrainingsGruppe& editor)
{
    // Emptied first, or a second OK would append the places again behind the first set.
    slPatientenKeys->Clear();
    slPatientenNamen->Clear();
    const TTrPlatzBelegung& plaetze = editor.Plaetze();
    // Free places are added as empty lines too; leaving them out would move later patients to
    // other places.
    for (int i = 0; i < kPlaetze; ++i) {
        slPatientenKeys->Add(plaetze.asPatKeys[std::size_t(i)]);
        slPatientenNamen->Add(plaetze.asPatNamen[std::size_t(i)]);
    }
}

bool TTrGruppe::BeforeWrite(TIBDatabase*, TIBTransaction*)
{
    // A list its blob cannot hold stops the write, before either blob
    // changes: the row would keep a key list that its names no longer match.
    const std::string keys = Cp1252FromUtf8Exact(slPatientenKeys->Text());
    const std::string namen = Cp1252FromUtf8Exact(slPatientenNamen->Text());
    ShownErrors([&] {
        SetBlobBytes(*EsName("PatientenKeys"), keys);
        SetBlobBytes(*EsName("PatientenNamen"), namen);
    });
    return true;
}

bool TTrGruppe::AfterRead(TIBDatabase*, TIBTransaction*)
{
    // Replaces whatever the lists held, so places changed but not written are lost when the row is
    // read again.
    LiesListe(*slPatientenKeys, *EsName("PatientenKeys"));
    LiesListe(*slPatientenNamen, *EsName("PatientenNamen"));
    return true;
}
