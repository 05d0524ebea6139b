// The Holter statistics: per interval and in total, the heart rates, the
// beats per class and the events by kind and size, from the main beat list
// and the event lists.

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "db/record/messages/ErrorBox.h"
#include "holter/edcEreignisListList.h"
#include "holter/edcKomplexList.h"
#include "holter/edcLZEKG.h"
#include "platform/rtl/Resources.h"

namespace {

// Fills an array of statistics records: record 0 holds the totals, records 1 to k one interval
// each, the last being what follows the whole intervals. StatistikErzeugen sizes the array and
// sets the time spans, then a TStatistikLauf makes two passes over it, one through the beat list
// for heart rates and classes, one through the event lists for counts by kind and size.
// StatistikGesamtErzeugen folds the intervals into record 0 and so must run after both passes.
// SampleNr2IntervallIndex ties samples to records throughout, and a heart-rate slot holding 0
// means that there is no value.
const StringTable kTexte{{15301, "Erstelle Statistik ..."}};

constexpr double kSekundenProTag = 86400.0;

// Slots of a statistics record.
enum : int {
    sMinHF = 6,
    sMaxHF = 7,
    sMittelHF = 8,
    // Holds an RR distance in samples, not a rate. It belongs to the highest rate, so the total
    // takes the smallest of these, and for sMinHFRR the largest.
    sMaxHFRR = 9,
    sMinHFRR = 10,
    sMittelRR = 11,
    sSchlaege = 12,
    sN = 13,
    sU = 14,
    sAmplitude = 15,
    sV = 16,
    sVEinzelnVorz = 17,
    sVEinzeln = 18,
    sVPaar = 19,
    sVSalve = 20,
    // First of five consecutive slots, one per result of SalvenGroesse: 21 to 25 here, 26 to 30
    // for sVSalveTach. The S salvos use 35 to 39 and 40 to 44 in the same way.
    sVSalveLangsam = 21,
    sVSalveTach = 26,
    sS = 31,
    sSEinzeln = 32,
    sSPaar = 33,
    sSSalve = 34,
    sSSalveLangsam = 35,
    sSSalveTach = 40,
    sBigeminus = 46,
    // First of four consecutive slots, one per result of MusterGroesse: 47 to 50. The other two
    // patterns have theirs at 53 to 56 and 59 to 62.
    sBigeminusGroesse = 47,
    sTrigeminusSchlaege = 51,
    sTrigeminus = 52,
    sTrigeminusGroesse = 53,
    sQuadrigeminusSchlaege = 57,
    sQuadrigeminus = 58,
    sQuadrigeminusGroesse = 59,
    sPause1 = 63,
    sA = 72,
    sVorhofflimmernMs = 73,
    // The slots from here on are filled from the event lists. The single beats in sSEinzeln and
    // sVEinzeln come from the beat pass instead, so the two sets of figures can differ.
    sSVESEinzeln = 80,
    sVESEinzeln = 81,
    sSTotal = 82,
    sVTotal = 83,
    sVInPaar = 84,
    sVInSalve = 85,
    sVInBigeminus = 86,
    sVInTrigeminus = 87,
    sVInQuadrigeminus = 88,
    sSInPaar = 93,
    sSInSalve = 94,
};

// Size class of a salvo: 3, 4, 5, 6 to 9, 10 or more beats.
int SalvenGroesse(int64_t n)
{
    // Needs n of at least 3, since 2 would give -1 and hit the slot before the range. 5 gives 2, 7
    // gives 3 and 12 gives 4.
    return n <= 5 ? int(n) - 3 : n <= 9 ? 3 : 4;
}

// Size class of a pattern event of n beats with the given limits.
int MusterGroesse(int64_t n, int einfach, int bis1, int bis2)
{
    // Expects n not below einfach; Muster checks that first. With the bigeminus limits 6, 18 and
    // 48, n = 6 gives 0, 10 gives 1, 48 gives 2 and 49 gives 3.
    return n == einfach ? 0 : n <= bis1 ? 1 : n <= bis2 ? 2 : 3;
}

// Adds to a slot, held within its 32 bits: the counts and durations of a
// damaged event cannot wrap a figure.
void Addieren(int32_t& slot, int64_t wert)
{
    slot = int32_t(std::clamp<int64_t>(int64_t(slot) + wert, INT32_MIN, INT32_MAX));
}

// The running values of one interval of the beat pass.
struct TIntervallSumme {
    int64_t rrSumme = 0;
    int rrAnzahl = 0;
    int64_t amplSumme = 0;
    int amplAnzahl = 0;
    // INT_MAX and INT_MIN mark that no candidate was accepted; Schliessen turns them into 0.
    int minHF = INT_MAX;  // best accepted candidates
    int maxHF = INT_MIN;
    int minHFRR = 0;  // interval of the last accepted candidate
    int maxHFRR = 0;
};

// One run of StatistikErzeugen over an array of k interval records.
class TStatistikLauf {
public:
    // Keeps references only, so the examination and the array must outlive the run. The array
    // needs at least k + 1 records, because the passes index up to k.
    TStatistikLauf(TLangzeitEKG& l, std::vector<_TLZEKGStatistik>& a, int k, int laenge)
        : l_(l), a_(a), k_(k), laenge_(laenge), rate_(l.GetnAbtastRate())
    {
    }

