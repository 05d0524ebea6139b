// Statistics of the blood-pressure examination per period and the class
// histograms of the day, night and whole period.

#include <algorithm>
#include <cmath>
#include <limits>

#include "abpm_fitness/edcLBDM.h"

namespace {

using Summe = long double;

// Extremes, mean, deviation and values above a limit of one quantity.
struct Groesse {
    int min = 0, max = 0, ueberGw = 0;
    double proz = 0, mw = 0, stdAbw = 0;
    // The mean in full precision for the deviation, covariance and intercept; mw is the same value
    // rounded to double.
    Summe mittel = 0;
};

// Needs n >= 1, which Statistik ensures, because the share and mean divide by n. For 120, 130 and
// 150 with limit 135: min 120, max 150, one value above (33.3 percent), mean 133.3 and deviation
// 15.3.
Groesse Auswerten(const double* x, int first, int n, int limit)
{
    Groesse g;
    // Starting from the opposite ends of the range makes the first value replace both.
    double lo = std::numeric_limits<double>::max();
    double hi = std::numeric_limits<double>::lowest();
    Summe sum = 0;
    for (int i = first; i < first + n; ++i) {
        lo = std::min(lo, x[i]);
        hi = std::max(hi, x[i]);
        // Adds 1 only when the value is strictly above the limit; a value equal to it does not
        // count.
        g.ueberGw += x[i] > limit;
        sum += x[i];
    }
    g.min = int(lo);
    g.max = int(hi);
    g.proz = double(g.ueberGw) * 100.0 / n;
    g.mittel = sum / n;
    g.mw = double(g.mittel);
    // One value has no spread: 0, not a division by zero.
    if (n >= 2) {
        Summe q = 0;
        for (int i = first; i < first + n; ++i)
            q += (g.mittel - x[i]) * (g.mittel - x[i]);
        // Divides by n - 1, as Kovarianz does; both must use the same divisor or the correlation
        // computed from them would be off.
        g.stdAbw = double(std::sqrt(q / (n - 1)));
    }
    return g;
}

// Needs n >= 2 because of the divisor n - 1. The means come from the Auswerten results, which must
// cover the same first and n.
Summe Kovarianz(const double* x, const Groesse& gx, const double* y, const Groesse& gy, int first,
                int n)
{
    Summe s = 0;
    for (int i = first; i < first + n; ++i)
        s += (x[i] - gx.mittel) * (y[i] - gy.mittel);
    return s / (n - 1);
}

// Regression of sys on the other quantity: correlation, slope, intercept.
bool Regression(const Groesse& sys, const Groesse& other, double kov, double& r, double& m,
                double& b)
{
    r = m = 0;
    // A series without spread has no correlation, and dividing by its deviation would be a
    // division by zero. r and m then stay 0 and b becomes the mean of sys.
    const bool ok = sys.stdAbw != 0 && other.stdAbw != 0;
    if (ok) {
        r = double(Summe(kov) / (Summe(sys.stdAbw) * other.stdAbw));
        // The slope predicts sys from the other quantity. With covariance 60 and deviations 10 and
        // 8, r is 0.75 and m 0.9375; means of 130 and 80 then give an intercept of 55.
        m = double(Summe(r) * sys.stdAbw / other.stdAbw);
    }
    b = double(sys.mittel - Summe(m) * other.mittel);
    return ok;
}

// Change of the mean from day to night in percent.
double NachtZuTag(double tag, double nacht)
{
    // A fall at night comes out negative: a day mean of 140 and a night mean of 126 give -10. A
    // day mean of 0 gives 0 instead of a division by zero.
    return tag != 0 ? (1 - nacht / tag) * -100 : 0;
}

}  // namespace

