// The examination follows the template merges and moves of the host's
// classifiers in its per-detector template lists.

#include <memory>

#include "analysis/EKGAnal.h"
#include "holter/LZEKGHost.h"
#include "holter/edcKomplexList.h"
#include "holter/edcLZEKG.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Strings.h"
#include "platform/sys/DebugTrace.h"

namespace {

// Keeps a grid of beat lists in step with the classifiers, one row per analysis object of the host
// and one column per template. A call-back finds its row from the sender, relabels the beats of
// the template and moves their pointers between lists. DetektorTemplatesErneuern must have built
// the grid beforehand; without it, or with an unknown sender, the call-backs do nothing. With
// debugging on, each handled call-back also writes a trace line.
constexpr int kDetektorZeilen = 5;
constexpr int kKeinCode = 14;  // the class set's code of an empty template

// Class letter of a classifier code in the call-backs: the beats' table
// without 'A'; the class set also knows 14 '-'.
char Buchstabe(int code)
{
    return code == 0 ? '\0' : TypCode2Class(code);
}

char KlassenBuchstabe(int code)
{
    return code == kKeinCode ? '-' : Buchstabe(code);
}

// Type, letter and template number change together, so the beat's labels agree with the list it is
// put in.
void Umbenennen(TEKGKomplex& k, int code, int templ)
{
    k.nTyp = uint8_t(code);
    k.cClass = Buchstabe(code);
    k.nTemplate = uint16_t(templ);
}

}  // namespace

// The order of the array fixes the row numbers of the grid. A null pointer is refused first,
// because it would match any analysis the host does not have.
int TLangzeitEKG::EKGAnalyeKomp2Index(TEKGAnalyse* a) const
{
    const ILZEKGHost* host = GetedbOwner();
    if (!a || !host)
        return -1;
    const TEKGAnalyse* reihe[kDetektorZeilen] = {
        host->GetekgaEKGAnalyse(), host->GetekgaEKGAnalyseReferenz(), host->GetekgaPlaus1(),
        host->GetekgaPlaus2(), host->GetekgaPlaus3()};
    for (int i = 0; i < kDetektorZeilen; ++i)
        if (reihe[i] == a)
            return i;
    return -1;
}

// The new grid is completed before it replaces the old one, so a failure on the way leaves the old
// grid in place.
void TLangzeitEKG::DetektorTemplatesErneuern()
{
    auto zeilen = std::make_unique<TEKGKomplexListList>();
    zeilen->SetbFreeItems(true);
    const int n = kDetektorZeilen * TEKGKomplexListList::kTemplates;
    zeilen->SetCapacity(n);
    for (int i = 0; i < n; ++i) {
        auto l = std::make_unique<TEKGKomplexList>();
        // The list is released only after Add has succeeded; until then the unique_ptr would still
        // free it.
        zeilen->Add(l.get());
        l.release();
    }
    ekgkllDetektorTemplates = std::move(zeilen);
}

// Returns null for an unknown sender, and x is then -1.
TEKGKomplexList* TLangzeitEKG::DetektorTemplate(TObject* sender, int t, int& x) const
{
    auto* a = dynamic_cast<TEKGAnalyse*>(sender);
    x = a ? EKGAnalyeKomp2Index(a) : -1;
    if (x < 0 || !ekgkllDetektorTemplates)
        return nullptr;
    return ekgkllDetektorTemplates->GetEKGKomplexListen(x, t);
}

// Replaces a template's list with an empty one. The old list is deleted, so pointers to it fetched
// earlier are dead; the returned list belongs to the grid.
TEKGKomplexList* TLangzeitEKG::DetektorTemplateLeeren(int x, int t)
{
    auto l = std::make_unique<TEKGKomplexList>();
    delete ekgkllDetektorTemplates->GetEKGKomplexListen(x, t);
    ekgkllDetektorTemplates->SetEKGKomplexListen(x, t, l.get());
    return l.release();
}

