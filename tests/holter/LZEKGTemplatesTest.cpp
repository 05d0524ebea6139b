// The host's editing of the beat classification.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HolterTestSupport.h"
#include "LZEKGSchlaege.h"
#include "platform/ui/MessageBoxRecorder.h"

namespace {

// An examination that records the percentages of its progress.
struct ProzentProbe : TLangzeitEKG {
    ProzentProbe() : TLangzeitEKG("", nullptr, nullptr, false) {}
    // Texts and percentages are stored in step, one of each per report; the two middle strings are
    // dropped.
    void DBProgress(const AnsiString& a, const AnsiString&, const AnsiString&, int p) override
    {
        texte.push_back(a);
        prozente.push_back(p);
    }
    std::vector<std::string> texte;
    std::vector<int> prozente;
};

// Every edit has to keep four records in agreement: the main list, the list of the class, the
// template list, and the class and template stored in the beat. The tests therefore look at
// several of them after each call, while boxes_ answers the questions an edit may ask.
class LZEKGTemplates : public SuiteSettings {
protected:
    LZEKGTemplates() { Aufnahme(l_); }
    // Beats every 200 samples from 1000 on, with their templates, filed in
    // the class and template lists.
    void Klassen(const std::string& klassen, const std::vector<int>& templates)
    {
        // The template numbers must be set before the lists are filled, because filing goes by
        // them. Reports made during the filling are then cleared, so a test sees just those of its
        // own edit.
        Schlaege(l_, klassen, {200}, 1000);
        for (std::size_t i = 0; i < templates.size(); ++i)
            K(int(i))->nTemplate = uint16_t(templates[i]);
        l_.SonderKomplexListenAuffuellen();
        l_.prozente.clear();
        l_.texte.clear();
    }
    // The index is the present place in the main list, so after an insertion or deletion the same
    // number can mean another beat.
    TEKGKomplex* K(int i) { return l_.ekgklKomplexe->GetEKGKomplexe(i); }
    TEKGKomplexList& T(_TKategorie kat, int t)
    {
        return *l_.ekgkllTemplates->GetEKGKomplexListen(kat, t);
    }
    std::vector<TEKGKomplex*> Inhalt(const TEKGKomplexList& l)
    {
        std::vector<TEKGKomplex*> out;
        for (int i = 0; i < l.Count(); ++i)
            out.push_back(l.GetEKGKomplexe(i));
        return out;
    }
    // AddKomplex with every position left open.
    TEKGKomplex* Neu(int r, char c, int templ, int& beginn, int& ende, int& onset, int& offset)
    {
        // -1 asks AddKomplex to work out the position and write it back through the reference.
        beginn = ende = onset = offset = -1;
        int rr = 0, bd = 0, ed = 0;
        bool vorzeitig = false;
        TEKGKomplex* k = nullptr;
        EXPECT_TRUE(
            l_.AddKomplex(r, beginn, ende, onset, offset, rr, bd, ed, vorzeitig, c, templ, k));
        // The template number is also passed in and out: -1 goes in as a request, and the number
        // chosen comes back.
        neuesTemplate_ = templ;
        return k;
    }

    ProzentProbe l_;
    TMessageBoxRecorder boxes_;
    int neuesTemplate_ = 0;
};

}  // namespace

TEST_F(LZEKGTemplates, AddKomplexAloneTakesDefaultBoundaries)
{
    int b, e, on, off;
    TEKGKomplex* k = Neu(1000, 'N', -1, b, e, on, off);
    ASSERT_NE(k, nullptr);
    // With no neighbours the limits are fixed distances from R 1000: 24 before and 50 after, with
    // onset and offset 8 to either side.
    EXPECT_EQ(b, 976);
    EXPECT_EQ(e, 1050);
    EXPECT_EQ(on, 992);
    EXPECT_EQ(off, 1008);
    EXPECT_EQ(k->nTyp, 129);
    EXPECT_EQ(k->nQuelle, 4);
    EXPECT_EQ(neuesTemplate_, 0);
    EXPECT_EQ(Inhalt(T(katN, 0)), (std::vector<TEKGKomplex*>{k}));
    // The first beat of a new template becomes its representative, both as index in the list and
    // as flag in the beat.
    EXPECT_EQ(T(katN, 0).GetnRepraesentant(), 0);
    EXPECT_TRUE(k->bRepraesentant);
    EXPECT_EQ(Inhalt(*l_.ekgklN), (std::vector<TEKGKomplex*>{k}));
    // A complex already given is refused.
    int rr = 0, bd = 0, ed = 0, t = -1;
    bool vz = false;
    char c = 'N';
    // The last argument must be null on entry; here k still points to the first beat, so nothing
    // is added.
    EXPECT_FALSE(l_.AddKomplex(1500, b, e, on, off, rr, bd, ed, vz, c, t, k));
    EXPECT_EQ(l_.ekgklKomplexe->Count(), 1);
}

