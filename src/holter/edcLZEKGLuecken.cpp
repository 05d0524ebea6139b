// Gap checks: long RR gaps of the beat list are searched again by the
// host's three plausibility detectors; the beats they find join the main
// list and can be taken out again.

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <memory>
#include <vector>

#include "analysis/EKGAnal.h"
#include "db/record/messages/ErrorBox.h"
#include "holter/LZEKGHost.h"
#include "holter/edcKomplexList.h"
#include "holter/edcLZEKG.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Resources.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Strings.h"
#include "platform/sys/DebugTrace.h"

namespace {

// LueckenPruefen walks the beat pairs and has EPPauseQRSCheck feed the signal of a long gap to the
// detectors, while Nachweisen files each beat found in the list of its detector. The main list
// stays unchanged during the walk, since gaps are addressed by index; ProcesslekgklEPPausen merges
// the finds afterwards. nPausenZaehler numbers the gaps and travels in nHESPos, which ties a beat
// to its gap when duplicates are dropped. A raised template number marks the merged beats, and by
// it DeletePausenQRSCheckKomplexe finds them again.
const StringTable kTexte{{15187, "Langzeit-EKG"}, {15188, "Analysiere"}};

constexpr int kDetektoren = 3;
// Beats from elsewhere must have template numbers below this, or they would be taken for
// re-detected ones and deleted with them.
constexpr uint16_t kNeuerkannt = 40;    // template offset of a re-detected beat
constexpr int kGleicherSchlag = 10;     // samples between two reports of one beat
constexpr int16_t kOffsetErsatz = 9;    // for a QRS offset distance of 0
constexpr double kRaumProTag = 1000.0;  // re-detected beats per day and detector

// The interval of a beat to the next one; from an artefact to the next
// beat's begin.
void RRNeu(TEKGKomplex& vor, const TEKGKomplex& akt)
{
    vor.nRRDist = vor.cClass == 'A' ? akt.GetnBeginAbs() - vor.nRPos : akt.nRPos - vor.nRPos;
}

bool Neuerkannt(const TEKGKomplex* k)
{
    return k && k->nTemplate >= kNeuerkannt;
}

// Gives the detectors back the template handlers they had.
class THandlerZurueck {
public:
    explicit THandlerZurueck(TEKGAnalyse& a) : a_(a), comb_(a.OnTemplComb), shift_(a.OnTemplShift)
    {
    }
    // The detectors belong to the host and can outlive this record, while the handlers set for a
    // gap capture this; they must not stay behind.
    ~THandlerZurueck()
    {
        a_.OnTemplComb = std::move(comb_);
        a_.OnTemplShift = std::move(shift_);
    }
    THandlerZurueck(const THandlerZurueck&) = delete;
    THandlerZurueck& operator=(const THandlerZurueck&) = delete;

private:
    TEKGAnalyse& a_;
    TTemplEvent comb_, shift_;
};

std::string Meldung(const std::exception& e)
{
    return *e.what() ? std::string(e.what()) : std::string("Unknown Error");
}

}  // namespace

// nGaps receives the number of gaps, or -1 when the walk failed. The merge is tried even then, so
// beats found before the failure are kept. With bNurZaehlen the gaps are counted but not searched.
bool TLangzeitEKG::LueckenPruefen(int nDurchgang, int nDurchgaenge, int& nGaps, bool bNurZaehlen)
{
    nPausenZaehler = 0;
    LZEKGLueckenEinstellungenLesen(Einstellungen);
    FreelekgklEPPausen();
    CreatelekgklEPPausen();
    nQRSCheckZaehler = 0;
    bool ok = true;
    try {
        const int rate = GetnAbtastRate();
        const int n = ekgklKomplexe->Count();
        // Each pass fills its share of the last ten percent. Pass 1 of 2 has the share 5, so
        // halfway through the list the display shows 92.
        const double anteil = nDurchgaenge > 0 ? nDurchgang * 10.0 / nDurchgaenge : 0.0;
        HerzschlagPaare(
            [&](int i) {
                DBProgress(LoadStr(15188), LoadStr(15187), "", int(90 + i * anteil / n));
            },
            [&](int i, TEKGKomplex& a) {
                // 500 samples at a rate of 250 are 2000 ms. The setting it is compared with is in
                // ms too.
                const double ms = rate > 0 ? double(a.nRRDist) / rate * 1000.0 : 0.0;
                if (ms < Einstellungen.nEPPauseQRSMinLaenge1000)
                    return;
                ++nPausenZaehler;
                if (!bNurZaehlen)
                    EPPauseQRSCheck(i);
            });
        nGaps = nPausenZaehler;
    } catch (const std::exception& e) {
        ShowErrorBox(Meldung(e));
        nGaps = -1;
        ok = false;
    }
    // Has to come before the merge, which empties the detector lists.
    try {
        LueckenDebug();
    } catch (const std::exception&) {
        // The trace is optional; the beats found still count.
    }
    try {
        ProcesslekgklEPPausen();
    } catch (const std::exception& e) {
        ShowErrorBox(Meldung(e));
        ok = false;
    }
    FreelekgklEPPausen();
    return ok;
}

