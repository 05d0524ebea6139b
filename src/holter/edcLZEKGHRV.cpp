// Heart-rate variability of the Holter record: the beat intervals handed to
// the calculator, which computes and keeps the results.

#include <exception>

#include "analysis/HRVCalculator.h"
#include "db/record/messages/ErrorBox.h"
#include "holter/edcLZEKG.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Resources.h"

namespace {

// Passes the NN and then the RR intervals of the analysis window to the calculator, lets it
// compute and notes the outcome in bHRVFehler. The calculator is made at the first call and kept
// for later ones.
const StringTable kTexte{{15407, "Fehler während der HRV-Analyse!"}};

constexpr int kRRAbschnitt = 3600;  // s

}  // namespace

bool TLangzeitEKG::HRVAnalyse(int nFensterArt, int nIntervallLaenge)
{
    if (!hrvcBerechnung)
        hrvcBerechnung = MakeComponent<THRVCalculator>();
    bool ok = false;
    try {
        int anzahl = 0;
        auto nn = GetRPosNNDistArray(anzahl);
        auto nnZeilen = nn->Zeilen();
        hrvcBerechnung->AssignNNArray(nnZeilen.data(), anzahl, dtAnalyseBeginn, dtAnalyseEnde);
        FreeRPosNNDistArray(nn);

        int abschnitte = 0;
        auto rr = GetRPosRRDistArray(anzahl, kRRAbschnitt, abschnitte);
        auto rrZeilen = rr->Zeilen();
        hrvcBerechnung->AssignRRArray(rrZeilen.data(), anzahl, kRRAbschnitt, abschnitte,
                                      dtAnalyseBeginn, dtAnalyseEnde);
        FreeRPosRRDistArray(rr);

        // The length is given in seconds and passed in ms: 300 becomes 300000. Window kind and
        // length are noted only after success, so a failed call leaves the earlier ones standing.
        ok = hrvcBerechnung->CalcHRV(nIntervallLaenge * 1000, nFensterArt);
        if (ok) {
            nHRVFensterArt = nFensterArt;
            nHRVIntervallLaenge = nIntervallLaenge;
        }
    } catch (const Exception& e) {
        ShowErrorBox(e);
        ok = false;
    } catch (...) {
        ShowErrorBox(LoadStr(15407));
        ok = false;
    }
    bHRVFehler = !ok;
    return ok;
}
