/*
 * Fills the settings struct from the registry-style store and writes defaults back where values
 * are missing. TSchluessel wraps one open key and confines a failed read or write to the value
 * concerned; the Lesen functions list which names belong to which key. The value already in the
 * struct serves as the default, so the caller must pass an initialised one. The full read goes key
 * by key in a fixed order, because the analysis step overrides values the basis step has read.
 * LZEKGVorzModeLesen stands apart and lets exceptions through.
 */
#include "holter/LZEKGSettings.h"

#include <climits>
#include <exception>
#include <string_view>

#include "platform/sys/Files.h"
#include "platform/sys/Registry.h"
#include "platform/sys/SettingsBatch.h"
#include "platform/sys/System.h"

namespace {

// One key of the store, opened with creation. Each value is read on its
// own: a failure leaves that member as it was and touches nothing else. The
// key and the defaults it writes reach the file at once, when it closes; a
// failure to write them is not raised, as for a single value.
class TSchluessel {
public:
    explicit TSchluessel(const char* key) : reg_(HKEY_LOCAL_MACHINE)
    {
        // A key that cannot be opened only leaves offen_ false; Wert and LogFileDir then return at
        // once and the members keep their values.
        try {
            offen_ = reg_.OpenKey(key, true);
        } catch (const std::exception&) {
            offen_ = false;
        }
    }

    // An integer; below min it gets the default and the default is written.
    void Zahl(std::string_view name, int& wert, int min = INT_MIN)
    {
        // On entry wert holds the default and is replaced only by an acceptable value. With min 1
        // and a default of 3600, a stored 0 leaves 3600 in place and overwrites the 0. Without a
        // min, no integer is rejected.
        Wert(
            name,
            [&] {
                const int gelesen = reg_.ReadInteger(name);
                if (gelesen < min)
                    reg_.WriteInteger(name, wert);
                else
                    wert = gelesen;
            },
            [&] { reg_.WriteInteger(name, wert); });
    }

    void Flag(std::string_view name, bool& wert)
    {
        Wert(
            name, [&] { wert = reg_.ReadBool(name); }, [&] { reg_.WriteBool(name, wert); });
    }

    // An integer of which the low byte counts.
    void Byte(std::string_view name, uint8_t& wert)
    {
        // The cast drops the higher bytes: a stored 260 gives 4. The stored number itself is not
        // corrected.
        Wert(
            name, [&] { wert = uint8_t(reg_.ReadInteger(name)); },
            [&] { reg_.WriteInteger(name, wert); });
    }

    // Read as an integer (non-zero is true), the default written as a flag.
    void ZahlAlsFlag(std::string_view name, bool& wert)
    {
        // Reading and writing use different types on purpose of the format: any non-zero integer
        // counts as true, while a missing value is created with WriteBool.
        Wert(
            name, [&] { wert = reg_.ReadInteger(name) != 0; }, [&] { reg_.WriteBool(name, wert); });
    }

    void ZahlSchreiben(std::string_view name, int wert)
    {
        // Writes without asking whether the value exists, so it replaces what is stored; a failure
        // is swallowed.
        Versuch([&] { reg_.WriteInteger(name, wert); });
    }
    void FlagSchreiben(std::string_view name, bool wert)
    {
        Versuch([&] { reg_.WriteBool(name, wert); });
    }

    void LogFileDir(std::string& wert)
    {
        // With the key not open or the read failing, wert stays as it is and no folder is created.
        if (!offen_)
            return;
        const char* name = "asLogFileDir";
        std::string dir;
        if (!Versuch([&] { dir = reg_.ReadString(name); }))
            return;
        // An empty entry is treated like a missing one: the current folder is used and stored.
        if (dir.empty()) {
            dir = wert;
            Versuch([&] { reg_.WriteString(name, dir); });
        } else if (dir.back() == '/' || dir.back() == '\\') {
            // Only one delimiter goes, so a path ending in two keeps one. The shortened path is
            // used below even if writing it back fails.
            dir.pop_back();
            Versuch([&] { reg_.WriteString(name, dir); });
        }
        wert = dir;
        ForceDirectories(dir);
    }

private:
    // Common path of the typed readers: lesen runs when the name exists, schreiben when it does
    // not. The existence test lies inside Versuch as well, so its failure is contained too. If
    // lesen throws, schreiben is not tried and the stored value stays untouched.
    template <class Lesen, class Schreiben>
    void Wert(std::string_view name, Lesen lesen, Schreiben schreiben)
    {
        if (!offen_)
            return;
        Versuch([&] {
            if (reg_.ValueExists(name))
                lesen();
            else
                schreiben();
        });
    }

    // Runs f and reports whether it finished. Only exceptions derived from std::exception are
    // caught.
    template <class F>
    static bool Versuch(F f)
    {
        try {
            f();
            return true;
        } catch (const std::exception&) {
            return false;
        }
    }