bool TLangzeitEKG::EPPauseQRSCheck(int i)
{
    ++nQRSCheckZaehler;
    const TEKGKomplex* a = ekgklKomplexe->GetEKGKomplexe(i);
    const TEKGKomplex* b = ekgklKomplexe->GetEKGKomplexe(i + 1);
    if (!a || !b)
        return true;
    try {
        const TLZEKGEinstellungen& s = Einstellungen;
        const int rate = GetnAbtastRate();
        // The stretch starts before the first beat as a run-up for the detectors; only finds after
        // erster count. At a rate of 250, R at 10000 and 2000 ms of run-up give start 9500. If
        // that beat ends at 10015 and the offset is 100 ms, erster is 10040 and offset 540. A next
        // beat beginning at 10980 with 100 ms to spare gives stop 10955, so l is 1455.
        const int start = std::max(a->nRPos - int(rate * s.nEPPauseQRSVorlauf1000 * 0.001), 0);
        const int erster = int(rate * s.nEPPauseQrsOffsetBeginn1000 * 0.001 + a->GetnEndAbs());
        const int stop =
            std::max(int(b->GetnBeginAbs() - rate * s.nEPPauseQrsOffsetEnde1000 * 0.001), 0);
        const int l = stop - start;
        const int offset = erster - start;
        // The margins can use up the whole gap; then there is nothing to search, which is no
        // error.
        if (l <= 0)
            return true;
        std::vector<std::vector<int32_t>> kanaele;
        const int r = SignalAbschnittLesen(start, l, kanaele);
        if (!lekgklEPPausen)
            CreatelekgklEPPausen();

        // A detector without a channel of its own stays idle.
        ILZEKGHost* host = GetedbOwner();
        TEKGAnalyse* detektoren[kDetektoren] = {};
        if (host) {
            detektoren[0] = host->GetekgaPlaus1();
            detektoren[1] = host->GetekgaPlaus2();
            detektoren[2] = host->GetekgaPlaus3();
        }
        std::vector<std::unique_ptr<THandlerZurueck>> zurueck;
        for (int k = 0; k < kDetektoren; ++k) {
            TEKGAnalyse* d = detektoren[k];
            if (!d || k >= int(kanaele.size())) {
                detektoren[k] = nullptr;
                continue;
            }
            // The guard is made before the handlers are replaced, so an exception on the way puts
            // them back as well.
            zurueck.push_back(std::make_unique<THandlerZurueck>(*d));
            d->OnTemplComb = [this](TObject* o, int dt, int st, int dc, int sc) {
                EKGAnalyseTemplComb(o, dt, st, dc, sc);
            };
            d->OnTemplShift = [this](TObject* o, int dt, int st, int dc, int sc) {
                EKGAnalyseTemplShift(o, dt, st, dc, sc);
            };
            // Each gap is searched from a fresh state, not with what the detector learned from the
            // one before.
            d->ResetBDAC();
        }
        // The detectors work sample by sample, each on the channel of its own number. The bound is
        // r, the count returned by the read, not the length asked for.
        for (int t = 0; t < r; ++t)
            for (int k = 0; k < kDetektoren; ++k)
                if (TEKGAnalyse* d = detektoren[k])
                    Nachweisen(*d, k, kanaele[std::size_t(k)][std::size_t(t)], start, t, offset);
        return true;
    } catch (const std::exception& e) {
        ShowErrorBox(Meldung(e));
        return false;
    } catch (...) {
        ShowErrorBox("Unknown Error");
        return false;
    }
}