    void Schlaege()
    {
        TEKGKomplexList& liste = *l_.ekgklKomplexe;
        const int anzahl = liste.Count();
        TEKGKomplex *p = nullptr, *b = nullptr, *s = nullptr;
        int offen = -1;  // interval of the beat examined before
        TIntervallSumme summe;
        // Slides a window of three beats over the list: at step t, b is beat t - 1 with p before
        // and s after it. The extra step at t == anzahl lets the last beat be examined, with s
        // null.
        for (int t = 0; t <= anzahl; ++t) {
            p = b;
            b = s;
            s = t < anzahl ? liste.GetEKGKomplexe(t) : nullptr;
            if (!b)
                continue;
            const int j = l_.SampleNr2IntervallIndex(b->nRPos, laenge_);
            // Closes the interval when the next beat lies in another one, or at the end of the
            // list. The last beat has no successor and so adds nothing to the heart rates, which
            // is why closing before it is examined loses nothing.
            if (offen != -1 && (j != offen || t == anzahl)) {
                Schliessen(offen, summe);
                summe = TIntervallSumme{};
            }
            // A pair counts for the interval of its first beat, even when the second lies in the
            // next one.
            if (b->cClass == 'N' && s && s->cClass == 'N')
                NN(t - 1, *b, summe);
            // Index 0 passes here too, for a beat a full interval or more before the first sample.
            // StatistikGesamtErzeugen clears record 0 before it adds up, so such a beat does not
            // reach the totals.
            if (b->nRPos > 0 && j >= 0 && j < k_ + 1)
                Klasse(a_[std::size_t(j)], *b, p, s);
            offen = j;
        }
    }

