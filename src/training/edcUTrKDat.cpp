/*
 * Gives one stored training its own copy of the training parameters and keeps its load profile in
 * a blob. The constructor declares the columns, then the words and the query; FillFromPatPara
 * later copies values by property name from the patient and the prescription. BeforeWrite and
 * AfterRead carry the load profile between lpErgometrie and the stream of "Ergometrie". That blob
 * is not among the copied properties, so a profile for the row has to be in lpErgometrie before a
 * write. LoadFromStream raises bFromStream, after which FillFromPatPara refuses to touch the row.
 */
#include "training/edcUTrKDat.h"

#include "db/record/messages/ErrorBox.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Stream.h"
#include "records/ChildColumns.h"
#include "records/FieldWords.h"
#include "records/edcPatient.h"
#include "training/LastProfilStruct.h"
#include "training/TrainingsWorte.h"
#include "training/edcLastprofil.h"
#include "training/edcpattrkdat.h"

namespace {

// The explicit int32_t fixes the type the Variant holds; Gleitzahl does the same for float, so the
// choice between the two sets the type a column starts with.
Variant Zahl()
{
    return Variant(int32_t(0));
}
Variant Gleitzahl()
{
    return Variant(0.0f);
}

// Columns after the ECG settings and before "FreiesProfil".
constexpr const char* kSoftware[][2] = {{"SWName", "vcSoftwareName_"},
                                        {"SWVersion", "vcSoftwareVersion_"},
                                        {"Ergometertyp", "vcErgometerTyp_"}};

// Float columns of the prescription between "AKIDE" and "Ergometrie".
constexpr const char* kLaufband[][2] = {
    {"LBA1M", "fLBA1Steigung_"},       {"LBA1V", "fLBA1Geschwindigkeit_"},
    {"LBA1Vkmh", "fLBA1Vkmh_"},        {"LBA2dM", "fLBA2SteigungsAnstieg_"},
    {"LBA2dV", "fLBA2GeschwAnstieg_"}, {"LBA2dVkmh", "fLBA2dVkmh_"},
    {"LBTPM", "fLBTPSteigung_"},       {"LBTPV", "fLBTPGeschwindigkeit_"},
    {"LBTPVkmh", "fLBTPVkmh_"}};

// None of these is named in kVonVerordnung, so FillFromPatPara leaves them as they are in the row.
constexpr const char* kModi[][2] = {{"HFBestimmung", "nHFBestimmung_"},
                                    {"A2AnstiegsZeit", "nA2AnstiegsZeit_"},
                                    {"A2AnstiegsModus", "nA2AnstiegsModus_"},
                                    {"UnteresLastNiveau", "nUnteresLastNiveau_"},
                                    {"UnteresLastNiveauModus", "nUnteresLastNiveauModus_"},
                                    {"TAnstiegsZeit", "nTAnstiegsZeit_"},
                                    {"TAnstiegsModus", "nTAnstiegsModus_"}};

// What FillFromPatPara takes from the prescription, in this order.
constexpr const char* kVonVerordnung[] = {
    "Trainingsart", "HFMax",      "PMax",       "Anfangslast",    "LastAnstieg",  "TrLastAnstieg",
    "Intervall1",   "Intervall2", "Rampe",      "Trainingsdauer", "BDMIntervall", "AGHF",
    "AGLast",       "AGSystole",  "AGDiastole", "FreiesProfil",   "IDEWirktest",  "AKIDE",
    "LBA1M",        "LBA1V",      "LBA1Vkmh",   "LBA2dM",         "LBA2dV",       "LBA2dVkmh",
    "LBTPM",        "LBTPV",      "LBTPVkmh",   "LBPSSHFMin",     "LBPSSHFMax",   "LBPSSMaxV",
    "LBPSSMaxVkmh"};

// Copies one property between two records. The name must be declared in both, and for a blob both
// must have a stream, because the pointers are used as they come. Whether the property counts as a
// blob is decided by the target column alone.
void Kopieren(TDBObject& ziel, TDBObject& quelle, const char* name)
{
    TEigenschaft& z = *ziel.EsName(name);
    TEigenschaft& q = *quelle.EsName(name);
    if (!z.bBlob) {
        z.vWert = q.vWert;
        return;
    }
    TStream& von = *q.stmAktuell;
    TStream& nach = *z.stmAktuell;
    // Emptied first, so that a shorter source leaves no tail of the old content: 120 bytes copied
    // over 300 must end as 120.
    nach.SetSize(0);
    nach.SetPosition(0);
    von.SetPosition(0);
    nach.CopyFrom(von, von.Size());
    // Both streams go back to their start, so that whoever reads either of them next begins at the
    // first byte.
    von.SetPosition(0);
    nach.SetPosition(0);
}

}  // namespace

