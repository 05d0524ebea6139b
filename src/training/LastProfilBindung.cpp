/*
 * Links a load profile's properties to the controls of its frame by name, from one table that both
 * binding and unbinding walk, so that the two cover the same properties. Binding also makes
 * profile and frame point at each other; unbinding leaves these two pointers as they are. The
 * check for bad input starts from the profile's pointer to its frame and reports nothing while
 * that is null.
 */
#include "training/LastProfilBindung.h"

#include <utility>

#include "db/edit/NumberFields.h"
#include "db/edit/RecordDialogs.h"
#include "training/edcLastprofil.h"
#include "training/edfrLP.h"

namespace {

// Property name first, control name second. EsName's result is used without a null test, so a
// property listed here must exist in the profile.
constexpr std::pair<const char*, const char*> kBindungen[] = {
    {"Kuerzel", "edBezeichnung"},
    {"Beschreibung", "mBeschreibung"},
    {"Anfangslast", "csedALW"},
    {"Anfangslastdauer", "csedALM"},
    {"Stufenhoehe", "csedStufenhoehe"},
    {"Stufendauer", "csedStufenDauer"},
    {"Rampensteigung", "csedRampensteigung"},
    {"AGHFAktiv", "cbxAGHF"},
    {"AGSysAktiv", "cbxAGSystole"},
    {"AGDiasAktiv", "cbxAGDiastole"},
    {"AGSTAktiv", "cbxAGST"},
    {"AGHF", "csedAGHF"},
    {"AGSys", "csedAGSys"},
    {"AGDias", "csedAGDias"},
    {"AGST", "csedAGST"},
    {"MaxLast", "csedMaxLast"},
    {"E1Dauer", "csedE1Dauer"},
    {"E1AbsWert", "csedE1Watt"},
    {"E1RelWert", "csedE1Prozent"},
    {"E2Dauer", "csedE2Dauer"},
    {"E2AbsWert", "csedE2Watt"},
    {"E2RelWert", "csedE2Prozent"},
    {"AGVESAktiv", "cbxAGVES"},
    {"AGVESMinute", "csedAGVESMin"},
    {"AGVTACHAktiv", "cbxAGVTach"},
    {"LBAnfangGeschwindigkeit", "fsedLBAnfangV"},
    {"LBAnfangSteigung", "sedLBAnfangM"},
    {"LBAnfangDauer", "sedLBAnfangDauer"},
    {"LBStufeGeschwindigkeit", "fsedLBStufeV"},
    {"LBStufeSteigung", "sedLBStufeM"},
    {"LBStufeDauer", "sedLBStufeDauer"},
    {"LBMaxGeschwindigkeit", "fsedLBVMax"},
    {"LBMaxSteigung", "sedLBMMax"},
    {"LBE1GeschwindigkeitAbsWert", "fsedLBE1VAbs"},
    {"LBE1SteigungAbsWert", "sedLBE1MAbs"},
    {"LBE1GeschwindigkeitRelWert", "sedLBE1VRel"},
    {"LBE1SteigungRelWert", "sedLBE1MRel"},
    {"LBE1Dauer", "sedLBE1Dauer"},
    {"LBE2GeschwindigkeitAbsWert", "fsedLBE2VAbs"},
    {"LBE2SteigungAbsWert", "sedLBE2MAbs"},
    {"LBE2GeschwindigkeitRelWert", "sedLBE2VRel"},
    {"LBE2SteigungRelWert", "sedLBE2MRel"},
    {"LBE2Dauer", "sedLBE2Dauer"},
};
constexpr std::pair<const char*, const char*> kAutoStop{"LaktatLBAutoStop", "cbxLBAutoStop"};

}  // namespace

void LastProfilBinden(TLastProfil& profil, TfrLastprofil& frame, bool mitAutoStop)
{
    profil.frLastprofil = &frame;
    frame.LastProfil = &profil;
    for (const auto& [eigenschaft, control] : kBindungen)
        profil.EsName(eigenschaft)->ctrlEdit = &FindDialogControl(frame, control);
    // Set in both cases: without mitAutoStop, a link left from an earlier binding is cleared.
    profil.EsName(kAutoStop.first)->ctrlEdit =
        mitAutoStop ? &FindDialogControl(frame, kAutoStop.second) : nullptr;
}

void LastProfilLoesen(TLastProfil& profil)
{
    for (const auto& [eigenschaft, control] : kBindungen)
        profil.EsName(eigenschaft)->ctrlEdit = nullptr;
    // Cleared whether or not it was bound, since the caller does not say which; nulling an unset
    // link changes nothing.
    profil.EsName(kAutoStop.first)->ctrlEdit = nullptr;
}

std::string LastProfilProbleme(const TLastProfil& profil)
{
    if (!profil.frLastprofil)
        return {};
    return Lines(LinkedControlProblems(profil),
                 NumberControlProblems(*profil.frLastprofil, {&profil}));
}