    void Ereignisse()
    {
        Einzelne(eaVES, sVESEinzeln, sVTotal);
        Einzelne(eaSVES, sSVESEinzeln, sSTotal);
        Paare(eaVESPaar, sVPaar, sVInPaar, sVTotal);
        Paare(eaSVESPaar, sSPaar, sSInPaar, sSTotal);
        Salven(eaVESSalve, sVSalve, sVInSalve, sVTotal, l_.lzahHeader.nVTachHF, sVSalveLangsam,
               sVSalveTach);
        Salven(eaSVESSalve, sSSalve, sSInSalve, sSTotal, l_.lzahHeader.nSTachHF, sSSalveLangsam,
               sSSalveTach);
        // Bigeminus has no slot for its beats, hence the -1. The limits are in beats: 6, 9 and 12
        // are three repetitions of 2, 3 and 4 beats.
        Muster(eaBigeminus, 2, sBigeminus, -1, sBigeminusGroesse, {6, 18, 48}, sVInBigeminus);
        Muster(eaTrigeminus, 3, sTrigeminus, sTrigeminusSchlaege, sTrigeminusGroesse, {9, 27, 72},
               sVInTrigeminus);
        Muster(eaQuadrigeminus, 4, sQuadrigeminus, sQuadrigeminusSchlaege, sQuadrigeminusGroesse,
               {12, 36, 96}, sVInQuadrigeminus);
        for (int art : {eaPause1, eaPause2, eaPause3})
            JedesEreignis(art, [&](const TEKGEreignis& e) {
                // Relies on the three pause kinds having consecutive values, which map to slots 63
                // to 65.
                if (_TLZEKGStatistik* r = Satz(EreignisIntervall(e)))
                    r->Slot(sPause1 + art - eaPause1) += 1;
            });
        if (l_.GetbHES())
            for (int art : {eaVerdachtVorhofflimmern, eaVorhofflimmern})
                JedesEreignis(art, [&](const TEKGEreignis& e) { Vorhofflimmern(e); });
    }

private:
    // The record of interval j when it lies in 1..k, else null.
    _TLZEKGStatistik* Satz(int j) { return j >= 1 && j <= k_ ? &a_[std::size_t(j)] : nullptr; }
    // Interval of beat idx from the R-position array; -1 when unknown.
    int SchlagIntervall(int idx) const
    {
        if (idx < 0 || std::size_t(idx) >= l_.anRPos.size())
            return -1;
        // Event starts are beat indexes, so they go through the R position to reach a sample
        // number. Vorhofflimmern differs: there nBeginn is itself a sample.
        return l_.SampleNr2IntervallIndex(l_.anRPos[std::size_t(idx)], laenge_);
    }
    int EreignisIntervall(const TEKGEreignis& e) const { return SchlagIntervall(e.nBeginn); }
    // A negative nEnde is not a beat index but the negated count of the library: -4 stands for a
    // count of 4.
    static bool VonBibliothek(const TEKGEreignis& e) { return e.nEnde < 0; }
    // Widened before abs, because the absolute value of INT_MIN does not fit in an int.
    static int64_t BibliothekAnzahl(const TEKGEreignis& e) { return std::abs(int64_t(e.nEnde)); }

    template <class F>
    void JedesEreignis(int art, F f)
    {
        TEKGEreignisList* liste =
            l_.ekgellEreignisse ? l_.ekgellEreignisse->GetEKGEreignisListenByType(art) : nullptr;
        if (!liste)
            return;
        for (int i = 0; i < liste->Count(); ++i)
            if (const TEKGEreignis* e = liste->GetEKGEreignisse(i))
                f(*e);
    }
    // Adds 1 to the slots of every beat of an own event (only the V beats
    // with nurV), or the library's count to the event's interval.
    void SchlaegeZaehlen(const TEKGEreignis& e, std::initializer_list<int> slots, int64_t bibAnzahl,
                         bool nurV)
    {
        // A library event has no end beat to run to, so its whole count goes to the interval it
        // starts in. An own event is split beat by beat over the intervals it touches.
        if (VonBibliothek(e)) {
            if (_TLZEKGStatistik* r = Satz(EreignisIntervall(e)))
                for (int s : slots)
                    Addieren(r->Slot(s), bibAnzahl);
            return;
        }
        // Only beats with an R position have an interval; a damaged end
        // (up to INT_MAX) is not run through.
        const int64_t letzter = std::min<int64_t>(e.nEnde, int64_t(l_.anRPos.size()) - 1);
        for (int64_t b = std::max(e.nBeginn, 0); b <= letzter; ++b) {
            if (nurV) {
                // A pattern also contains the beats between the V beats; these must not reach the
                // V totals.
                const TEKGKomplex* k = l_.ekgklKomplexe->GetEKGKomplexe(int(b));
                if (!k || k->cClass != 'V')
                    continue;
            }
            if (_TLZEKGStatistik* r = Satz(SchlagIntervall(int(b))))
                for (int s : slots)
                    Addieren(r->Slot(s), 1);
        }
    }