TEST_F(LZEKGTemplates, AddKomplexBetweenTwoBeatsSpansTheGap)
{
    Klassen("NN", {0, 0});  // R 1000 and 1200: ends at 1040, begins at 1180
    int b, e, on, off;
    TEKGKomplex* k = Neu(1100, 'V', -1, b, e, on, off);
    // The new beat fills exactly what its neighbours leave, 1040 + 1 to 1180 - 1, and their own
    // limits do not move.
    EXPECT_EQ(b, 1041);
    EXPECT_EQ(e, 1179);
    EXPECT_EQ(K(0)->GetnEndAbs(), 1040);
    EXPECT_EQ(K(2)->GetnBeginAbs(), 1180);
    // nRRDist runs to the following beat, so the insertion also changes the beat before: 1100 -
    // 1000 and 1200 - 1100.
    EXPECT_EQ(K(0)->nRRDist, 100);
    EXPECT_EQ(k->nRRDist, 100);
    EXPECT_EQ(K(1), k);
    EXPECT_EQ(k->nTyp, 133);
    EXPECT_FALSE(k->bVorzeitig);
}

TEST_F(LZEKGTemplates, AddKomplexTemplatesAndClassLists)
{
    Klassen("VVNN", {0, 1, 0, 0});
    int b, e, on, off;
    TEKGKomplex* v = Neu(2000, 'V', -1, b, e, on, off);
    // V already uses templates 0 and 1, so the lowest free number is 2. Template 0 of N does not
    // count, since numbers are taken per class.
    EXPECT_EQ(neuesTemplate_, 2);
    EXPECT_EQ(Inhalt(T(katV, 2)), (std::vector<TEKGKomplex*>{v}));
    EXPECT_EQ(l_.ekgklV->Count(), 3);
    // A template number that is given is used as it is. R 1900 lies before the V beat just added
    // at 2000, so the beat has to be inserted, not appended.
    TEKGKomplex* s = Neu(1900, 'S', 7, b, e, on, off);
    EXPECT_TRUE(s->bVorzeitig);
    EXPECT_EQ(Inhalt(T(katS, 7)), (std::vector<TEKGKomplex*>{s}));
    // A paced beat goes to the P list and into no template.
    TEKGKomplex* p = Neu(3000, 'P', -1, b, e, on, off);
    EXPECT_EQ(p->nTyp, 0);
    EXPECT_EQ(neuesTemplate_, -1);
    EXPECT_EQ(Inhalt(*l_.ekgklP), (std::vector<TEKGKomplex*>{p}));
    EXPECT_EQ(l_.ekgklU->Count(), 0);
    // The main list stays in R order.
    for (int i = 1; i < l_.ekgklKomplexe->Count(); ++i)
        EXPECT_LT(K(i - 1)->nRPos, K(i)->nRPos);
}

