// The rhythm findings of the beat list: the prematurity pass, and the event
// pass that fills the class and template lists and derives the rate,
// run, pattern, tachycardia and bradycardia events.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "holter/MittelStdAbw.h"
#include "holter/edcEreignisListList.h"
#include "holter/edcKomplexList.h"
#include "holter/edcLZEKG.h"
#include "platform/rtl/Resources.h"
#include "platform/ui/MessageBox.h"

namespace {

// Label for the progress display of the prematurity pass, loaded there by its number 15323; the
// event pass shows 15318, which is not in this table.
const StringTable kTexte{{15323, "Bereite Templates auf ..."}};

// The class letters of the last beats, oldest first: at most 20 of the
// letters A, N, S, U and V (other letters are not kept).
class TKlassenFolge {
public:
    void Anhaengen(char c)
    {
        if (c != 'A' && c != 'N' && c != 'S' && c != 'U' && c != 'V')
            return;
        // When full, the oldest letter is shifted out, so index 0 stays the oldest letter and n_
        // never exceeds 20.
        if (n_ == kLaenge) {
            std::memmove(z_.data(), z_.data() + 1, kLaenge - 1);
            --n_;
        }
        z_[std::size_t(n_++)] = c;
    }
    int Laenge() const { return n_; }
    // The last n letters (fewer while the string is shorter).
    std::string_view Ende(int n) const
    {
        // A window larger than the stored length shrinks to what is there: with 20 letters kept, a
        // request for 30 yields 20. The view points into z_, so it has to be used before the next
        // Anhaengen shifts the letters.
        const int k = std::clamp(n, 0, n_);
        return std::string_view(z_.data() + (n_ - k), std::size_t(k));
    }
    bool EndetMit(std::string_view muster) const
    {
        return int(muster.size()) <= n_ && Ende(int(muster.size())) == muster;
    }

private:
    static constexpr int kLaenge = 20;
    std::array<char, kLaenge> z_{};
    int n_ = 0;
};

// After an error: events that only a kind list holds (the capped, fastest
// and longest lists wait for the end of the pass) go to the list of all
// events, so that each event has its owner.
void Uebernehmen(TEKGEreignisListList* ll)
{
    // Without the list of all events there is nowhere to hand the events to, so they stay where
    // they are.
    TEKGEreignisList* alle = ll ? ll->GetEKGEreignisListenByType(eaAlle) : nullptr;
    if (!alle)
        return;
    // The owner flag tells which events are already held by the list of all events; adding those
    // again would list them twice.
    for (int j = 0; j < ll->Count(); ++j)
        if (TEKGEreignisList* liste = ll->GetEKGEreignisListenByIndex(j); liste && liste != alle)
            for (int i = 0; i < liste->Count(); ++i)
                if (TEKGEreignis* e = liste->GetEKGEreignisse(i); e && !e->GetbInEigentuemerListe())
                    alle->Add(e);
}

}  // namespace

// The prematurity pass has to come first: it can turn N beats into S, and the event pass builds
// class lists, runs and patterns from those letters. Both results are stored before they are
// combined, so the event pass runs whatever the first one returns.
bool TLangzeitEKG::SonderKomplexEreignisListenErzeugen(bool bOhneVorz)
{
    const bool vorz = SKELEVorz(bOhneVorz);
    const bool ereignisse = SKELEE(bOhneVorz, false);
    return vorz && ereignisse;
}

// Derives the events without refilling the class and template lists. The V and S lists must
// already be filled, because the single events are read from them.
bool TLangzeitEKG::EreignisListenErzeugen()
{
    return SKELEE(true, true);
}

// Fills the lists and derives the events from the class letters as they stand, without the
// prematurity pass.
bool TLangzeitEKG::SonderKomplexOhneVzEreignisListenErzeugen()
{
    return SKELEE(true, false);
}

