// The measurement blob of the blood-pressure examination, the day/night
// split by clock time, the first and last measurement time and clearing.

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "abpm_fitness/Eigenschaftswerte.h"
#include "abpm_fitness/edcLBDM.h"
#include "abpm_fitness/edclbdmParAufn.h"
#include "platform/rtl/Stream.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/MessageBox.h"
#include "records/edcblob.h"

namespace {

// Stored as the first of the blob's two int32 header words; MessDatenVomArrayInBlob writes it and
// the loading code skips over it.
constexpr int32_t kBlobVersion = 1;

// Where a clock time "hh:nn" belongs: day start d, night start n. Texts of
// this form sort by time of day.
enum class Phase { Tag, Nacht, Keine };

// Intervals include their start and exclude their end, so a measurement at exactly the day start
// counts as day. Texts between "00:00" and "23:59" always land in Tag or Nacht; Keine is left for
// text outside that range.
Phase PhaseVon(const std::string& t, const std::string& d, const std::string& n)
{
    const auto in = [&](const std::string& from, const std::string& to) {
        return from <= t && t < to;
    };
    if (n > d) {
        // The night runs over midnight, so it is tested in two pieces. With d "06:00" and n
        // "22:00", "23:15" and "05:59" are night, "06:00" is day.
        if (in("00:00", d) || in(n, "24:00"))
            return Phase::Nacht;
        return in(d, n) ? Phase::Tag : Phase::Keine;
    }
    // Here the day runs over midnight: with d "20:00" and n "08:00", "21:00" and "07:59" are day,
    // "12:00" is night. Equal starts also come here and make the whole 24 hours day.
    if (in("00:00", n) || in(d, "24:00"))
        return Phase::Tag;
    return in(n, d) ? Phase::Nacht : Phase::Keine;
}

// A measurement with a time that is no date (a damaged entry) keeps its
// bytes but takes no part in the evaluation.
bool HatZeit(const TLBDMMesswert& m)
{
    return IsValidDateTime(m.dtZeitpunkt);
}

// Gate for the day/night split and for AnfangUndEndeBestimmen; ErsteZeit asks only for a valid
// time and so also accepts excluded measurements.
bool Auswertbar(const TLBDMMesswert& m)
{
    return !m.bAusgeschlossen && HatZeit(m);
}

// The time of the first (or last) of the n measurements that have one; now
// when none has.
TDateTime ErsteZeit(const std::vector<TLBDMMesswert>& m, int n, bool vonHinten)
{
    for (int i = 0; i < n; ++i) {
        const TLBDMMesswert& x = m[std::size_t(vonHinten ? n - 1 - i : i)];
        if (HatZeit(x))
            return x.dtZeitpunkt;
    }
    return Now();
}

void UngueltigeZeitenMelden(int anzahl)
{
    MessageBox(Format("%d Messung(en) der Blutdruckmessung haben keinen gültigen Zeitpunkt. "
                      "Sie werden nicht ausgewertet.",
                      anzahl),
               "Hinweis", MB_OK | MB_ICONWARNING | MB_TASKMODAL);
}

}  // namespace

// Counterpart of MessDatenVomArrayInBlob: both must keep the order version, count, raw entries.
// The day/night arrays stay empty until MessdatenInTagNachtSplitten runs.
void TLangzeitBlutdruckMessung::MessdatenVomBlobInsArray()
{
    ArraysLoeschen(true, true, true);
    TStream& s = *bdMessdaten->EsName("Inhalt")->stmAktuell;
    s.SetPosition(0);
    LeseInt32(s);  // the version is not looked at
    // A negative count becomes 0 and one above kLBDMMaxMesswerte is cut to it, so the number in
    // the blob cannot drive the loop past that bound.
    const int32_t announced = std::clamp(LeseInt32(s), 0, kLBDMMaxMesswerte);
    // Only complete entries count: a blob that ends early gives fewer.
    AnzahlRoh = 0;
    while (AnzahlRoh < announced) {
        TLBDMMesswert& m = Messwerte[AnzahlRoh];
        // Entries are read as raw memory, so the layout of TLBDMMesswert is the stored format;
        // changing its fields changes how existing blobs are read.
        if (s.Read(&m, sizeof m) != sizeof m) {
            // A short read may have filled part of the entry, so it is reset. With 10 announced
            // and the blob ending inside the 8th, AnzahlRoh stays 7.
            m = TLBDMMesswert{};
            break;
        }
        ++AnzahlRoh;
    }
    Phase1Start = AlsDatum(lbdmParAufn->EsName("Phase1Start")->vWert);
    Phase2Start = AlsDatum(lbdmParAufn->EsName("Phase2Start")->vWert);
    // 0.0 means that no start has been set; a start that is already there wins over the programmed
    // one.
    if (dtEdTagPhaseStart == 0.0)
        dtEdTagPhaseStart = Phase1Start;
    if (dtEdNachtPhaseStart == 0.0)
        dtEdNachtPhaseStart = Phase2Start;
    AnfangsZeitpunkt = ErsteZeit(Messwerte, AnzahlRoh, false);
    EndeZeitpunkt = ErsteZeit(Messwerte, AnzahlRoh, true);
    const auto ohneZeit = std::count_if(Messwerte.begin(), Messwerte.begin() + AnzahlRoh,
                                        [](const TLBDMMesswert& m) { return !HatZeit(m); });
    if (ohneZeit > 0)
        UngueltigeZeitenMelden(int(ohneZeit));
}

