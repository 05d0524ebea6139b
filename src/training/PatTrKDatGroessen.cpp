/*
 * Constant tables that tie training quantities to the controls showing them, each with minimum,
 * maximum and step. A row of the first table has ten control slots in page order, and entry i of
 * the check box table belongs to the same page as slot i. Quantities of a single page stand in the
 * second table under their control's name. The tables hold only literals and null pointers, so a
 * slot has to be tested for null before it is used as a name.
 */
#include "training/PatTrKDatGroessen.h"

namespace {
// Fills the slot of a page that lacks the quantity. A slot cannot be left out in the middle of a
// row, or the names after it would move to the wrong page.
constexpr const char* _ = nullptr;
}

// Slot 3 is page LK: for "Anfangslast" it gives cseLKAP1Last with 0 to 900 in steps of 1, and
// slots 6 to 9 are null. Control names do not follow from the page, as "HFMax" has cseLKLBHF on LK
// and cseLKLBHFLB on LB, so they are listed in full. The size is fixed: a row removed without
// lowering 21 leaves a zeroed row with a null Name at the end.
const std::array<TGroesse, 21> kGroessen{{
    {"AKIDE", 1, 10000, 0.1,
     {"fsePSSIDE", "fsePIIDE", "fsePRIIDE", "fseLKIDE", "fseLIIDE", "fseLRIIDE", "fseLBIDE", "fseLBPSSIDE",
      "fseFRLPIDE", "fseSTKGIDE"}},
    {"Anfangslast", 0, 900, 1,
     {"csePSSAP1Last", "csePIAP1Last", "csePRIAP1Last", "cseLKAP1Last", "cseLIAP1Last", "cseLRIAP1Last", _, _, _, _}},
    {"LastAnstieg", 1, 100, 1,
     {"csePSSAP2LastAnstieg", "csePIAP2LastAnstieg", "csePRIAP2LastAnstieg", "cseLKAP2LastAnstieg",
      "cseLIAP2LastAnstieg", "cseLRIAP2LastAnstieg", _, _, _, _}},
    {"Trainingsdauer", 0, 990, 1,
     {"csePSSTPDauer", "csePITPDauer", "csePRITPDauer", "cseLKTPDauer", "cseLITPDauer", "cseLRITPDauer",
      "cseLBTPDauer", "cseLBPSSTPDauer", _, "cseSTKGTPDauer"}},
    {"HFMax", 0, 300, 1,
     {"csePSSTPHF", "csePITPHF", "csePRITPHF", "cseLKLBHF", "cseLILBHF", _, "cseLKLBHFLB", _, _, "cseSTKGGBHF"}},
    {"Rampe", 0, 100, 1,
     {"csePSSTPRampe", "csePITPRampe", "csePRITPRampe", "cseLKTPRampe", "cseLITPRampe", "cseLRITPRampe", _, _, _, _}},
    {"AGLast", 0, 900, 1, {"csePSSLGLast", "csePILGLast", "csePRILGLast", _, _, _, _, _, _, _}},
    {"PMax", 0, 900, 1, {_, _, _, "cseLKTPLast", "cseLITPLastOben", "cseLRITPLastOben", _, _, _, _}},
    {"Intervall1", 1, 300, 1,
     {_, "csePITPIntervall1", "csePRITPIntervall1", _, "cseLITPIntervall1", "cseLRITPIntervall1", _, _, _, _}},
    {"Intervall2", 1, 300, 1, {_, "csePITPIntervall2", _, _, "cseLITPIntervall2", _, _, _, _, _}},
    {"TrLastAnstieg", 0, 100, 1, {_, _, "csePRITPLastAnstieg", _, _, "cseLRITPLastAnstieg", _, _, _, _}},
    {"AGHF", 0, 300, 1,
     {"csePSSAGHF", "csePIAGHF", "csePRIAGHF", "cseLKAGHF", "cseLIAGHF", "cseLRIAGHF", "cseLBAGHF", "cseLBPSSAGHF",
      "cseFRLPAGHF", "cseSTKGAGHF"}},
    {"AGSystole", 0, 300, 1,
     {"csePSSAGSys", "csePIAGSys", "csePRIAGSys", "cseLKAGSys", "cseLIAGSys", "cseLRIAGSys", "cseLBAGSys",
      "cseLBPSSAGSys", "cseFRLPAGSys", "cseSTKGAGSys"}},
    {"AGDiastole", 0, 300, 1,
     {"csePSSAGDia", "csePIAGDia", "csePRIAGDia", "cseLKAGDia", "cseLIAGDia", "cseLRIAGDia", "cseLBAGDia",
      "cseLBPSSAGDia", "cseFRLPAGDia", "cseSTKGAGDia"}},
    {"BDMIntervall", 0, 60, 1,
     {"csePSSBD", "csePIBD", "csePRIBD", "cseLKBD", "cseLIBD", "cseLRIBD", "cseLBBD", "cseLBPSSBD", "cseFRLPBD",
      "cseSTKGBD"}},
    {"LBA1V", 0, 10, 0.1, {_, _, _, _, _, _, "fseA1Vms", "fseLBPSSA1Vms", _, _}},
    {"LBA1Vkmh", 0, 36, 0.1, {_, _, _, _, _, _, "fseA1Vkmh", "fseLBPSSA1Vkmh", _, _}},
    {"LBA1M", 0, 24, 0.1, {_, _, _, _, _, _, "fseA1M", "fseLBPSSA1M", _, _}},
    {"LBA2dV", 0, 10, 0.1, {_, _, _, _, _, _, "fseA2dVms", "fseLBPSSA2dVms", _, _}},
    {"LBA2dVkmh", 0, 36, 0.1, {_, _, _, _, _, _, "fseA2dVkmh", "fseLBPSSA2dVkmh", _, _}},
    {"LBA2dM", 0, 24, 0.1, {_, _, _, _, _, _, "fseA2dM", "fseLBPSSA2dM", _, _}},
}};

// The m/s and km/h rows of a speed share one limit, 10 times 3.6 being 36, so they change
// together. The five rows with 0 and 0 have no limits and carry just their step.
const std::array<TEinzelwert, 12> kEinzelwerte{{
    {"fseTPVms", 0, 10, 0.1},
    {"fseTPVkmh", 0, 36, 0.1},
    {"fseTPM", 0, 24, 0.1},
    {"fseLBPSSMaxVms", 0, 10, 0.1},
    {"fseLBPSSMaxVkmh", 0, 36, 0.1},
    {"cseLBPSSHFMin", 0, 300, 1},
    {"cseLBPSSHFMax", 0, 300, 1},
    {"fseSTKGAP1Gang", 0, 0, 0.1},
    {"fseSTKGAP2GangAnstieg", 0, 0, 0.1},
    {"fseSTKGTPGang", 0, 0, 0.1},
    {"cseSTKGTPRelGRed", 0, 0, 1},
    {"cseFreiEKGTPDauer", 0, 0, 1},
}};

// Entry 3, cbxLKIDE, goes with fseLKIDE in slot 3 of the "AKIDE" row. No entry is null.
const std::array<const char*, kProgrammSeiten> kIDEBoxen{"cbxPSSIDE", "cbxPIIDE", "cbxPRIIDE", "cbxLKIDE",
                                                         "cbxLIIDE", "cbxLRIIDE", "cbxLBIDE", "cbxLBPSSIDE",
                                                         "cbxFRLPIDE", "cbxSTKGIDE"};