    void Einzelne(int art, int slot, int total)
    {
        JedesEreignis(art, [&](const TEKGEreignis& e) {
            if (_TLZEKGStatistik* r = Satz(EreignisIntervall(e))) {
                r->Slot(slot) += 1;
                r->Slot(total) += 1;
            }
        });
    }
    void Paare(int art, int slot, int inPaar, int total)
    {
        JedesEreignis(art, [&](const TEKGEreignis& e) {
            if (_TLZEKGStatistik* r = Satz(EreignisIntervall(e)))
                r->Slot(slot) += 1;
            // The library count is passed for own events as well, but SchlaegeZaehlen uses it only
            // for library events.
            SchlaegeZaehlen(e, {total, inPaar}, BibliothekAnzahl(e), false);
        });
    }
    void Salven(int art, int slot, int inSalve, int total, int tachHF, int langsam, int tach)
    {
        JedesEreignis(art, [&](const TEKGEreignis& e) {
            const bool bib = VonBibliothek(e);
            // For an own event both ends are beat indexes and belong to the salvo: beats 10 to 16
            // make 7.
            const int64_t n = bib ? BibliothekAnzahl(e) : int64_t(e.nEnde) - e.nBeginn + 1;
            _TLZEKGStatistik* r = Satz(EreignisIntervall(e));
            if (r && (bib || n > 2))
                r->Slot(slot) += 1;
            SchlaegeZaehlen(e, {total, inSalve}, n, false);
            // The event's rate picks the range and its length the place in it. A V salvo of 7
            // beats at or above nVTachHF lands in slot 26 + 3 = 29. The check on n keeps
            // SalvenGroesse from going negative.
            if (r && n > 2)
                r->Slot((e.nHF >= tachHF ? tach : langsam) + SalvenGroesse(n)) += 1;
        });
    }
    void Muster(int art, int faktor, int slot, int schlaegeSlot, int groesseSlot,
                std::array<int, 3> grenzen, int vIn)
    {
        JedesEreignis(art, [&](const TEKGEreignis& e) {
            const bool bib = VonBibliothek(e);
            // The library counts repetitions, so the beats are the factor times that count: 5
            // repetitions of a bigeminus are 10 beats, size class 1, slot 48.
            const int64_t n = bib ? faktor * BibliothekAnzahl(e) : e.nAnzahl;
            if (_TLZEKGStatistik* r = Satz(EreignisIntervall(e))) {
                r->Slot(slot) += 1;
                if (schlaegeSlot >= 0)
                    Addieren(r->Slot(schlaegeSlot), n);
                // A pattern shorter than the first limit is counted as an event but gets no size
                // class.
                if (n >= grenzen[0])
                    r->Slot(groesseSlot + MusterGroesse(n, grenzen[0], grenzen[1], grenzen[2])) +=
                        1;
            }
            // One V beat per repetition, so the library count is passed on without the factor.
            SchlaegeZaehlen(e, {sVTotal, vIn}, BibliothekAnzahl(e), true);
        });
    }
    // Milliseconds of atrial fibrillation; what runs past the interval's end
    // goes to the next interval only.
    void Vorhofflimmern(const TEKGEreignis& e)
    {
        const int64_t s = std::abs(int64_t(e.nBeginn));
        const int64_t d = std::abs(int64_t(e.nAnzahl));
        // The absolute value of INT_MIN would not fit the int parameter of
        // SampleNr2IntervallIndex; a rate of 0 would break the division below.
        if (s > INT_MAX || rate_ <= 0)
            return;
        const int j = l_.SampleNr2IntervallIndex(int(s), laenge_);
        _TLZEKGStatistik* r = Satz(j);
        if (!r)
            return;
        // Milliseconds from the recording begin, the record's end to the
        // whole millisecond, so that day fractions do not round a value down.
        const double ende = double(s) * 1000.0 / rate_ + double(d);
        const double satzEnde =
            std::round((r->dEnde - l_.lzrhHeader.dBeginn) * kSekundenProTag * 1000.0);
        // At 200 Hz, with 3600 s intervals and the analysis starting with the recording at sample
        // 0, an event at sample 719000 lasting 10000 ms ends at 3605000 ms. Record 1 ends at
        // 3599000 ms, so 6000 ms go to record 2 and 4000 ms stay.
        const int64_t rest = ende > satzEnde ? int64_t(std::trunc(ende - satzEnde)) : 0;
        Addieren(r->Slot(sVorhofflimmernMs), d - rest);
        // After the last interval there is no record to take the rest, and it is dropped.
        if (_TLZEKGStatistik* n = rest > 0 ? Satz(j + 1) : nullptr)
            Addieren(n->Slot(sVorhofflimmernMs), rest);
    }

