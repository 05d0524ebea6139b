// The beat detection loop of the Holter analysis: the analysed window read
// in overlapping blocks, the analysis and reference channels through their
// baseline and noise filters and their detectors, the two detectors' reports
// paired into beat complexes, and noisy stretches marked as artefacts.

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "analysis/EKGAnal.h"
#include "analysis/SignalFilter.h"
#include "db/record/messages/ErrorBox.h"
#include "holter/LZEKGHost.h"
#include "holter/LZEKGRohdatenHeader.h"
#include "holter/edcKomplexList.h"
#include "holter/edcLZEKG.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Resources.h"
#include "platform/rtl/Stream.h"
#include "platform/rtl/StringList.h"
#include "platform/sys/DebugTrace.h"
#include "records/edcblob.h"

namespace {

// Turns the stored signal into a position-sorted list of beat complexes. TLangzeitEKG::BDAC checks
// and prepares the host's filters and detectors, then hands them to one TBDACLauf, whose Laufen
// fetches blocks through GetSamples and calls Sample for every n_-th frame. Sample updates the
// noise measure, feeds both detectors and decides from their two TDetektorStand records whether a
// beat is due; Schlag and Artefakt then create the complexes. Filter, ring and detector state
// carries over from block to block, so frames must be fed in order and a run object serves one
// run.
constexpr int kPaarAbstand = 40;  // samples within which two reports are one beat
constexpr int kAlterGrenze = 10000;
constexpr int kRing = 1000;            // the doubled signal ring holds 2 x kRing values
constexpr int kReferenzTemplate = 20;  // template offset of reference-only beats
constexpr int kAmplitudeHinterOffset = 12;

int16_t Saettigen(int64_t v)
{
    return int16_t(std::clamp<int64_t>(v, INT16_MIN, INT16_MAX));
}

// What one detector reported and has not yet been turned into a complex.
struct TDetektorStand {
    // While this is set, Melden drops further reports of the same detector. Schlag clears it for
    // both detectors.
    bool bAnstehend = false;
    int nPosition = 0;
    // Outlives bAnstehend: the pairing in Sample compares it with the other detector's position
    // after the beat has already been turned into a complex.
    int nLetztePosition = 0;
    // Age of the beat in detector calls, not in frames. It starts at the reported delay and lets
    // Schlag find the beat again in the signal ring.
    int nAlter = 0;
    short nTyp = 0, nTemplate = 0, nBeginn = 0, nEnde = 0, nOnset = 0, nOffset = 0, nLevel = 0;
};

enum class TQuelle : uint8_t { keine = 0, analyse = 1, referenz = 2, beide = 3 };

// One run of BDAC over the analysed window.
class TBDACLauf {
public:
    // Channel numbers count from 1 in the settings and from 0 here; BDAC has checked their range
    // beforehand. The lower bounds keep the sample loops advancing and rule out a modulo or
    // division by zero with rauschLen_. The overlap is the larger of the two lengths because it
    // must cover both the priming in Vorlauf and the look-ahead in Sample.
    TBDACLauf(TLangzeitEKG& l, TEKGAnalyse& ana, TEKGAnalyse& ref, TSignalFilter& k,
              TSignalFilter& tp)
        : l_(l),
          e_(l.Einstellungen),
          ana_(ana),
          ref_(ref),
          k_(k),
          tp_(tp),
          kanaele_(l.GetnKanalAnzahl()),
          bpp_(l.GetnBytesProPunkt()),
          anaKanal_(l.GetnAnalyseKanal() - 1),
          refKanal_(l.GetnReferenzKanal() - 1),
          n_(std::max(e_.nDSFaktor, 1)),
          rauschLen_(std::max(e_.nRauschBufferLen, 1)),
          tpVersatz_(std::max(e_.nTPPhasenVerschiebung, 0)),
          ueberlappung_(std::max(rauschLen_, tpVersatz_))
    {
        // The rings start at zero to match summe_, which Rauschen only ever corrects by
        // differences.
        for (auto& r : roh_)
            r.assign(std::size_t(rauschLen_), 0.0f);
        for (auto& f : gefiltert_)
            f.assign(std::size_t(rauschLen_), 0.0f);
    }

