/*
 * Builds a patient's prescription row with defaults from the settings and links it to the patient
 * record. The constructor loads the settings into vorgaben, and DeclareSpalten then takes them as
 * the starting values of the columns. RegisterPatTrKDat installs the function that creates a
 * prescription for a patient, and PatTrKDatVon gets it back from the patient in its concrete type.
 * GetedbOwner finds the facade, whose software name becomes the starting value of "SpeicherArt".
 */
#include "training/edcpattrkdat.h"

#include "db/edit/OwnedRecords.h"
#include "db/datamodule/eddmPatient.h"
#include "db/record/object/ZuzOVIntf.h"
#include "records/edcPatient.h"
#include "training/TrainingsWorte.h"
#include "training/edcLastprofil.h"

namespace {

// Returns a bare new object that each caller here hands on at once to AddEigenschaft or
// AddForeignKey. The decimals are 1 for the speeds, inclines and stair gears, which the editor
// rounds before showing, and 0 for the rest.
TEigenschaft* Spalte(const char* name, const char* column, const Variant& value, int decimals = 0)
{
    auto* e =
        new TEigenschaft(name, column, "", false, false, -1, decimals, nullptr, nullptr, false);
    e->vWert = value;
    return e;
}

// Differs from Spalte in the fifth argument, which marks the column as a blob, and in leaving
// vWert unset, since the content lives in the stream.
TEigenschaft* BlobSpalte(const char* name, const char* column)
{
    return new TEigenschaft(name, column, "", false, true, -1, 0, nullptr, nullptr, false);
}

// A speed in km/h from one in m/s, as a new record starts with it.
Variant Kmh(float ms)
{
    // Multiplied in long double and narrowed to float once at the end, so the result is rounded a
    // single time: 2.5 m/s gives 9 km/h.
    return Variant(float(static_cast<long double>(ms) * 3.6L));
}

}  // namespace

TPatTrKDat::TPatTrKDat(TPatient* patient) : TDBObject(nullptr), patAkt(patient)
{
    setSimpleDlgButtons.Clear();
    asTabellenname = "tbPatTrKDat_";
    // Has to run before DeclareSpalten, which copies vorgaben into the columns; a change to
    // vorgaben after that no longer reaches them.
    LadeRegistry(false);
    DeclareSpalten();
    SetFieldWords(*this, TrainingsWorte());
    SetCodeWords(*this, TrainingsCodeWorte());
    BuildQuerySQL();
    lpErgometrie = std::make_unique<TLastProfil>();
    // Drops whatever the settings left here; WerteAnpassen fills the data again from the blob or
    // the settings.
    OeBHLTDaten.Leeren();
}

TPatTrKDat::~TPatTrKDat() = default;

