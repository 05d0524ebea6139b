// Whether a heart-rate extreme or a pause found by the analysis is
// plausible, the start of the analysis, and the analysed window.

#include <algorithm>
#include <climits>
#include <cmath>
#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "holter/LZEKGHost.h"
#include "holter/MittelStdAbw.h"
#include "holter/edcEreignis.h"
#include "holter/edcKomplexList.h"
#include "holter/edcLZEKG.h"

namespace {

// 16-bit offset data converted to signed values.
constexpr int kUnten16 = -2048;
constexpr int kOben16 = 2047;

// Rounds halves upwards, also below zero: 2.5 gives 3 and -2.5 gives -2.
int Runden(double x)
{
    return int(std::floor(x + 0.5));
}

}  // namespace

// Sends the event to the check for its kind; kinds without one pass. For eaMinHF and eaMaxHF this
// is more than a test, since EPHFMinMax also replaces the event's heart rate when it accepts it.
bool TLangzeitEKG::EreignisPlausibel(TEKGEreignis* e)
{
    if (!e)
        return false;
    switch (e->eArt) {
    case eaMinHF:
    case eaMaxHF: return EPHFMinMax(e);
    case eaPause1:
    case eaPause2:
    case eaPause3: return EPPause(e);
    default: return true;
    }
}

// Returns the classes of 2n + 1 beats, counted forward from the event's first beat and not centred
// on it. If given, rr needs room for as many values and receives the distance stored at the beat
// before each one, that is the interval leading up to it. A beat that is missing or has no
// predecessor gives '#' and 0.0; without an event rr is left untouched.
AnsiString TLangzeitEKG::EPRhythmus(TEKGEreignis* e, int n, double* rr)
{
    const int m = std::max(2 * n + 1, 0);
    if (!e)
        return AnsiString(std::size_t(m), '#');
    AnsiString s;
    s.reserve(std::size_t(m));
    for (int i = 0, j = e->nBeginn; i < m; ++i, ++j) {
        const TEKGKomplex* k = ekgklKomplexe->GetEKGKomplexe(j);
        const TEKGKomplex* v = ekgklKomplexe->GetEKGKomplexe(j - 1);
        s += k && v ? k->cClass : '#';
        if (rr)
            rr[i] = k && v ? double(v->nRRDist) : 0.0;
    }
    return s;
}

// Accepts a heart-rate extreme only in a steady run of normal beats, then recomputes its rate from
// that run. With nEPHFMaxUmg = 2 the window is 5 beats long.
bool TLangzeitEKG::EPHFMinMax(TEKGEreignis* e)
{
    const int n = Einstellungen.nEPHFMaxUmg;
    const int m = 2 * n + 1;
    // Kept between calls, as this runs for nearly every beat; the rhythm of
    // the default window fits the string's own room.
    adEPRR_.assign(std::size_t(m) + 3, 0.0);
    const AnsiString s = EPRhythmus(e, n, adEPRR_.data());
    // The '#' of a missing beat is not 'N' either, so a window reaching past the end of the list
    // is refused.
    if (!e || s.size() != std::size_t(m) || s.find_first_not_of('N') != AnsiString::npos)
        return false;
    double mittel = 0.0, sd = 0.0;
    MittelStdAbw(adEPRR_.data(), m, mittel, sd);
    // The limit is in hundredths of a percent: 1500 allows a deviation of 15 % of the mean, so a
    // mean of 400 with a deviation of 50 (12.5 %) passes. The negated comparison catches a zero
    // mean before the division.
    if (!(mittel > 0.0) || sd * 100.0 / mittel > Einstellungen.nEPHFMaxSDMeanProz100 * 0.01)
        return false;
    const int rate = GetnAbtastRate();
    // The highest rate gives the shortest interval: at 500 samples per second, limits of 200 and
    // 30 beats per minute become 150 and 1000 samples.
    const int rrMin = rate * 60 / Einstellungen.nPlsbMaxHF;
    const int rrMax = rate * 60 / Einstellungen.nPlsbMinHF;
    double summe = 0.0;
    int anzahl = 0;
    for (int i = 0; i < m; ++i) {
        const double v = adEPRR_[std::size_t(i)];
        if (v < rrMin || v > rrMax || v <= 0.0)
            continue;
        // The rates are averaged, not the intervals. At 500 samples per second, intervals of 500
        // and 400 give 60 and 75, so 68 after rounding, where the mean interval of 450 would give
        // 67.
        summe += Runden(rate * 60.0 / v);
        ++anzahl;
    }
    const int hf = anzahl > 0 ? Runden(summe / anzahl) : 0;
    // Both limits are themselves refused. If no interval was usable, hf is 0 and fails here as
    // long as the lower limit is not negative.
    if (hf <= Einstellungen.nPlsbMinHF || hf >= Einstellungen.nPlsbMaxHF)
        return false;
    e->nHF = hf;
    return true;
}

