#pragma once
// Texts of the training records and their forms, by number.

#include <string>

// The text of a number of this folder's table (LoadStr); using it links the
// table in.
std::string TrainingText(int id);

constexpr int kTextTestABesser = 15143;
constexpr int kTextWiegtMehr = 15144;
constexpr int kTextAelterAls18 = 15145;
constexpr int kTextTestBBesser = 15146;
constexpr int kTextMaennlich = 15147;
constexpr int kTextWeiblich = 15148;
constexpr int kTextTrainingskenndaten = 15181;
constexpr int kTextZwischenzeitlichGeaendert = 15401;
constexpr int kTextP = 15423;
constexpr int kTextLastprofilLaden = 15331;
constexpr int kTextLastprofilSpeichern = 15332;
constexpr int kTextLBDLaden = 15333;
constexpr int kTextLBDSpeichern = 15334;
constexpr int kTextEBDLaden = 15335;
constexpr int kTextEBDSpeichern = 15336;
constexpr int kTextTRFLaden = 15337;
constexpr int kTextTRFSpeichern = 15338;
