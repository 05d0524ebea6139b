#pragma once
// Texts of the rehabilitation training forms, by number.

#include <string>

// The text of a number of this folder's table (LoadStr); using it links the
// table in.
std::string RehaText(int id);

// Training places: the titles of the place grid (the labels are TrPlatzText's).
constexpr int kTextPlatz = 15164;
constexpr int kTextName = 15166;

// Evaluation parameters: no training kind ticked.
constexpr int kTextKeineTrainingsart = 15397;

// Training zones: the names of the six default zones, their explanatory
// texts, and the question before they replace the zones of a language.
constexpr int kTextBereichName1 = 15408;     // .. 15413
constexpr int kTextBereichText1 = 15414;     // .. 15419
constexpr int kTextDefaultBereicheFrage = 15420;
