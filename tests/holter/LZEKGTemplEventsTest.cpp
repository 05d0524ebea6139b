// The examination follows its classifiers' template merges and moves.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "HolterTestSupport.h"
#include "analysis/EKGAnal.h"
#include "db/datamodule/eddmPatient.h"
#include "holter/edcKomplexList.h"
#include "holter/edcLZEKG.h"
#include "platform/rtl/StringList.h"

namespace {

// Five classifiers sit in the host and the template lists are filled by hand. The tests then call
// the examination's call-backs, directly or through a classifier's event, and check two things
// that have to agree: which list holds a beat, and the template, type code and class letter stored
// in the beat itself.
class LZEKGTemplEvents : public SuiteSettings {
protected:
    LZEKGTemplEvents()
    {
        // The place in the host gives the detector index: ekga is 0, referenz 1 and plaus 2 to 4.
        // a_[5] is left out on purpose and serves as the foreign sender.
        host_->ekga = &a_[0];
        host_->referenz = &a_[1];
        for (int k = 0; k < 3; ++k)
            host_->plaus[k] = &a_[2 + k];
    }
    TEKGKomplexList& T(int x, int t)
    {
        // Fetch the list again after a merge instead of keeping the reference: the source slot
        // then holds another list object.
        return *l_.ekgkllDetektorTemplates->GetEKGKomplexListen(x, t);
    }
    // n beats of the main list in detector template (x, t).
    std::vector<TEKGKomplex*> Fuellen(int x, int t, int n, char c = 'N')
    {
        std::vector<TEKGKomplex*> out;
        for (int i = 0; i < n; ++i) {
            // The R positions keep the templates apart: beat 2 of template 3 lies at 3020. The
            // type code matches the letter, 5 for V and otherwise 1.
            auto* k = new TEKGKomplex(1000 * t + 10 * i, c == 'V' ? 5 : 1, c, uint16_t(t), 0, 0, 0,
                                      0, 0, 0, {}, false);
            l_.ekgklKomplexe->Add(k);
            // Both lists hold the same pointer, so a beat moved between templates can still be
            // found in the main list.
            T(x, t).Add(k);
            out.push_back(k);
        }
        return out;
    }
    std::vector<TEKGKomplex*> Beats(int x, int t)
    {
        std::vector<TEKGKomplex*> out;
        for (int i = 0; i < T(x, t).Count(); ++i)
            out.push_back(T(x, t).GetEKGKomplexe(i));
        return out;
    }

    std::unique_ptr<TestHost> host_ = std::make_unique<TestHost>();
    TdmPat* dm_ = NewComponent<TdmPat>(host_.get());
    TEKGAnalyse a_[6] = {TEKGAnalyse(nullptr), TEKGAnalyse(nullptr), TEKGAnalyse(nullptr),
                         TEKGAnalyse(nullptr), TEKGAnalyse(nullptr), TEKGAnalyse(nullptr)};
    // Declared last because it takes dm_, which in turn needs host_; it is also destroyed first,
    // while both still exist.
    TLangzeitEKG l_{"", dm_, nullptr, false};
};

}  // namespace

TEST_F(LZEKGTemplEvents, DetectorIndexOfTheHostsClassifiers)
{
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(l_.EKGAnalyeKomp2Index(&a_[i]), i);
    EXPECT_EQ(l_.EKGAnalyeKomp2Index(&a_[5]), -1);
    EXPECT_EQ(l_.EKGAnalyeKomp2Index(nullptr), -1);
    // Without a data module there is no host to search, so even a classifier known elsewhere gives
    // -1.
    EXPECT_EQ(TLangzeitEKG("", nullptr, nullptr, false).EKGAnalyeKomp2Index(&a_[0]), -1);
    EXPECT_EQ(l_.ekgkllDetektorTemplates->Count(), 5 * 55);
}

TEST_F(LZEKGTemplEvents, MergeJoinsTheSourceToTheDestination)
{
    std::vector<TEKGKomplex*> ziel = Fuellen(0, 1, 7);
    const std::vector<TEKGKomplex*> quelle = Fuellen(0, 3, 5, 'V');
    TEKGKomplexList* alteQuelle = &T(0, 3);
    // The call-back takes the destination before the source, first for the templates and then for
    // the codes.
    a_[0].OnTemplComb = [this](TObject* s, int dt, int st, int dc, int sc) {
        l_.EKGAnalyseTemplComb(s, dt, st, dc, sc);
    };
    // Template 3 goes into template 1, and the destination's code 1 wins: the five V beats become
    // N with type 1.
    a_[0].TemplComb(1, 3, 1, 5);
    // The source beats follow behind the destination's own in their old order, 7 + 5 = 12, and the
    // main list keeps its 12.
    ziel.insert(ziel.end(), quelle.begin(), quelle.end());
    EXPECT_EQ(Beats(0, 1), ziel);
    for (TEKGKomplex* k : ziel) {
        EXPECT_EQ(k->nTemplate, 1);
        EXPECT_EQ(k->nTyp, 1);
        EXPECT_EQ(k->cClass, 'N');
    }
    EXPECT_EQ(T(0, 3).Count(), 0);
    EXPECT_NE(&T(0, 3), alteQuelle);
    EXPECT_EQ(l_.ekgklKomplexe->Count(), 12);
}