void TLangzeitBlutdruckMessung::MessDatenVomArrayInBlob()
{
    TStream& s = *bdMessdaten->EsName("Inhalt")->stmAktuell;
    s.SetPosition(0);
    s.WriteInt32(kBlobVersion);
    s.WriteInt32(AnzahlRoh);
    s.WriteBuffer(Messwerte.data(), std::size_t(AnzahlRoh) * sizeof(TLBDMMesswert));
    // Leaves the stream at its beginning, so the next reader meets the version first.
    s.SetPosition(0);
}

void TLangzeitBlutdruckMessung::MessdatenInTagNachtSplitten()
{
    // Keeps the raw measurements, which are the source of the split, but drops the histograms,
    // since they were counted from the old split.
    ArraysLoeschen(false, true, true);
    // Formatting drops date and seconds, so only the clock time decides: 22:00:59 is compared as
    // "22:00".
    const std::string d = FormatDateTime("hh:nn", dtEdTagPhaseStart);
    const std::string n = FormatDateTime("hh:nn", dtEdNachtPhaseStart);
    // The vectors are references to the members, so Anhaengen writes straight into the
    // examination's arrays and anzahl is the next free index.
    struct Ziel {
        std::vector<int32_t>&sys, &dias, &puls;
        int anzahl = 0;
        void Anhaengen(const TLBDMMesswert& m)
        {
            sys[anzahl] = m.nSys;
            dias[anzahl] = m.nDias;
            puls[anzahl] = m.nPuls;
            ++anzahl;
        }
    } tag{anSysTag, anDiasTag, anPulsTag}, nacht{anSysNacht, anDiasNacht, anPulsNacht};
    for (int i = 0; i < AnzahlRoh; ++i) {
        const TLBDMMesswert& m = Messwerte[i];
        if (!Auswertbar(m))
            continue;
        const Phase phase = PhaseVon(FormatDateTime("hh:nn", m.dtZeitpunkt), d, n);
        if (phase != Phase::Keine)
            (phase == Phase::Tag ? tag : nacht).Anhaengen(m);
    }
    AnzahlTag = tag.anzahl;
    AnzahlNacht = nacht.anzahl;
    AnzahlGesamt = AnzahlTag + AnzahlNacht;
    // The day values, then the night values.
    int k = 0;
    // StatistikErzeugen relies on this layout: with 40 day and 12 night values, the day is at 0 to
    // 39 and the night at 40 to 51.
    for (const Ziel* z : {&tag, &nacht})
        for (int i = 0; i < z->anzahl; ++i, ++k) {
            adSys[k] = z->sys[i];
            adDias[k] = z->dias[i];
            adPuls[k] = z->puls[i];
        }
}

// Only contents are reset, to zero or to default entries; the sizes of the vectors and the
// counters such as AnzahlRoh and AnzahlTag stay as they are.
void TLangzeitBlutdruckMessung::ArraysLoeschen(bool bMesswerte, bool bTagNacht, bool bHistogramme)
{
    if (bMesswerte)
        std::fill(Messwerte.begin(), Messwerte.end(), TLBDMMesswert{});
    if (bTagNacht) {
        for (auto* a : {&anSysTag, &anDiasTag, &anPulsTag, &anSysNacht, &anDiasNacht, &anPulsNacht})
            std::fill(a->begin(), a->end(), 0);
        for (auto* a : {&adSys, &adDias, &adPuls})
            std::fill(a->begin(), a->end(), 0.0);
    }
    if (bHistogramme) {
        std::fill(std::begin(anHistogramm), std::end(anHistogramm), 0);
        std::fill(std::begin(adHistogramm), std::end(adHistogramm), 0.0);
    }
}

// Unlike the times set on loading, these prefer measurements that are not excluded. 0.0 marks "not
// found" until the fallbacks at the end.
void TLangzeitBlutdruckMessung::AnfangUndEndeBestimmen()
{
    AnfangsZeitpunkt = 0.0;
    for (int i = 0; i < AnzahlRoh; ++i)
        if (Auswertbar(Messwerte[i])) {
            AnfangsZeitpunkt = Messwerte[i].dtZeitpunkt;
            break;
        }
    EndeZeitpunkt = 0.0;
    for (int i = AnzahlRoh - 1; i >= 0; --i)
        if (Auswertbar(Messwerte[i])) {
            EndeZeitpunkt = Messwerte[i].dtZeitpunkt;
            break;
        }
    // Entries need not be in time order. An end before the start is discarded and taken again from
    // the last entry with a valid time, excluded or not.
    if (EndeZeitpunkt < AnfangsZeitpunkt)
        EndeZeitpunkt = 0.0;
    if (AnfangsZeitpunkt == 0.0)
        AnfangsZeitpunkt = ErsteZeit(Messwerte, AnzahlRoh, false);
    if (EndeZeitpunkt == 0.0)
        EndeZeitpunkt = ErsteZeit(Messwerte, AnzahlRoh, true);
}