    // Heart-rate values of an N-N pair whose first beat is index i.
    void NN(int i, const TEKGKomplex& b, TIntervallSumme& summe)
    {
        const TLZEKGEinstellungen& e = l_.Einstellungen;
        summe.amplSumme += b.anWerte[6];
        ++summe.amplAnzahl;
        const int rr = b.nRRDist;
        // RR is in samples: at 200 Hz an RR of 160 gives 12000 / 160 = 75 per minute. The division
        // rounds down.
        const int hf = rr > 0 ? rate_ * 60 / rr : 0;
        // Both limits are exclusive here, and only the mean depends on this check.
        if (hf > e.nPlsbMinHF && hf < e.nPlsbMaxHF) {
            summe.rrSumme += rr;
            ++summe.rrAnzahl;
        }
        // Limits of 0 or less would break the divisions below. The mean has already been fed by
        // then, but no minimum or maximum is sought.
        if (e.nPlsbMaxHF <= 0 || e.nPlsbMinHF <= 0)
            return;
        // The limits are turned into RR distances and are inclusive. At 200 Hz with limits 30 and
        // 240 an RR from 50 to 400 passes, so one of 50, a rate of 240, can become the maximum
        // though it stays out of the mean.
        if (rr < rate_ * 60 / e.nPlsbMaxHF || rr > rate_ * 60 / e.nPlsbMinHF)
            return;
        TEKGEreignis min(eaMinHF, "", i, -1, -1, hf, rr, true, false, 0);
        // Each candidate is put to the same plausibility check as an event, as minimum and as
        // maximum separately, so a pair can count for one and not the other.
        if (l_.EreignisPlausibel(&min)) {
            summe.minHF = std::min(summe.minHF, int(min.nHF));
            summe.minHFRR = rr;
        }
        TEKGEreignis max(eaMaxHF, "", i, -1, -1, hf, rr, true, false, 0);
        if (l_.EreignisPlausibel(&max)) {
            summe.maxHF = std::max(summe.maxHF, int(max.nHF));
            summe.maxHFRR = rr;
        }
    }

    void Schliessen(int i, const TIntervallSumme& summe)
    {
        if (i < 0 || i > k_)
            return;
        // The values are assigned, not added. The beats of an interval must therefore follow each
        // other in the list; a second run of the same interval would replace the first.
        _TLZEKGStatistik& r = a_[std::size_t(i)];
        r.Slot(sMaxHFRR) = summe.maxHFRR;
        r.Slot(sMinHFRR) = summe.minHFRR;
        r.Slot(sAmplitude) = summe.amplAnzahl > 0 ? int(summe.amplSumme / summe.amplAnzahl) : 0;
        r.Slot(sMittelRR) = summe.rrAnzahl > 0 ? int(summe.rrSumme / summe.rrAnzahl) : 0;
        // Derived from the mean RR just stored, not from the mean of the single rates, so the
        // order of these two lines matters.
        r.Slot(sMittelHF) = r.Slot(sMittelRR) > 0 ? rate_ * 60 / r.Slot(sMittelRR) : 0;
        r.Slot(sMaxHF) = summe.maxHF != INT_MIN ? summe.maxHF : 0;
        r.Slot(sMinHF) = summe.minHF != INT_MAX ? summe.minHF : 0;
    }

