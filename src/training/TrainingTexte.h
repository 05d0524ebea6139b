#pragma once
// Texts of the training records and their forms, by number.

#include <string>

// The text of a number of this folder's table (LoadStr); using it links the
// table in.
std::string TrainingText(int id);

constexpr int kTextTrainingskenndaten = 15181;
constexpr int kTextZwischenzeitlichGeaendert = 15401;
constexpr int kTextP = 15423;
