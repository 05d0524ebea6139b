/*
 * Declares the columns of one training result row and moves the Borg rating between its stored
 * number and two alternative combo boxes. Most fields go through TDBObject and the shared findings
 * helpers; the rating needs its own code because each scale has its own list. EditFelderFuellen
 * shows one list and hides the other, and EditFelderLesen learns the scale from the list that is
 * not hidden. Both methods therefore depend on one list at a time being shown.
 */
#include "training/edcUTrEDat.h"

#include <string>

#include "db/edit/RecordDialogs.h"
#include "db/edit/ShownState.h"
#include "db/record/messages/ValueText.h"
#include "platform/ui/Form.h"
#include "platform/ui/StdCtrls.h"
#include "records/BefundDialog.h"
#include "records/ChildColumns.h"
#include "training/BorgSkala.h"

namespace {

// Integer columns named as their properties ("n" ... "_"): the loads after
// "Borg", the treadmill values and pressures after "MaxZeitLastOben".
constexpr const char* kLasten[] = {"TrainingsBeginnLast",
                                   "TrainingsEndeLast",
                                   "MaxLast",
                                   "MinLast",
                                   "DeltaLast",
                                   "OUP1",
                                   "OUPMax",
                                   "UUP"};
constexpr const char* kLaufbandDruecke[] = {
    "LBSteigung",        "LBGeschwindigkeit",  "RuheSystole",      "RuheDiastole",
    "BelastungsSystole", "BelastungsDiastole", "ErholungsSystole", "ErholungsDiastole"};
// Property and column are listed in pairs because the column does not follow from the property
// name: "IDEMC" is stored in "FIDEC_".
constexpr const char* kHFWerte[][2] = {{"IDEP", "FIDEP_"}, {"HF25", "FHF25_"},
                                       {"HF50", "FHF50_"}, {"HF75", "FHF75_"},
                                       {"HF90", "FHF90_"}, {"HF90Adjust", "FHF90ADJUST_"},
                                       {"IDEM", "FIDEM_"}, {"IDEMC", "FIDEC_"}};

// The training's results; the free fields by their number.
constexpr TFieldWords kWorte[] = {
    {"RuhePuls", "Ruhepuls"},
    {"BelastungsPuls", "Belastungspuls"},
    {"ErholungsPuls", "Erholungspuls"},
    {"Borg", "Subjektive Bewertung nach Borg"},
    {"TrainingsBeginnLast", "Last bei Trainingsbeginn"},
    {"TrainingsEndeLast", "Last bei Trainingsende"},
    {"MaxLast", "Maximale Last"},
    {"MinLast", "Minimale Last"},
    {"DeltaLast", "Laständerung"},
    {"OUP1", "Oberer Umkehrpunkt 1"},
    {"OUPMax", "Oberer Umkehrpunkt max."},
    {"UUP", "Unterer Umkehrpunkt"},
    {"MaxZeitLastOben", "Längste Zeit auf oberem Lastniveau"},
    {"LBSteigung", "Laufband-Steigung"},
    {"LBGeschwindigkeit", "Laufband-Geschwindigkeit"},
    {"RuheSystole", "Ruhe-Systole"},
    {"RuheDiastole", "Ruhe-Diastole"},
    {"BelastungsSystole", "Belastungs-Systole"},
    {"BelastungsDiastole", "Belastungs-Diastole"},
    {"ErholungsSystole", "Erholungs-Systole"},
    {"ErholungsDiastole", "Erholungs-Diastole"},
    {"LastDurchschnitt", "Durchschnittliche Last"},
    {"MaxPuls", "Maximaler Puls"},
    {"MinPuls", "Minimaler Puls"},
    {"A1Ende", "Ende Aufwärmphase 1"},
    {"A2Ende", "Ende Aufwärmphase 2"},
    {"TEnde", "Ende Trainingsphase"},
    {"E1Ende", "Ende Erholphase 1"},
    {"E2Ende", "Ende Erholphase 2"},
    {"IDEP", "IDEp"},
    {"HF25", "HF 25 %"},
    {"HF50", "HF 50 %"},
    {"HF75", "HF 75 %"},
    {"HF90", "HF 90 %"},
    {"HF90Adjust", "HF 90 % (angepasst)"},
    {"IDEM", "IDEm"},
    {"IDEMC", "IDEc"},
    {"EdBelastungspuls", "Belastungspuls (bearbeitet)"},
    {"HFDurchschnitt", "Durchschnittliche Herzfrequenz"},
    {"SystoleDurchschnitt", "Durchschnittliche Systole"},
    {"DiastoleDurchschnitt", "Durchschnittliche Diastole"},
};

// Builds regular column names, for example "n" and "MaxLast" into "nMaxLast_", or "bl" and
// "Befund" into "blBefund_".
std::string Spaltenname(const char* prefix, const std::string& name)
{
    return prefix + name + "_";
}

TComboBox& Liste(QWidget& dialog, bool modifiziert)
{
    return DialogControl<TComboBox>(dialog, modifiziert ? "cbxBorgMod" : "cbxBorgOrg");
}

}  // namespace