namespace {

// Highest and lowest sample value of the recording after conversion; both 0
// when they are not known. 16-bit recordings by recorder type: 2 from the
// settings, 3 with a lower limit from the settings, 1 the whole range.
void Saettigung(int bpp, int geraet, const TLZEKGEinstellungen& s, int& oben, int& unten)
{
    // Other combinations keep the range at 0, which makes PauseSignalPruefen skip its saturation
    // test.
    oben = unten = 0;
    if (bpp == 1) {
        oben = 128;
        unten = -128;
    } else if (bpp == 2 && geraet == 1) {
        oben = kOben16;
        unten = kUnten16;
    } else if (bpp == 2 && geraet == 2) {
        oben = s.nDatrixOben;
        unten = s.nDatrixUnten;
    } else if (bpp == 2 && geraet == 3) {
        oben = kOben16;
        unten = s.nSYS350Unten;
    }
}

}  // namespace

bool TLangzeitEKG::EPPause(TEKGEreignis* e)
{
    const TLZEKGEinstellungen& s = Einstellungen;
    if (!s.bEPPauseRangeCheck && !s.bEPPauseStreuungCheck && !s.bEPPauseMaxDauerCheck &&
        !s.bEPPauseQRSCheck)
        return true;
    if (!e)
        return true;
    const int rate = GetnAbtastRate();
    // The duration is held in samples and compared in milliseconds: 2500 samples at 500 per second
    // are 5000 ms. Without a sample rate the test counts as passed.
    const bool dauer =
        !s.bEPPauseMaxDauerCheck || rate <= 0 || e->nDauer * 1000.0 / rate <= s.nEPPauseMaxDauerMS;
    bool saettigung = true, streuung = true;
    if (s.bEPPauseRangeCheck || s.bEPPauseStreuungCheck) {
        try {
            PauseSignalPruefen(*e, saettigung, streuung);
        } catch (const std::exception&) {
            // A signal that cannot be read does not speak against the pause; only the duration
            // test then decides.
            saettigung = streuung = true;
        }
    }
    return dauer && saettigung && streuung;
}

// Tests the signal between the pause's two beats for saturation and spread. Each early return
// leaves both results as the caller set them, which EPPause uses to let a pause pass that cannot
// be examined.
void TLangzeitEKG::PauseSignalPruefen(const TEKGEreignis& e, bool& saettigung, bool& streuung)
{
    const TEKGKomplex* b1 = ekgklKomplexe->GetEKGKomplexe(e.nBeginn);
    const TEKGKomplex* b2 = ekgklKomplexe->GetEKGKomplexe(e.nBeginn + 1);
    if (!b1 || !b2)
        return;
    const int p1 = std::max(b1->nRPos, 0);
    const int l = std::max(b2->nRPos, 0) - p1;
    if (l <= 0)
        return;
    std::vector<std::vector<int32_t>> kanaele;
    const int r = SignalAbschnittLesen(p1, l, kanaele);
    // The analysis channel is numbered from 1, the vector from 0.
    const int kanal = GetnAnalyseKanal() - 1;
    if (r <= 0 || kanal < 0 || kanal >= int(kanaele.size()))
        return;
    const int32_t* x = kanaele[std::size_t(kanal)].data();
    double mittel = 0.0, sd = 0.0;
    // Only the middle half is measured, to keep the waves of the two beats out of the spread: for
    // r = 1000 these are samples 250 to 750.
    const int von = r / 4;
    MittelStdAbw(x + von, std::min(r / 2 + 1, r - von), mittel, sd);

    const TLZEKGEinstellungen& s = Einstellungen;
    int oben = 0, unten = 0;
    Saettigung(GetnBytesProPunkt(), lzrhHeader.nGeraeteTyp, s, oben, unten);
    const double bereich = double(oben) - unten;
    bool saettigungOk = true;
    if (s.bEPPauseRangeCheck && bereich > 0) {
        // The margin is in hundredths of a percent of the range. For -128 to 128 and a setting of
        // 500 (5 %), samples from 115.2 upwards and from -115.2 downwards count as saturated.
        const double obere = (100.0 - s.nEPPauseSattProz100 * 0.01) * 0.01 * bereich + unten;
        const double untere = s.nEPPauseSattProz100 * 0.0001 * bereich + unten;
        int gesaettigt = 0;
        for (int i = 0; i < std::min(l, r); ++i)
            gesaettigt += (x[i] >= obere) + (x[i] <= untere);
        // The share refers to the whole pause l, so samples missing from a short read count as
        // unsaturated. With a limit of 1000 (10 %) and l = 1000, 99 saturated samples pass and 100
        // do not.
        saettigungOk = s.nEPPauseSattZeitProz100 * 0.01 > gesaettigt * 100.0 / l;
    }
    saettigung = saettigungOk;
    streuung = !s.bEPPauseStreuungCheck || sd <= s.nEPPauseAmplDigits;
}

