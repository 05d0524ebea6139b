/*
 * Holds the tables of the training kinds and converts lists of their codes between text and
 * vector. RTArtenCodes reads the quoted and the plain form alike, and RTArtenListe writes the
 * quoted one, which RTArtenCodes can read again.
 */
#include "rehab/RTArten.h"

// The parameter forms pair their check box members with these entries by index, so a changed order
// here must be followed there. The group number counts from 1.
const std::array<TRTArt, 12> kRTArten{{
    {"TRBFPSS", "cbxPSS", 1, "Puls Steady State"},
    {"TRBFRE", "cbxPImpuls", 1, "Impuls"},
    {"TRBFDR", "cbxPRampenIntervall", 1, "Rampen-Intervall"},
    {"TRBFKL", "cbxLKonstant", 2, "Konstantlast"},
    {"TRBFRE2", "cbxLImpuls", 2, "Impuls"},
    {"TRBFDR2", "cbxLRampenIntervall", 2, "Rampen-Intervall"},
    {"TRBFFREI", "cbxFLP", 2, "Freies Lastprofil"},
    {"TRBFLB", "cbxLBKonstant", 3, "Konstantprogramm"},
    {"TRBFLBPSS", "cbxLBPSS", 3, "Puls Steady State"},
    {"TRBFIDEPTESTA", "cbxIDEA", 4, "IDE A"},
    {"TRBFIDEPTESTB", "cbxIDEB", 4, "IDE B"},
    {"TRBFSTKG", "cbxStairKG", 5, "Konstantgang"},
}};

const std::array<const char*, 5> kRTArtGruppen{"Pulsgeregelt", "Lastgesteuert", "Laufband", "IDE",
                                               "Stair"};

const std::array<const char*, 12> kRTArtenReihenfolge{
    "TRBFPSS",  "TRBFRE", "TRBFDR",    "TRBFKL",   "TRBFRE2",       "TRBFDR2",
    "TRBFFREI", "TRBFLB", "TRBFLBPSS", "TRBFSTKG", "TRBFIDEPTESTA", "TRBFIDEPTESTB"};

// Repeats the codes of kRTArten by hand, as does kRTArtenReihenfolge; a new kind has to be entered
// in each.
const char* const kRTADefArten =
    "TRBFPSS,TRBFRE,TRBFDR,TRBFKL,TRBFRE2,TRBFDR2,TRBFFREI,TRBFLB,TRBFLBPSS,TRBFIDEPTESTA,"
    "TRBFIDEPTESTB,TRBFSTKG";

std::vector<std::string> RTArtenCodes(std::string_view liste)
{
    std::vector<std::string> codes;
    std::string code;
    for (std::size_t i = 0; i <= liste.size(); ++i) {
        // One step past the end acts as a closing comma, so the last code is stored without a
        // special case: "A,B" gives A at the comma and B at the end.
        const char c = i < liste.size() ? liste[i] : ',';
        if (c == ',') {
            if (!code.empty())
                codes.push_back(code);
            code.clear();
        } else if (c != '\'' && c != ' ' && c != '\t' && c != '\r' && c != '\n') {
            code += c;
        }
    }
    return codes;
}

std::string RTArtenListe(const std::vector<std::string>& codes)
{
    std::string liste;
    for (const std::string& code : codes)
        liste += (liste.empty() ? "'" : ", '") + code + "'";
    return liste;
}