// Compares the interval before a beat with a running mean of earlier intervals. Mode 0 averages
// the last n intervals whatever their class; mode 1 averages the last n that end at a normal beat.
// With another mode k stays 0 and no beat is tested. bOhneVorz switches off the S decision, while
// V beats are still checked.
bool TLangzeitEKG::SKELEVorz(bool bOhneVorz)
{
    // Errors of the store end the pass and reach the caller.
    const int modus = LZEKGVorzModeLesen();
    // At least 1, since n is both the ring size and the divisor of the mean.
    const int n = std::max(Einstellungen.nLZEKGAnzahlMittelung, 1);
    const _TLZEKGAnalyseHeader& h = lzahHeader;
    std::vector<double> ring(std::size_t(n), 0.0);
    std::size_t j = 0, r = 0;  // write positions of mode 1 and mode 0
    int k = 0;                 // intervals taken by mode 1
    int mittel = 0;            // samples
    int64_t summe = 0;
    TKlassenFolge folge;
    TEKGKomplex* vor = nullptr;
    TEKGKomplex* vorvor = nullptr;
    const int anzahl = ekgklKomplexe->Count();
    const int schritt = std::max(anzahl / 10, 1);
    for (int i = 0; i < anzahl; ++i) {
        TEKGKomplex* b = ekgklKomplexe->GetEKGKomplexe(i);
        if (!b)
            continue;
        if (i % schritt == 0)
            DBProgress(LoadStr(15323), "", "", int(5 * int64_t(i) / anzahl));
        // Mode 1: only intervals that end at a normal beat.
        if (modus == 1 && vor && vorvor && vor->cClass == 'N') {
            // nRRDist is the distance to the following beat, so the interval ending at vor is
            // stored in vorvor. Beats this pass has turned into S no longer count as normal here.
            ring[j] = vorvor->nRRDist;
            j = (j + 1) % ring.size();
            // The mean exists once the ring is full, but the test below asks for k > n. With n = 8
            // the mean is first formed at the eighth interval and testing starts with the ninth.
            if (++k >= n) {
                int64_t s = 0;
                for (double x : ring)
                    s = int64_t(double(s) + x);
                mittel = int(s / n);
            }
        }
        if (modus == 0 ? i > n : k > n) {
            // The current beat is appended at the end of the loop, so this window holds earlier
            // letters only. In mode 0 a U, V or A among them blocks the test, while S does not.
            const std::string_view fenster = folge.Ende(n);
            const bool bedingung =
                modus == 1 || fenster.find_first_of("UVA") == std::string_view::npos;
            const double vorRR = vor ? double(vor->nRRDist) : 0.0;
            if (b->cClass == 'N' && mittel > 0 && bedingung && !h.bKeineSAusw && !bOhneVorz) {
                double m = -1.0, s = -1.0;
                if (n >= 2)
                    MittelStdAbw(ring.data(), n, m, s);
                // Mode 0 also demands a steady rhythm. The setting is in hundredths of a percent:
                // 1000 gives 0.1, so the spread must stay below a tenth of the mean. With n = 1
                // nothing is computed, m stays -1 and the condition fails.
                const bool ruhig =
                    modus == 1 || (m > 0.0 && Einstellungen.nSVorzSDMeanProz100 * 0.0001 > s / m);
                // With 20 percent and a mean of 200 samples the limit is 0.8: an interval of 150
                // gives 0.75 and makes the beat S, one of 170 gives 0.85 and leaves it N.
                if (ruhig && vor && (100.0 - h.dSVorzeitProzent) * 0.01 > vorRR / mittel) {
                    b->cClass = 'S';
                    b->bVorzeitig = true;
                }
                // A supraventricular run at a steady rate goes on.
                if (vorvor && vor && vorvor->nRRDist > 0 && vor->cClass == 'S' &&
                    Einstellungen.nSFidIntv100 * 0.0001 >=
                        std::abs(double(vorvor->nRRDist) - vor->nRRDist) / vorvor->nRRDist) {
                    // Reached even when the beat is not early against the mean, because a long run
                    // pulls the mean down towards its own rate. With a setting of 1000, intervals
                    // of 100 and 108 samples differ by 0.08, within 0.1, so the beat joins the
                    // run.
                    b->cClass = 'S';
                    b->bVorzeitig = true;
                }
            }
            // A V beat keeps its class and only gets the mark. Neither bKeineSAusw nor bOhneVorz
            // affects this.
            if (b->cClass == 'V' && mittel > 0 && bedingung && vor &&
                (100.0 - h.dVVorzeitProzent) * 0.01 > vorRR / mittel)
                b->bVorzeitig = true;
            // The mean moves on after the test, so an interval is not compared with a mean that
            // already contains it.
            if (modus == 0) {
                // Leaves the window as the newest interval enters. With n = 8 and i = 9, the
                // interval of beat 8 is added and that of beat 0 removed, so beats 1 to 8 remain.
                const TEKGKomplex* alt = ekgklKomplexe->GetEKGKomplexe(i - n - 1);
                summe += int64_t(vorRR) - (alt ? alt->nRRDist : 0);
                mittel = int(summe / n);
                ring[r] = vorRR;
                r = (r + 1) % ring.size();
            }
        }
        // Start of mode 0: the first n intervals fill sum and ring without a test. At beat i the
        // sum holds i intervals, hence the division by i.
        if (modus == 0 && i <= n) {
            if (vor) {
                summe += vor->nRRDist;
                ring[r] = vor->nRRDist;
                r = (r + 1) % ring.size();
            }
            if (i > 1)
                mittel = int(summe / i);
        }
        // Appended after the decision, so later windows see the S that was just assigned.
        folge.Anhaengen(b->cClass);
        vorvor = vor;
        vor = b;
    }
    return true;
}