TEST_F(LZEKGTemplates, DeleteKomplexFromEveryList)
{
    Klassen("NNPNN", {3, 3, 0, 3, 3});
    T(katN, 3).SetnRepraesentant(1);
    TEKGKomplex* zweiter = K(1);
    EXPECT_TRUE(l_.DeleteKomplex(zweiter, false));
    // The gap closes over the deleted beat: the distance is now 1400 - 1000, and the end moves
    // from 1040 to 1240.
    EXPECT_EQ(K(0)->nRRDist, 400);
    EXPECT_EQ(K(0)->GetnEndAbs(), 1240);
    EXPECT_EQ(T(katN, 3).Count(), 3);
    // The representative was the deleted beat at index 1, so the index falls back to 0 and does
    // not pass to the beat that moved up.
    EXPECT_EQ(T(katN, 3).GetnRepraesentant(), 0);
    EXPECT_EQ(l_.ekgklN->Count(), 3);
    // A paced beat leaves the P list, which keeps no freed beat.
    TEKGKomplex* paced = K(1);
    ASSERT_EQ(paced->cClass, 'P');
    EXPECT_TRUE(l_.DeleteKomplex(paced, false));
    EXPECT_EQ(l_.ekgklP->Count(), 0);
    EXPECT_EQ(l_.ekgklKomplexe->Count(), 3);
    EXPECT_FALSE(l_.DeleteKomplex(nullptr, false));
    // A beat of no examination is not freed here.
    TEKGKomplex fremd(5000, 1, 'N', 3, 0, 0, 0, 0, 0, 0, {}, false);
    // Its class N and template 3 match a filled list, so the refusal has to rest on membership,
    // not on these fields.
    EXPECT_FALSE(l_.DeleteKomplex(&fremd, false));
    // A whole template.
    EXPECT_TRUE(l_.DeleteTemplate(&T(katN, 3)));
    // The beats also leave the main list and the class list, while the slot itself keeps an empty
    // list.
    EXPECT_EQ(T(katN, 3).Count(), 0);
    EXPECT_EQ(l_.ekgklKomplexe->Count(), 0);
    EXPECT_EQ(l_.ekgklN->Count(), 0);
    EXPECT_FALSE(l_.DeleteTemplate(nullptr));
}

TEST_F(LZEKGTemplates, BeatsChangeTemplateAndClass)
{
    Klassen("NNN", {1, 1, 2});
    TEKGKomplex* k = K(0);
    EXPECT_TRUE(l_.ChangeKomplexTemplate(k, katV, 4));
    EXPECT_EQ(k->cClass, 'V');
    EXPECT_EQ(k->nTemplate, 4);
    EXPECT_EQ(Inhalt(T(katV, 4)), (std::vector<TEKGKomplex*>{k}));
    EXPECT_EQ(T(katN, 1).Count(), 1);
    EXPECT_EQ(Inhalt(*l_.ekgklV), (std::vector<TEKGKomplex*>{k}));
    EXPECT_EQ(l_.ekgklN->Count(), 2);

    int neu = 0;
    TEKGKomplex* m = K(2);
    EXPECT_TRUE(l_.ChangeKomplexNewTemplate(m, 'S', neu));
    // S has no template yet, and the new one gets 54, the last of the slots 0 to 54. AddKomplex
    // takes the lowest free number instead.
    EXPECT_EQ(neu, 54);
    EXPECT_EQ(m->nTemplate, 54);
    EXPECT_EQ(Inhalt(T(katS, 54)), (std::vector<TEKGKomplex*>{m}));
    EXPECT_EQ(T(katS, 54).GetnRepraesentant(), 0);
    EXPECT_EQ(T(katN, 2).Count(), 0);
    EXPECT_EQ(Inhalt(*l_.ekgklS), (std::vector<TEKGKomplex*>{m}));
    EXPECT_FALSE(l_.ChangeKomplexTemplate(nullptr, 'N', 1));
}

TEST_F(LZEKGTemplates, ATemplateChangesItsClass)
{
    Klassen("NNNVS", {3, 3, 3, 0, 3});
    TEKGKomplexList* liste = &T(katN, 3);
    int neu = -1;
    // The class it already has is refused before any progress is reported.
    EXPECT_FALSE(l_.ChangeTemplateClass(liste, 'N', neu));
    EXPECT_TRUE(l_.prozente.empty());
    EXPECT_TRUE(l_.ChangeTemplateClass(liste, katV, neu));
    EXPECT_EQ(neu, 3);
    // The list object itself moves to the new class, keeping number 3 because V has it free, and
    // an empty list takes its old place.
    EXPECT_EQ(&T(katV, 3), liste);
    EXPECT_EQ(T(katN, 3).Count(), 0);
    for (TEKGKomplex* k : Inhalt(*liste)) {
        EXPECT_EQ(k->cClass, 'V');
        EXPECT_EQ(k->nTemplate, 3);
    }
    // The class list stays in main list order: the three converted beats come before the V beat
    // that was there first.
    EXPECT_EQ(Inhalt(*l_.ekgklV), (std::vector<TEKGKomplex*>{K(0), K(1), K(2), K(3)}));
    EXPECT_EQ(l_.ekgklN->Count(), 0);
    EXPECT_EQ(l_.prozente, (std::vector<int>{33, 66, 100}));
    EXPECT_EQ(l_.texte.front(), "Benenne Template um");
    // Template 3 of S is taken: the lowest free one serves.
    EXPECT_TRUE(l_.ChangeTemplateClass(liste, 'S', neu));
    EXPECT_EQ(neu, 0);
    EXPECT_EQ(&T(katS, 0), liste);
    EXPECT_EQ(T(katV, 3).Count(), 0);
    EXPECT_EQ(l_.ekgklS->Count(), 4);
}

