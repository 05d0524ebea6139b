// The statistics arrays of the Holter examination (interval, edit, trend,
// saved, time-course events) and their sections in the analysis blob.

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>
#include <vector>

#include "holter/HolterBytes.h"
#include "holter/edcEreignisListList.h"
#include "holter/edcKomplexList.h"
#include "holter/edcLZEKG.h"
#include "platform/rtl/Resources.h"
#include "platform/rtl/Stream.h"
#include "platform/ui/MessageBox.h"

namespace {

// Builds, copies, stores and reloads the examination's statistics arrays. The interval and trend
// arrays come from StatistikErzeugen, the edit and saved ones are copies of the interval array,
// and the time-course rows are counted by EStatistikNeu from the event list. Each array goes with
// a count and an interval length held in the examination; the count includes the total in record 0
// but not the two spare records at the end. Two templates write and read the blob sections for
// both record types, and the methods turn the result into a bool and, for a foreign section, a
// message.
const StringTable kTexte{
    {15320, "Statistik ..."},
    {15402,
     "Dieses Langzeit-EKG wurde mit einer ältereren Statistik-Datenstruktur abgespeichert. "
     "Die Statistikdaten müssen neu erzeugt werden!"},
};

// Written into each section and compared on reading, where any other number makes the section
// foreign. A change to the stored fields of a record needs a new number here.
constexpr int32_t kStatistikVersion = 6;
constexpr int32_t kTCEStatistikVersion = 1;
constexpr int kEStatistikIntervall = 3600;  // s
constexpr double kSekundenProTag = 86400.0;

// Each record field by field, little-endian.
void Schreiben(TStream& s, const _TLZEKGStatistik& r)
{
    // The order of the fields is the stored format; the matching Lesen has to read them in the
    // same order.
    s.WriteDouble(r.dBeginn);
    s.WriteDouble(r.dEnde);
    for (int32_t v : r.anWerte)
        s.WriteInt32(v);
}
void Lesen(TStream& s, _TLZEKGStatistik& r)
{
    r.dBeginn = s.ReadDouble();
    r.dEnde = s.ReadDouble();
    for (int32_t& v : r.anWerte)
        v = s.ReadInt32();
}
void Schreiben(TStream& s, const _TTCEStatistik& r)
{
    s.WriteDouble(r.dBeginn);
    s.WriteDouble(r.dEnde);
    // The reserved bytes are stored and read back as they are, which keeps the positions of the
    // fields behind them.
    s.WriteBuffer(r.abReserve1, sizeof r.abReserve1);
    s.WriteInt32(r.nEreignisse);
    s.WriteInt32(r.nKomplexe);
    s.WriteBuffer(r.abReserve2, sizeof r.abReserve2);
}
void Lesen(TStream& s, _TTCEStatistik& r)
{
    r.dBeginn = s.ReadDouble();
    r.dEnde = s.ReadDouble();
    s.ReadBuffer(r.abReserve1, sizeof r.abReserve1);
    r.nEreignisse = s.ReadInt32();
    r.nKomplexe = s.ReadInt32();
    s.ReadBuffer(r.abReserve2, sizeof r.abReserve2);
}

// "MRVN", version, count, interval length, then count records.
template <class R>
bool AbschnittSchreiben(const std::vector<R>& a, int nAnzahl, int nIntervall, TStream* s,
                        int nPosition, int32_t version)
{
    // nAnzahl may be smaller than the array, which has spare records, but never larger. An empty
    // array is refused before the stream is touched.
    if (a.empty() || nAnzahl <= 0 || std::size_t(nAnzahl) > a.size() || nIntervall <= 0 || !s ||
        nPosition < 0)
        return false;
    try {
        s->SetPosition(nPosition);
        s->WriteInt32(kMRVN);
        s->WriteInt32(version);
        s->WriteInt32(nAnzahl);
        s->WriteInt32(nIntervall);
        for (int i = 0; i < nAnzahl; ++i)
            Schreiben(*s, a[std::size_t(i)]);
        return true;
    } catch (const std::exception&) {
        // The header and some records may already be in the stream by then; nothing is rolled
        // back.
        return false;
    }
}

enum class TAbschnitt { gelesen, fremd, fehler };

// Reads a section written by AbschnittSchreiben into count + 2 zeroed
// records. A foreign magic or version, or a count that is negative or
// larger than the bytes that remain, is a foreign section: nothing is
// allocated.
template <class R>
TAbschnitt AbschnittLesen(std::vector<R>& a, int& nAnzahl, int& nIntervall, TStream& s,
                          int nPosition, int32_t version, std::size_t satzGroesse)
{
    a.clear();
    try {
        s.SetPosition(nPosition);
        // The header is four 32-bit values, 16 bytes. The checks run from left to right, so the
        // version is read only after the magic has matched.
        if (s.Remaining() < 16 || s.ReadInt32() != kMRVN || s.ReadInt32() != version)
            return TAbschnitt::fremd;
        const int32_t anzahl = s.ReadInt32();
        const int32_t intervall = s.ReadInt32();
        // Compares with the record's size in memory. Padding in the struct would make this ask for
        // more bytes than Schreiben wrote.
        if (anzahl < 0 || int64_t(anzahl) * int64_t(satzGroesse) > s.Remaining())
            return TAbschnitt::fremd;
        // Read into a local array, so a failure halfway leaves no partly filled result. The count
        // and interval of the caller are set only once all records are in.
        std::vector<R> neu(std::size_t(anzahl) + 2);
        for (int32_t i = 0; i < anzahl; ++i)
            Lesen(s, neu[std::size_t(i)]);
        a = std::move(neu);
        nAnzahl = anzahl;
        nIntervall = intervall;
        return TAbschnitt::gelesen;
    } catch (const std::exception&) {
        a.clear();
        nAnzahl = 0;
        return TAbschnitt::fehler;
    }
}

void AlteStruktur()
{
    MessageBox(LoadStr(15402), LoadStr(15102), MB_OK | MB_ICONWARNING | MB_TASKMODAL);
}

// A copy of the interval statistics with its two spare records.
int Kopieren(const std::vector<_TLZEKGStatistik>& von, int nAnzahl, int nIntervall,
             std::vector<_TLZEKGStatistik>& nach, int& nNachAnzahl, int& nNachIntervall)
{
    // The target is emptied first, so it must not be the source. With an empty source the copy
    // ends up empty with count 0.
    nach.clear();
    nNachAnzahl = nNachIntervall = 0;
    if (nAnzahl <= 0 || von.empty())
        return 0;
    nach.assign(std::size_t(nAnzahl) + 2, _TLZEKGStatistik{});
    // Takes the smaller of both sizes, so a source without spare records is not read past its end;
    // the remaining records stay zero.
    std::copy_n(von.begin(), std::min(von.size(), nach.size()), nach.begin());
    nNachAnzahl = nAnzahl;
    nNachIntervall = nIntervall;
    return nAnzahl;
}

}  // namespace

