// The recorder's patient-event markers of a Holter recording: stored beside
// the raw data and in the interpretation archive, and turned into events.
//
// Block: int32 count n, n int32 positions, int32 text length L, L bytes of
// CP1252 text (one CR LF terminated line per marker). The raw header's block
// in the signal has room for the count and the positions only, so the texts
// are kept in the archive's "PatEvents".

#include <algorithm>
#include <climits>
#include <cmath>
#include <exception>
#include <memory>
#include <optional>
#include <vector>

#include "holter/edcEreignisListList.h"
#include "holter/edcKomplexList.h"
#include "holter/edcLZEKG.h"
#include "holter/edcLZEKGHES.h"
#include "platform/rtl/Stream.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Strings.h"
#include "records/edcblob.h"

namespace {

int32_t Int32(int64_t v)
{
    return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

void PositionenSchreiben(TStream& s, const int* an, int n)
{
    s.WriteInt32(n);
    for (int i = 0; i < n; ++i)
        s.WriteInt32(an[i]);
}

// Count and positions at start; a stream too short for a count holds none.
// Raises when the count does not fit the bytes that remain.
std::vector<int32_t> PositionenLesen(TStream& s, int64_t start)
{
    s.SetPosition(start);
    if (s.Remaining() < 4)
        return {};
    const int32_t n = s.ReadInt32();
    s.CheckCount(n, 4);
    std::vector<int32_t> an(static_cast<std::size_t>(n));
    for (int32_t& p : an)
        p = s.ReadInt32();
    return an;
}

// The text of the block at start (up to a zero byte), or nothing when the
// block has none or a count or length does not fit the bytes that remain.
std::optional<std::string> BlockText(TStream& s, int64_t start)
{
    s.SetPosition(start);
    if (s.Remaining() < 4)
        return std::nullopt;
    const int32_t n = s.ReadInt32();
    if (n < 0 || (int64_t(n) + 1) * 4 > s.Remaining())
        return std::nullopt;
    s.SetPosition(start + 4 + int64_t(n) * 4);
    const int32_t laenge = s.ReadInt32();
    if (laenge <= 0 || laenge > s.Remaining())
        return std::nullopt;
    std::string text = s.ReadBytes(laenge);
    text.resize(std::min(text.size(), text.find('\0')));
    return text;
}

}  // namespace

void TLangzeitEKG::SetzePatEventData(const int* anPositionen, int nAnzahl,
                                     const TStringList* slTexte)
{
    if (nAnzahl <= 0 || !anPositionen)
        return;
    // A text the block cannot hold refuses the markers before anything is written.
    const std::string text = slTexte ? Cp1252FromUtf8Exact(slTexte->Text()) : std::string();
    if (lzrhHeader.nPatEventOffset != 0) {
        try {
            if (TStream* s = bdSignal->EsName("Inhalt")->stmAktuell) {
                s->SetPosition(lzrhHeader.nPatEventOffset);
                // Never beyond the room the header made.
                PositionenSchreiben(*s, anPositionen,
                                    std::min(nAnzahl, std::max(lzrhHeader.nPatEventAnzahl, 0)));
            }
        } catch (const std::exception&) {
        }
    }
    try {
        if (TStream* s = lzekgHES->EsName("PatEvents")->stmAktuell) {
            s->SetPosition(0);
            PositionenSchreiben(*s, anPositionen, nAnzahl);
            s->WriteInt32(int32_t(text.size()));
            s->WriteBuffer(text.data(), text.size());
            s->SetSize(s->Position());
            s->SetPosition(0);
        }
    } catch (const std::exception&) {
    }
}

bool TLangzeitEKG::PatEvents2EreignisListe()
{
    const int rate = GetnAbtastRate();
    if (rate <= 0 || !ekgellEreignisse)
        return false;
    try {
        const bool imSignal = lzrhHeader.nPatEventOffset != 0;
        TStream* quelle =
            (imSignal ? bdSignal->EsName("Inhalt") : lzekgHES->EsName("PatEvents"))->stmAktuell;
        TStream* archiv = lzekgHES->EsName("PatEvents")->stmAktuell;
        if (!quelle)
            return false;
        const int64_t start = imSignal ? lzrhHeader.nPatEventOffset : 0;
        const std::vector<int32_t> positionen = PositionenLesen(*quelle, start);

        // The texts: from the archive's block, or (records without one) from
        // the signal when no pacemaker block follows the positions there.
        std::optional<std::string> text;
        if (archiv && archiv->Size() > 0)
            text = BlockText(*archiv, 0);
        else if (imSignal && lzrhHeader.nPacerOffset == 0)
            text = BlockText(*quelle, start);
        quelle->SetPosition(0);
        if (archiv)
            archiv->SetPosition(0);
        if (slPatEventTexte)
            slPatEventTexte->Clear();
        if (text) {
            if (!slPatEventTexte)
                slPatEventTexte = std::make_unique<TStringList>();
            slPatEventTexte->SetText(Utf8FromCp1252(*text));
        }
        const bool mitTexten =
            slPatEventTexte && slPatEventTexte->Count() == int(positionen.size());

        const int dauer = Einstellungen.nPatEventDauer;
        std::optional<int32_t> letzte;
        for (std::size_t i = 0; i < positionen.size(); ++i) {
            const int32_t p = positionen[i];
            if (letzte &&
                (double(p) - *letzte) * 1000.0 / rate <= Einstellungen.nMinPatEventTimeDiff)
                continue;
            const int32_t ende = Int32(int64_t(p) + int64_t(rate) * dauer / 1000);
            EreignisAufnehmen(std::make_unique<TEKGEreignis>(
                eaPatientenEreignis, mitTexten ? (*slPatEventTexte)[int(i)] : std::string(),
                Int32(-int64_t(p)), Int32(-int64_t(ende)), dauer, PatEventHF(p, ende), -1, true,
                false, 0));
            letzte = p;
        }
        if (TEKGEreignisList* l = ekgellEreignisse->GetEKGEreignisListenByType(eaPatientenEreignis))
            l->Sort(EreignisVergleichBeginnAbs);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

int TLangzeitEKG::PatEventHF(int nVon, int nBis)
{
    const int rate = GetnAbtastRate();
    const TEKGKomplexList& k = *ekgklKomplexe;
    const int i1 = k.FindeKomplexAnPos(nVon, 0, 0);
    const int i2 = k.FindeKomplexAnPos(nBis, 0, 0);
    const TEKGKomplex* b1 = k.GetEKGKomplexe(i1);
    const TEKGKomplex* b2 = k.GetEKGKomplexe(i2);
    const int n = i2 - i1;
    if (!b1 || !b2 || n <= 0 || rate <= 0)
        return 0;
    const int64_t t = (int64_t(b2->nRPos) - b1->nRPos) * 1000 / rate;
    if (t <= 0)
        return 0;
    return int(std::ceil(60000.0 / (double(t) / n)));
}