    // Members are destroyed in reverse order, so reg_ is gone before the batch ends. Keep this one
    // declared ahead of reg_.
    TSettingsBatch geschrieben_;
    TRegistry reg_;
    bool offen_ = false;
};

// Kept separate because both the pause check and the gap check re-read these three values.
void QRSVorlaufLesen(TSchluessel& k, TLZEKGEinstellungen& e)
{
    k.Zahl("nEPPauseQRSVorlauf1000", e.nEPPauseQRSVorlauf1000);
    k.Zahl("nEPPauseQrsOffsetBeginn1000", e.nEPPauseQrsOffsetBeginn1000);
    k.Zahl("nEPPauseQrsOffsetEnde1000", e.nEPPauseQrsOffsetEnde1000);
}

// Takes an open key, so BasisLesen can include these values without opening the same key twice.
void PausenLesen(TSchluessel& k, TLZEKGEinstellungen& e)
{
    k.Flag("bEPPauseRangeCheck", e.bEPPauseRangeCheck);
    k.Flag("bEPPauseQRSCheck", e.bEPPauseQRSCheck);
    QRSVorlaufLesen(k, e);
    k.Flag("bEPPauseStreuungCheck", e.bEPPauseStreuungCheck);
    k.Zahl("nEPPauseSattProz100", e.nEPPauseSattProz100);
    k.Zahl("nEPPauseSattZeitProz100", e.nEPPauseSattZeitProz100);
    k.Zahl("nEPPauseAmplDigits", e.nEPPauseAmplDigits);
    k.Zahl("nDatrixOben", e.nDatrixOben);
    k.Zahl("nDatrixUnten", e.nDatrixUnten);
    k.Zahl("nSYS350Unten", e.nSYS350Unten);
}

void DebugLesen(TLZEKGEinstellungen& e)
{
    TSchluessel k(kLZEKGDebugKey);
    k.LogFileDir(e.asLogFileDir);
    k.Zahl("nLogLevel", e.nLogLevel);
}

void BasisLesen(TLZEKGEinstellungen& e)
{
    TSchluessel k(kLZEKGBasisKey);
    k.Flag("bLZEKGDebug", e.bLZEKGDebug);
    k.Zahl("nPatEventDauer", e.nPatEventDauer);
    k.Zahl("nMinPatEventTimeDiff", e.nMinPatEventTimeDiff);
    k.Flag("bTemplateWarnung", e.bTemplateWarnung);
    k.Zahl("nMaxSchlagOhneTemplateWarnung", e.nMaxSchlagOhneTemplateWarnung);
    k.Flag("bEreignisHFMeanRR", e.bEreignisHFMeanRR);
    // The third argument is the smallest accepted value. Entries without one accept any integer,
    // including negative ones.
    k.Zahl("nLZEKGReadBufferSize", e.nLZEKGReadBufferSize, 1);
    k.Zahl("nLZEKGAnzahlMittelung", e.nLZEKGAnzahlMittelung, 1);
    k.Zahl("nDSFaktor", e.nDSFaktor, 1);
    k.Zahl("nMaxEreignisse", e.nMaxEreignisse, 0);
    k.Zahl("nBradykardieDauer", e.nBradykardieDauer);
    k.Zahl("nRauschLevel", e.nRauschLevel);
    k.Zahl("nRauschBufferLen", e.nRauschBufferLen, 1);
    k.Zahl("nRauschGrenzFrequenz", e.nRauschGrenzFrequenz);
    k.Zahl("nTPGrenzFrequenz100", e.nTPGrenzFrequenz100);
    k.Zahl("nTPPhasenVerschiebung", e.nTPPhasenVerschiebung, 0);
    k.Flag("bArtefaktMarkierung", e.bArtefaktMarkierung);
    k.Zahl("nPlsbMaxHF", e.nPlsbMaxHF, 1);
    k.Zahl("nPlsbMinHF", e.nPlsbMinHF, 1);
    k.Zahl("nRauschHysterese", e.nRauschHysterese);
    k.Zahl("nSFidIntv100", e.nSFidIntv100);
    k.Zahl("nEPHFMaxUmg", e.nEPHFMaxUmg, 0);
    k.Zahl("nEPHFMaxSDMeanProz100", e.nEPHFMaxSDMeanProz100);
    k.Zahl("nSVorzSDMeanProz100", e.nSVorzSDMeanProz100);
    PausenLesen(k, e);
    k.Flag("bEPPauseMaxDauerCheck", e.bEPPauseMaxDauerCheck);
    k.Zahl("nEPPauseMaxDauerMS", e.nEPPauseMaxDauerMS);
    k.Zahl("nEPPauseQRSMinLaenge1000", e.nEPPauseQRSMinLaenge1000);
}

// Must run after BasisLesen: that step reads nEPHFMaxUmg and nEPHFMaxSDMeanProz100 and would undo
// the values forced here.
void AnalyseLesen(TLZEKGEinstellungen& e)
{
    TSchluessel k(kLZEKGAnalyseKey);
    k.Flag("bLZEKGEKGEMinMaxHF2StatEditGesamt", e.bLZEKGEKGEMinMaxHF2StatEditGesamt);
    k.Flag("bStatGesamtHFMinMaxAusTrend", e.bStatGesamtHFMinMaxAusTrend);
    k.Flag("bEKGEMinMaxHFAusTrend", e.bEKGEMinMaxHFAusTrend);
    k.Flag("bOverwriteEKGMinMaxHFSettings", e.bOverwriteEKGMinMaxHFSettings);
    // The flag defaults to true, so a store that lacks it takes this branch as well. The three
    // values are set in the struct first and hold even when writing them fails.
    if (e.bOverwriteEKGMinMaxHFSettings) {
        // Repeated at every construction while the flag stays set.
        e.bEKGEMinMaxHFAusTrend = false;
        e.nEPHFMaxUmg = 3;
        e.nEPHFMaxSDMeanProz100 = 1000;
        k.FlagSchreiben("bEKGEMinMaxHFAusTrend", false);
        k.ZahlSchreiben("nEPHFMaxUmg", 3);
        k.ZahlSchreiben("nEPHFMaxSDMeanProz100", 1000);
    }
    k.Flag("bLZEKGRaenderAbschneiden", e.bLZEKGRaenderAbschneiden);
    k.Zahl("nLZEKGStatistikIntervallLaenge", e.nLZEKGStatistikIntervallLaenge, 1);
    k.Zahl("nLZEKGStatistikTrendIntervallLaenge", e.nLZEKGStatistikTrendIntervallLaenge, 1);
    k.Zahl("nTachZwischenSchlaege", e.nTachZwischenSchlaege);
    k.Zahl("nTachHFInt", e.nTachHFInt);
    k.Zahl("nBradyZwischenSchlaege", e.nBradyZwischenSchlaege);
    k.Byte("lsStartAnalyse", e.lsStartAnalyse);
    k.Zahl("nBradyHFInt", e.nBradyHFInt);
}

void FensterHRVLesen(TLZEKGEinstellungen& e)
{
    TSchluessel k(kLindrelEinstellungenKey);
    k.Zahl("LZEKGFensterHRV", e.LZEKGFensterHRV, 0);
    // Zahl has already repaired negative values, so only the upper limit is left: a stored 5
    // becomes 0 and is written back.
    if (e.LZEKGFensterHRV > 3) {
        e.LZEKGFensterHRV = 0;
        k.ZahlSchreiben("LZEKGFensterHRV", 0);
    }
}

}  // namespace