    void Laufen()
    {
        TStream* s = l_.bdSignal->EsName("Inhalt")->stmAktuell;
        const int datenOffset = l_.lzrhHeader.nDatenOffset;
        int64_t von = l_.lzahHeader.nErsterSample;
        const int64_t bis = l_.lzahHeader.nLetzterSample;
        const int64_t gesamt = bis - von;
        // Each block carries ueberlappung_ extra frames as look-ahead, and the next block starts
        // with them. With a buffer of 1000, an overlap of 200 and the window 0 to 2499, the blocks
        // start at 0, 1000 and 2000; the third holds 500 frames and processes 300, and the 200
        // left at 2300 end the loop.
        const int64_t blockLaenge0 = int64_t(std::max(e_.nLZEKGReadBufferSize, 1)) + ueberlappung_;
        puffer_.assign(std::size_t(blockLaenge0) * kanaele_ * bpp_, 0);
        int64_t verarbeitet = 0;
        bool letzter = false, erster = true;
        for (int block = 0; von <= bis && !letzter; ++block) {
            int64_t laenge = blockLaenge0;
            if (von + laenge - 1 > bis)
                laenge = bis - von + 1;
            int gelesen = 0;
            // A rest no longer than the overlap has no frame with full look-ahead, so nothing is
            // read and the run ends.
            if (laenge > ueberlappung_) {
                gelesen = l_.GetSamples(s, kanaele_, bpp_, anaKanal_ + 1, datenOffset, int(von),
                                        int(laenge), puffer_.data());
                // Fewer frames than asked for means that the data end before the window does.
                letzter = gelesen < laenge;
            } else {
                letzter = true;
            }
            verarbeitet += gelesen - ueberlappung_;
            // Reported every tenth block and scaled to 90 percent; BDAC reports the 100 itself
            // after the run. The sum can fall below zero on a short recording, hence the lower
            // bound.
            if (block % 10 == 0 && gesamt > 0)
                Fortschritt(int(std::max<int64_t>(verarbeitet, 0) * 90 / gesamt));
            ringIndex_ = 0;
            // Only the first block primes the filters, since later blocks continue with their
            // state. The length test guarantees that all frames Vorlauf touches were read.
            if (erster && gelesen > ueberlappung_)
                Vorlauf();
            erster = false;
            vonBlock_ = von;
            // Stopping ueberlappung_ frames early keeps the index i + tpVersatz_ in Sample inside
            // the frames that were read.
            for (int i = 0; i < gelesen - ueberlappung_; i += n_)
                Sample(i);
            if (gelesen - ueberlappung_ > 0)
                von += gelesen - ueberlappung_;
        }
    }

private:
    // Sample of channel c of frame i of the block, converted.
    int16_t Wert(int i, int c) const
    {
        const std::size_t p = (std::size_t(i) * kanaele_ + c) * bpp_;
        // One-byte samples lose their two lowest bits, so 200 becomes 50. Two-byte samples are
        // little-endian with their zero line at 2048, so the bytes 0x34 0x08 are 2100 and give 52.
        if (bpp_ == 1)
            return int16_t(puffer_[p] >> 2);
        return int16_t(uint16_t(puffer_[p] | (puffer_[p + 1] << 8)) - 2048);
    }

    void Fortschritt(int prozent) { l_.DBProgress(LoadStr(15188), LoadStr(15187), "", prozent); }

    // Noise ring entry of channel c: old out, new in.
    void Rauschen(int c, float roh, float gefiltert)
    {
        float& r = roh_[c][std::size_t(ringIndex_)];
        float& f = gefiltert_[c][std::size_t(ringIndex_)];
        // Keeps a running sum of squared differences between unfiltered and filtered signal
        // without summing the ring anew. The old entry must be subtracted before it is
        // overwritten. Callers advance ringIndex_ only after both channels, which share it.
        summe_[c] -= (r - f) * (r - f);
        r = roh;
        f = gefiltert;
        summe_[c] += (r - f) * (r - f);
    }

