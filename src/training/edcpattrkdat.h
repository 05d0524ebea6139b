#pragma once
// A patient's training prescription: one row of tbPatTrKDat_ with the
// training kind, the parameters of every programme, the free load profile
// and the load profile (or performance-test record) of the ergometry kinds.
// Its defaults come from the settings; the patient record issues its key
// and stores it with the patient.

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "db/record/object/edcDBObject.h"
#include "training/OeBHLTDaten.h"
#include "training/PTKSButton.h"

class IZuzOV;
class TLastProfil;
class TPatient;
class TfmPatTrKDatNeu;

// Training kinds (property Trainingsart).
namespace Trainingsart {
inline constexpr const char* PSS = "TRBFPSS";
inline constexpr const char* PulsImpuls = "TRBFRE";
inline constexpr const char* PulsRampe = "TRBFDR";
inline constexpr const char* Konstantlast = "TRBFKL";
inline constexpr const char* LastImpuls = "TRBFRE2";
inline constexpr const char* LastRampe = "TRBFDR2";
inline constexpr const char* Frei = "TRBFFREI";
inline constexpr const char* Laufband = "TRBFLB";
inline constexpr const char* LaufbandPSS = "TRBFLBPSS";
inline constexpr const char* Stair = "TRBFSTKG";
inline constexpr const char* IDEA = "TRBFIDEPTESTA";
inline constexpr const char* IDEB = "TRBFIDEPTESTB";
inline constexpr const char* FahrradErgometrie = "TRBFFRERGOMETRIE";
inline constexpr const char* LaufbandErgometrie = "TRBFLBERGOMETRIE";
inline constexpr const char* IPN = "TRBFIPN";
inline constexpr const char* OeBH = "TRBFOEBHLT";
}  // namespace Trainingsart

// Settings key of the prescription defaults under HKEY_LOCAL_MACHINE.
inline constexpr const char* kTrainingskenndatenKey =
    "\\SOFTWARE\\Kestrel\\ZuzOV\\Trainingskenndaten";

// Defaults of a new prescription, as the settings hold them.
struct TTrainingsVorgaben {
    AnsiString Trainingsart;
    int32_t HFMax = 0, PMax = 0, Anfangslast = 0, LastAnstieg = 0, TrLastAnstieg = 0;
    int32_t Intervall1 = 0, Intervall2 = 0, Rampe = 0, Trainingsdauer = 0, BDMIntervall = 0;
    int32_t AGHF = 0, AGLast = 0, AGSystole = 0, AGDiastole = 0;
    bool IDEWirktest = false;
    float AKIDE = 0, LBA1M = 0, LBA1V = 0, LBA2dM = 0, LBA2dV = 0, LBTPM = 0, LBTPV = 0;
    int32_t LBPSSHFMin = 0, LBPSSHFMax = 0;
    float LBPSSMaxV = 0;
};

class TPatTrKDat : public TDBObject {
public:
    // patient: the owner, may be null.
    explicit TPatTrKDat(TPatient* patient);
    ~TPatTrKDat() override;

    TfmPatTrKDatNeu* fmEdit = nullptr;  // the editor while Edit runs
    std::unique_ptr<TLastProfil> lpErgometrie;
    TOeBHLTDaten OeBHLTDaten;
    bool bOKAnzeigen = false;
    bool bSpeichernAnzeigen = false;
    bool bBedingtesSpeichern = false;
    bool bTKBedingtesSpeichernAktiv = false;
    bool bZwischenzeitlichGeaendert = false;  // set by the host
    bool bNurFreiesEKG = false;               // set by the host
    int32_t nFreiEKGDauer = 0;
    int32_t nFreiEKGDauerProfil = 0;
    bool bSimpleDlg = false;
    int32_t nSimpleDlgTop = 0;
    int32_t nSimpleDlgLeft = 0;
    TPTKSButtons setSimpleDlgButtons;
    TPatient* patAkt = nullptr;
    TTrainingsVorgaben vorgaben;

    // The pad instead of the full editor, placed at top and left, with these
    // tests enabled.
    virtual void SimpleDlgKonf(bool simple, int top, int left, TPTKSButtons buttons);
    // The defaults from the settings; missing values are written with their
    // built-in defaults. With bNurOeBH only the performance-test values
    // (into OeBHLTDaten) and the conditional-storing switch. An error ends
    // the loading at that value and is shown.
    virtual void LadeRegistry(bool bNurOeBH);

    // The facade: edbAkt, else that of the patient's data module; or null.
    IZuzOV* GetedbOwner() const;

    // Editing: the pad or the editor, then the storing mode: 1 store, 6
    // accepted without storing, 2 cancelled.
    int Edit() override;
    void EditFelderFuellen() override;
    // Nothing read (false) while a field of the editor or its frame holds
    // what is no value of it: all of them told in one box.
    bool EditFelderLesen() override;

    // The blobs: "Ergometrie" written before each write; after each read the
    // trailer of "FreiesProfil" is made sure of and the rest decoded.
    bool BeforeWrite(TIBDatabase* db, TIBTransaction* tr) override;
    bool AfterRead(TIBDatabase* db, TIBTransaction* tr) override;
    // Decodes "Ergometrie" into OeBHLTDaten or lpErgometrie and sets the
    // storing flags; false when the record has no stream for it.
    bool WerteAnpassen();

private:
    void DeclareSpalten();
    int EditEinfach();
    int EditVoll();
    // Result of the editor turned into the storing mode's result.
    int Speichermodus(int result);
    void SpeicherArtSetzen();
    bool ZugangswortRichtig();

    // The kind the editor showed when it was filled, and the value it was
    // filled from: left as shown, the kind keeps its stored form.
    std::optional<std::pair<AnsiString, Variant>> artGezeigt_;
};

// The prescription of a patient, or null when it has none.
TPatTrKDat* PatTrKDatVon(TPatient& patient);
// Lets new patients own a prescription (the facade and test fixtures call it).
void RegisterPatTrKDat();