bool TLangzeitEKG::StatistikSchreiben(const std::vector<_TLZEKGStatistik>& a, int nAnzahl,
                                      int nPosition, TStream* s, int nIntervall)
{
    return AbschnittSchreiben(a, nAnzahl, nIntervall, s, nPosition, kStatistikVersion);
}

bool TLangzeitEKG::StatistikLesen(std::vector<_TLZEKGStatistik>& a, int& nAnzahl, int& nIntervall,
                                  TStream* s, int nPosition, int nProgressVon, int nProgressBis)
{
    const std::string text = LoadStr(15320);
    DBProgress(text, "", "", nProgressVon);
    a.clear();
    bool ok = false;
    if (s) {
        switch (AbschnittLesen(a, nAnzahl, nIntervall, *s, nPosition, kStatistikVersion,
                               sizeof(_TLZEKGStatistik))) {
        case TAbschnitt::gelesen: ok = true; break;
        // A foreign section still counts as read: the user is told, the array stays empty with
        // count 0, and the rest of the blob can go on loading. Only a stream error or a missing
        // stream gives false.
        case TAbschnitt::fremd:
            AlteStruktur();
            nAnzahl = 0;
            ok = true;
            break;
        case TAbschnitt::fehler: nAnzahl = 0; break;
        }
    }
    DBProgress(text, "", "", nProgressBis);
    return ok;
}