    // The filters primed with the block's first frames.
    void Vorlauf()
    {
        // Feeds the frames before tpVersatz_, so that Sample, which reads that far ahead, carries
        // on where this loop stops.
        for (int i = 0; i < tpVersatz_; i += n_) {
            float frame[3] = {float(Wert(i, anaKanal_)), float(Wert(i, refKanal_)), 0.0f};
            tp_.DigiFilter(frame);
        }
        for (int i = 0; i < rauschLen_; i += n_) {
            const float a = Wert(i, anaKanal_), r = Wert(i, refKanal_);
            float frame[3] = {a, r, 0.0f};
            k_.DigiFilter(frame);
            Rauschen(0, a, frame[0]);
            Rauschen(1, r, frame[1]);
            ringIndex_ = (ringIndex_ + 1) % rauschLen_;
        }
        for (int c = 0; c < 2; ++c)
            mittel_[c] = summe_[c] / float(rauschLen_);
    }

    // The gated value of channel c; noisy reports whether it counts as noisy.
    int16_t Tor(int c, int16_t wert, bool& verrauscht)
    {
        // One noisy value closes the gate at once, and it opens only after more than
        // nRauschHysterese quiet samples in a row: with 50, the first 50 still give 0 and the 51st
        // passes. A noisy sample in between restarts the count.
        if (mittel_[c] > float(e_.nRauschLevel)) {
            ruhig_[c] = 0;
            laut_[c] = true;
            verrauscht = true;
            return 0;
        }
        if (laut_[c]) {
            if (++ruhig_[c] > e_.nRauschHysterese) {
                laut_[c] = false;
                verrauscht = false;
                return wert;
            }
            verrauscht = true;
            return 0;
        }
        verrauscht = false;
        return wert;
    }

    // Calls a detector; a new report is kept unless one is pending. The
    // detector's type output of this sample.
    short Melden(TEKGAnalyse& d, TDetektorStand& st, int16_t wert, int64_t aktuell)
    {
        short typ = 0, level = 0, ende = 0, beginn = 0, onset = 0, offset = 0, hf = 0, rauschen = 0,
              templ = 0;
        // The detector is called for every sample, even while a report is pending, because it has
        // to see the signal without gaps.
        const short delay =
            d.BDAC(wert, typ, level, ende, beginn, &offset, &onset, &hf, &rauschen, &templ);
        if (delay > 0 && !st.bAnstehend) {
            st.bAnstehend = true;
            // The delay counts detector calls, each n_ frames apart: a report at frame 5000 with
            // factor 2 and delay 30 puts the beat at frame 4940.
            st.nPosition = int(aktuell - int64_t(n_) * delay);
            st.nLetztePosition = st.nPosition;
            st.nAlter = delay;
            st.nTyp = typ;
            st.nTemplate = templ;
            st.nBeginn = beginn;
            st.nEnde = ende;
            st.nOnset = onset;
            st.nOffset = offset;
            st.nLevel = level;
        } else if (++st.nAlter > kAlterGrenze) {
            st.nAlter = 0;
        }
        return typ;
    }

