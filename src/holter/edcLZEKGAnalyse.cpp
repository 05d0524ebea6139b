// The Holter analysis driver: the chosen steps in their fixed order over
// the recording in memory, and the findings text at the end.

#include "holter/edcLZEKG.h"
#include "holter/edcLZEKGHES.h"

namespace {

constexpr double kSekundenProTag = 86400.0;
constexpr int kHRVIntervall = 300;  // s

}  // namespace

// Each step runs only if its flag is in typen, and ok carries the first failure forward, so later
// steps wrapped in schritt are skipped. The beat step assigns ok directly because it comes first.
// HRV and the findings text sit outside schritt: they run even after a failure and do not change
// the result.
bool TLangzeitEKG::Analyse(TLZEKGAnalyseTypen typen, int nIntervallLaenge,
                           int nTrendIntervallLaenge, bool bOhneVorz)
{
    bool ok = true;
    bool schlaegeErkannt = false;
    // Runs a step that reports success, unless an earlier one failed.
    const auto schritt = [&ok](auto f) {
        if (ok)
            ok = f();
    };
    // With a raw data header present the HES path is switched off here, so every GetbHES() test
    // below takes the other branch and the beats come from BDAC.
    if (bRohdatenHeaderGefunden)
        SetbHES(false);
    // The guard keeps a zero rate out of the divisions; the times then stay as they were. Sample
    // 90000 at 250 per second is 360 s, so 360 / 86400 = 0.00417 days are added to dBeginn.
    if (const int rate = GetnAbtastRate(); rate > 0) {
        dtAnalyseBeginn =
            lzrhHeader.dBeginn + double(lzahHeader.nErsterSample) / rate / kSekundenProTag;
        dtAnalyseEnde =
            lzrhHeader.dBeginn + double(lzahHeader.nLetzterSample) / rate / kSekundenProTag;
    }
    if (typen.Contains(lzatKomplexe)) {
        schlaegeErkannt = true;
        ResetHauptKomplexListe();
        if (GetbHES()) {
            // A failed library run fails the beat step like a failed detection.
            ok = HESAnalyse(true, false);
        } else {
            ok = BDAC();
            LZEKGQRSCheckEinstellungenLesen(Einstellungen);
            if (Einstellungen.bEPPauseQRSCheck) {
                const bool validieren = Einstellungen.bEPPauseQRSCheckValidierung;
                const int durchgaenge = validieren ? 3 : 2;
                int n1 = -2, n2 = -2, n3 = -2;
                LueckenPruefen(1, durchgaenge, n1, false);
                LueckenPruefen(2, durchgaenge, n2, false);
                if (validieren) {
                    LueckenPruefen(3, durchgaenge, n3, true);
                    // The starting value -2 fails n1 >= 1, so a pass that sets nothing deletes
                    // nothing. With n1 = 2 and n3 = 5 the added beats go; with n1 = 2 and n3 = 2
                    // they stay.
                    if (n1 >= 1 && n3 > n1)
                        DeletePausenQRSCheckKomplexe();
                }
            }
        }
    }
    const auto hesEreignisse = [&] {
        if (GetbHES()) {
            TEKGEreignisArten arten;
            arten << eaVerdachtVorhofflimmern << eaVorhofflimmern;
            HESEreignisse2EreignisListe(arten);
        }
    };
    if (typen.Contains(lzatEreignisse)) {
        // The full event step already builds the event lists, so the smaller step is taken out of
        // the set and its block below does not repeat the work.
        typen >> lzatNurEreignisse;
        ResetSonderKomplexListen();
        ResetEreignisListen();
        if (GetbHES()) {
            lzekgHES->EntkoppeleFiles();
            schritt([&] { return SonderKomplexListenAuffuellen(); });
            schritt([&] { return EreignisListenErzeugen(); });
            hesEreignisse();
            // Coupling must be restored on each path, which is why failing steps are skipped by
            // schritt instead of returning early.
            lzekgHES->KoppeleFiles();
        } else {
            schritt([&] { return SonderKomplexEreignisListenErzeugen(bOhneVorz); });
        }
        AddSavedManualEvents();
    }
    if (typen.Contains(lzatNurEreignisse)) {
        lzekgHES->EntkoppeleFiles();
        ResetEreignisListen();
        schritt([&] { return EreignisListenErzeugen(); });
        hesEreignisse();
        lzekgHES->KoppeleFiles();
        AddSavedManualEvents();
    }
    if (typen.Contains(lzatHRV)) {
        nHRVVersion = 1;
        // Only window kinds 0 to 3 are accepted; another value is replaced by the one from the
        // settings.
        if (nHRVFensterArt < 0 || nHRVFensterArt > 3)
            nHRVFensterArt = Einstellungen.LZEKGFensterHRV;
        nHRVIntervallLaenge = kHRVIntervall;
        HRVAnalyse(nHRVFensterArt, kHRVIntervall);
    }
    if (typen.Contains(lzatStatistik)) {
        // The statistics functions return a count, and a count of 0 is treated as a failure that
        // stops the later steps.
        schritt([&] { return StatistikNeu(nIntervallLaenge, false, 10, 100) > 0; });
        // The saved statistics are renewed only in a run that also detected beats, so a statistics
        // run alone leaves them as they are.
        if (bStatOrgSave && schlaegeErkannt)
            schritt([&] { return StatistikOrgSaveNeu() > 0; });
    }
    if (typen.Contains(lzatStatistikEdit))
        schritt([&] { return StatistikEditNeu() > 0; });
    if (typen.Contains(lzatStatistikTrend))
        schritt([&] { return StatistikTrendNeu(nTrendIntervallLaenge, false, 10, 100) > 0; });
    if (typen.Contains(lzatStreifen))
        schritt([&] { return StreifenListeErzeugen(); });
    CreateLZEKGBefund(false);
    return ok;
}