TEST_F(LZEKGTemplates, NoFreeTemplateAndNoConfirmationMoveNothing)
{
    std::string klassen(56, 'V');
    klassen[55] = 'N';
    std::vector<int> templates;
    for (int t = 0; t < 55; ++t)
        templates.push_back(t);
    templates.push_back(0);
    Klassen(klassen, templates);
    int neu = -1;
    // All 55 templates of V are taken, one beat in each, so the single N template finds no slot
    // and stays as it was.
    EXPECT_FALSE(l_.ChangeTemplateClass(&T(katN, 0), 'V', neu));
    ASSERT_EQ(boxes_.Count(), 1u);
    EXPECT_EQ(boxes_.Last().Text,
              "Die max. Anzahl von Templates in der Klasse 'V' ist erreicht.\nBevor Sie der Klasse "
              "'V' ein weiteres Template zuordnen können,\nmüssen Sie die Templates in Klasse 'V' "
              "zusammenfassen!");
    EXPECT_EQ(boxes_.Last().Caption, "Hinweis");
    EXPECT_EQ(K(55)->cClass, 'N');

    // More beats than the setting allows: a confirmation first.
    l_.Einstellungen.bTemplateWarnung = true;
    // With a limit of 0 even one beat needs the confirmation.
    l_.Einstellungen.nMaxSchlagOhneTemplateWarnung = 0;
    boxes_.Answer(IDNO);
    // S has free templates, so this refusal comes from the answer No alone.
    EXPECT_FALSE(l_.ChangeTemplateClass(&T(katN, 0), 'S', neu));
    EXPECT_EQ(boxes_.Last().Text,
              "Sie wollen 1 Schläge einem anderen Template zuordnen. Der Vorgang "
              "kann einige Zeit dauern. Wollen Sie fortsetzen?");
    boxes_.Answer(IDNO);
    EXPECT_FALSE(l_.MergeTemplates(&T(katV, 1), &T(katV, 2)));
    EXPECT_EQ(T(katV, 1).Count(), 1);
    EXPECT_EQ(K(55)->cClass, 'N');
    boxes_.Answer(IDYES);
    EXPECT_TRUE(l_.MergeTemplates(&T(katV, 1), &T(katV, 2)));
    EXPECT_EQ(T(katV, 2).Count(), 2);
}

TEST_F(LZEKGTemplates, MergeAnSTemplateIntoAVTemplate)
{
    Klassen("SVSSVSS", {2, 5, 2, 2, 5, 2, 2});
    TEKGKomplexList& quelle = T(katS, 2);
    TEKGKomplexList& ziel = T(katV, 5);
    // Five S beats join two V beats. Each report is 100 divided by the beats still in the source,
    // rounded down: 100/5 = 20, 100/4 = 25, 100/3 = 33, then 50 and 100.
    EXPECT_TRUE(l_.MergeTemplates(&quelle, &ziel));
    EXPECT_EQ(quelle.Count(), 0);
    // The source list is emptied but stays the same object in its slot.
    EXPECT_EQ(&T(katS, 2), &quelle);
    // The joined beats are sorted in among the V beats by their place in the record, not appended
    // behind them.
    EXPECT_EQ(Inhalt(ziel), (std::vector<TEKGKomplex*>{K(0), K(1), K(2), K(3), K(4), K(5), K(6)}));
    for (TEKGKomplex* k : Inhalt(ziel)) {
        EXPECT_EQ(k->cClass, 'V');
        EXPECT_EQ(k->nTemplate, 5);
    }
    EXPECT_EQ(Inhalt(*l_.ekgklV), Inhalt(ziel));
    EXPECT_EQ(l_.ekgklS->Count(), 0);
    // The count shrinks as the beats leave, last first.
    EXPECT_EQ(l_.prozente, (std::vector<int>{20, 25, 33, 50, 100}));
    EXPECT_EQ(l_.texte.front(), "Führe Templates zusammen");
    EXPECT_FALSE(l_.MergeTemplates(&quelle, &ziel));  // the source is empty
    EXPECT_FALSE(l_.MergeTemplates(&ziel, &ziel));
}