// One run of the event pass over the main list.
class TSonderKomplexPass {
public:
    // The header is held by reference because Episoden writes default rates into it; the selected
    // kinds are copied and stay fixed for the pass.
    TSonderKomplexPass(TLangzeitEKG& l, bool bNurEreignisse)
        : l_(l),
          h_(l.lzahHeader),
          arten_(l.lzahHeader.eaEreignisArten),
          nurEreignisse_(bNurEreignisse)
    {
    }

    // Steps for beat i of the main list; a missing entry is skipped.
    void Schlag(int i)
    {
        TEKGKomplex* k = Komplex(i);
        if (!k)
            return;
        // Marks of an earlier pass are cleared as the pass reaches each beat. The mark checks in
        // the run and pattern steps look at this beat or earlier ones, so they do not meet old
        // marks.
        k->bEreignisMarker = false;
        l_.anRPos[std::size_t(i)] = k->nRPos;
        // The negative sign lets readers of anRRDist recognise the interval of an A beat without
        // the beat list.
        l_.anRRDist[std::size_t(i)] = k->cClass == 'A' ? -k->nRRDist : k->nRRDist;
        Einordnen(i, *k);
        Frequenz(i, *k);
        // The order matters: Einordnen has just set the end of a run broken by this beat, so it is
        // evaluated and marked before a new run or a pattern looks at the marks.
        LaufAuswerten(v_, h_.nVTachHF, eaVESTachSchnellste, eaVESTachLaengste, eaVESSalve,
                      eaVESPaar);
        LaufAuswerten(s_, h_.nSTachHF, eaSVESTachSchnellste, eaSVESTachLaengste, eaSVESSalve,
                      eaSVESPaar);
        LaufBeginn(i);
        Muster(i, *k);
    }

    // Singles of the V and S lists that no event consumed.
    void Einzelne()
    {
        // Has to follow the loop over all beats, since a beat's membership in a run or pattern is
        // known only some beats later, when the marks are set backwards.
        for (auto [art, liste] :
             {std::pair{eaVES, l_.ekgklV.get()}, std::pair{eaSVES, l_.ekgklS.get()}}) {
            if (!Gewaehlt(art))
                continue;
            for (int j = 0; j < liste->Count(); ++j) {
                const TEKGKomplex* k = liste->GetEKGKomplexe(j);
                if (!k || k->bEreignisMarker)
                    continue;
                // Events refer to positions in the main list, not in the class list. The beat at
                // position 0 gets no single event.
                const int idx = l_.ekgklKomplexe->IndexOfKomplex(k);
                if (idx > 0)
                    Aufnehmen(art, idx, idx, 1, l_.GetEreignisHF(idx, idx), -1);
            }
        }
    }