// Evaluates the slice first to last, both inclusive, of the three parallel arrays. True means that
// there are at least two values and that both regressions had spread; the outputs are set in
// either case.
bool TLangzeitBlutdruckMessung::Statistik(
    const double* sys, const double* dias, const double* puls, const int first, const int last,
    const int sysGw, const int diasGw, const int pulsGw, int& anzahl, int& sysGrGw,
    double& sysGrGwProz, int& diasGrGw, double& diasGrGwProz, int& pulsGrGw, double& pulsGrGwProz,
    int& sysMin, int& sysMax, int& diasMin, int& diasMax, int& pulsMin, int& pulsMax, double& sysMw,
    double& sysStdAbw, double& diasMw, double& diasStdAbw, double& pulsMw, double& pulsStdAbw,
    double& sysDiasR, double& sysDiasM, double& sysDiasB, double& sysPulsR, double& sysPulsM,
    double& sysPulsB, double& sysDiasKov, double& sysPulsKov)
{
    // Must be worked out from the by-value bounds before the outputs are cleared: callers pass the
    // same counter as the source of last and as anzahl, and the next line sets it to 0.
    const int n = last - first + 1;
    anzahl = sysGrGw = diasGrGw = pulsGrGw = 0;
    sysMin = sysMax = diasMin = diasMax = pulsMin = pulsMax = 0;
    sysGrGwProz = diasGrGwProz = pulsGrGwProz = sysMw = sysStdAbw = diasMw = diasStdAbw = pulsMw =
        pulsStdAbw = sysDiasR = sysDiasM = sysDiasB = sysPulsR = sysPulsM = sysPulsB = sysDiasKov =
            sysPulsKov = 0;
    // An empty slice leaves every output at 0, so no results of an earlier run remain.
    if (n < 1)
        return false;
    const Groesse s = Auswerten(sys, first, n, sysGw);
    const Groesse d = Auswerten(dias, first, n, diasGw);
    const Groesse p = Auswerten(puls, first, n, pulsGw);
    sysMin = s.min, sysMax = s.max, sysGrGw = s.ueberGw, sysGrGwProz = s.proz;
    sysMw = s.mw, sysStdAbw = s.stdAbw;
    diasMin = d.min, diasMax = d.max, diasGrGw = d.ueberGw, diasGrGwProz = d.proz;
    diasMw = d.mw, diasStdAbw = d.stdAbw;
    pulsMin = p.min, pulsMax = p.max, pulsGrGw = p.ueberGw, pulsGrGwProz = p.proz;
    pulsMw = p.mw, pulsStdAbw = p.stdAbw;
    // A single value still gets its extremes and means; its covariances stay 0 because the divisor
    // would be 0.
    bool ok = n >= 2;
    if (ok) {
        sysDiasKov = double(Kovarianz(sys, s, dias, d, first, n));
        sysPulsKov = double(Kovarianz(sys, s, puls, p, first, n));
    }
    // Regression stands left of && on purpose: with ok first, a false ok would skip the call and
    // leave the intercept at 0.
    ok = Regression(s, d, sysDiasKov, sysDiasR, sysDiasM, sysDiasB) && ok;
    ok = Regression(s, p, sysPulsKov, sysPulsR, sysPulsM, sysPulsB) && ok;
    anzahl = n;
    return ok;
}

// Needs the arrays and counts of MessdatenInTagNachtSplitten. Each period is a slice of the same
// three arrays, and Statistik hands each counter back unchanged, so later calls can still use it
// for their bounds.
void TLangzeitBlutdruckMessung::StatistikErzeugen()
{
    const double* s = adSys.data();
    const double* d = adDias.data();
    const double* p = adPuls.data();
    Statistik(s, d, p, 0, AnzahlGesamt - 1, SysGwGesamt, DiasGwGesamt, PulsGwGesamt, AnzahlGesamt,
              AnzSysGrGwGesamt, ProzSysGrGwGesamt, AnzDiasGrGwGesamt, ProzDiasGrGwGesamt,
              AnzPulsGrGwGesamt, ProzPulsGrGwGesamt, SysMinGesamt, SysMaxGesamt, DiasMinGesamt,
              DiasMaxGesamt, PulsMinGesamt, PulsMaxGesamt, SysMwGesamt, SysStdAbwGesamt,
              DiasMwGesamt, DiasStdAbwGesamt, PulsMwGesamt, PulsStdAbwGesamt, SysDiasKorRGesamt,
              SysDiasKorMGesamt, SysDiasKorBGesamt, SysPulsKorRGesamt, SysPulsKorMGesamt,
              SysPulsKorBGesamt, SysDiasKovGesamt, SysPulsKovGesamt);
    // Without day values last is -1, so Statistik sees n = 0 and clears the day results.
    Statistik(s, d, p, 0, AnzahlTag - 1, SysGwTag, DiasGwTag, PulsGwTag, AnzahlTag, AnzSysGrGwTag,
              ProzSysGrGwTag, AnzDiasGrGwTag, ProzDiasGrGwTag, AnzPulsGrGwTag, ProzPulsGrGwTag,
              SysMinTag, SysMaxTag, DiasMinTag, DiasMaxTag, PulsMinTag, PulsMaxTag, SysMwTag,
              SysStdAbwTag, DiasMwTag, DiasStdAbwTag, PulsMwTag, PulsStdAbwTag, SysDiasKorRTag,
              SysDiasKorMTag, SysDiasKorBTag, SysPulsKorRTag, SysPulsKorMTag, SysPulsKorBTag,
              SysDiasKovTag, SysPulsKovTag);
    // The night begins right behind the day values. Without night values last is first - 1, which
    // again gives n = 0.
    Statistik(s, d, p, AnzahlTag, AnzahlGesamt - 1, SysGwNacht, DiasGwNacht, PulsGwNacht,
              AnzahlNacht, AnzSysGrGwNacht, ProzSysGrGwNacht, AnzDiasGrGwNacht, ProzDiasGrGwNacht,
              AnzPulsGrGwNacht, ProzPulsGrGwNacht, SysMinNacht, SysMaxNacht, DiasMinNacht,
              DiasMaxNacht, PulsMinNacht, PulsMaxNacht, SysMwNacht, SysStdAbwNacht, DiasMwNacht,
              DiasStdAbwNacht, PulsMwNacht, PulsStdAbwNacht, SysDiasKorRNacht, SysDiasKorMNacht,
              SysDiasKorBNacht, SysPulsKorRNacht, SysPulsKorMNacht, SysPulsKorBNacht,
              SysDiasKovNacht, SysPulsKovNacht);
    // Comes last because it uses the means that the day and night calls have just stored.
    SysNachtZuTag = NachtZuTag(SysMwTag, SysMwNacht);
    DiasNachtZuTag = NachtZuTag(DiasMwTag, DiasMwNacht);
    PulsNachtZuTag = NachtZuTag(PulsMwTag, PulsMwNacht);
}

