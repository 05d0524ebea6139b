#pragma once
// String numbers of the examination kinds' names in progress reports; the
// texts are registered in UntersuchungsArt.cpp.

#include "platform/rtl/Strings.h"

inline constexpr int kTextRuheEKG = 15138;
inline constexpr int kTextBelastungsEKG = 15139;
inline constexpr int kTextRhythmusEKG = 15140;
inline constexpr int kTextLBDM = 15182;
inline constexpr int kTextSpirometrie = 15193;
inline constexpr int kTextMVV = 15194;
inline constexpr int kTextBGA = 15195;
inline constexpr int kTextSmoker = 15196;
inline constexpr int kTextIPNTest = 15325;
inline constexpr int kTextLaktatTest = 15326;
inline constexpr int kTextArchivUntersuchung = 15327;
inline constexpr int kTextRuheEKGNK = 15398;

// The text of one of these numbers.
AnsiString ArtName(int id);
