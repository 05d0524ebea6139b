// Sample positions and calendar time of a Holter recording, its periods as
// texts, and the heart rate of a stretch of beats.

#include <cmath>
#include <cstdlib>

#include "holter/edcKomplexList.h"
#include "holter/edcLZEKG.h"
#include "platform/rtl/Stream.h"
#include "platform/rtl/Strings.h"
#include "records/edcblob.h"

namespace {

constexpr double kSekundenProTag = 86400.0;
constexpr const char* kZeitpunkt = "dd/mm/yyyy hh:nn:ss";

}  // namespace

// Adds the sample's seconds as a fraction of a day: at 250 Hz position 21600000 is 86400 s, one
// day after the beginning. Without a positive rate the beginning itself is returned, which avoids
// a division by zero.
TDateTime TLangzeitEKG::RPos2DateTime(int nPos)
{
    const int rate = GetnAbtastRate();
    const double beginn = GetdtUntersuchungsBeginn();
    return rate > 0 ? beginn + double(nPos) / rate / kSekundenProTag : beginn;
}

int TLangzeitEKG::DateTime2RPos(TDateTime dt)
{
    // Reverses RPos2DateTime. trunc drops the part of a sample, and a time at least one full
    // sample before the beginning gives a negative position.
    return int(
        std::trunc(GetnAbtastRate() * ((dt - GetdtUntersuchungsBeginn()) * kSekundenProTag)));
}

int TLangzeitEKG::GetnEndePos()
{
    const int kanaele = GetnKanalAnzahl();
    const int bytesProPunkt = GetnBytesProPunkt();
    TStream* s = bdSignal->EsName("Inhalt")->stmAktuell;
    if (kanaele <= 0 || bytesProPunkt <= 0 || !s)
        return 0;
    // Counts whole sample points behind the header: 6005 bytes with 3 channels of 2 bytes give
    // 2001, then 1000, so an incomplete last point is dropped.
    const int64_t bytes = s->Size() - lzrhHeader.nDatenOffset;
    return bytes > 0 ? int(bytes / kanaele / bytesProPunkt) : 0;
}

AnsiString TLangzeitEKG::GetasAufzeichnungsZeitraum()
{
    return FormatDateTime(kZeitpunkt, GetdtUntersuchungsBeginn()) + " - " +
           FormatDateTime(kZeitpunkt, GetdtUntersuchungsEnde());
}

AnsiString TLangzeitEKG::GetasAufzeichnungsDauer()
{
    return GetDauerAsString(GetdtUntersuchungsBeginn(), GetdtUntersuchungsEnde());
}

AnsiString TLangzeitEKG::GetasAufzeichnungsDatum()
{
    return FormatDateTime("dd/mm/yyyy", GetdtUntersuchungsBeginn());
}

AnsiString TLangzeitEKG::GetasAufzeichnungsUhrzeit()
{
    return FormatDateTime("hh:nn", GetdtUntersuchungsBeginn());
}

AnsiString TLangzeitEKG::GetasAnalyseBeginn()
{
    return FormatDateTime(kZeitpunkt, RPos2DateTime(lzahHeader.nErsterSample));
}

AnsiString TLangzeitEKG::GetasAnalyseEnde()
{
    return FormatDateTime(kZeitpunkt, RPos2DateTime(lzahHeader.nLetzterSample));
}

AnsiString TLangzeitEKG::GetasAnalyseZeitraum()
{
    return GetasAnalyseBeginn() + " - " + GetasAnalyseEnde();
}

AnsiString TLangzeitEKG::GetasAnalyseDauer()
{
    // Reads back the two shown texts, so the duration fits the displayed whole seconds.
    return GetDauerAsString(StrToDateTime(GetasAnalyseBeginn()), StrToDateTime(GetasAnalyseEnde()));
}

AnsiString TLangzeitEKG::GetDauerAsString(TDateTime a, TDateTime b)
{
    // Whole seconds of the difference; the rounding to milliseconds only
    // removes the noise of the day fractions.
    const int64_t s = std::llround((b - a) * kSekundenProTag * 1000.0) / 1000;
    // Hours run on past a day, so 90061 s gives 25:01:01. Minutes and seconds are stripped of
    // their sign, so -3661 s gives -1:01:01.
    return Format("%i:%02i:%02i", int(s / 3600), int(std::llabs(s % 3600) / 60),
                  int(std::llabs(s % 60)));
}

int TLangzeitEKG::GetEreignisHF(int nVon, int nBis)
{
    const int rate = GetnAbtastRate();
    int64_t rrSumme = 0;
    double hfSumme = 0.0;
    int anzahl = 0;
    // Pairs beats with their successors from one before nVon on: beats 10 to 12 use the distances
    // 9-10, 10-11 and 11-12.
    for (int i = nVon - 1; i <= nBis - 1; ++i) {
        const TEKGKomplex* k = ekgklKomplexe->GetEKGKomplexe(i);
        const TEKGKomplex* n = ekgklKomplexe->GetEKGKomplexe(i + 1);
        // A distance counts only when both its beats exist and neither is of class 'A'.
        if (!k || !n || k->cClass == 'A' || n->cClass == 'A' || k->nRRDist <= 0)
            continue;
        rrSumme += k->nRRDist;
        hfSumme += Runde(rate * 60.0 / k->nRRDist, 0);
        ++anzahl;
    }
    if (anzahl == 0)
        return 0;
    // The two means differ: at 200 Hz the distances 100 and 200 give 80 from their mean of 150,
    // but 90 as the mean of the rates 120 and 60.
    if (Einstellungen.bEreignisHFMeanRR) {
        const double rr = double(rrSumme) / anzahl;
        return rr > 0 ? int(Runde(rate * 60.0 / rr, 0)) : 0;
    }
    return hfSumme > 0 ? int(Runde(hfSumme / anzahl, 0)) : 0;
}

void TLangzeitEKG::EreignisMarkerSetzen(int nVon, int nBis)
{
    for (int i = nVon; i <= nBis; ++i)
        if (TEKGKomplex* k = ekgklKomplexe->GetEKGKomplexe(i))
            k->bEreignisMarker = true;
}
