/*
 * Locates the day recording and keeps its reference beats as text beside it, one "frame class"
 * pair per line, so the reader takes back the pairs in the order written.
 */
#include "Tagesaufnahme.h"

#include <cstdlib>
#include <fstream>

std::string TagesaufnahmeDatei()
{
    // A variable set to an empty string counts as unset.
    if (const char* datei = std::getenv("ORVANO_LZEKG_TAG"); datei && *datei)
        return datei;
    return std::string(ORVANO_BENCH_HOLTER_DIR) + "/tagesaufnahme.dat";
}

std::vector<TReferenzSchlag> ReferenzSchlaege(const std::string& datei)
{
    std::vector<TReferenzSchlag> schlaege;
    std::ifstream in(datei + ".beats");
    TReferenzSchlag s{};
    while (in >> s.nRPos >> s.cKlasse)
        schlaege.push_back(s);
    return schlaege;
}

void ReferenzSchlaegeSchreiben(const std::string& datei,
                               const std::vector<TReferenzSchlag>& schlaege)
{
    std::ofstream out(datei + ".beats");
    for (const TReferenzSchlag& s : schlaege)
        out << s.nRPos << ' ' << s.cKlasse << '\n';
}