void LZEKGEinstellungenLesen(TLZEKGEinstellungen& e)
{
    TSettingsBatch geschrieben;  // the defaults of every key at once
    // Has to happen before DebugLesen, which stores this folder when the entry is empty and
    // creates it.
    if (e.asLogFileDir.empty())
        e.asLogFileDir = ProgramDir() + "Log";
    DebugLesen(e);
    BasisLesen(e);
    AnalyseLesen(e);
    FensterHRVLesen(e);
    // Declared after the batch, so this key closes before the batch ends.
    TSchluessel streifen(kLZEKGStreifenKey);
    streifen.ZahlAlsFlag("bPreselectPatEventsForPrinting", e.bPreselectPatEventsForPrinting);
}

// A missing value is written with what e holds at the time, which is the default only if e has not
// been changed since.
void LZEKGPausenEinstellungenLesen(TLZEKGEinstellungen& e)
{
    TSchluessel k(kLZEKGBasisKey);
    PausenLesen(k, e);
}

void LZEKGLueckenEinstellungenLesen(TLZEKGEinstellungen& e)
{
    TSchluessel k(kLZEKGBasisKey);
    k.Zahl("nEPPauseQRSMinLaenge1000", e.nEPPauseQRSMinLaenge1000);
    QRSVorlaufLesen(k, e);
}

void LZEKGQRSCheckEinstellungenLesen(TLZEKGEinstellungen& e)
{
    // The validation switch is read here and not in BasisLesen, so after a full read alone it
    // still has its initial value.
    TSchluessel k(kLZEKGBasisKey);
    k.Flag("bEPPauseQRSCheck", e.bEPPauseQRSCheck);
    k.Flag("bEPPauseQRSCheckValidierung", e.bEPPauseQRSCheckValidierung);
}

void LZEKGSignalVorzLesen(TLZEKGEinstellungen& e)
{
    TSchluessel k(kLZEKGBasisKey);
    k.Zahl("nLZEKGSignalVorz", e.nLZEKGSignalVorz);
}

// Uses TRegistry directly instead of TSchluessel, since a failure is meant to reach the caller
// here.
int LZEKGVorzModeLesen()
{
    TRegistry reg(HKEY_LOCAL_MACHINE);
    reg.OpenKey(kLZEKGBasisKey, true);
    const char* name = "VorzMode";
    // A missing value becomes -1, which fails the test below and so shares the repair with
    // out-of-range values: a stored 7 also ends as 0.
    const int modus = reg.ValueExists(name) ? reg.ReadInteger(name) : -1;
    if (modus == 0 || modus == 1)
        return modus;
    reg.WriteInteger(name, 0);
    return 0;
}
