/*
 * Describes each examination kind as one constant, so that the facade's shared store and update
 * code can treat the kinds alike. TZuzOV::Aktualisiere takes such an entry with an examination,
 * gets the children from Kinder and re-stamps those that neuGestempelt names. Both neuGestempelt
 * and nLastProfilKind are positions in kinder, and nachBenennen tests such positions too, so
 * inserting or reordering a code means adjusting all of them. The function members cast to their
 * kind's class without a check, so an entry may only be used with an examination of that class.
 */
#include "facade/zuzovUArten.h"

#include "abpm_fitness/edcIPN.h"
#include "facade/ZuzOVFrame.h"
#include "holter/edcLZEKG.h"
#include "training/edcRehaTraining.h"
#include "training/edcUTrKDat.h"

namespace uart {

using R = TSpeicherRahmen;
using L = TLastProfilQuelle;

// Members not named here keep the defaults of TUArt: no load profile and null function pointers.
// An update re-stamps child 1, UREKGPARAUSW, and leaves the other two as they are.
const TUArt RuheEKG{.asSpeichern = "SpeichereRuheEKG",
                    .asParameter = "bekgDaten",
                    .kinder = {"UREKGPARAUFN", "UREKGPARAUSW", "UREKGSIGN"},
                    .rahmen = R::Weitergeben,
                    .neuGestempelt = {1}};

const TUArt RuheEKGNK{.asSpeichern = "SpeichereRuheEKGNK",
                      .asParameter = "rekgnkDaten",
                      .kinder = {"UREKGNKPARAUFN", "UREKGNKPARAUSW", "UREKGNKSIGN", "UREKGNKXML",
                                 "UREKGNKVERM", "UREKGNKBEF"},
                      .rahmen = R::Weitergeben,
                      .neuGestempelt = {1}};

// The load-profile child is index 5, UBEKGLPROF. It is absent from neuGestempelt, as is index 0,
// so an update re-stamps the other five children.
const TUArt BelastungsEKG{.asSpeichern = "SpeichereBelastungsEKG",
                          .asParameter = "bekgDaten",
                          .kinder = {"UBEKGPARAUFN", "UBEKGPARAUSW", "UBEKGSIGN", "UBIKGSIGN",
                                     "UBEKGTREND", "UBEKGLPROF", "UBEKGVERM"},
                          .rahmen = R::PruefenDannVerbinden,
                          .lastProfil = L::Pflicht,
                          .nLastProfilKind = 5,
                          .neuGestempelt = {1, 2, 3, 4, 6}};

const TUArt RhythmusEKG{.asSpeichern = "SpeichereRhythmusEKG",
                        .asParameter = "ryekgDaten",
                        .kinder = {"URYEKGPARAUFN", "URYEKGPARAUSW", "URYEKGSIGN", "URYIKGSIGN",
                                   "URYEKGTREND", "URYEKGVERM"},
                        .rahmen = R::PruefenDannVerbinden,
                        .neuGestempelt = {1, 2, 3, 4, 5}};

const TUArt LangzeitBlutdruckMessung{.asSpeichern = "SpeichereLangzeitBlutdruckMessung",
                                     .asParameter = "lbdmDaten",
                                     .kinder = {"ULBDMPARAUFN", "ULBDMPARAUSW", "ULBDMDAT"},
                                     .rahmen = R::PruefenDannStillVerbinden,
                                     .neuGestempelt = {0, 1, 2}};

// Without child codes, Kinder accepts the examination only when its lDBObjects is empty, and an
// update has nothing to re-stamp.
const TUArt Spirometrie{.asSpeichern = "SpeichereSpirometrie",
                        .asParameter = "spmDaten",
                        .kinder = {},
                        .rahmen = R::Weitergeben};

// Index 2, UIPNROH, is left out of neuGestempelt, so an update keeps the stamp it has.
const TUArt IPNTest{
    .asSpeichern = "SpeichereIPNTest",
    .asParameter = "ipntDaten",
    .kinder = {"UIPNPARAUFN", "UIPNPARAUSW", "UIPNROH", "UIPNTREND"},
    .rahmen = R::Abfangen,
    .bSaveAsItIs =
        [](const TUntersuchung& u) { return static_cast<const TIPNTest&>(u).bSaveAsItIs; },
    .neuGestempelt = {0, 1, 3}};

// The load-profile child is index 4, ULAKTATLP. Unlike the one of BelastungsEKG, it is re-stamped
// by an update together with the other children.
const TUArt LaktatTest{
    .asSpeichern = "SpeichereLaktatTest",
    .asParameter = "lktDaten",
    .kinder = {"ULAKTATPARAUFN", "ULAKTATPARAUSW", "ULAKTATROH", "ULAKTATTREND", "ULAKTATLP"},
    .rahmen = R::Weitergeben,
    .lastProfil = L::AusVerordnung,
    .nLastProfilKind = 4,
    .neuGestempelt = {0, 1, 2, 3, 4}};

const TUArt ArchivUntersuchung{.asSpeichern = "SpeichereArchivUntersuchung",
                               .asParameter = "auDaten",
                               .kinder = {"UARCHIVPARAUFN", "UARCHIVPARAUSW", "UARCHIVPDF"},
                               .rahmen = R::Weitergeben,
                               .neuGestempelt = {0, 1}};

const TUArt LangzeitEKG{
    .asSpeichern = "SpeichereLangzeitEKG",
    .asParameter = "lbdmDaten",
    .kinder = {"ULZEKGPARAUFN", "ULZEKGPARAUSW", "ULZEKGSIGNAL", "ULZEKGANAL", "ULZEKGHES"},
    .rahmen = R::PruefenDannStillVerbinden,
    .mitPatient =
        [](TUntersuchung& u, TPatient& patient) {
            // The patient is referred to twice, in the base class and in TLangzeitEKG; both must
            // be set to the same patient.
            u.patAkt = &patient;
            static_cast<TLangzeitEKG&>(u).patLZEKGAkt = &patient;
        },
    .neuGestempelt = {0, 1, 2, 3}};

// The parameters come from the patient's prescription; the edited results
// and trends start as copies of the recorded ones, each copied after its
// source is named and before its own name is set.
const TUArt RehaTraining{
    .asSpeichern = "SpeichereRehaTraining",
    .asParameter = "rtrDaten",
    .kinder = {"URTRAINKDAT", "URTRAINEDAT", "URTRAINEDEDAT", "URTRAINTRDAT", "URTRAINEDTRDAT",
               "URTRAINEKG"},
    .rahmen = R::PruefenDannStillVerbinden,
    .bSaveAsItIs =
        [](const TUntersuchung& u) { return static_cast<const TRehaTraining&>(u).bSaveAsItIs; },
    .nachBenennen =
        [](TUntersuchung& u, TPatient& patient, std::size_t i) {
            auto& t = static_cast<TRehaTraining&>(u);
            // Here i is the child just named: 0 is URTRAINKDAT, 1 is URTRAINEDAT and 3 is
            // URTRAINTRDAT; 2, 4 and 5 need no step. A reset moved one step later would run after
            // the copy had received its own name.
            if (i == 0)
                t.TrKDaten->FillFromPatPara(&patient);
            else if (i == 1)
                t.ResetEditErgebnisDaten();
            else if (i == 3)
                t.ResetEditTrendDaten();
        },
    .neuGestempelt = {2, 4}};

// The evaluation's child list holds its findings before its data.
const TUArt RTAuswertung{.asSpeichern = "SpeichereRehaTrainingsAuswertung",
                         .asParameter = "rtaDaten",
                         .kinder = {"URTAUSWPAR", "URTAUSWBEF", "URTAUSWDAT"},
                         .rahmen = R::Weitergeben,
                         .neuGestempelt = {0, 2}};

}  // namespace uart

// Callers pair entry i of the result with art.kinder[i], which holds only while both lists have
// the same length. With two children, RuheEKG raises "SpeichereRuheEKG(): 2 Kindsätze statt 3";
// the text names the store member even when an update called. The order of the children and null
// entries are not checked.
std::vector<TDBObject*> Kinder(const TUArt& art, TUntersuchung& u)
{
    if (u.lDBObjects.size() != art.kinder.size())
        throw EZuzOVError(std::string(art.asSpeichern) +
                          "(): " + std::to_string(u.lDBObjects.size()) + " Kindsätze statt " +
                          std::to_string(art.kinder.size()));
    return u.lDBObjects;
}