void TLangzeitEKG::Nachweisen(TEKGAnalyse& d, int k, int32_t wert, int start, int t, int offset)
{
    short typ = 0, iso = 0, ende = 0, beginn = 0, onset = 0, offsetW = 0, hf = 0, rausch = 0,
          templ = 0;
    const short delay =
        d.BDAC(short(wert), typ, iso, ende, beginn, &onset, &offsetW, &hf, &rausch, &templ);
    TEKGKomplexList* liste = lekgklEPPausen ? lekgklEPPausen->GetEKGKomplexListen(0, k) : nullptr;
    // A delay of 0 means no beat at this sample; otherwise the beat lies that many samples back.
    // With start 9500 and offset 540, t = 800 and a delay of 120 give 680 and a beat at 10180,
    // while t = 650 gives 530 and is dropped as part of the run-up.
    if (delay <= 0 || t - delay <= offset || !liste)
        return;
    std::array<int16_t, 15> werte{};
    werte[0] = iso;
    auto schlag = std::make_unique<TEKGKomplex>(
        start + t - delay, uint8_t(typ), TypCode2Class(typ), uint16_t(templ), uint8_t(4), 0, beginn,
        ende, onset, offsetW == 0 ? kOffsetErsatz : offsetW, werte, false);
    schlag->nHESPos = nPausenZaehler;
    // Released only after Add has returned: if Add throws, schlag still frees the beat.
    liste->Add(schlag.get());
    schlag.release();
}