    // Bradycardia (kind 6) and tachycardia (kind 5) episodes.
    void Episoden()
    {
        const int rate = l_.GetnAbtastRate();
        const TLZEKGEinstellungen& e = l_.Einstellungen;
        if (Gewaehlt(eaBradykardie)) {
            // The default is written to the header itself and so remains after the pass.
            if (h_.nBradykardieHF <= 0)
                h_.nBradykardieHF = 45;
            // Rates become intervals in samples. At 200 samples per second, 45 per minute gives
            // 266; with nBradyHFInt = 5 the second limit is 12000 / 50 = 240. An episode starts
            // above 266 and is kept going above 240, so small variations do not split it.
            const int langsam = rate * 60 / h_.nBradykardieHF;
            const int hysterese = rate * 60 / (h_.nBradykardieHF + std::max(e.nBradyHFInt, 0));
            Episode(
                eaBradykardie, h_.nBradykardieSchlaege, e.nBradyZwischenSchlaege,
                [=](int iv, char c) { return iv > langsam && c == 'N'; },
                [=](int iv, char c) { return iv > hysterese && (c == 'N' || c == 'U'); });
        }
        if (Gewaehlt(eaTachykardie)) {
            if (h_.nTachykardieHF <= 0)
                h_.nTachykardieHF = 120;
            // The mirror case: at 200 samples per second, 120 per minute gives 100 samples, and
            // with nTachHFInt = 10 the limit for continuing is 12000 / 110 = 109.
            const int schnell = rate * 60 / h_.nTachykardieHF;
            // A hysteresis at or above the rate would divide by zero.
            const int hysterese =
                rate * 60 / std::max(h_.nTachykardieHF - std::max(e.nTachHFInt, 0), 1);
            Episode(
                eaTachykardie, h_.nTachykardieSchlaege, e.nTachZwischenSchlaege,
                [=](int iv, char c) { return iv < schnell && c == 'N'; },
                [=](int iv, char c) { return iv < hysterese && (c == 'N' || c == 'U'); });
        }
    }

    // The orders of the lists, then the capped and the fastest and longest
    // lists into the list of all events.
    void Abschliessen()
    {
        const struct {
            _TEKGEreignisArt art;
            TEreignisVergleich vergleich;
        } ordnungen[] = {
            {eaPause1, EreignisVergleichDauerAb},
            {eaPause2, EreignisVergleichDauerAb},
            {eaPause3, EreignisVergleichDauerAb},
            {eaSVESTachSchnellste, EreignisVergleichHFAb},
            {eaSVESTachLaengste, EreignisVergleichDauerAb},
            {eaVESTachSchnellste, EreignisVergleichHFAb},
            {eaVESTachLaengste, EreignisVergleichDauerAb},
            {eaTachykardie, EreignisVergleichHFAbBeginn},
            {eaBradykardie, EreignisVergleichHFAuf},
        };
        // Kinds without a list are passed over.
        for (const auto& o : ordnungen)
            if (TEKGEreignisList* liste = Liste(o.art)) {
                liste->SetSortCompare(o.vergleich);
                liste->Sort();
            }
        TEKGEreignisList* alle = Liste(eaAlle);
        if (!alle)
            return;
        alle->SetSortCompare(EreignisVergleichBeginn);
        for (_TEKGEreignisArt art : {eaMinRR, eaMaxRR, eaMinHF, eaMaxHF, eaSVESTachLaengste,
                                     eaSVESTachSchnellste, eaVESTachLaengste, eaVESTachSchnellste})
            if (TEKGEreignisList* liste = Liste(art))
                for (int i = 0; i < liste->Count(); ++i)
                    alle->AddEKGEreignis(liste->GetEKGEreignisse(i));
    }

private:
    // A run opens at its second beat, with start pointing back to the first. A set end is
    // therefore at least 1, and -1 can stand for a run that has not ended.
    struct TLauf {
        bool offen = false;
        int start = 0;
        int ende = -1;  // set by the beat that ends the run
    };

    TEKGKomplex* Komplex(int i) const { return l_.ekgklKomplexe->GetEKGKomplexe(i); }
    bool Markiert(int i) const
    {
        const TEKGKomplex* k = Komplex(i);
        return k && k->bEreignisMarker;
    }
    int R(int i) const
    {
        const TEKGKomplex* k = Komplex(i);
        return k ? k->nRPos : 0;
    }
    bool Gewaehlt(_TEKGEreignisArt art) const { return arten_.Contains(art); }
    TEKGEreignisList* Liste(_TEKGEreignisArt art) const
    {
        return l_.ekgellEreignisse ? l_.ekgellEreignisse->GetEKGEreignisListenByType(art) : nullptr;
    }

