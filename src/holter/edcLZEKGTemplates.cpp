// The host's editing of the beat classification after the analysis: beats
// added and deleted, moved to other templates and classes, templates
// merged. Main list, template grid and class lists stay consistent.

#include <algorithm>
#include <climits>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "holter/edcKomplexList.h"
#include "holter/edcLZEKG.h"
#include "platform/rtl/Resources.h"
#include "platform/rtl/Strings.h"
#include "platform/ui/MessageBox.h"

namespace {

// Edits the classification of single beats and whole templates. A beat stands in the main list
// and, as the same pointer, in a template list of the grid and in a class list where its class has
// one. Its letter and template number are the way to those lists, so the edits look up the old
// lists before they change these fields. Adding and deleting also adjust the neighbouring beats,
// whose borders and RR distances depend on the beat. Only deletion frees a beat; the other edits
// move pointers.
const StringTable kTexte{
    {15307,
     "Sie wollen %s Schläge einem anderen Template zuordnen. Der Vorgang kann einige "
     "Zeit dauern. Wollen Sie fortsetzen?"},
    {15309, "Führe Templates zusammen"},
    {15310, "Benenne Template um"},
    {15329,
     "Die max. Anzahl von Templates in der Klasse '%s' ist erreicht.\nBevor Sie der Klasse "
     "'%s' ein weiteres Template zuordnen können,\nmüssen Sie die Templates in Klasse '%s' "
     "zusammenfassen!"},
};

// This and the next two are fallback distances from the R position, for borders that are not given
// or not usable.
constexpr int kBeginnAbstand = 24;
constexpr int kEndeAbstand = 50;
constexpr int kQRSAbstand = 8;
// The fixed number that ChangeKomplexNewTemplate assigns; it does not look for a free one.
constexpr int kNeuesTemplate = 54;
constexpr uint8_t kQuelleHand = 4;

// Type code of a beat added by hand: 128 plus the beat-type code.
uint8_t HandTyp(char c)
{
    switch (c) {
    case 'A': return 128;
    case 'N': return 129;
    case 'S': return 130;
    case 'V': return 133;
    case 'U': return 141;
    default: return 0;
    }
}

// A distance as the beat stores it.
int16_t Abstand(int64_t d)
{
    return int16_t(std::clamp<int64_t>(d, INT16_MIN, INT16_MAX));
}

// The beats of a list, sorted as pointers for a quick lookup.
std::vector<const TEKGKomplex*> Zeiger(const std::vector<TEKGKomplex*>& beats)
{
    std::vector<const TEKGKomplex*> z(beats.begin(), beats.end());
    std::sort(z.begin(), z.end());
    return z;
}

}  // namespace

TEKGKomplexList* TLangzeitEKG::TemplateListe(_TKategorie kat, int nTemplate) const
{
    return ekgkllTemplates ? ekgkllTemplates->GetEKGKomplexListen(kat, nTemplate) : nullptr;
}

// Returns the lowest number whose list exists and is empty, or -1 if the class is full.
int TLangzeitEKG::FreiesTemplate(_TKategorie kat) const
{
    for (int t = 0; t < TEKGKomplexListList::kTemplates; ++t)
        if (const TEKGKomplexList* l = TemplateListe(kat, t); l && l->Count() == 0)
            return t;
    return -1;
}

// True means go on. The user is asked only above the limit: with a limit of 500, 500 beats pass
// silently and 501 raise the question.
bool TLangzeitEKG::TemplateWarnung(int nAnzahl)
{
    if (!Einstellungen.bTemplateWarnung || nAnzahl <= Einstellungen.nMaxSchlagOhneTemplateWarnung)
        return true;
    return MessageBox(Format(LoadStr(15307).c_str(), std::to_string(nAnzahl)), "Bestätigen",
                      MB_YESNO | MB_ICONQUESTION) == IDYES;
}

