#pragma once
// The training kinds an evaluation gathers: their codes with the check
// boxes of the parameter forms, and the two forms of a list of kinds.

#include <array>
#include <string>
#include <string_view>
#include <vector>

struct TRTArt {
    const char* code;      // "TRBFPSS"
    const char* checkBox;  // object name of its check box
    int gruppe;            // its group box: 1 = GroupBox1 .. 5 = GroupBox5
    const char* caption;   // of its check box
};

// In the forms' order.
extern const std::array<TRTArt, 12> kRTArten;
// The captions of GroupBox1 .. GroupBox5.
extern const std::array<const char*, 5> kRTArtGruppen;
// The codes in the order a read-back lists them ("TRBFSTKG" before the IDE
// codes).
extern const std::array<const char*, 12> kRTArtenReihenfolge;
// The settings' default: every code, separated by commas only.
extern const char* const kRTADefArten;

// The codes of a list in either form ("'A', 'B'" or "A,B"): split at commas,
// blanks and single quotes dropped, empty parts left out.
std::vector<std::string> RTArtenCodes(std::string_view liste);
// Each code in single quotes, joined by a comma and a blank; "" for none.
std::string RTArtenListe(const std::vector<std::string>& codes);