// All columns are declared before the words are attached and the query is built, so a new column
// belongs above those calls.
TUTrKDat::TUTrKDat() : TDBObject(nullptr)
{
    asTabellenname = "tbUTrKDat_";
    DeclareChildKeys(*this);
    const auto spalte = [this](const char* name, const char* column, const Variant& value,
                               bool required = false) {
        AddEigenschaft(NeueSpalte(name, column, required, value));
    };
    // Begin and end both start with the value of Date() at construction, so neither is empty
    // before the training sets it.
    const auto datum = [this](const char* name, const char* column) {
        TEigenschaft* e = NeueSpalte(name, column, false, Variant(Date()));
        e->asFormat = "dd/mm/yyyy";
        AddEigenschaft(e);
    };
    spalte("Ereignis", "vcEreignis_", Variant(""), true);
    spalte("AktGewicht", "fAktGewicht_", Variant(0.0));
    spalte("AktGroesse", "fAktGroesse_", Variant(0.0));
    spalte("Diabetikertyp", "vcDiabetikerTyp_", Variant(""));
    datum("Trainingsbeginn", "dtTrainingsBeginn_");
    datum("Trainingsende", "dtTrainingsEnde_");
    spalte("Trainingsart", "vcTrainingsart_", Variant(""));
    // The column name is derived from the property name: "HFMax" becomes "nHFMax_". A property
    // whose column differs by more than prefix and underscore needs a line or table entry of its
    // own.
    for (const char* name : {"HFMax", "PMax", "Anfangslast", "LastAnstieg", "TrLastAnstieg",
                             "Intervall1", "Intervall2", "Rampe"})
        spalte(name, (std::string("n") + name + "_").c_str(), Zahl());
    // These two start as whole numbers although their column names begin with f, as their defaults
    // in the prescription do.
    spalte("Trainingsdauer", "fTrainingsdauer_", Zahl());
    spalte("BDMIntervall", "fBDMIntervall_", Zahl());
    for (const char* name : {"AGHF", "AGLast", "AGSystole", "AGDiastole"})
        spalte(name, (std::string("n") + name + "_").c_str(), Zahl());
    for (const char* name : {"EKGVorschub", "EKGVerstaerkung", "EKGAbtastrate"})
        spalte(name, (std::string("f") + name + "_").c_str(), Gleitzahl());
    for (const auto& [name, column] : kSoftware)
        spalte(name, column, Variant(""), true);
    AddEigenschaft(NeueBlobSpalte("FreiesProfil", "blFreiesProfil_"));
    spalte("IDEWirktest", "BIDEWIRKTEST_", Variant(false));
    spalte("AKIDE", "FAKIDE_", Gleitzahl());
    spalte("IDEP", "FIDEP_", Gleitzahl());
    for (const auto& [name, column] : kLaufband)
        spalte(name, column, Gleitzahl());
    spalte("LBPSSHFMin", "nLBPSSZielHFMin_", Zahl());
    spalte("LBPSSHFMax", "nLBPSSZielHFMax_", Zahl());
    spalte("LBPSSMaxV", "fLBPSSMaxGeschwindigkeit_", Gleitzahl());
    spalte("LBPSSMaxVkmh", "fLBPSSMaxVkmh_", Gleitzahl());
    AddEigenschaft(NeueBlobSpalte("Ergometrie", "blErgometrie_"));
    for (const auto& [name, column] : kModi)
        spalte(name, column, Zahl());
    spalte("GeraeteTyp", "vcGeraeteTyp_", Variant(""));
    spalte("StairAnfangsGang", "fStairAnfangsGang_", Gleitzahl());
    spalte("StairGangAnstieg", "fStairGangAnstieg_", Gleitzahl());
    spalte("StairTrainingsGang", "fStairTrainingsGang_", Gleitzahl());
    spalte("StairRelLastRed", "NSTAIRRELLASTRED_", Zahl());
    spalte("Aktiv", "bAktiv_", Variant(true));
    spalte("SpeicherArt", "vcSpeicherArt_", Variant("QZV"));
    SetFieldWords(*this, PatientFieldWords());
    SetFieldWords(*this, TrainingsWorte());
    SetCodeWords(*this, TrainingsCodeWorte());
    DeclareFieldWords(*this);
    BuildQuerySQL();
    // BeforeWrite and AfterRead use the profile without testing it, so it has to exist from
    // construction on.
    lpErgometrie = std::make_unique<TLastProfil>();
}

// Defined here, where TLastProfil is a complete type; the header only declares it, and the
// unique_ptr needs the full type to delete it.
TUTrKDat::~TUTrKDat() = default;

bool TUTrKDat::FillFromPatPara(TPatient* patient)
{
    if (!patient || bFromStream)
        return false;
    TPatTrKDat* verordnung = PatTrKDatVon(*patient);
    if (!verordnung)
        return false;
    return ShownErrors([&] {
        // These four come from the patient record; IDEP in particular is no property of the
        // prescription.
        for (const char* name : {"AktGewicht", "AktGroesse", "Diabetikertyp", "IDEP"})
            Kopieren(*this, *patient, name);
        // An error ends the copying at that property: if "PMax" fails, the patient's values,
        // "Trainingsart" and "HFMax" are already replaced and the rest keep their old values.
        for (const char* name : kVonVerordnung)
            Kopieren(*this, *verordnung, name);
    });
}

// Rebuilds the blob from lpErgometrie, so anything put directly into the stream before a write is
// lost. Without a stream it returns false and changes nothing.
bool TUTrKDat::BeforeWrite(TIBDatabase*, TIBTransaction*)
{
    TStream* blob = EsName("Ergometrie")->stmAktuell;
    if (!blob)
        return false;
    TLastProfilStruct image;
    lpErgometrie->FillStruct(&image);
    blob->SetSize(0);
    blob->SetPosition(0);
    image.WriteToStream(*blob);
    blob->SetPosition(0);
    return true;
}

bool TUTrKDat::AfterRead(TIBDatabase*, TIBTransaction*)
{
    TStream* blob = EsName("Ergometrie")->stmAktuell;
    if (!blob)
        return false;
    TLastProfilStruct image;
    // The stream may stand anywhere after the read, so it is rewound before decoding and again
    // afterwards for the next reader.
    blob->SetPosition(0);
    image.ReadFromStream(*blob);
    blob->SetPosition(0);
    lpErgometrie->SetFromStruct(&image);
    return true;
}

bool TUTrKDat::LoadFromStream(TStream* stream, bool bMitName, bool bNameCheck)
{
    const bool result = TDBObject::LoadFromStream(stream, bMitName, bNameCheck);
    // Set whatever the base call returned, so even a load that reports false keeps FillFromPatPara
    // away from the row.
    bFromStream = true;
    return result;
}