namespace {

// One quantity's three histograms (day, night, whole) of `classes` classes
// of 10; answers whether a whole-period class holds more than half.
bool Histogramme(const std::vector<int32_t>& tag, int nTag, const std::vector<int32_t>& nacht,
                 int nNacht, int gesamt, int classes, int tagBase, int nachtBase, int gesamtBase,
                 int32_t* counts, double* shares)
{
    const auto zaehle = [&](const std::vector<int32_t>& values, int n, int base) {
        for (int i = 0; i < n; ++i) {
            // Class k covers 10k to 10k + 9, so 137 falls into class 13. A value beyond the last
            // class is not counted, though it remains part of the total that the shares divide by.
            const int k = values[i] / 10;
            if (k >= 0 && k < classes) {
                ++counts[base + k];
                ++counts[gesamtBase + k];
            }
        }
    };
    zaehle(tag, nTag, tagBase);
    zaehle(nacht, nNacht, nachtBase);
    bool ueber50 = false;
    for (int k = 0; k < classes; ++k) {
        // All three shares divide by the whole count, so day and night add up to the whole: of 50
        // measurements, 10 by day and 5 by night in one class give 0.2 + 0.1 = 0.3.
        for (int base : {tagBase, nachtBase, gesamtBase})
            shares[base + k] = double(counts[base + k]) / gesamt;
        // Strictly more than half: 25 of 50 does not set the flag.
        ueber50 = ueber50 || shares[gesamtBase + k] > 0.5;
    }
    return ueber50;
}

}  // namespace

void TLangzeitBlutdruckMessung::HistogrammErzeugen()
{
    // The counts are only ever incremented, so a second run without this would add to the first.
    ArraysLoeschen(false, false, true);
    // Without measurements no class dominates.
    bSysHistUeber50 = bDiasHistUeber50 = bPulsHistUeber50 = false;
    // The total is the divisor of all shares, so it must not be 0.
    if (AnzahlGesamt < 1)
        return;
    bSysHistUeber50 =
        Histogramme(anSysTag, AnzahlTag, anSysNacht, AnzahlNacht, AnzahlGesamt, 30, kLBDMSysTag,
                    kLBDMSysNacht, kLBDMSysGesamt, anHistogramm, adHistogramm);
    bDiasHistUeber50 =
        Histogramme(anDiasTag, AnzahlTag, anDiasNacht, AnzahlNacht, AnzahlGesamt, 30, kLBDMDiasTag,
                    kLBDMDiasNacht, kLBDMDiasGesamt, anHistogramm, adHistogramm);
    // The pulse has 20 classes, up to 199, while the two pressures have 30, up to 299. All nine
    // histograms share the two arrays, each starting at its own base constant.
    bPulsHistUeber50 =
        Histogramme(anPulsTag, AnzahlTag, anPulsNacht, AnzahlNacht, AnzahlGesamt, 20, kLBDMPulsTag,
                    kLBDMPulsNacht, kLBDMPulsGesamt, anHistogramm, adHistogramm);
}