    void Sample(int i)
    {
        const int16_t a = Wert(i, anaKanal_), r = Wert(i, refKanal_);
        // The baseline is taken tpVersatz_ frames ahead and subtracted from the current frame,
        // which makes up for the filter's lag.
        float tp[3] = {float(Wert(i + tpVersatz_, anaKanal_)),
                       float(Wert(i + tpVersatz_, refKanal_)), 0.0f};
        tp_.DigiFilter(tp);
        const int16_t a0 = Saettigen(int64_t(a) - int64_t(std::trunc(tp[0])));
        const int16_t r0 = Saettigen(int64_t(r) - int64_t(std::trunc(tp[1])));
        float k[3] = {float(a0), float(r0), 0.0f};
        k_.DigiFilter(k);
        Rauschen(0, a0, k[0]);
        Rauschen(1, r0, k[1]);
        ringIndex_ = (ringIndex_ + 1) % rauschLen_;
        for (int c = 0; c < 2; ++c)
            mittel_[c] = summe_[c] / float(rauschLen_);
        bool lautA = false, lautR = false;
        // The gated value serves only the amplitude ring, and of the reference channel only the
        // noise flag is used. Both detectors below receive the samples as converted by Wert, the
        // analysis channel multiplied by nLZEKGSignalVorz.
        const int16_t aTor = Tor(0, a0, lautA);
        Tor(1, r0, lautR);

        const int64_t aktuell = vonBlock_ + i;
        bool artefaktBeginn = false;
        // Both channels must be noisy. The flag then stays set until the next beat, so a long
        // noisy stretch does not produce a marker per sample.
        if (e_.bArtefaktMarkierung && lautA && lautR && !artefaktOffen_) {
            artefaktOffen_ = true;
            artefaktBeginn = true;
            artefaktPos_ = aktuell;
        }
        Melden(ref_, refStand_, r, aktuell);
        // Each value is stored twice, kRing apart, so that Schlag can address a stretch across the
        // wrap with one plain index.
        ring_[std::size_t(schreib_)] = ring_[std::size_t(schreib_ + kRing)] = aTor;
        schreib_ = (schreib_ + 1) % kRing;
        const short anaTyp = Melden(
            ana_, anaStand_, Saettigen(int64_t(l_.Einstellungen.nLZEKGSignalVorz) * a), aktuell);

        TQuelle quelle = TQuelle::keine;
        // A reference report becomes a beat of its own only when it lies clearly behind the last
        // analysis beat. After an analysis beat at 1000, a report at 1041 is taken at once, while
        // one at 1030 stays pending until the analysis detector reports again.
        if (refStand_.bAnstehend && !anaStand_.bAnstehend &&
            refStand_.nLetztePosition > anaStand_.nLetztePosition + kPaarAbstand) {
            refStand_.bAnstehend = false;
            quelle = TQuelle::referenz;
        } else if (anaStand_.bAnstehend && !refStand_.bAnstehend) {
            quelle = TQuelle::analyse;
            anaStand_.bAnstehend = false;
            // The reference beat may already have been created: if it lies at 1041 and the
            // analysis detector now reports 1050, both are the same beat and the analysis one
            // takes its place.
            if (anaStand_.nLetztePosition <= refStand_.nLetztePosition + kPaarAbstand)
                ReferenzKomplexErsetzen();
        } else if (anaStand_.bAnstehend && refStand_.bAnstehend) {
            quelle = TQuelle::beide;
        }
        if (quelle != TQuelle::keine)
            Schlag(quelle, aktuell);
        if (artefaktBeginn)
            Artefakt(anaTyp);
    }

    // The reference detector reported this beat first: its complex goes.
    void ReferenzKomplexErsetzen()
    {
        // Only the complex created last can be replaced. An artefact marker created since then has
        // source 0 and so prevents it.
        if (!letzter_ || letzter_->nQuelle != uint8_t(TQuelle::referenz))
            return;
        TEKGKomplexList& haupt = *l_.ekgklKomplexe;
        int idx = -1;
        for (int j = haupt.Count() - 1; j >= 0; --j)
            if (haupt.GetEKGKomplexe(j) == letzter_) {
                idx = j;
                break;
            }
        // The complex has to leave the template list and the main list before it is deleted, or
        // they would keep a dangling pointer.
        if (TEKGKomplexList* t = DetektorListe(1, letzter_->nTemplate - kReferenzTemplate))
            t->Remove(letzter_);
        if (idx >= 0)
            haupt.Delete(idx);
        delete letzter_;
        letzter_ = nullptr;
        // The interval must now be written to the beat before the removed one. If there is none,
        // null makes Schlag skip that step.
        vorheriger_ = idx > 0 ? haupt.GetEKGKomplexe(idx - 1) : nullptr;
    }

    TEKGKomplexList* DetektorListe(int zeile, int t) const
    {
        // Template numbers outside the table, or lists that do not exist, give null; callers then
        // leave the template list out.
        if (t < 0 || t >= TEKGKomplexListList::kTemplates || !l_.ekgkllDetektorTemplates)
            return nullptr;
        return l_.ekgkllDetektorTemplates->GetEKGKomplexListen(zeile, t);
    }