TUTrEDat::TUTrEDat() : TDBObject(nullptr)
{
    asTabellenname = "tbUTrEDat_";
    DeclareChildKeys(*this);
    // Puts the required flag last with a default of false, so that only the few required columns
    // have to mention it.
    const auto spalte = [this](const std::string& name, const std::string& column,
                               const Variant& value, bool required = false) {
        AddEigenschaft(NeueSpalte(name, column, required, value));
    };
    const auto zahl = [&](const std::string& name) {
        spalte(name, Spaltenname("n", name), Variant(int32_t(0)));
    };
    const auto blob = [this](const std::string& name) {
        AddEigenschaft(NeueBlobSpalte(name, Spaltenname("bl", name)));
    };
    spalte("Ereignis", "vcEreignis_", Variant(""), true);
    for (const char* name : {"RuhePuls", "BelastungsPuls", "ErholungsPuls", "Borg"})
        zahl(name);
    for (const char* name : kLasten)
        zahl(name);
    // Written out because the column name lacks the "Zeit" of the property; zahl would derive a
    // different name.
    spalte("MaxZeitLastOben", "nTMaxLastOben_", Variant(int32_t(0)));
    for (const char* name : kLaufbandDruecke)
        zahl(name);
    blob("Medikation");
    blob("Diagnose");
    // Set by the host; an empty text stores NULL.
    spalte("LastDurchschnitt", "nLastDurchschnitt_", Variant(""));
    spalte("Energieverbrauch", "fEnergieverbrauch_", Variant(0.0f));
    zahl("MaxPuls");
    zahl("MinPuls");
    for (const char* name : {"A1Ende", "A2Ende", "TEnde", "E1Ende", "E2Ende"})
        spalte(name, Spaltenname("d", name), Variant(0.0));
    spalte("SWName", "vcSoftwareName_", Variant(""), true);
    spalte("SWVersion", "vcSoftwareVersion_", Variant(""), true);
    // The 0.0f makes these float values, while the phase ends above and the free values below
    // start as doubles.
    for (const auto& [name, column] : kHFWerte)
        spalte(name, column, Variant(0.0f));
    blob("Darstellungsparameter");
    // The column has a capital P that the property lacks, so zahl would not find the right name.
    spalte("EdBelastungspuls", "nEdBelastungsPuls_", Variant(int32_t(0)));
    blob("Befund");
    blob("Kommentar");
    // Ten free texts numbered from 0, "Frei0" in "blFrei0_" up to "Frei9"; the free numbers below
    // count from 1 to 15.
    for (int i = 0; i <= 9; ++i) {
        TEigenschaft* e =
            NeueBlobSpalte("Frei" + std::to_string(i), "blFrei" + std::to_string(i) + "_");
        e->asBezeichner = "Weitere Angaben " + std::to_string(i);
        AddEigenschaft(e);
    }
    spalte("BefundetDurch", "vcBefundetDurch_", Variant(""));
    TEigenschaft* am = NeueSpalte("BefundetAm", "dtBefundZeit_", false, Variant(TDateTime(0.0)));
    am->asFormat = "dd/mm/yyyy hh:nn";
    AddEigenschaft(am);
    spalte("Befundet", "bBefundet_", Variant(false));
    spalte("XDTExport", "bXDTExp_", Variant(false));
    spalte("Pathologisch", "bPathologisch_", Variant(false));
    for (const char* name : {"HFDurchschnitt", "SystoleDurchschnitt", "DiastoleDurchschnitt"})
        zahl(name);
    for (int i = 1; i <= 15; ++i) {
        const std::string n = std::to_string(i);
        spalte("IntFrei" + n, "nFrei" + n + "_", Variant(int32_t(0)));
        // The helper returns nothing, so the new property is looked up by name to receive its
        // label.
        EsName("IntFrei" + n)->asBezeichner = "Weitere Zahl " + n;
    }
    for (int i = 1; i <= 15; ++i) {
        const std::string n = std::to_string(i);
        spalte("DoubleFrei" + n, "dFrei" + n + "_", Variant(0.0));
        EsName("DoubleFrei" + n)->asBezeichner = "Weiterer Wert " + n;
    }
    // Runs after all declarations, since the words are assigned to properties by name.
    DeclareFieldWords(*this, kWorte);
    // A rating that is not numeric, such as NULL, gives an empty text and is not converted.
    SetCodeWords(*EsName("Borg"), [](const Variant& v) {
        return v.IsNumeric() ? BorgWorte(v.AsInteger()) : std::string();
    });
    // Any column added later must be declared above this call to be part of the SQL.
    BuildQuerySQL();
}