namespace {

// The analysis steps of the setting lsStartAnalyse.
TLZEKGAnalyseTypen StartAnalyseTypen(uint8_t lsStartAnalyse)
{
    switch (lsStartAnalyse) {
    case 1: return {lzatKomplexe};
    case 2: return {lzatKomplexe, lzatEreignisse, lzatStreifen};
    case 3:
        return {lzatKomplexe,      lzatEreignisse,     lzatStatistik,
                lzatStatistikEdit, lzatStatistikTrend, lzatStreifen};
    case 4:
        return {lzatKomplexe,       lzatEreignisse, lzatStatistik, lzatStatistikEdit,
                lzatStatistikTrend, lzatStreifen,   lzatHRV};
    default: return {};
    }
}

}  // namespace

bool TLangzeitEKG::StartAnalyse()
{
    // The result is not needed: without readable spikes the list is just empty or incomplete, and
    // the analysis still runs.
    PacerSpikesLesen();
    return Analyse(StartAnalyseTypen(Einstellungen.lsStartAnalyse),
                   Einstellungen.nLZEKGStatistikIntervallLaenge,
                   Einstellungen.nLZEKGStatistikTrendIntervallLaenge, false);
}

// An empty text means no objection. The channels matter only when the start analysis includes the
// beat search and the recording is not a HES one.
std::string TLangzeitEKG::UnpassendeAufzeichnung()
{
    if (!StartAnalyseTypen(Einstellungen.lsStartAnalyse).Contains(lzatKomplexe) || GetbHES())
        return {};
    return UnpassendeKanaele();
}

// Names the parts the host must supply before the beat search can run; empty when nothing is
// missing or no beat search is set. A HES recording needs only its driver. Without a host every
// part counts as missing.
std::vector<std::string> TLangzeitEKG::FehlendeAnalyseTeile()
{
    if (!StartAnalyseTypen(Einstellungen.lsStartAnalyse).Contains(lzatKomplexe))
        return {};
    const ILZEKGHost* host = GetedbOwner();
    if (GetbHES()) {
        if (host && host->GethlsAnalyse())
            return {};
        return {"hlsAnalyse"};
    }
    const std::pair<const char*, bool> teile[] = {
        {"ekgaEKGAnalyse", host && host->GetekgaEKGAnalyse()},
        {"ekgaEKGAnalyseReferenz", host && host->GetekgaEKGAnalyseReferenz()},
        {"ekgaPlaus1", host && host->GetekgaPlaus1()},
        {"ekgaPlaus2", host && host->GetekgaPlaus2()},
        {"ekgaPlaus3", host && host->GetekgaPlaus3()},
        {"sfLZEKGK", host && host->GetsfLZEKGK()},
        {"sfLZEKGTP", host && host->GetsfLZEKGTP()},
    };
    std::vector<std::string> fehlen;
    for (const auto& [name, da] : teile)
        if (!da)
            fehlen.emplace_back(name);
    return fehlen;
}

// Limits the analysed window to samples that exist; both ends belong to it. 1,200,000 bytes in 3
// channels of 2 bytes are 200,000 samples, so a begin of 250,000 moves both ends to 199,999.
// Without channels or sample size both become 0.
void TLangzeitEKG::Abschneiden(int nErster, int nLetzter)
{
    const int kanaele = lzahHeader.nKanalAnzahl;
    const int bpp = lzrhHeader.nBytesProPunkt;
    const int samples = kanaele > 0 && bpp > 0 ? lzahHeader.nDatenGroesse / kanaele / bpp : 0;
    const int ende = std::max(samples - 1, 0);
    const int erster = std::clamp(nErster, 0, ende);
    const int letzter = std::clamp(nLetzter, erster, ende);
    lzahHeader.nErsterSample = erster;
    lzahHeader.nLetzterSample = letzter;
    // Has to follow each change of the window, as it is derived from the limited ends.
    lzahHeader.nAnalyseBytes = FensterBytes(erster, letzter, kanaele);
}
