// The beat lists reset and refilled, the beat arrays of the heart-rate
// variability, and the events chosen for strips.

#include <algorithm>
#include <cmath>
#include <exception>

#include "holter/edcEreignisListList.h"
#include "holter/edcKomplexList.h"
#include "holter/edcLZEKG.h"
#include "platform/rtl/Resources.h"

namespace {

// Empties and refills the lists derived from the main beat list, cuts that list into interval
// arrays and selects events for strips. The main list owns its beats, and the class and template
// lists point to the same objects, so the derived lists are emptied before the main one is
// replaced. The array builders read the main list directly and do not need the derived ones.
// StreifenListeErzeugen sets the marks by which ErzeugeStreifenToPrint later fills the strip list.
const StringTable kTexte{{15322, "Templates ..."}};

constexpr double kKomplexeProTag = 100000.0;
constexpr double kTemplateKomplexeProTag = 1000.0;
constexpr int kTemplateListen = 4 * TEKGKomplexListList::kTemplates;

// Calls f with the first beat of each pair of neighbouring beats that both
// exist and are kept by behalten.
template <class Behalten, class F>
void Paare(const TEKGKomplexList& liste, Behalten behalten, F f)
{
    // The last beat is never passed, as it has no successor; lists of none or one give no call.
    // For the classes N N V N N N and Normal, f gets the first, fourth and fifth beat.
    for (int k = 0; k + 1 < liste.Count(); ++k) {
        const TEKGKomplex* x = liste.GetEKGKomplexe(k);
        const TEKGKomplex* y = liste.GetEKGKomplexe(k + 1);
        if (x && y && behalten(*x) && behalten(*y))
            f(*x);
    }
}

bool KeinArtefakt(const TEKGKomplex& k)
{
    return k.cClass != 'A';
}
bool Normal(const TEKGKomplex& k)
{
    return k.cClass == 'N';
}

// Milliseconds of a sample count; 64 bits, as R x 1000 passes 2^31 after a
// few hours.
int32_t Millisekunden(int32_t samples, int rate)
{
    // rate must be positive; both array builders return before this otherwise. 100 samples at a
    // rate of 128 give 781, the fraction is cut.
    return int32_t(int64_t(samples) * 1000 / rate);
}

}  // namespace

void TLangzeitEKG::ResetAlleKomplexEreignisListen()
{
    // The main list goes last, since replacing it frees the beats the other lists point to.
    ResetEreignisListen();
    ResetSonderKomplexListen();
    ResetHauptKomplexListe();
}

void TLangzeitEKG::ResetHauptKomplexListe()
{
    auto liste = std::make_unique<TEKGKomplexList>();
    liste->SetbFreeItems(true);
    liste->SetCapacity(int(AufzeichnungsTage() * kKomplexeProTag));
    // The old list is destroyed only when the new one is complete, so a failed allocation leaves
    // the old beats in place.
    ekgklKomplexe = std::move(liste);
    anRPos.clear();
    // clear() alone would keep the storage.
    anRPos.shrink_to_fit();
    anRRDist.clear();
    anRRDist.shrink_to_fit();
}

void TLangzeitEKG::ResetSonderKomplexListen()
{
    for (auto* l : {&ekgklN, &ekgklV, &ekgklS, &ekgklU, &ekgklA, &ekgklP})
        (*l)->Clear();
    const double tage = AufzeichnungsTage();
    auto templates = std::make_unique<TEKGKomplexListList>();
    templates->SetbFreeItems(true);
    templates->SetCapacity(kTemplateListen);
    for (int i = 0; i < kTemplateListen; ++i) {
        auto liste = std::make_unique<TEKGKomplexList>();
        // List 0 gets room for a whole recording, the others a hundredth of that: 150000 and 1500
        // for one and a half days.
        liste->SetCapacity(int(tage * (i == 0 ? kKomplexeProTag : kTemplateKomplexeProTag)));
        templates->Add(liste.release());
    }
    ekgkllTemplates = std::move(templates);
    for (auto& zeile : asTemplateNamen)
        zeile.fill(std::string());
}