    // Appends a complex; one earlier than the last goes to its sorted place.
    void Einfuegen(TEKGKomplex* k)
    {
        TEKGKomplexList& haupt = *l_.ekgklKomplexe;
        const TEKGKomplex* ende = haupt.GetEKGKomplexe(haupt.Count() - 1);
        if (!ende || ende->nRPos <= k->nRPos) {
            haupt.Add(k);
            return;
        }
        int lo = 0, hi = haupt.Count();
        // Finds the first entry behind the new position, so equal positions keep their order of
        // arrival: 200 inserted into 100, 200, 200, 300 goes to index 3.
        while (lo < hi) {
            const int mid = (lo + hi) / 2;
            const TEKGKomplex* m = haupt.GetEKGKomplexe(mid);
            if (m && m->nRPos <= k->nRPos)
                lo = mid + 1;
            else
                hi = mid;
        }
        haupt.Insert(lo, k);
    }

    void Schlag(TQuelle quelle, int64_t aktuell)
    {
        // Both reports are used up here. For a beat seen by both detectors the values come from
        // the analysis detector and the reference report is dropped.
        anaStand_.bAnstehend = refStand_.bAnstehend = false;
        const bool referenz = quelle == TQuelle::referenz;
        const TDetektorStand& st = referenz ? refStand_ : anaStand_;
        // Shifting keeps the two detectors' templates apart in the main list: reference template 3
        // is stored as 23, and the offset is taken off again to find its detector list.
        const int templ = referenz ? st.nTemplate + kReferenzTemplate : st.nTemplate;
        const short offset = st.nOffset == 0 ? 9 : st.nOffset;
        int amplitude = 0;
        if (!referenz) {
            // The newest value sits just before schreib_ + kRing in the upper copy. With schreib_
            // 300, age 50 and offset 9 the index is 1271, the same value as at 271. The ring holds
            // only the analysis channel, so reference beats keep amplitude 0, as does an index
            // outside the ring.
            const int idx = schreib_ + kRing - st.nAlter + offset + kAmplitudeHinterOffset;
            if (idx >= 0 && idx < 2 * kRing)
                amplitude = ring_[std::size_t(idx)] - st.nLevel;
        }
        std::array<int16_t, 15> werte{};
        werte[0] = st.nLevel;
        werte[6] = Saettigen(amplitude);
        auto neu = std::make_unique<TEKGKomplex>(
            st.nPosition, uint8_t(st.nTyp), TypCode2Class(st.nTyp), uint16_t(templ),
            uint8_t(quelle), 0, st.nBeginn, st.nEnde, st.nOnset, offset, werte, false);
        TEKGKomplex* k = neu.release();
        Einfuegen(k);
        if (TEKGKomplexList* t =
                DetektorListe(referenz ? 1 : 0, referenz ? templ - kReferenzTemplate : templ))
            t->Add(k);
        // The interval belongs to the earlier complex and is known only now. After class 'A' it
        // runs to the beginning of the new beat: with R at 4800 and 5000 and nBegin 20 it is 180
        // instead of 200.
        if (vorheriger_)
            vorheriger_->nRRDist = vorheriger_->cClass == 'A'
                                       ? (k->nRPos - k->nBegin) - vorheriger_->nRPos
                                       : k->nRPos - vorheriger_->nRPos;
        vorheriger_ = letzter_ = k;
        artefaktOffen_ = false;
        if (l_.slDebugText) {
            const std::string zeile = "K: - R: " + std::to_string(aktuell - k->nRPos) +
                                      "; C: " + std::to_string(k->nTyp) +
                                      "; C: " + std::string(1, k->cClass) +
                                      "; T: " + std::to_string(k->nTemplate);
            l_.slDebugText->Add(zeile);
            OutputDebugString(zeile);
        }
    }