// Can be called repeatedly: lists that exist are kept with their beats, and only missing ones are
// made. If it fails, Nachweisen finds no list and drops the beat.
bool TLangzeitEKG::CreatelekgklEPPausen()
{
    try {
        const int raum = int(kRaumProTag * AufzeichnungsTage());
        if (!lekgklEPPausen) {
            lekgklEPPausen = std::make_unique<TEKGKomplexListList>();
            lekgklEPPausen->SetbFreeItems(true);
        }
        auto neu = [raum] {
            auto l = std::make_unique<TEKGKomplexList>();
            l->SetbFreeItems(true);
            l->SetCapacity(raum);
            return l;
        };
        while (lekgklEPPausen->Count() < kDetektoren) {
            auto l = neu();
            lekgklEPPausen->Add(l.get());
            l.release();
        }
        for (int k = 0; k < kDetektoren; ++k)
            if (!lekgklEPPausen->GetEKGKomplexListen(0, k)) {
                auto l = neu();
                lekgklEPPausen->SetEKGKomplexListen(0, k, l.get());
                l.release();
            }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void TLangzeitEKG::FreelekgklEPPausen()
{
    lekgklEPPausen.reset();
}

void TLangzeitEKG::ProcesslekgklEPPausen()
{
    if (!lekgklEPPausen)
        return;
    // Taken over from the detector lists; room first, so no step between
    // taking a beat and clearing its list can fail.
    std::size_t anzahl = 0;
    for (int k = 0; k < kDetektoren; ++k)
        if (const TEKGKomplexList* l = lekgklEPPausen->GetEKGKomplexListen(0, k))
            anzahl += std::size_t(l->Count());
    std::vector<std::unique_ptr<TEKGKomplex>> neu;
    neu.reserve(anzahl);
    for (int k = 0; k < kDetektoren; ++k) {
        TEKGKomplexList* l = lekgklEPPausen->GetEKGKomplexListen(0, k);
        if (!l)
            continue;
        for (int j = 0; j < l->Count(); ++j)
            if (TEKGKomplex* x = l->GetEKGKomplexe(j))
                neu.emplace_back(x);
        l->Clear();
    }
    if (neu.empty())
        return;
    std::sort(neu.begin(), neu.end(), [](const auto& a, const auto& b) {
        return KomplexVergleichHESPos(a.get(), b.get()) < 0;
    });
    // Room is made beforehand, so that Add below need not grow the list after release() has given
    // the beat away.
    ekgklKomplexe->SetCapacity(ekgklKomplexe->Count() + int(neu.size()));
    for (std::size_t i = 0; i < neu.size();) {
        std::unique_ptr<TEKGKomplex> p = std::move(neu[i]);
        // The same beat found by another detector is freed with neu.
        std::size_t j = i + 1;
        // Compares with the beat that was kept, not with the last one dropped. For 10180, 10184,
        // 10190 and 10195 in one gap, the second and third are dropped and 10195 counts as a new
        // beat. This relies on the sort having put reports of the same beat side by side.
        while (j < neu.size() && uint32_t(neu[j]->nHESPos) == uint32_t(p->nHESPos) &&
               std::abs(neu[j]->nRPos - p->nRPos) <= kGleicherSchlag)
            ++j;
        // Template 3 becomes 43.
        p->nTemplate = uint16_t(p->nTemplate + kNeuerkannt);
        ekgklKomplexe->Add(p.release());
        i = j;
    }
    // The new beats were appended at the end, so the distances can only be computed after sorting
    // by R position.
    ekgklKomplexe->Sort(KomplexVergleichRPos);
    for (int i = 1; i < ekgklKomplexe->Count(); ++i) {
        TEKGKomplex* vor = ekgklKomplexe->GetEKGKomplexe(i - 1);
        TEKGKomplex* akt = ekgklKomplexe->GetEKGKomplexe(i);
        // Pairs without a re-detected beat keep the distance they had.
        if (vor && akt && (Neuerkannt(vor) || Neuerkannt(akt)))
            RRNeu(*vor, *akt);
    }
}

bool TLangzeitEKG::DeletePausenQRSCheckKomplexe()
{
    try {
        // Backwards, so that removing a beat does not shift those still to be visited.
        for (int i = ekgklKomplexe->Count() - 1; i >= 0; --i) {
            TEKGKomplex* k = ekgklKomplexe->GetEKGKomplexe(i);
            if (!Neuerkannt(k))
                continue;
            // The beat leaves each list before it is freed, so no list is left with a dangling
            // pointer.
            KomplexAusSonderListen(k);
            ekgklKomplexe->Delete(i);
            delete k;
            TEKGKomplex* vor = ekgklKomplexe->GetEKGKomplexe(i - 1);
            // After the removal, index i is the beat that followed. Taking 1180 out from between
            // 1000 and 1400 sets the distance of the first back to 400. At either end of the list
            // one neighbour is missing, and nothing is recomputed.
            const TEKGKomplex* nach = ekgklKomplexe->GetEKGKomplexe(i);
            if (vor && nach)
                RRNeu(*vor, *nach);
        }
        return true;
    } catch (const std::exception& e) {
        ShowErrorBox(Meldung(e));
        return false;
    }
}

void TLangzeitEKG::LueckenDebug()
{
    if (!DebugAn(2) || !lekgklEPPausen)
        return;
    TStringList zeilen;
    for (int k = 0; k < kDetektoren; ++k) {
        const TEKGKomplexList* l = lekgklEPPausen->GetEKGKomplexListen(0, k);
        // The heading is written for each detector, even when its list is missing, so the blocks
        // in the file stay countable.
        zeilen.Add("K, PNr, RPos, RR, S, K, C, T");
        for (int j = 0; l && j < l->Count(); ++j) {
            const TEKGKomplex* x = l->GetEKGKomplexe(j);
            if (!x)
                continue;
            const std::string c(1, x->cClass);
            zeilen.Add(Format("%i,%i,%i,%i,%i,%i,%s,%i", k, x->nHESPos, x->nRPos, x->nRRDist,
                              int(x->nQuelle), int(x->nTyp), c, int(x->nTemplate)));
            OutputDebugString(Format("K: %i, PNr: %i, RPos: %i, RR: %i, S: %i, K: %i, C: %s, T: %i",
                                     k, x->nHESPos, x->nRPos, x->nRRDist, int(x->nQuelle),
                                     int(x->nTyp), c, int(x->nTemplate)));
        }
    }
    // The name carries the time to the second, so a later run does not normally overwrite an
    // earlier trace.
    asDebugDatei =
        Einstellungen.asLogFileDir + "/" + "LZEKGDEBUG2_" + FormatDateTime("yyyymmddhhnnss", Now());
    zeilen.SaveToFile(asDebugDatei);
}