void TLangzeitEKG::TemplateDebug(TObject* sender, const char* art, int x, int dt, int st, int dc,
                                 int sc)
{
    if (!DebugAn(1))
        return;
    auto* a = dynamic_cast<TEKGAnalyse*>(sender);
    const TEKGKomplexList* d = ekgkllDetektorTemplates->GetEKGKomplexListen(x, dt);
    const TEKGKomplexList* s = ekgkllDetektorTemplates->GetEKGKomplexListen(x, st);
    TemplateDebugZeile(Format(
        "EA: %02i; %s -  TC: %2i; DT: %02i (%i); ST: %02i (%i);  DC: %02i; DC: %c, SC: %02i; SC: %c",
        x, art, a ? int(a->GetTypesCount()) : -1, dt, d ? d->Count() : 0, st, s ? s->Count() : 0,
        dc, Buchstabe(dc), sc, Buchstabe(sc)));
}

void TLangzeitEKG::TemplateDebugZeile(const AnsiString& zeile)
{
    if (slDebugText)
        slDebugText->Add(zeile);
    OutputDebugString(zeile);
}

void TLangzeitEKG::EKGAnalyseTemplComb(TObject* sender, int dt, int st, int dc, int sc)
{
    TemplateUmhaengen(sender, dt, st, dc, sc, false);
}

void TLangzeitEKG::EKGAnalyseTemplShift(TObject* sender, int dt, int st, int dc, int sc)
{
    TemplateUmhaengen(sender, dt, st, dc, sc, true);
}

// Combining appends the source to the target, replacing discards the target's list first. With 3
// beats in the source and 5 in the target, the target ends with 8 or with 3; the source ends empty
// in both cases.
void TLangzeitEKG::TemplateUmhaengen(TObject* sender, int dt, int st, int dc, int sc,
                                     bool bErsetzen)
{
    int x = -1;
    TEKGKomplexList* s = DetektorTemplate(sender, st, x);
    TEKGKomplexList* d = DetektorTemplate(sender, dt, x);
    if (!s || !d)
        return;
    // Traced before the move, so the counts are those from before it.
    TemplateDebug(sender, bErsetzen ? "TSh" : "TCb", x, dt, st, dc, sc);
    for (int i = 0; i < s->Count(); ++i)
        if (TEKGKomplex* k = s->GetEKGKomplexe(i))
            Umbenennen(*k, dc, dt);
    // A template onto itself is only relabelled.
    if (s == d)
        return;
    // d must be taken anew, since the old target list no longer exists.
    if (bErsetzen)
        d = DetektorTemplateLeeren(x, dt);
    d->SetCapacity(d->Count() + s->Count());
    for (int i = 0; i < s->Count(); ++i)
        d->Add(s->GetEKGKomplexe(i));
    // Only now may the source list go, as its pointers have been copied; s must not be used after
    // this.
    DetektorTemplateLeeren(x, st);
}

// Changes type and letter only; the beats stay in their list and keep their template number.
void TLangzeitEKG::EKGAnalyseTemplClassSet(TObject* sender, int t, int cn)
{
    int x = -1;
    TEKGKomplexList* l = DetektorTemplate(sender, t, x);
    if (!l)
        return;
    // Keeps the code from before the change for the trace line. It ends as that of the last beat,
    // or as 14 if the template has none.
    int co = kKeinCode;
    for (int i = 0; i < l->Count(); ++i) {
        TEKGKomplex* k = l->GetEKGKomplexe(i);
        if (!k)
            continue;
        co = k->nTyp;
        k->nTyp = uint8_t(cn);
        k->cClass = KlassenBuchstabe(cn);
    }
    if (!DebugAn(1))
        return;
    auto* a = dynamic_cast<TEKGAnalyse*>(sender);
    TemplateDebugZeile(
        Format("EA: %02i; TCS -  TC: %2i; T: %02i (%i), CO: %02i; CO: %c;  CN: %02i; CN: %c", x,
               a ? int(a->GetTypesCount()) : -1, t, l->Count(), co, KlassenBuchstabe(co), cn,
               KlassenBuchstabe(cn)));
}
