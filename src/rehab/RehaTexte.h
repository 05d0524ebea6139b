#pragma once
// Texts of the rehabilitation training forms, by number.

#include <string>

// The text of a number of this folder's table (LoadStr); using it links the
// table in.
std::string RehaText(int id);

// Training places: the titles of the place grid and the texts of the states
// 0 to 9 (the labels are TrPlatzText's).
constexpr int kTextPlatz = 15164;
constexpr int kTextStatus = 15165;
constexpr int kTextName = 15166;
constexpr int kTextZustand0 = 15156;  // holds no text
constexpr int kTextZustand1 = 15157;
constexpr int kTextZustand2 = 15158;
constexpr int kTextZustand3 = 15159;
constexpr int kTextZustand4 = 15160;
constexpr int kTextZustand5 = 15161;
constexpr int kTextZustand6 = 15162;
constexpr int kTextZustand7 = 15163;
constexpr int kTextZustand8 = 15391;
constexpr int kTextZustand9 = 15392;
// Group assignment: members whose place is not free, members training at
// another place ("%s": the entries, each ended by CR LF).
constexpr int kTextPlatzNichtFrei = 15170;
constexpr int kTextSchonZugeordnet = 15171;

// Evaluation parameters: no training kind ticked.
constexpr int kTextKeineTrainingsart = 15397;

// Training zones: the names of the six default zones, their explanatory
// texts, and the question before they replace the zones of a language.
constexpr int kTextBereichName1 = 15408;  // .. 15413
constexpr int kTextBereichText1 = 15414;  // .. 15419
constexpr int kTextDefaultBereicheFrage = 15420;