    void Artefakt(short typ)
    {
        auto neu = std::make_unique<TEKGKomplex>(int(artefaktPos_), 0, TypCode2Class(typ), 0, 0, 0,
                                                 0, 0, 0, 0, std::array<int16_t, 15>{}, false);
        TEKGKomplex* k = neu.release();
        Einfuegen(k);
        // The marker counts as predecessor, so the next beat writes its interval into the marker.
        vorheriger_ = letzter_ = k;
    }

    TLangzeitEKG& l_;
    const TLZEKGEinstellungen& e_;
    TEKGAnalyse& ana_;
    TEKGAnalyse& ref_;
    TSignalFilter& k_;
    TSignalFilter& tp_;
    const int kanaele_, bpp_, anaKanal_, refKanal_, n_, rauschLen_, tpVersatz_, ueberlappung_;
    std::vector<unsigned char> puffer_;
    std::array<std::vector<float>, 2> roh_, gefiltert_;
    std::array<float, 2> summe_{}, mittel_{};
    std::array<bool, 2> laut_{};
    std::array<int, 2> ruhig_{};
    int ringIndex_ = 0;
    std::array<int16_t, 2 * kRing> ring_{};
    int schreib_ = 0;
    int64_t vonBlock_ = 0;
    TDetektorStand anaStand_, refStand_;
    bool artefaktOffen_ = false;
    int64_t artefaktPos_ = 0;
    TEKGKomplex* vorheriger_ = nullptr;  // for the interval bookkeeping
    TEKGKomplex* letzter_ = nullptr;     // the last complex created
};

void FilterEinstellen(TSignalFilter& f, float verstaerkung, float grenze)
{
    f.SetVerstaerkung(verstaerkung);
    f.SetftypFiltertyp(FT_TIEFPASS);
    f.SetfAbtastrate(200.0f);
    f.SetfEpsilon(0.45f);
    f.SetfGrenzfrequenz(grenze);
    // Three channels match the three-element frames passed to DigiFilter, whose last element is
    // fed as 0.
    f.SetnNumKanaele(3);
    f.bAktiv = true;
}

void TemplateEventsLoeschen(TEKGAnalyse& d)
{
    d.OnTemplComb = nullptr;
    d.OnTemplShift = nullptr;
}

}  // namespace

// Reads all channels of the requested frames and returns how many whole frames arrived, which may
// be fewer than nAnzahl near the end of the data. The channel argument is not used. The buffer
// must hold nAnzahl frames.
int TLangzeitEKG::GetSamples(TStream* stream, int nKanaele, int nBytesProPunkt, int,
                             int nDatenOffset, int nErster, int nAnzahl, unsigned char* puffer)
{
    const int64_t frame = int64_t(nKanaele) * nBytesProPunkt;
    if (!stream || frame <= 0 || nAnzahl <= 0)
        return 0;
    // A position outside the data gives no frames.
    const int64_t rahmen =
        std::min<int64_t>(nAnzahl, SignalRahmenAb(stream->Size(), nDatenOffset, frame, nErster));
    if (rahmen <= 0)
        return 0;
    stream->SetPosition(int64_t(nDatenOffset) + int64_t(nErster) * frame);
    const std::size_t gelesen = stream->Read(puffer, std::size_t(frame * rahmen));
    // An incomplete frame at the end is not counted: 20 bytes with frames of 6 give 3.
    return int(int64_t(gelesen) / frame);
}

bool TLangzeitEKG::GetMaxValues(TStream* stream, int nKanaele, int nBytesProPunkt, int nDatenOffset,
                                int nStart, short* maxima)
{
    for (int c = 0; c < nKanaele; ++c)
        maxima[c] = -1;
    const int64_t frame = int64_t(nKanaele) * nBytesProPunkt;
    if (!stream || frame <= 0 || (nBytesProPunkt != 1 && nBytesProPunkt != 2))
        return true;
    const int64_t groesse = stream->Size();
    std::vector<unsigned char> f(static_cast<std::size_t>(frame));
    for (int64_t t = nStart;; t += frame) {
        const int64_t pos = int64_t(nDatenOffset) + t * frame;
        if (pos < 0 || pos + frame > groesse)
            break;
        stream->SetPosition(pos);
        stream->ReadBuffer(f.data(), f.size());
        for (int c = 0; c < nKanaele; ++c) {
            const std::size_t p = std::size_t(c) * nBytesProPunkt;
            const int v =
                nBytesProPunkt == 1 ? f[p] >> 2 : int16_t(uint16_t(f[p] | (f[p + 1] << 8)) - 2048);
            // The cap matters for -32768, whose absolute value does not fit into a short.
            maxima[c] = short(std::max<int>(maxima[c], std::min(std::abs(v), 32767)));
        }
    }
    return true;
}