TEST_F(LZEKGTemplEvents, ShiftReplacesTheDestination)
{
    const std::vector<TEKGKomplex*> alt = Fuellen(2, 2, 3);
    const std::vector<TEKGKomplex*> quelle = Fuellen(2, 4, 4);
    // Code 13 belongs to the destination and gives the moved beats the letter U.
    l_.EKGAnalyseTemplShift(&a_[2], 2, 4, 13, 1);
    EXPECT_EQ(Beats(2, 2), quelle);
    EXPECT_EQ(T(2, 4).Count(), 0);
    for (TEKGKomplex* k : quelle) {
        EXPECT_EQ(k->nTemplate, 2);
        EXPECT_EQ(k->cClass, 'U');
    }
    // The former beats of template 2 stay in the main list only.
    for (TEKGKomplex* k : alt) {
        // The displaced beats keep number 2 although no template list holds them, so nTemplate
        // alone does not prove membership.
        EXPECT_EQ(k->nTemplate, 2);
        EXPECT_EQ(k->cClass, 'N');
        EXPECT_GE(l_.ekgklKomplexe->IndexOf(k), 0);
        for (int t = 0; t < 55; ++t)
            EXPECT_EQ(T(2, t).IndexOf(k), -1);
    }
}

TEST_F(LZEKGTemplEvents, ForeignSendersAndMissingListsChangeNothing)
{
    const std::vector<TEKGKomplex*> d = Fuellen(0, 1, 2);
    const std::vector<TEKGKomplex*> s = Fuellen(0, 3, 2);
    TObject fremd;
    // Each call carries code 5, so a call that got through would show as V. The first three fail
    // on the sender, the last two on a template number outside 0 to 54.
    l_.EKGAnalyseTemplComb(&a_[5], 1, 3, 5, 1);
    l_.EKGAnalyseTemplShift(&fremd, 1, 3, 5, 1);
    l_.EKGAnalyseTemplClassSet(nullptr, 1, 5);
    l_.EKGAnalyseTemplComb(&a_[0], 1, 60, 5, 1);
    l_.EKGAnalyseTemplShift(&a_[0], -1, 3, 5, 1);
    EXPECT_EQ(Beats(0, 1), d);
    EXPECT_EQ(Beats(0, 3), s);
    for (const auto* beats : {&d, &s})
        for (TEKGKomplex* k : *beats)
            EXPECT_EQ(k->cClass, 'N');
}

TEST_F(LZEKGTemplEvents, ClassSetAndCodesOutsideTheTable)
{
    const std::vector<TEKGKomplex*> t = Fuellen(1, 6, 3);
    l_.EKGAnalyseTemplClassSet(&a_[1], 6, 14);
    for (TEKGKomplex* k : t) {
        EXPECT_EQ(k->nTyp, 14);
        EXPECT_EQ(k->cClass, '-');
    }
    l_.EKGAnalyseTemplClassSet(&a_[1], 6, 2);
    EXPECT_EQ(t[0]->cClass, 'S');
    // A code outside the table does not leave the former S standing; the letter becomes the null
    // character.
    l_.EKGAnalyseTemplClassSet(&a_[1], 6, 99);
    EXPECT_EQ(t[2]->cClass, '\0');
    // 'A' is no class of the call-backs.
    l_.EKGAnalyseTemplClassSet(&a_[1], 6, 0);
    EXPECT_EQ(t[1]->cClass, '\0');
}

TEST_F(LZEKGTemplEvents, ATemplateOntoItselfIsOnlyRelabelled)
{
    const std::vector<TEKGKomplex*> t = Fuellen(4, 5, 4);
    TEKGKomplexList* liste = &T(4, 5);
    // Source and destination are one slot here. Emptying the source as in a real merge would lose
    // the beats just joined, so the list object has to stay and only the labels change.
    l_.EKGAnalyseTemplComb(&a_[4], 5, 5, 99, 1);
    EXPECT_EQ(&T(4, 5), liste);
    EXPECT_EQ(Beats(4, 5), t);
    EXPECT_EQ(t[0]->cClass, '\0');
    l_.EKGAnalyseTemplShift(&a_[4], 5, 5, 1, 99);
    EXPECT_EQ(&T(4, 5), liste);
    EXPECT_EQ(Beats(4, 5), t);
    EXPECT_EQ(t[3]->cClass, 'N');
    EXPECT_EQ(t[3]->nTemplate, 5);
}

TEST_F(LZEKGTemplEvents, DebugLinesGoToTheDetectionText)
{
    Fuellen(0, 1, 2);
    Fuellen(0, 3, 1);
    l_.Einstellungen.bLZEKGDebug = true;
    l_.Einstellungen.nLogLevel = 1;
    l_.slDebugText = std::make_unique<TStringList>();
    l_.EKGAnalyseTemplComb(&a_[0], 1, 3, 5, 1);
    l_.EKGAnalyseTemplClassSet(&a_[0], 9, 1);
    l_.EKGAnalyseTemplClassSet(&a_[0], 1, 13);
    // The counts in brackets are taken before the merge, 2 and 1. The third line then shows 3
    // beats with code 05, which the merge gave them. Template 9 is empty and is logged with 14 and
    // '-'.
    EXPECT_EQ(l_.slDebugText->ToVector(),
              (std::vector<std::string>{
                  "EA: 00; TCb -  TC:  0; DT: 01 (2); ST: 03 (1);  DC: 05; DC: V, SC: 01; SC: N",
                  "EA: 00; TCS -  TC:  0; T: 09 (0), CO: 14; CO: -;  CN: 01; CN: N",
                  "EA: 00; TCS -  TC:  0; T: 01 (3), CO: 05; CO: V;  CN: 13; CN: U"}));
}