TUTrEDat::~TUTrEDat() = default;

int TUTrEDat::Edit()
{
    // Starts from the settings shared by the findings dialogs and changes only the form class.
    TRecordDialogEdit edit = BefundDialogEdit();
    edit.formClass = "TfmTrEDat";
    return EditInRecordDialog(*this, edit, fmEdit);
}

void TUTrEDat::EditFelderFuellen()
{
    // The base class fills the linked controls first; without a dialog nothing more is done.
    TDBObject::EditFelderFuellen();
    if (!fmEdit)
        return;
    BefundetAmFuellen(*this, *fmEdit);
    const Variant& borg = EsName("Borg")->vWert;
    // An empty or NULL rating is looked up as 0, but the stored value itself is left unchanged.
    const int code = borg.IsEmptyOrNull() ? 0 : borg.AsInteger();
    // A rating that lies on one of the two scales decides the list by itself. The configured scale
    // is asked for only when it lies on neither.
    const bool aufSkala = BorgSkalaVon(code) == TBorgSkala::Klassisch ||
                          BorgSkalaVon(code) == TBorgSkala::Modifiziert;
    const TBorgAuswahl wahl = BorgAuswahl(code, aufSkala ? false : BorgSkalaModifiziert());
    // The other list has to be hidden explicitly, as reading takes the first list that is not
    // hidden.
    Liste(*fmEdit, !wahl.bModifiziert).hide();
    TComboBox& liste = Liste(*fmEdit, wahl.bModifiziert);
    liste.show();
    liste.SetItemIndex(wahl.nItem);
    // Without a matching entry the edit text is cleared too, so that no text of an earlier rating
    // remains.
    if (wahl.nItem < 0)
        liste.setEditText(QString());
    // Noted after selection and text are set, so that this state counts as unchanged. The stored
    // variant is noted, not code, so an untouched NULL does not turn into 0.
    NoteShown(liste, borg);
}

bool TUTrEDat::EditFelderLesen()
{
    if (!fmEdit)
        return TDBObject::EditFelderLesen();
    // Checked before anything is stored, so a failure here leaves the rating as it was.
    if (!BefundetAmLesen(*this, *fmEdit))
        return false;
    // Stays 0 only if both lists are hidden.
    Variant borg(int32_t(0));
    for (bool modifiziert : {false, true}) {
        // The classic list is looked at first. isHidden tells only whether the list itself was
        // hidden; isVisible would also be false for the chosen list once its dialog is closed.
        const TComboBox& liste = Liste(*fmEdit, modifiziert);
        // The list shown gives back the stored value when left as it was.
        if (!liste.isHidden()) {
            // BorgCode turns scale and item index into a number, which is used only when the list
            // was changed.
            borg = LeftAsShown(liste).value_or(
                Variant(int32_t(BorgCode(modifiziert, liste.ItemIndex()))));
            break;
        }
    }
    EsName("Borg")->vWert = borg;
    return TDBObject::EditFelderLesen();
}