// k must be null on entry and receives the new beat. The other parameters are wishes: a negative
// begin or end asks for a border at the neighbour, a negative template for a free one. On success
// they return the borders, distances and template number in effect.
bool TLangzeitEKG::AddKomplex(int nRPos, int& nBeginn, int& nEnde, int& nOnset, int& nOffset,
                              int& nRRDist, int& nBeginnDist, int& nEndeDist, bool& bVorzeitig,
                              char& cClass, int& nTemplate, TEKGKomplex*& k)
{
    if (k)
        return false;
    try {
        auto neu = std::make_unique<TEKGKomplex>(nRPos, HandTyp(cClass), cClass, 0, kQuelleHand,
                                                 nRRDist, Abstand(nBeginnDist), Abstand(nEndeDist),
                                                 0, 0, std::array<int16_t, 15>{}, false);
        // 'S' is premature by definition, 'V' only if the caller says so, other classes not at
        // all.
        neu->bVorzeitig = cClass == 'S' || (cClass == 'V' && bVorzeitig);
        TEKGKomplex* x = neu.get();
        ekgklKomplexe->AddEKGKomplex(neu.release());
        // The neighbours are needed for the borders, and they are known only once the beat has its
        // place in the main list.
        const int i = ekgklKomplexe->IndexOfKomplex(x);
        TEKGKomplex* p = ekgklKomplexe->GetEKGKomplexe(i - 1);
        TEKGKomplex* n = ekgklKomplexe->GetEKGKomplexe(i + 1);
        // The RR distance points to the following beat. A beat added at 1400 between 1000 and 1800
        // gives 400 for the predecessor and 400 for itself. Without a successor the caller's value
        // stays.
        if (p)
            p->nRRDist = nRPos - p->nRPos;
        if (n)
            x->nRRDist = n->nRPos - nRPos;

        // A position before the R position is taken as it is. A negative one means directly behind
        // the predecessor, so an end at 1200 gives 1201. Otherwise the begin lies 24 before the R
        // position.
        int beginn = nBeginn >= 0 && nBeginn < nRPos ? nBeginn
                     : nBeginn < 0 && p              ? p->GetnEndAbs() + 1
                                                     : nRPos - kBeginnAbstand;
        // Catches a predecessor whose end reaches the new R position or beyond.
        if (beginn >= nRPos)
            beginn = nRPos - kBeginnAbstand;
        x->nBegin = Abstand(int64_t(nRPos) - beginn);
        // The predecessor is made to end one position before the new beat. With a begin at 1376
        // and its R position at 1000, its end distance becomes 375.
        if (p)
            p->nEnd = Abstand(int64_t(x->GetnBeginAbs()) - 1 - p->nRPos);

        // The mirror image of the begin, using the successor's begin, which must be read before it
        // is moved below.
        int ende = nEnde > nRPos    ? nEnde
                   : nEnde < 0 && n ? n->GetnBeginAbs() - 1
                                    : nRPos + kEndeAbstand;
        if (ende <= nRPos)
            ende = nRPos + kEndeAbstand;
        x->nEnd = Abstand(int64_t(ende) - nRPos);
        // The successor now begins directly behind the new beat: after an end at 1450, one at 1800
        // gets a begin distance of 349.
        if (n)
            n->nBegin = Abstand(int64_t(n->nRPos) - (x->GetnEndAbs() + 1));

        x->nOnset = Abstand(nOnset >= 0 && nOnset < nRPos ? int64_t(nRPos) - nOnset : kQRSAbstand);
        x->nOffset = Abstand(nOffset > nRPos ? int64_t(nOffset) - nRPos : kQRSAbstand);

        // Read back from the beat, so the caller sees the values after the fallbacks and limits
        // above.
        nBeginn = x->GetnBeginAbs();
        nEnde = x->GetnEndAbs();
        nOnset = x->GetnOnsetAbs();
        nOffset = x->GetnOffsetAbs();
        nBeginnDist = x->nBegin;
        nEndeDist = x->nEnd;
        nRRDist = x->nRRDist;

        const _TKategorie kat = Class2Kat(cClass);
        // If no template is free, the number stays -1 and the beat enters no template list, though
        // it still joins its class list.
        if (nTemplate < 0)
            nTemplate = FreiesTemplate(kat);
        if (TEKGKomplexList* t = nTemplate >= 0 ? TemplateListe(kat, nTemplate) : nullptr) {
            x->nTemplate = uint16_t(nTemplate);
            t->AddEKGKomplex(x);
            // The added beat becomes the representative of its template.
            t->SetnRepraesentant(t->IndexOfKomplex(x));
        }
        if (TEKGKomplexList* sk = Class2SKList(cClass))
            sk->AddEKGKomplex(x);
        // Set last, so k is still null if something failed before.
        k = x;
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// Takes the beat out of the main, template and class lists and frees it; the pointer is invalid
// after true. With bGanzesTemplate no new representative is chosen, since the whole list is being
// emptied.
bool TLangzeitEKG::DeleteKomplex(TEKGKomplex* k, bool bGanzesTemplate)
{
    if (!k)
        return false;
    try {
        // Only a beat of this examination is freed here.
        const int i = ekgklKomplexe->IndexOfKomplex(k);
        if (i < 0)
            return false;
        // The predecessor takes over the gap: with RR distances of 400 and 400 it gets 800, and
        // its end moves to that of the deleted beat. The first beat has no predecessor to adjust.
        if (TEKGKomplex* p = ekgklKomplexe->GetEKGKomplexe(i - 1)) {
            p->nRRDist += k->nRRDist;
            p->nEnd = Abstand(int64_t(k->GetnEndAbs()) - p->nRPos);
        }
        ekgklKomplexe->Delete(i);
        if (TEKGKomplexList* t = TemplateListe(Class2Kat(k->cClass), k->nTemplate)) {
            const int j = t->IndexOfKomplex(k);
            if (j >= 0) {
                // Must be compared before Delete, which shifts the indexes. The first remaining
                // beat then takes over as representative.
                const bool repraesentant = j == t->GetnRepraesentant();
                t->Delete(j);
                if (repraesentant && !bGanzesTemplate)
                    t->SetnRepraesentant(0);
            }
        }
        if (TEKGKomplexList* sk = Kat2SKList(Class2Kat(k->cClass)))
            sk->Delete(sk->IndexOfKomplex(k));
        // Comes last, because the searches above still read the beat's class and template number.
        delete k;
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// Works backwards and stops at the first beat that cannot be deleted, leaving those before it.
// Null entries are dropped as well. The list object itself remains.
bool TLangzeitEKG::DeleteTemplate(TEKGKomplexList* liste)
{
    if (!liste)
        return false;
    try {
        for (int i = liste->Count() - 1; i >= 0; --i) {
            TEKGKomplex* k = liste->GetEKGKomplexe(i);
            if (k && !DeleteKomplex(k, true))
                return false;
            // A list that is not the beat's template list keeps the entry.
            if (i < liste->Count() && liste->GetEKGKomplexe(i) == k)
                liste->Delete(i);
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// Moves one beat. Both lists are looked up while the beat still has its old class and number. It
// enters the new template only if it was found in the old one; the labels change in either case.
bool TLangzeitEKG::ChangeKomplexTemplate(TEKGKomplex* k, char cClass, int nTemplate)
{
    if (!k)
        return false;
    const char alt = k->cClass;
    TEKGKomplexList* altT = TemplateListe(Class2Kat(alt), k->nTemplate);
    TEKGKomplexList* neuT = TemplateListe(Class2Kat(cClass), nTemplate);
    k->nTemplate = uint16_t(nTemplate);
    if (altT) {
        const int j = altT->IndexOfKomplex(k);
        if (j >= 0) {
            altT->Delete(j);
            if (neuT)
                neuT->AddEKGKomplex(k);
        }
    }
    // The letter is still the old one here; KlasseWechseln changes it together with the class
    // lists.
    KlasseWechseln(*k, alt, cClass);
    return true;
}

bool TLangzeitEKG::ChangeKomplexTemplate(TEKGKomplex* k, _TKategorie kat, int nTemplate)
{
    return ChangeKomplexTemplate(k, Kat2Class(kat), nTemplate);
}

// Repeated calls for a class collect their beats in the same template, and the latest beat becomes
// its representative. If that list is missing, the beat stays unchanged, yet the result is true.
bool TLangzeitEKG::ChangeKomplexNewTemplate(TEKGKomplex* k, char cClass, int& nTemplate)
{
    if (!k)
        return false;
    nTemplate = kNeuesTemplate;
    TEKGKomplexList* neuT = TemplateListe(Class2Kat(cClass), kNeuesTemplate);
    if (!neuT)
        return true;
    if (TEKGKomplexList* altT = TemplateListe(Class2Kat(k->cClass), k->nTemplate)) {
        const int j = altT->IndexOfKomplex(k);
        if (j >= 0) {
            altT->Delete(j);
            if (k->bRepraesentant)
                altT->SetnRepraesentant(0);
        }
    }
    k->nTemplate = kNeuesTemplate;
    // Prevents a second entry for a beat that is already in the target.
    if (neuT->IndexOfKomplex(k) < 0)
        neuT->AddEKGKomplex(k);
    neuT->SetnRepraesentant(neuT->IndexOfKomplex(k));
    KlasseWechseln(*k, k->cClass, cClass);
    return true;
}

bool TLangzeitEKG::ChangeKomplexNewTemplate(TEKGKomplex* k, _TKategorie kat, int& nTemplate)
{
    return ChangeKomplexNewTemplate(k, Kat2Class(kat), nTemplate);
}

// Does nothing if the letter stays the same, so a move within a class leaves the class lists
// alone.
void TLangzeitEKG::KlasseWechseln(TEKGKomplex& k, char alt, char neu)
{
    if (alt == neu)
        return;
    k.cClass = neu;
    if (TEKGKomplexList* sk = Class2SKList(alt))
        sk->Delete(sk->IndexOfKomplex(&k));
    if (TEKGKomplexList* sk = Class2SKList(neu))
        sk->AddEKGKomplex(&k);
}

// Moves many beats between class lists with one removal pass and one sort, instead of a search per
// beat. alt and neu must be different lists, as the removal would otherwise also take out the
// beats just added.
void TLangzeitEKG::KlassenListeTauschen(TEKGKomplexList& alt, TEKGKomplexList& neu,
                                        const std::vector<TEKGKomplex*>& beats)
{
    neu.SetCapacity(neu.Count() + int(beats.size()));
    for (TEKGKomplex* k : beats)
        neu.Add(k);
    const std::vector<const TEKGKomplex*> z = Zeiger(beats);
    alt.RemoveIf([&z](const TEKGKomplex* k) { return std::binary_search(z.begin(), z.end(), k); });
    neu.Sort(KomplexVergleichRPos);
}

// Gives a whole template another class by swapping two lists in the grid, so no beat has to be
// moved between template lists. Class and number of the first beat stand for the whole list.
// Refusal by the user, an empty list, an unchanged category or a full target class gives false,
// with nothing changed.
bool TLangzeitEKG::ChangeTemplateClass(TEKGKomplexList* liste, char cClass, int& nTemplate)
{
    if (!liste || !TemplateWarnung(liste->Count()))
        return false;
    const TEKGKomplex* erster = liste->GetEKGKomplexe(0);
    if (!erster)
        return false;
    const char alt = erster->cClass;
    const _TKategorie neuKat = Class2Kat(cClass);
    // The list's own place in the grid gives its category and number.
    const int platz = ekgkllTemplates->IndexOf(liste);
    if (neuKat == Class2Kat(alt) || platz < 0)
        return false;
    const int altNr = erster->nTemplate;
    const TEKGKomplexList* gleich = TemplateListe(neuKat, altNr);
    // The template keeps its number if that place is empty in the new class; otherwise it gets the
    // lowest free one.
    const int ziel = gleich && gleich->Count() == 0 ? altNr : FreiesTemplate(neuKat);
    if (ziel < 0) {
        const std::string c(1, cClass);
        MessageBox(Format(LoadStr(15329).c_str(), c, c, c), LoadStr(15102),
                   MB_OK | MB_ICONEXCLAMATION | MB_TASKMODAL);
        return false;
    }
    const int n = liste->Count();
    // Reports progress about ten times: 250 beats give a step of 25. The lower limit of 1 avoids a
    // modulo by zero for fewer than 10 beats.
    const int schritt = std::max(n / 10, 1);
    std::vector<TEKGKomplex*> beats;
    beats.reserve(std::size_t(n));
    for (int i = 0; i < n; ++i) {
        if (i % schritt == 0)
            DBProgress(LoadStr(15310), "", "", int(int64_t(i + 1) * 100 / n));
        if (TEKGKomplex* k = liste->GetEKGKomplexe(i)) {
            k->cClass = cClass;
            k->nTemplate = uint16_t(ziel);
            beats.push_back(k);
        }
    }
    TEKGKomplexList* altSK = Class2SKList(alt);
    TEKGKomplexList* neuSK = Class2SKList(cClass);
    // The class lists are exchanged only if both exist and differ, as KlassenListeTauschen
    // requires.
    if (altSK && neuSK && altSK != neuSK)
        KlassenListeTauschen(*altSK, *neuSK, beats);
    // The moved list takes the target's place, the empty target its old one.
    TEKGKomplexList* leer = TemplateListe(neuKat, ziel);
    ekgkllTemplates->SetEKGKomplexListen(neuKat, ziel, liste);
    // The grid numbers its places row by row, so division gives the row and the remainder the
    // template. Putting the empty list there keeps both lists in the grid exactly once.
    ekgkllTemplates->SetEKGKomplexListen(platz / TEKGKomplexListList::kTemplates,
                                         platz % TEKGKomplexListList::kTemplates, leer);
    nTemplate = ziel;
    return true;
}

bool TLangzeitEKG::ChangeTemplateClass(TEKGKomplexList* liste, _TKategorie kat, int& nTemplate)
{
    return ChangeTemplateClass(liste, Kat2Class(kat), nTemplate);
}

// Moves the beats of quelle into ziel, which passes its class and number on to them. Both need a
// first beat to read these from. The source list stays in existence, empty, and can then be found
// as a free template.
bool TLangzeitEKG::MergeTemplates(TEKGKomplexList* quelle, TEKGKomplexList* ziel)
{
    if (!quelle || !ziel || quelle == ziel || !TemplateWarnung(quelle->Count()))
        return false;
    const TEKGKomplex* q = quelle->GetEKGKomplexe(0);
    const TEKGKomplex* z = ziel->GetEKGKomplexe(0);
    if (!q || !z)
        return false;
    // Class and number are noted before the loop, because relabelling overwrites the source's old
    // class, which is still needed for the class lists.
    const char qc = q->cClass;
    const char zc = z->cClass;
    const uint16_t zt = z->nTemplate;
    std::vector<TEKGKomplex*> beats;
    beats.reserve(std::size_t(quelle->Count()));
    ziel->SetCapacity(ziel->Count() + quelle->Count());
    // Taking the last entry each time means that nothing has to move up in the source.
    for (int i = quelle->Count() - 1; i >= 0; --i) {
        const int c = quelle->Count();
        if (i % std::max((c - 1) / 10, 1) == 0)
            DBProgress(LoadStr(15309), "", "", int(int64_t(c - i) * 100 / c));
        TEKGKomplex* k = quelle->GetEKGKomplexe(i);
        quelle->Delete(i);
        if (!k)
            continue;
        k->cClass = zc;
        k->nTemplate = zt;
        ziel->Add(k);
        beats.push_back(k);
    }
    // The beats were appended in reverse, so one sort at the end restores the order by R position.
    ziel->Sort(KomplexVergleichRPos);
    TEKGKomplexList* qSK = Class2SKList(qc);
    TEKGKomplexList* zSK = Class2SKList(zc);
    // Within one class the class list already holds these beats, so only a real change of class
    // touches it.
    if (qc != zc && qSK && zSK && qSK != zSK)
        KlassenListeTauschen(*qSK, *zSK, beats);
    return true;
}