bool TLangzeitEKG::SonderKomplexListenAuffuellen()
{
    const int anzahl = ekgklKomplexe->Count();
    // Both arrays run parallel to the main list, with 100 zeros to spare at the end. An empty
    // place in the list keeps its 0, so the indices still match.
    anRPos.assign(std::size_t(anzahl) + 100, 0);
    anRRDist.assign(std::size_t(anzahl) + 100, 0);
    // At least 1, since the remainder below would otherwise divide by zero with fewer than 10
    // beats.
    const int schritt = std::max(anzahl / 10, 1);
    for (int i = 0; i < anzahl; ++i) {
        if (i % schritt == 0)
            DBProgress(LoadStr(15322), "", "", int(int64_t(i) * 75 / anzahl));
        TEKGKomplex* k = ekgklKomplexe->GetEKGKomplexe(i);
        if (!k)
            continue;
        anRPos[std::size_t(i)] = k->nRPos;
        // A negative distance marks an artefact: 200 is stored as -200.
        anRRDist[std::size_t(i)] = k->cClass == 'A' ? -k->nRRDist : k->nRRDist;
        SonderListenEinordnen(*k);
    }
    return true;
}

void TLangzeitEKG::SonderListenEinordnen(TEKGKomplex& k)
{
    const char c = k.cClass;
    // Tested first, because Class2SKList would file an unknown letter under U.
    if (c != 'N' && c != 'S' && c != 'V' && c != 'U' && c != 'A' && c != 'P')
        return;
    Class2SKList(c)->Add(&k);
    if (TEKGKomplexList* t = TemplateListe(Class2Kat(c), k.nTemplate)) {
        t->Add(&k);
        // The beat just added has the last index. A later representative replaces an earlier one.
        if (k.bRepraesentant)
            t->SetnRepraesentant(t->Count() - 1);
    }
}

std::unique_ptr<TRPosRRDistArray> TLangzeitEKG::GetRPosRRDistArray(int& nAnzahl,
                                                                   int nIntervallLaenge,
                                                                   int& nIntervalle)
{
    const int rate = GetnAbtastRate();
    const int64_t proIntervall =
        int64_t(GetnBytesProPunkt()) * GetnKanalZahl() * rate * nIntervallLaenge;
    // One more than the count of whole intervals, for the rest after them. A zero rate or length
    // leaves a single interval.
    nIntervalle = proIntervall > 0 && nIntervallLaenge > 0
                      ? GanzeIntervalle(proIntervall, nIntervallLaenge) + 1
                      : 1;
    auto a = std::make_unique<TRPosRRDistArray>();
    // The spare entries matter: ende() writes at least one entry, even when c has already reached
    // nIntervalle.
    a->anIntervallEnde.assign(std::size_t(nIntervalle) + 2, 0);
    nAnzahl = 0;
    int c = 0;
    // Intervals without pairs at the end (a window of whole intervals, a
    // silent last hour) repeat the last end, -1 without any pair: the
    // calculator reads a falling end or one past the array as damaged data.
    const auto ende = [&] {
        // Needs nAnzahl to be set first. With 4 intervals, c = 2 and 9000 pairs, entries 2 and 3
        // become 8999.
        std::fill(a->anIntervallEnde.begin() + c,
                  a->anIntervallEnde.begin() + std::max(c + 1, nIntervalle), nAnzahl - 1);
    };
    if (rate <= 0) {
        ende();
        return a;
    }
    const auto n = std::size_t(ekgklKomplexe->Count());
    a->anRPos.reserve(n);
    a->anRRDist.reserve(n);
    int64_t grenze = int64_t(nIntervallLaenge) * 1000;
    Paare(*ekgklKomplexe, KeinArtefakt, [&](const TEKGKomplex& x) {
        const int j = int(a->anRPos.size());
        a->anRPos.push_back(Millisekunden(x.nRPos, rate));
        a->anRRDist.push_back(Millisekunden(x.nRRDist, rate));
        // The first pair past the limit closes the interval with the index before its own. If pair
        // 4000 is the first after 3600000 ms, entry 0 becomes 3999 and the limit moves to 7200000.
        if (a->anRPos.back() > grenze && c < nIntervalle && j > 0) {
            a->anIntervallEnde[std::size_t(c)] = j - 1;
            ++c;
            grenze = int64_t(nIntervallLaenge) * 1000 * (c + 1);
        }
    });
    nAnzahl = int(a->anRPos.size());
    ende();
    a->anRPos.shrink_to_fit();
    a->anRRDist.shrink_to_fit();
    return a;
}

