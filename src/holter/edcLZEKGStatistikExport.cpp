// The comma-separated export of the edited statistics, and the heart-rate
// extremes taken from the per-minute trend.

#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "db/record/messages/ErrorBox.h"
#include "holter/edcEreignisListList.h"
#include "holter/edcKomplexList.h"
#include "holter/edcLZEKG.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Resources.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Strings.h"
#include "platform/sys/Registry.h"

namespace {

// Turns the edited statistics into comma-separated text and derives the lowest and highest heart
// rates from the trend records. In the statistics arrays, index 0 is the total and the intervals
// start at 1. The export picks one of two column tables, and that table drives both the heading
// and the rows. The heart-rate part works on two levels: one method writes extremes into the
// analysed statistics, another builds events from the same trend. The total of the edited
// statistics is then filled from those events, so the event lists must be built before they are
// read.
const StringTable kTexte{
    {15403, "Gesamt"},
    {15404, "Mittl. HF"},
    {15405, "Zeit"},
    {15424, "Anzahl"},
    {15425, "V tot."},
    {15426, "V in Paar"},
    {15427, "V in Salve"},
    {15428, "V in Big."},
    {15429, "V in Trig."},
    {15430, "V in Qu."},
    {15431, "S tot."},
    {15432, "S in Paar"},
    {15433, "S in Salve"},
    {15434, "Unbekannt"},
    {15435, "Gelöscht"},
    {15436, "Ereignisse gelöscht"},
    {15437, "Schläge mit Ereignissen gelöscht"},
};

const char* const kBatchKey = "\\SOFTWARE\\Kestrel\\Marovin24\\Batch";

// Slots of the statistics record read here.
enum : int {
    // These are indexes for Slot(), used by the column tables as well as by the trend evaluation.
    sMinHF = 6,
    sMaxHF = 7,
    sMittelHF = 8,
    sSchlaege = 12,
    sU = 14,
    sVPaar = 19,
    sVSalve = 20,
    sSPaar = 33,
    sSSalve = 34,
    sBigeminus = 46,
    sTrigeminus = 52,
    sQuadrigeminus = 58,
    // First of three neighbouring slots: the pause columns read 63, 64 and 65 as sPause1, sPause1
    // + 1 and sPause1 + 2.
    sPause1 = 63,
    sSVES = 80,
    sVES = 81,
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

// A column: its title (string or pause k), and its slot; slot -1 for the
// three deletion columns (index 0..2 in loesch).
struct TSpalte {
    int titel;
    int slot;
    int pause = 0;  // 1..3: the pause title with that duration
    // Read only when slot is negative; it is then passed to geloescht as the kind of difference.
    int loesch = -1;
};

// The order of a table is the order of both the heading and the values, so a column is added or
// moved here only. The tables are static, so the returned reference stays valid after the call.
const std::vector<TSpalte>& Spalten(bool erweitert)
{
    // The titles 15215 and 15210 carry the totals here, slots 83 and 82. In the extended table the
    // same two titles carry slots 81 and 80, and the totals have their own titles 15425 and 15431.
    static const std::vector<TSpalte> einfach = {
        {15424, sSchlaege},      {15203, sMinHF},     {15404, sMittelHF},  {15204, sMaxHF},
        {15215, sVTotal},        {15216, sVPaar},     {15217, sVSalve},    {15210, sSTotal},
        {15211, sSPaar},         {15212, sSSalve},    {15207, sPause1, 1}, {15208, sPause1 + 1, 2},
        {15209, sPause1 + 2, 3}, {15220, sBigeminus}, {15434, sU},         {15435, -1, 0, 0},
        {15436, -1, 0, 1},       {15437, -1, 0, 2},
    };
    static const std::vector<TSpalte> erweiterte = {
        {15424, sSchlaege},
        {15203, sMinHF},
        {15404, sMittelHF},
        {15204, sMaxHF},
        {15425, sVTotal},
        {15215, sVES},
        {15216, sVPaar},
        {15426, sVInPaar},
        {15217, sVSalve},
        {15427, sVInSalve},
        {15431, sSTotal},
        {15210, sSVES},
        {15211, sSPaar},
        {15432, sSInPaar},
        {15212, sSSalve},
        {15433, sSInSalve},
        {15207, sPause1, 1},
        {15208, sPause1 + 1, 2},
        {15209, sPause1 + 2, 3},
        {15220, sBigeminus},
        {15428, sVInBigeminus},
        {15221, sTrigeminus},
        {15429, sVInTrigeminus},
        {15222, sQuadrigeminus},
        {15430, sVInQuadrigeminus},
        {15434, sU},
        {15435, -1, 0, 0},
        {15436, -1, 0, 1},
        {15437, -1, 0, 2},
    };
    return erweitert ? erweiterte : einfach;
}

// The choice is a machine-wide registry setting. A missing key or value means the short table, and
// ReadBool is reached only once the value is known to exist.
bool ErweiterterExport()
{
    TRegistry reg(HKEY_LOCAL_MACHINE);
    if (!reg.OpenKey(kBatchKey, true) || !reg.ValueExists("bErwStatExp"))
        return false;
    return reg.ReadBool("bErwStatExp");
}

}  // namespace

// The caller owns the returned list. After an error that the other overload catches, the list
// still comes back, with whatever it held at that point.
std::unique_ptr<TStringList> TLangzeitEKG::GetStatistikASCII()
{
    auto liste = std::make_unique<TStringList>();
    GetStatistikASCII(*liste);
    return liste;
}

// Writes the heading, then the intervals in order, then the total as the last row. An Exception
// ends the export with an error box, and lines already added stay in the list.
void TLangzeitEKG::GetStatistikASCII(TStringList& liste)
{
    try {
        EStatistikAktuellNeu();
        liste.Clear();
        const std::vector<TSpalte>& spalten = Spalten(ErweiterterExport());
        const double pausen[3] = {lzahHeader.dPause1, lzahHeader.dPause2, lzahHeader.dPause3};
        std::string kopf = LoadStr(15405);
        for (const TSpalte& sp : spalten) {
            // pause counts from 1 and pausen from 0, hence the - 1. The format pads to four
            // characters, so a duration of 2.5 is appended as a space and " 2.5".
            kopf += "," + LoadStr(sp.titel);
            if (sp.pause > 0)
                kopf += " " + FormatPrintf("%4.1f", pausen[sp.pause - 1]);
        }
        liste.Add(kopf);
        // Without records the heading alone is the result. The test also protects the access to
        // index 0 for the total row.
        if (nStatistikEditAnzahl < 1 || lzsStatistikEdit.empty())
            return;
        // Deleted beats, events and beats in events at index i; 0 where an
        // array is missing or does not reach i.
        const auto geloescht = [&](int i, int welche) -> int64_t {
            if (welche == 0) {
                // The saved and the edited array have separate counts, so an index must lie inside
                // both.
                if (i >= nStatistikOrgSaveAnzahl || i >= nStatistikEditAnzahl)
                    return 0;
                // Saved count minus edited count: 1000 saved and 990 edited beats give 10. The
                // result is negative when editing added more beats than it removed.
                return int64_t(lzsStatistikOrgSave[std::size_t(i)].Slot(sSchlaege)) -
                       lzsStatistikEdit[std::size_t(i)].Slot(sSchlaege);
            }
            if (i >= nTCEStatistikOrgSaveAnzahl || i >= nTCEStatistikAnzahl)
                return 0;
            const _TTCEStatistik& org = tcesOrgSave[std::size_t(i)];
            const _TTCEStatistik& akt = tcesAktuell[std::size_t(i)];
            return welche == 1 ? int64_t(org.nEreignisse) - akt.nEreignisse
                               : int64_t(org.nKomplexe) - akt.nKomplexe;
        };
        // Writes one row: the given first field, then one number per column. A negative slot means
        // that the number is calculated from two arrays instead of read from the record.
        const auto zeile = [&](int i, const std::string& erstes) {
            const _TLZEKGStatistik& r = lzsStatistikEdit[std::size_t(i)];
            std::string z = erstes;
            for (const TSpalte& sp : spalten)
                z += "," + std::to_string(sp.slot >= 0 ? int64_t(r.Slot(sp.slot))
                                                       : geloescht(i, sp.loesch));
            liste.Add(z);
        };
        // Starts at 1 because record 0 is the total, which follows after the loop with a label in
        // place of a start time.
        for (int i = 1; i < nStatistikEditAnzahl; ++i)
            zeile(i, TimeToStr(lzsStatistikEdit[std::size_t(i)].dBeginn));
        zeile(0, LoadStr(15403));
    } catch (const Exception& e) {
        ShowErrorBox(e);
    }
}

// Gives each interval record the lowest and highest mean rate of its trend records, with their
// times, and gathers the extremes over the intervals in record 0. Only the rates of record 0 are
// set here, not its times. Having no statistics counts as success.
bool TLangzeitEKG::StatistikHFMinMaxAusStatistikTrend()
{
    try {
        if (nStatistikAnzahl < 1 || lzsStatistik.empty())
            return true;
        // Number of trend records per interval; an interval of 60 with a trend interval of 1 gives
        // 60. A trend interval below 1 would make the division invalid, so 1 is used instead.
        const int k =
            nStatistikTrendIntervall < 1 ? 1 : nStatistikIntervall / nStatistikTrendIntervall;
        _TLZEKGStatistik& gesamt = lzsStatistik[0];
        // 999 and 0 are start values that a real rate replaces. They remain where no trend record
        // supplies a rate.
        gesamt.Slot(sMinHF) = 999;
        gesamt.Slot(sMaxHF) = 0;
        for (int i = 1; i < nStatistikAnzahl; ++i) {
            int minHF = 999, maxHF = 0;
            double minZeit = 0.0, maxZeit = 0.0;
            // Trend records also count from 1. With k = 60, interval 1 reads records 1 to 60 and
            // interval 2 reads 61 to 120; the second condition ends a last interval that the trend
            // does not fill.
            for (int j = (i - 1) * k + 1; j <= i * k && j < nStatistikTrendAnzahl; ++j) {
                const _TLZEKGStatistik& t = lzsStatistikTrend[std::size_t(j)];
                const int h = t.Slot(sMittelHF);
                // A rate of 0 must not become the minimum. The maximum needs no such test, since
                // it starts at 0. Both comparisons are strict, so among equal rates the earliest
                // time is kept.
                if (h > 0 && h < minHF) {
                    minHF = h;
                    minZeit = t.dBeginn;
                }
                if (h > maxHF) {
                    maxHF = h;
                    maxZeit = t.dBeginn;
                }
            }
            _TLZEKGStatistik& r = lzsStatistik[std::size_t(i)];
            r.Slot(sMinHF) = minHF;
            r.Slot(sMaxHF) = maxHF;
            r.SetdMinHFZeit(minZeit);
            r.SetdMaxHFZeit(maxZeit);
            // An interval without a rate still holds 999 and 0 and therefore cannot change the
            // total.
            if (minHF < gesamt.Slot(sMinHF))
                gesamt.Slot(sMinHF) = minHF;
            if (maxHF > gesamt.Slot(sMaxHF))
                gesamt.Slot(sMaxHF) = maxHF;
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// Rebuilds the events for the lowest and highest rates. A trend record with a rate and a beat
// offers one candidate to each list whose kind is enabled in the header, and what the lists keep
// is then entered in the all-events list.
bool TLangzeitEKG::EKGEMinMaxHFAusTrend()
{
    if (!ekgellEreignisse)
        return false;
    try {
        const TEKGEreignisArten& arten = lzahHeader.eaEreignisArten;
        TEKGEreignisList* minListe = ekgellEreignisse->GetEKGEreignisListenByType(eaMinHF);
        TEKGEreignisList* maxListe = ekgellEreignisse->GetEKGEreignisListenByType(eaMaxHF);
        TEKGEreignisList* alle = ekgellEreignisse->GetEKGEreignisListenByType(eaAlle);
        // Old events go first, or they would compete with the new candidates for the places in the
        // list. Kinds that are not enabled keep their events.
        if (arten.Contains(eaMaxHF))
            EreignisListeLoeschen(maxListe);
        if (arten.Contains(eaMinHF))
            EreignisListeLoeschen(minListe);
        // Candidates beyond a list's cap are destroyed as the list drops them.
        for (int j = 1; j < nStatistikTrendAnzahl; ++j) {
            const _TLZEKGStatistik& t = lzsStatistikTrend[std::size_t(j)];
            const int h = t.Slot(sMittelHF);
            if (h <= 0)
                continue;
            // The start time becomes a position in the recording, and the beat found there
            // supplies the RR distance. Its index is stored in the event too.
            const int idx = ekgklKomplexe->FindeKomplexAnPos(DateTime2RPos(t.dBeginn), 0, 0);
            const TEKGKomplex* k = ekgklKomplexe->GetEKGKomplexe(idx);
            if (!k)
                continue;  // a minute without a beat
            // Both kinds get an object of their own, so one list can destroy a candidate without
            // touching the other list's event. release() hands the object to the list.
            for (auto [art, liste] : {std::pair{eaMinHF, minListe}, std::pair{eaMaxHF, maxListe}})
                if (arten.Contains(art) && liste)
                    liste->AddEKGEreignis(std::make_unique<TEKGEreignis>(art, "", idx, -1, -1, h,
                                                                         k->nRRDist, true, false, 0)
                                              .release());
        }
        // This has to wait until the candidates are complete: a list may still destroy events
        // while it is being filled, and the all-events list would then hold dead pointers.
        for (TEKGEreignisList* liste : {minListe, maxListe})
            for (int i = 0; liste && alle && i < liste->Count(); ++i)
                alle->AddEKGEreignis(liste->GetEKGEreignisse(i));
        return true;
    } catch (const std::exception& e) {
        ShowErrorBox(e);
        return false;
    }
}

// Empties a list and frees its events. A null list counts as success, so callers need not test for
// it.
bool TLangzeitEKG::EreignisListeLoeschen(TEKGEreignisList* liste)
{
    if (!liste)
        return true;
    try {
        TEKGEreignisList* alle =
            ekgellEreignisse ? ekgellEreignisse->GetEKGEreignisListenByType(eaAlle) : nullptr;
        TEKGEreignisList* streifen =
            ekgellEreignisse ? ekgellEreignisse->GetEKGEreignisListenByType(eaStreifen) : nullptr;
        // Runs backwards, since removing an entry shifts only those behind it, which are already
        // done.
        for (int i = liste->Count() - 1; i >= 0; --i) {
            TEKGEreignis* e = liste->GetEKGEreignisse(i);
            liste->Delete(i);
            if (!e)
                continue;
            // The event leaves the all-events and strip lists before it is freed, so neither keeps
            // a pointer to it. If one of them is the list being emptied, its entry is already
            // gone.
            for (TEKGEreignisList* l : {alle, streifen})
                if (l && l != liste)
                    l->Remove(e);
            delete e;
        }
        return true;
    } catch (const std::exception& e) {
        ShowErrorBox(e);
        return false;
    }
}

// Copies the rate of the first event marked as a strip from the minimum and the maximum list into
// the edited total. A list without a marked event leaves its slot unchanged.
bool TLangzeitEKG::EKGEMinMaxHF2StatEditGesamt()
{
    try {
        if (nStatistikEditAnzahl < 1 || lzsStatistikEdit.empty() || !ekgellEreignisse)
            return true;
        for (auto [art, slot] : {std::pair{eaMinHF, int(sMinHF)}, std::pair{eaMaxHF, int(sMaxHF)}})
            if (TEKGEreignisList* liste = ekgellEreignisse->GetEKGEreignisListenByType(art))
                for (int i = 0; i < liste->Count(); ++i)
                    if (const TEKGEreignis* e = liste->GetEKGEreignisse(i); e && e->bStreifen) {
                        lzsStatistikEdit[0].Slot(slot) = e->nHF;
                        // Ends only the search in this list; the other kind is still handled.
                        break;
                    }
        return true;
    } catch (const std::exception& e) {
        ShowErrorBox(e);
        return false;
    }
}