    // Callers pass -1 for what does not apply, such as the end and count of a single interval or
    // the length of a pair.
    static std::unique_ptr<TEKGEreignis> Neu(_TEKGEreignisArt art, int von, int bis, int anzahl,
                                             int hf, int laenge)
    {
        return std::make_unique<TEKGEreignis>(art, "", von, bis, anzahl, hf, laenge, true, false,
                                              0);
    }
    // Into its kind list and the list of all events, which owns it.
    TEKGEreignis* Aufnehmen(_TEKGEreignisArt art, int von, int bis, int anzahl, int hf, int laenge)
    {
        // The raw pointer is taken before the move. Muster keeps it to extend the event later,
        // while ownership lies with the list.
        auto e = Neu(art, von, bis, anzahl, hf, laenge);
        TEKGEreignis* roh = e.get();
        l_.EreignisAufnehmen(std::move(e));
        return roh;
    }
    // Into its kind list only (the list of all events takes it at the end,
    // when it survives the list's cap).
    void Vormerken(std::unique_ptr<TEKGEreignis> e)
    {
        // Without a list of this kind the event is deleted here together with its pointer. After
        // the handover the caller must not use it, as the cap may drop it.
        if (TEKGEreignisList* liste = Liste(e->eArt))
            liste->AddEKGEreignis(e.release());
    }

    // Class and template lists, the label string and the runs that end here.
    void Einordnen(int i, TEKGKomplex& k)
    {
        // A beat with another letter neither enters the string nor ends a run.
        const char c = k.cClass;
        if (c != 'A' && c != 'N' && c != 'S' && c != 'U' && c != 'V')
            return;
        if (!nurEreignisse_)
            l_.SonderListenEinordnen(k);
        folge_.Anhaengen(c);
        // The run ended one beat earlier; LaufAuswerten picks this up within the same Schlag call.
        if (c != 'V' && v_.offen)
            v_.ende = i - 1;
        if (c != 'S' && s_.offen)
            s_.ende = i - 1;
    }

    // Extreme intervals and heart rates of the interval to the next beat.
    void Frequenz(int i, const TEKGKomplex& k)
    {
        // The last beat has no successor, so this relies on the list giving null past its end. The
        // interval check also keeps zero out of the division below.
        const TEKGKomplex* n = Komplex(i + 1);
        if (k.cClass == 'A' || !n || n->cClass == 'A' || k.nRRDist <= 0)
            return;
        // Example: 200 samples per second and an interval of 150 samples give 12000 / 150 = 80 per
        // minute. Rates from nPlsbMaxHF upwards are discarded as implausible.
        const int hf = l_.GetnAbtastRate() * 60 / k.nRRDist;
        if (hf >= l_.Einstellungen.nPlsbMaxHF)
            return;
        // Every interval that gets this far is offered to both lists; which ones remain is left to
        // the lists.
        for (_TEKGEreignisArt art : {eaMinRR, eaMaxRR})
            if (Gewaehlt(art))
                Vormerken(Neu(art, i, -1, -1, hf, k.nRRDist));
        // The heart rate extremes are stricter than the interval extremes: both beats must be
        // normal and the event must pass EreignisPlausibel.
        if (k.cClass != 'N' || n->cClass != 'N')
            return;
        for (_TEKGEreignisArt art : {eaMaxHF, eaMinHF}) {
            if (!Gewaehlt(art))
                continue;
            auto e = Neu(art, i, -1, -1, hf, k.nRRDist);
            if (l_.EreignisPlausibel(e.get()))
                Vormerken(std::move(e));
        }
    }

    // The events of a run that ended at this beat.
    void LaufAuswerten(TLauf& lauf, int tachHF, _TEKGEreignisArt schnellste,
                       _TEKGEreignisArt laengste, _TEKGEreignisArt salve, _TEKGEreignisArt paar)
    {
        if (lauf.ende < 0)
            return;
        const int von = lauf.start, bis = lauf.ende;
        // Reset before evaluation, so the run is not reported again at the next beat and
        // LaufBeginn can open a new one.
        lauf = TLauf{};
        // Both ends count: a run from 10 to 13 has 4 beats.
        const int anzahl = bis - von + 1;
        const int hf = l_.GetEreignisHF(von, bis);
        if (anzahl >= 3) {
            const int laenge = R(bis) - R(von);
            // The fastest and longest lists set no marks. If the run kind itself is not selected,
            // the beats stay unmarked and can still appear as singles.
            if (hf >= tachHF)
                for (_TEKGEreignisArt art : {schnellste, laengste})
                    if (Gewaehlt(art))
                        Vormerken(Neu(art, von, bis, anzahl, hf, laenge));
            if (Gewaehlt(salve)) {
                Aufnehmen(salve, von, bis, anzahl, hf, laenge);
                l_.EreignisMarkerSetzen(von, bis);
            }
        } else if (anzahl == 2 && Gewaehlt(paar)) {
            Aufnehmen(paar, von, bis, anzahl, hf, -1);
            l_.EreignisMarkerSetzen(von, bis);
        }
    }

