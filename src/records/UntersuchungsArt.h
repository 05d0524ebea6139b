#pragma once
// Small pieces the examination kinds share.

#include <functional>

#include "platform/rtl/Strings.h"

class TDBObject;
class TUntersuchung;

// Reports 30 with "Loesche" and the kind's name, runs the delete of the
// event row, reports 100; answers the delete's answer.
bool DeleteMitFortschritt(TUntersuchung& u, const AnsiString& name,
                          const std::function<bool()>& deleteRow);

// String numbers of the kinds' names in progress reports.
inline constexpr int kTextRuheEKG = 15138;
inline constexpr int kTextBelastungsEKG = 15139;
inline constexpr int kTextRhythmusEKG = 15140;