std::string TLangzeitEKG::UnpassendeKanaele()
{
    const int kanaele = GetnKanalAnzahl();
    const int bpp = GetnBytesProPunkt();
    const int aKanal = GetnAnalyseKanal(), rKanal = GetnReferenzKanal();
    // These bounds keep the index computed in TBDACLauf::Wert inside the frame, and the width is
    // one of the two it can convert. An empty result means that the values fit.
    if (aKanal >= 1 && aKanal <= kanaele && rKanal >= 1 && rKanal <= kanaele &&
        (bpp == 1 || bpp == 2))
        return {};
    return "Die Kanäle oder die Bytes pro Punkt der Aufzeichnung passen nicht: Analysekanal " +
           std::to_string(aKanal) + ", Referenzkanal " + std::to_string(rKanal) + ", " +
           std::to_string(kanaele) + " Kanäle, " + std::to_string(bpp) + " Bytes pro Punkt.";
}

bool TLangzeitEKG::BDAC()
{
    LZEKGSignalVorzLesen(Einstellungen);
    ILZEKGHost* host = GetedbOwner();
    TSignalFilter* k = host ? host->GetsfLZEKGK() : nullptr;
    TSignalFilter* tp = host ? host->GetsfLZEKGTP() : nullptr;
    if (k)
        FilterEinstellen(*k, 1.3f, float(Einstellungen.nRauschGrenzFrequenz));
    if (tp)
        FilterEinstellen(*tp, 1.05f, Einstellungen.nTPGrenzFrequenz100 * 0.01f);
    TEKGAnalyse* ana = host ? host->GetekgaEKGAnalyse() : nullptr;
    TEKGAnalyse* ref = host ? host->GetekgaEKGAnalyseReferenz() : nullptr;
    // A missing host, filter or detector ends the analysis silently, whereas unsuitable channels
    // are also shown to the user. In both cases the existing complexes are untouched.
    if (!ana || !ref || !k || !tp)
        return false;
    if (const std::string unpassend = UnpassendeKanaele(); !unpassend.empty()) {
        ShowErrorBox(unpassend);
        return false;
    }
    // The detectors come from the host and are not created per run, so they are reset before the
    // first sample.
    ana->ResBDAC();
    ref->ResBDAC();
    TemplateEventsLoeschen(*ana);
    TemplateEventsLoeschen(*ref);
    // The existence of this list is the switch that Schlag tests before logging a beat; it needs
    // both the debug setting and the lowest bit of the log level.
    if (Einstellungen.bLZEKGDebug && (Einstellungen.nLogLevel & 1))
        slDebugText = std::make_unique<TStringList>();
    DetektorTemplatesErneuern();
    TBDACLauf(*this, *ana, *ref, *k, *tp).Laufen();
    lzahHeader.nKomplexeErkannt = 1;
    DBProgress(LoadStr(15188), LoadStr(15187), "", 100);
    if (slDebugText) {
        try {
            slDebugText->SaveToFile(Einstellungen.asLogFileDir + "/LZEKGDebug_" +
                                    FormatDateTime("yyyymmddhhnnss", Now()) + ".log");
        } catch (const std::exception&) {
            // The debug log is not essential.
        }
        slDebugText.reset();
    }
    TemplateEventsLoeschen(*ana);
    // The detector template lists of the run refer to beats the host may
    // delete later: they do not outlive it.
    DetektorTemplatesErneuern();
    return true;
}