    static void Klasse(_TLZEKGStatistik& r, const TEKGKomplex& b, const TEKGKomplex* p,
                       const TEKGKomplex* s)
    {
        // Looks at the direct neighbours in the list, even across an interval boundary. At either
        // end of the list the missing neighbour is null and counts as different.
        const auto nachbar = [&](char c) { return (p && p->cClass == c) || (s && s->cClass == c); };
        // Beats of class A have their own slot and are left out of the beat count.
        if (b.cClass != 'A')
            r.Slot(sSchlaege) += 1;
        switch (b.cClass) {
        case 'A': r.Slot(sA) += 1; break;
        case 'N': r.Slot(sN) += 1; break;
        case 'U': r.Slot(sU) += 1; break;
        case 'S':
            r.Slot(sS) += 1;
            if (!nachbar('S'))
                r.Slot(sSEinzeln) += 1;
            break;
        case 'V':
            r.Slot(sV) += 1;
            if (!nachbar('V'))
                r.Slot(b.bVorzeitig ? sVEinzelnVorz : sVEinzeln) += 1;
            break;
        default: break;
        }
    }

    TLangzeitEKG& l_;
    std::vector<_TLZEKGStatistik>& a_;
    const int k_;
    const int laenge_;
    const int rate_;
};

}  // namespace

int TLangzeitEKG::SampleNr2IntervallIndex(int nSampleNr, int nIntervallLaenge)
{
    const int64_t schritt = int64_t(nIntervallLaenge) * GetnAbtastRate();
    if (GetnAbtastRate() <= 0 || nIntervallLaenge <= 0)
        return -1;
    // Intervals count from 1. At 128 Hz and 3600 s a step is 460800 samples: with a first sample
    // of 0, sample 460799 gives 1 and 460800 gives 2. Division truncates towards zero, so a sample
    // less than one step before the first still gives 1.
    return int((int64_t(nSampleNr) - lzahHeader.nErsterSample) / schritt + 1);
}

int TLangzeitEKG::Ereignis2SampleNr(TEKGEreignis* e)
{
    const TEKGKomplex* k = e ? ekgklKomplexe->GetEKGKomplexe(e->nBeginn) : nullptr;
    // Gives -1 both for a null event and for a start that has no beat in the list.
    return k ? k->nRPos : -1;
}

int TLangzeitEKG::Ereignis2IntervallNr(TEKGEreignis* e, int nIntervallLaenge)
{
    const TEKGKomplex* k = e ? ekgklKomplexe->GetEKGKomplexe(e->nBeginn) : nullptr;
    return k ? SampleNr2IntervallIndex(k->nRPos, nIntervallLaenge) : -1;
}

int TLangzeitEKG::ZeitMs2IntervallNr(int nZeitMs, int nIntervallLaengeMs)
{
    // Counts from 1 like SampleNr2IntervallIndex, but from time 0 and without the first sample:
    // 3600000 ms at that same length gives 2.
    return nIntervallLaengeMs > 0 ? nZeitMs / nIntervallLaengeMs + 1 : -1;
}