std::unique_ptr<TRPosNNDistArray> TLangzeitEKG::GetRPosNNDistArray(int& nAnzahl)
{
    const int rate = GetnAbtastRate();
    auto a = std::make_unique<TRPosNNDistArray>();
    nAnzahl = 0;
    if (rate <= 0)
        return a;
    // Both beats of a pair must be normal, so the distance from a normal beat to an ectopic one is
    // left out.
    Paare(*ekgklKomplexe, Normal, [&](const TEKGKomplex& x) {
        a->anRPos.push_back(Millisekunden(x.nRPos, rate));
        a->anNNDist.push_back(Millisekunden(x.nRRDist, rate));
    });
    nAnzahl = int(a->anRPos.size());
    a->anRPos.shrink_to_fit();
    a->anNNDist.shrink_to_fit();
    return a;
}

bool TLangzeitEKG::StreifenListeErzeugen()
{
    if (!ekgellEreignisse || !ekgellEreignisse->GetEKGEreignisListenByType(eaAlle) ||
        !ekgellEreignisse->GetEKGEreignisListenByType(eaStreifen))
        return false;
    try {
        const int letzte = GetbHES() ? eaVorhofflimmern : eaQuadrigeminus;
        // Counts through the kinds by value, so it relies on their order in the enumeration. In
        // each list the first event gets the mark and the others lose it.
        for (int art = eaMinRR; art <= letzte; ++art) {
            TEKGEreignisList* liste = ekgellEreignisse->GetEKGEreignisListenByType(art);
            if (!liste)
                continue;
            for (int i = 0; i < liste->Count(); ++i)
                if (TEKGEreignis* e = liste->GetEKGEreignisse(i))
                    e->bStreifen = i == 0;
        }
        // Done last, so that the loop above cannot take these marks away again.
        if (Einstellungen.bPreselectPatEventsForPrinting)
            if (TEKGEreignisList* pat =
                    ekgellEreignisse->GetEKGEreignisListenByType(eaPatientenEreignis))
                for (int i = 0; i < pat->Count(); ++i)
                    if (TEKGEreignis* e = pat->GetEKGEreignisse(i))
                        e->bStreifen = true;
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// The result is the list of all events, not the strip list, which is refilled on the way. Null
// comes back only when the list of all events is missing; without a strip list bDrucken is left as
// it was.
TEKGEreignisList* TLangzeitEKG::ErzeugeStreifenToPrint(TLZEKGStreifenArten arten)
{
    TEKGEreignisList* alle =
        ekgellEreignisse ? ekgellEreignisse->GetEKGEreignisListenByType(eaAlle) : nullptr;
    if (!alle)
        return nullptr;
    TEKGEreignisList* streifen = ekgellEreignisse->GetEKGEreignisListenByType(eaStreifen);
    if (!streifen)
        return alle;
    streifen->Clear();
    for (int i = 0; i < alle->Count(); ++i) {
        TEKGEreignis* e = alle->GetEKGEreignisse(i);
        if (!e)
            continue;
        // Set anew for each event, so nothing remains of an earlier choice. The strip list
        // additionally asks for bStreifen.
        e->bDrucken =
            (arten.Contains(lzsaAuto) && e->bAuto) || (arten.Contains(lzsaAndere) && !e->bAuto);
        if (e->bDrucken && e->bStreifen)
            streifen->AddEKGEreignis(e);
    }
    return alle;
}