    void LaufBeginn(int i)
    {
        if (folge_.Laenge() < 2)
            return;
        // A V that already belongs to a pattern does not start a run. In N V N V N V V V, with
        // bigeminy selected, the sixth beat is marked, so the run opens one beat later and starts
        // at the seventh. S runs have no such check.
        if (!v_.offen && folge_.EndetMit("VV") && Komplex(i - 1) && !Markiert(i - 1)) {
            v_.offen = true;
            v_.start = i - 1;
        }
        if (!s_.offen && folge_.EndetMit("SS")) {
            s_.offen = true;
            s_.start = i - 1;
        }
    }

    // Bigeminy, trigeminy and quadrigeminy: a new event or the last one
    // extended.
    void Muster(int i, const TEKGKomplex& k)
    {
        // Three N V pairs are needed for a new event. If beats 10 to 15 form one and 16 and 17 are
        // again N V, its end 15 equals 17 - 2 and it grows to 17. Otherwise a new event is made,
        // provided its first two beats are still unmarked.
        if (Gewaehlt(eaBigeminus) && folge_.EndetMit("NVNVNV") && Komplex(i - 5)) {
            if (bigeminus_ && bigeminus_->nEnde == i - 2)
                Verlaengern(*bigeminus_, i, 2);
            else if (!Markiert(i - 5) && Komplex(i - 4) && !Markiert(i - 4))
                bigeminus_ = Anlegen(eaBigeminus, i, 6);
        }
        // Same scheme in steps of three over nine beats; for a new event only the first beat has
        // to be unmarked.
        if (Gewaehlt(eaTrigeminus) && folge_.EndetMit("NNVNNVNNV") && !k.bEreignisMarker) {
            if (trigeminus_ && trigeminus_->nEnde == i - 3)
                Verlaengern(*trigeminus_, i, 3);
            else if (Komplex(i - 8) && !Markiert(i - 8))
                trigeminus_ = Anlegen(eaTrigeminus, i, 9);
        }
        // Steps of four over twelve beats; here a new event does not depend on the mark of its
        // first beat.
        if (Gewaehlt(eaQuadrigeminus) && folge_.EndetMit("NNNVNNNVNNNV") && !k.bEreignisMarker) {
            if (quadrigeminus_ && quadrigeminus_->nEnde == i - 4)
                Verlaengern(*quadrigeminus_, i, 4);
            else
                quadrigeminus_ = Anlegen(eaQuadrigeminus, i, 12);
        }
    }
    TEKGEreignis* Anlegen(_TEKGEreignisArt art, int i, int anzahl)
    {
        // The pattern ends at i: with i = 15 and 6 beats it begins at 10.
        const int von = i - anzahl + 1;
        TEKGEreignis* e = Aufnehmen(art, von, i, anzahl, l_.GetEreignisHF(von, i), -1);
        l_.EreignisMarkerSetzen(von, i);
        return e;
    }
    // Changes the event in place while it sits in its lists. The beginning stays the same, so an
    // order by beginning remains valid.
    void Verlaengern(TEKGEreignis& e, int i, int schlaege)
    {
        e.nEnde = i;
        e.nAnzahl = e.nEnde - e.nBeginn + 1;
        e.nHF = l_.GetEreignisHF(e.nBeginn, e.nEnde);
        // Only the newly added beats need marking; the earlier ones were marked when the event was
        // created or last extended.
        l_.EreignisMarkerSetzen(i - schlaege + 1, i);
    }