bool TLangzeitEKG::TCEStatistikSchreiben(const std::vector<_TTCEStatistik>& a, int nAnzahl,
                                         int nIntervall, TStream* s, int nPosition)
{
    return AbschnittSchreiben(a, nAnzahl, nIntervall, s, nPosition, kTCEStatistikVersion);
}

bool TLangzeitEKG::TCEStatistikLesen(std::vector<_TTCEStatistik>& a, int& nAnzahl, int& nIntervall,
                                     TStream* s, int nPosition)
{
    if (!s)
        return false;
    switch (AbschnittLesen(a, nAnzahl, nIntervall, *s, nPosition, kTCEStatistikVersion,
                           sizeof(_TTCEStatistik))) {
    case TAbschnitt::gelesen: return true;
    case TAbschnitt::fremd:
        // No rows: a count kept from before would index the empty array.
        AlteStruktur();
        nAnzahl = 0;
        return true;
    case TAbschnitt::fehler: break;
    }
    return false;
}

int TLangzeitEKG::StatistikNeu(int nIntervall, bool bProgress, int nProgressVon, int nProgressBis)
{
    nStatistikAnzahl =
        StatistikErzeugen(lzsStatistik, nIntervall, bProgress, nProgressVon, nProgressBis);
    // The interval changes only when records were made; after a failed run the earlier length
    // stays, with a count of 0.
    if (nStatistikAnzahl > 0)
        nStatistikIntervall = nIntervall;
    return nStatistikAnzahl;
}

int TLangzeitEKG::StatistikTrendNeu(int nIntervall, bool bProgress, int nProgressVon,
                                    int nProgressBis)
{
    nStatistikTrendAnzahl =
        StatistikErzeugen(lzsStatistikTrend, nIntervall, bProgress, nProgressVon, nProgressBis);
    if (nStatistikTrendAnzahl > 0)
        nStatistikTrendIntervall = nIntervall;
    // Both steps come after the trend has been rebuilt, since they take their values from it. They
    // run even when it came out empty.
    if (Einstellungen.bStatGesamtHFMinMaxAusTrend)
        StatistikHFMinMaxAusStatistikTrend();
    if (Einstellungen.bEKGEMinMaxHFAusTrend)
        EKGEMinMaxHFAusTrend();
    return nStatistikTrendAnzahl;
}

int TLangzeitEKG::StatistikEditNeu()
{
    // Copies what lzsStatistik holds at this moment, so StatistikNeu has to come first. Earlier
    // contents of the edit array are lost.
    return Kopieren(lzsStatistik, nStatistikAnzahl, nStatistikIntervall, lzsStatistikEdit,
                    nStatistikEditAnzahl, nStatistikEditIntervall);
}

int TLangzeitEKG::StatistikOrgSaveNeu()
{
    return Kopieren(lzsStatistik, nStatistikAnzahl, nStatistikIntervall, lzsStatistikOrgSave,
                    nStatistikOrgSaveAnzahl, nStatistikOrgSaveIntervall);
}

int TLangzeitEKG::EStatistikAktuellNeu()
{
    nTCEStatistikAnzahl = EStatistikNeu(tcesAktuell, kEStatistikIntervall);
    if (nTCEStatistikAnzahl > 0)
        nTCEStatistikIntervall = kEStatistikIntervall;
    return nTCEStatistikAnzahl;
}