// The property names are the keys by which the editor's tables and TUTrKDat::FillFromPatPara find
// the values, so a name changed here must be changed there too.
void TPatTrKDat::DeclareSpalten()
{
    const TTrainingsVorgaben& v = vorgaben;
    const auto i32 = [](int32_t n) { return Variant(n); };
    AddForeignKey(Spalte("FKPatient", "vcPatSur_", Variant("")));
    AddEigenschaft(Spalte("Trainingsart", "vcTrainingsart_", Variant(v.Trainingsart)));
    AddEigenschaft(Spalte("HFMax", "nHFMax_", i32(v.HFMax)));
    AddEigenschaft(Spalte("PMax", "nPMax_", i32(v.PMax)));
    AddEigenschaft(Spalte("Anfangslast", "nAnfangslast_", i32(v.Anfangslast)));
    AddEigenschaft(Spalte("LastAnstieg", "nLastAnstieg_", i32(v.LastAnstieg)));
    AddEigenschaft(Spalte("TrLastAnstieg", "nTrLastAnstieg_", i32(v.TrLastAnstieg)));
    AddEigenschaft(Spalte("Intervall1", "nIntervall1_", i32(v.Intervall1)));
    AddEigenschaft(Spalte("Intervall2", "nIntervall2_", i32(v.Intervall2)));
    AddEigenschaft(Spalte("Rampe", "nRampe_", i32(v.Rampe)));
    AddEigenschaft(Spalte("Trainingsdauer", "fTrainingsdauer_", i32(v.Trainingsdauer)));
    AddEigenschaft(Spalte("BDMIntervall", "fBDMIntervall_", i32(v.BDMIntervall)));
    AddEigenschaft(Spalte("AGHF", "nAGHF_", i32(v.AGHF)));
    AddEigenschaft(Spalte("AGLast", "nAGLast_", i32(v.AGLast)));
    AddEigenschaft(Spalte("AGSystole", "nAGSystole_", i32(v.AGSystole)));
    AddEigenschaft(Spalte("AGDiastole", "nAGDiastole_", i32(v.AGDiastole)));
    AddEigenschaft(BlobSpalte("FreiesProfil", "blFreiesProfil_"));
    AddEigenschaft(Spalte("IDEWirktest", "bIDEWIRKTEST_", Variant(v.IDEWirktest)));
    AddEigenschaft(Spalte("AKIDE", "fAKIDE_", Variant(v.AKIDE)));
    AddEigenschaft(Spalte("LBA1M", "fLBA1Steigung_", Variant(v.LBA1M), 1));
    AddEigenschaft(Spalte("LBA1V", "fLBA1Geschwindigkeit_", Variant(v.LBA1V), 1));
    // Derived from the default in m/s, so that both forms of the same speed agree in a new record;
    // they are separate columns from then on.
    AddEigenschaft(Spalte("LBA1Vkmh", "fLBA1Vkmh_", Kmh(v.LBA1V), 1));
    AddEigenschaft(Spalte("LBA2dM", "fLBA2SteigungsAnstieg_", Variant(v.LBA2dM), 1));
    AddEigenschaft(Spalte("LBA2dV", "fLBA2GeschwAnstieg_", Variant(v.LBA2dV), 1));
    AddEigenschaft(Spalte("LBA2dVkmh", "fLBA2dVkmh_", Kmh(v.LBA2dV), 1));
    AddEigenschaft(Spalte("LBTPM", "fLBTPSteigung_", Variant(v.LBTPM), 1));
    AddEigenschaft(Spalte("LBTPV", "fLBTPGeschwindigkeit_", Variant(v.LBTPV), 1));
    AddEigenschaft(Spalte("LBTPVkmh", "fLBTPVkmh_", Kmh(v.LBTPV), 1));
    AddEigenschaft(Spalte("ChipKartenID", "nChipKarte_", i32(0)));
    AddEigenschaft(Spalte("LBPSSHFMin", "nLBPSSZielHFMin_", i32(v.LBPSSHFMin)));
    AddEigenschaft(Spalte("LBPSSHFMax", "nLBPSSZielHFMax_", i32(v.LBPSSHFMax)));
    AddEigenschaft(Spalte("LBPSSMaxV", "fLBPSSMaxGeschwindigkeit_", Variant(v.LBPSSMaxV), 1));
    AddEigenschaft(Spalte("LBPSSMaxVkmh", "fLBPSSMaxVkmh_", Kmh(v.LBPSSMaxV), 1));
    AddEigenschaft(BlobSpalte("Ergometrie", "blErgometrie_"));
    static constexpr const char* kModi[][2] = {
        {"HFBestimmung", "nHFBestimmung_"},
        {"A2AnstiegsZeit", "nA2AnstiegsZeit_"},
        {"A2AnstiegsModus", "nA2AnstiegsModus_"},
        {"UnteresLastNiveau", "nUnteresLastNiveau_"},
        {"UnteresLastNiveauModus", "nUnteresLastNiveauModus_"},
        {"TAnstiegsZeit", "nTAnstiegsZeit_"},
        {"TAnstiegsModus", "nTAnstiegsModus_"},
    };
    // These have no default in vorgaben and start at zero.
    for (const auto& [name, column] : kModi)
        AddEigenschaft(Spalte(name, column, i32(0)));
    AddEigenschaft(Spalte("GeraeteTyp", "vcGeraeteTyp_", Variant("")));
    AddEigenschaft(Spalte("StairAnfangsGang", "fStairAnfangsGang_", Variant(0.0f), 1));
    AddEigenschaft(Spalte("StairGangAnstieg", "fStairGangAnstieg_", Variant(0.0f), 1));
    AddEigenschaft(Spalte("StairTrainingsGang", "fStairTrainingsGang_", Variant(0.0f), 1));
    AddEigenschaft(Spalte("StairRelLastRed", "NSTAIRRELLASTRED_", i32(0)));
    // Starts as false here but as true in the training's own row, and FillFromPatPara does not
    // copy it.
    AddEigenschaft(Spalte("Aktiv", "bAktiv_", Variant(false)));
    // Without a facade the value stays an empty Variant, which WerteAnpassen turns into an empty
    // string after a read.
    IZuzOV* facade = GetedbOwner();
    AddEigenschaft(Spalte("SpeicherArt", "vcSpeicherArt_",
                          facade ? Variant(facade->GetasSoftwareName()) : Variant()));
}

// The record's own facade goes before that of the patient. Null is a normal result, for instance
// for a record without a patient, and callers have to test for it.
IZuzOV* TPatTrKDat::GetedbOwner() const
{
    if (edbAkt)
        return edbAkt;
    return patAkt && patAkt->dmPatient ? patAkt->dmPatient->Facade() : nullptr;
}

// Only stores the choice; it takes effect at the next Edit.
void TPatTrKDat::SimpleDlgKonf(bool simple, int top, int left, TPTKSButtons buttons)
{
    bSimpleDlg = simple;
    nSimpleDlgTop = top;
    nSimpleDlgLeft = left;
    setSimpleDlgButtons = buttons;
}

// The patient holds the prescription as a plain TDBObject, so the cast yields null both when there
// is none and when the object is of another type.
TPatTrKDat* PatTrKDatVon(TPatient& patient)
{
    return dynamic_cast<TPatTrKDat*>(patient.ptkdAkt.get());
}

// Has to be called before the patients that are to have a prescription are created. The creator
// takes the patient as owner and returns the record as its base type.
void RegisterPatTrKDat()
{
    RegisterPatTrKDatCreator([](TPatient* patient) -> std::unique_ptr<TDBObject> {
        return std::make_unique<TPatTrKDat>(patient);
    });
}