    // A stretch of at least m qualifying beats, ended by more than zwischen
    // beats that do not keep it going; an episode open at the end gives nothing.
    template <class Beginnt, class Haelt>
    void Episode(_TEKGEreignisArt art, int m, int zwischen, Beginnt beginnt, Haelt haelt)
    {
        // State 0 looks for a first beat, state 1 counts consecutive qualifying beats, state 2
        // keeps the episode going. With m = 3 and zwischen = 2, qualifying beats 5, 6 and 7 reach
        // state 2; if 8, 9 and 10 fail to hold it, the third gap closes the event as 5 to 7.
        m = std::max(m, 1);
        const int anzahl = l_.ekgklKomplexe->Count();
        const int ende = anzahl - m - 1;
        const int schritt = std::max((anzahl - m - 1) / 10, 1);
        int zustand = 0, erster = 0, letzter = 0, zahl = 0, luecke = 0;
        // Starts at 1 because each beat is judged by the interval leading to it, stored in its
        // predecessor. Whenever the loop runs, anzahl - m is positive, so the progress division is
        // valid.
        for (int j = 1; j < ende; ++j) {
            if (j % schritt == 0)
                l_.DBProgress(LoadStr(15318), "", "", int(88 + int64_t(j) * 12 / (anzahl - m)));
            const TEKGKomplex* k = Komplex(j);
            const TEKGKomplex* v = Komplex(j - 1);
            const char c = k ? k->cClass : '\0';
            const int iv = v ? v->nRRDist : 0;
            if (zustand == 0) {
                if (beginnt(iv, c)) {
                    erster = j;
                    zahl = 1;
                    zustand = 1;
                }
            } else if (zustand == 1) {
                // One failing beat discards the whole count; gaps are tolerated only from state 2
                // on.
                if (!beginnt(iv, c)) {
                    erster = zahl = zustand = 0;
                } else if (++zahl >= m) {
                    letzter = j;
                    luecke = 0;
                    zustand = 2;
                }
            } else if (haelt(iv, c)) {
                // A holding beat moves the end forward and clears the gap count, so only
                // consecutive failures add up.
                letzter = j;
                luecke = 0;
            } else if (++luecke > zwischen) {
                // The end is the last holding beat, so the gap that closed the episode is not part
                // of its count, rate or length.
                Aufnehmen(art, erster, letzter, letzter - erster + 1,
                          l_.GetEreignisHF(erster, letzter), R(letzter) - R(erster));
                zustand = zahl = luecke = 0;
            }
        }
    }

    TLangzeitEKG& l_;
    _TLZEKGAnalyseHeader& h_;
    const TEKGEreignisArten arten_;
    const bool nurEreignisse_;
    TKlassenFolge folge_;
    TLauf v_, s_;
    // Last event of each pattern, not owned here; null until the first one is found.
    TEKGEreignis* bigeminus_ = nullptr;
    TEKGEreignis* trigeminus_ = nullptr;
    TEKGEreignis* quadrigeminus_ = nullptr;
};

// Runs the event pass from the pauses to the final lists. The first parameter is not used. A
// standard exception is shown to the user and turned into false; what was found until then is
// kept.
bool TLangzeitEKG::SKELEE(bool, bool bNurEreignisse)
{
    // Declared outside the try block so that the handler can report how far the pass came: phase 0
    // covers pauses and buffers, phase 1 the pass itself.
    int phase = 0, i = 0;
    try {
        LZEKGPausenEinstellungenLesen(Einstellungen);
        nPausenZaehler = 0;
        PausenErmitteln();
        const int anzahl = ekgklKomplexe->Count();
        // Sized before the pass, because Schlag writes to both arrays by beat index.
        anRPos.assign(std::size_t(anzahl) + 100, 0);
        anRRDist.assign(std::size_t(anzahl) + 100, 0);
        phase = 1;
        TSonderKomplexPass pass(*this, bNurEreignisse);
        const int schritt = std::max(anzahl / 10, 1);
        for (; i < anzahl; ++i) {
            if (i % schritt == 0)
                DBProgress(LoadStr(15318), "", "", int(45 * int64_t(i) / anzahl + 25));
            pass.Schlag(i);
        }
        // These three steps need the finished loop: singles depend on the final marks, and the
        // last step sorts and hands over what the others have collected.
        pass.Einzelne();
        pass.Episoden();
        pass.Abschliessen();
        if (lzahHeader.eaEreignisArten.Contains(eaPatientenEreignis))
            PatEvents2EreignisListe();
        if (lzahHeader.eaEreignisArten.Contains(eaSchrittmacher))
            PMSpikes2EreignisListe();
        if (bEStatOrgSave)
            EStatistikOrgSaveNeu();
        return true;
    } catch (const std::exception& e) {
        MessageBox(std::to_string(i), std::to_string(phase), MB_OK | MB_TASKMODAL);
        MessageBox(e.what(), "", MB_OK | MB_TASKMODAL);
        // Without this, events waiting in the capped, fastest and longest lists would have no
        // owner, since the handover in Abschliessen may not have been reached.
        Uebernehmen(ekgellEreignisse.get());
        return false;
    }
}