int TLangzeitEKG::StatistikErzeugen(std::vector<_TLZEKGStatistik>& a, int nIntervallLaenge,
                                    bool bProgress, int nProgressVon, int nProgressBis)
{
    const std::string text = LoadStr(15301);
    if (bProgress)
        DBProgress(text, "", "", nProgressVon);
    a.clear();
    const int rate = GetnAbtastRate();
    const int kanaele = GetnKanalAnzahl();
    const int bpp = GetnBytesProPunkt();
    if (rate < 1 || nIntervallLaenge < 1 || kanaele < 1 || bpp < 1)
        return 0;
    // The first factor is widened so that the whole product is computed in 64 bits.
    const int64_t intervallBytes = int64_t(bpp) * kanaele * rate * nIntervallLaenge;
    const int ganze = GanzeIntervalle(intervallBytes, nIntervallLaenge);
    const int k = ganze + 1;
    // Record 0, the k intervals and two spare records. The returned count k + 1 leaves the spares
    // out.
    a.assign(std::size_t(k) + 3, _TLZEKGStatistik{});
    a[0].dBeginn = dtAnalyseBeginn;
    a[0].dEnde = dtAnalyseEnde;
    for (int j = 1; j <= k; ++j) {
        a[std::size_t(j)].dBeginn = dtAnalyseBeginn + double(nIntervallLaenge) * (j - 1) / 86400.0;
        // An interval ends one second before the next begins: with 3600 s the first runs from 0 to
        // 3599 s. The last one ends with the analysis.
        a[std::size_t(j)].dEnde =
            j == k ? double(dtAnalyseEnde)
                   : dtAnalyseBeginn + (double(nIntervallLaenge) * j - 1) / 86400.0;
    }
    TStatistikLauf lauf(*this, a, k, nIntervallLaenge);
    ShownErrors([&] { lauf.Schlaege(); });
    ShownErrors([&] { lauf.Ereignisse(); });
    if (bProgress)
        DBProgress(text, "", "", int(0.9 * nProgressBis));
    StatistikGesamtErzeugen(a.data(), k);
    if (bProgress)
        DBProgress(text, "", "", nProgressBis);
    return k + 1;
}

int TLangzeitEKG::StatistikGesamtErzeugen(_TLZEKGStatistik* a, int nAnzahl)
{
    if (!a)
        return 0;
    ShownErrors([&] {
        _TLZEKGStatistik& g = a[0];
        // Clears what the beat pass may have put into record 0, and makes a repeated call start
        // afresh instead of adding to old totals.
        g = _TLZEKGStatistik{};
        // A slot holding 0 has no value: it takes no part in minimum or mean.
        int minHF = INT_MAX, minRR = INT_MAX;
        int64_t rrSumme = 0, hfSumme = 0;
        int rrAnzahl = 0, hfAnzahl = 0;
        // nAnzahl is the index of the last interval, not the number of records, so the array must
        // hold nAnzahl + 1.
        for (int r = 1; r <= nAnzahl; ++r) {
            const _TLZEKGStatistik& s = a[r];
            if (s.Slot(sMinHF) != 0)
                minHF = std::min(minHF, s.Slot(sMinHF));
            if (s.Slot(sMaxHFRR) != 0)
                minRR = std::min(minRR, s.Slot(sMaxHFRR));
            g.Slot(sMaxHF) = std::max(g.Slot(sMaxHF), s.Slot(sMaxHF));
            g.Slot(sMinHFRR) = std::max(g.Slot(sMinHFRR), s.Slot(sMinHFRR));
            // The total is the plain mean of the interval means, not weighted by beats: intervals
            // with 60 and 80 give 70, however many beats each had.
            if (s.Slot(sMittelRR) != 0) {
                rrSumme += s.Slot(sMittelRR);
                ++rrAnzahl;
            }
            if (s.Slot(sMittelHF) != 0) {
                hfSumme += s.Slot(sMittelHF);
                ++hfAnzahl;
            }
            for (int n : {sSchlaege, sN, sU})
                Addieren(g.Slot(n), s.Slot(n));
            // Starts behind sAmplitude, which is a mean and must not be summed. Slots 75 to 79 are
            // left out of the totals as well.
            for (int n = sV; n <= 74; ++n)
                Addieren(g.Slot(n), s.Slot(n));
            for (int n = 80; n <= 103; ++n)
                Addieren(g.Slot(n), s.Slot(n));
        }
        g.Slot(sMinHF) = minHF != INT_MAX ? minHF : 0;
        g.Slot(sMaxHFRR) = minRR != INT_MAX ? minRR : 0;
        g.Slot(sMittelRR) = rrAnzahl > 0 ? int(rrSumme / rrAnzahl) : 0;
        g.Slot(sMittelHF) = hfAnzahl > 0 ? int(hfSumme / hfAnzahl) : 0;
    });
    return nAnzahl;
}