int TLangzeitEKG::EStatistikOrgSaveNeu()
{
    nTCEStatistikOrgSaveAnzahl = EStatistikNeu(tcesOrgSave, kEStatistikIntervall);
    // The current and the saved rows share this one interval field. That holds only as long as
    // both are built with the same constant.
    if (nTCEStatistikOrgSaveAnzahl > 0)
        nTCEStatistikIntervall = kEStatistikIntervall;
    return nTCEStatistikOrgSaveAnzahl;
}

int TLangzeitEKG::EStatistikNeu(std::vector<_TTCEStatistik>& a, int nIntervall)
{
    const int rate = GetnAbtastRate();
    const int kanaele = GetnKanalZahl();
    const int bpp = GetnBytesProPunkt();
    a.clear();
    if (rate <= 0 || nIntervall <= 0 || kanaele <= 0 || bpp <= 0)
        return 0;
    try {
        const int64_t intervallBytes = int64_t(bpp) * kanaele * rate * nIntervall;
        // Row 0 is the total, then come the whole intervals and one row for the remainder: 24
        // whole hours give 26 rows, 0 to 25. The vector gets two spare records on top, as the
        // other arrays do.
        const int zeilen = GanzeIntervalle(intervallBytes, nIntervall) + 2;
        std::vector<_TTCEStatistik> neu(std::size_t(zeilen) + 2);
        neu[0].dBeginn = dtAnalyseBeginn;
        neu[0].dEnde = dtAnalyseEnde;
        for (int i = 1; i < zeilen; ++i) {
            neu[std::size_t(i)].dBeginn =
                dtAnalyseBeginn + double(nIntervall) * (i - 1) / kSekundenProTag;
            // As in StatistikErzeugen, a row ends one second before the next begins, and the last
            // ends with the analysis.
            neu[std::size_t(i)].dEnde =
                i == zeilen - 1 ? double(dtAnalyseEnde)
                                : dtAnalyseBeginn + (double(nIntervall) * i - 1) / kSekundenProTag;
        }
        TEKGEreignisList* alle =
            ekgellEreignisse ? ekgellEreignisse->GetEKGEreignisListenByType(eaAlle) : nullptr;
        for (int j = 0; alle && j < alle->Count(); ++j) {
            const TEKGEreignis* e = alle->GetEKGEreignisse(j);
            // The event's start is an index into the beat list. An event whose start has no beat
            // there has no position in time and is left out.
            const TEKGKomplex* k = e ? ekgklKomplexe->GetEKGKomplexe(e->nBeginn) : nullptr;
            if (!k)
                continue;
            const int i = SampleNr2IntervallIndex(k->nRPos, nIntervall);
            // Row 0 is kept for the total, so an event before the first interval must not be
            // counted there.
            if (i <= 0 || i >= zeilen)
                continue;
            _TTCEStatistik& z = neu[std::size_t(i)];
            switch (e->eArt) {
            case eaTachykardie:
            case eaBradykardie:
            case eaSVESPaar:
            case eaSVESSalve:
            case eaVESPaar:
            case eaVESSalve:
            case eaBigeminus:
            case eaTrigeminus:
            case eaQuadrigeminus:
                // The beats inside the event (its duration would give -1 for
                // pairs and patterns, which have none).
                ++z.nEreignisse;
                z.nKomplexe += std::max(e->nAnzahl, 0);
                break;
            case eaPause1:
            case eaPause2:
            // A pause counts as an event but adds no beats.
            case eaPause3: ++z.nEreignisse; break;
            case eaSVES:
            case eaVES:
                ++z.nEreignisse;
                ++z.nKomplexe;
                break;
            default: break;
            }
        }
        // The total is the sum of the rows, so events skipped above are missing from it too.
        for (int i = 1; i < zeilen; ++i) {
            neu[0].nEreignisse += neu[std::size_t(i)].nEreignisse;
            neu[0].nKomplexe += neu[std::size_t(i)].nKomplexe;
        }
        // The caller's array is replaced only when all rows are complete; after an exception it is
        // empty and the count is 0.
        a = std::move(neu);
        return zeilen;
    } catch (const std::exception&) {
        a.clear();
        return 0;
    }
}
