/*
 * Checks a TLangzeitEKG record through its life: what the constructor builds, how the event lists
 * are made, filled and emptied, and who deletes the events. Neu sets begin and end before it has
 * the lists made, because their room follows from the length of the recording. Events are handed
 * to list 0, which owns them, while the lists per kind refer to the same objects, so distribution,
 * reset and deletion have to keep both sides in step. ZaehlEreignis::lebend counts the living
 * events and so shows a leak or a double deletion.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "HolterTestSupport.h"
#include "db/datamodule/eddmPatient.h"
#include "holter/LZEKGHost.h"
#include "holter/edcEreignisListList.h"
#include "holter/edcKomplexList.h"
#include "holter/edcLZEKG.h"
#include "holter/edcLZEKGHES.h"
#include "holter/edcPacerSpike.h"
#include "holter/edclzEKGParAufn.h"
#include "holter/edclzekgParAusw.h"
#include "platform/rtl/Component.h"
#include "platform/rtl/DateTime.h"
#include "platform/sys/Registry.h"
#include "platform/ui/MessageBoxRecorder.h"
#include "records/edcblob.h"
#include "support/SettingsFixture.h"

namespace {

class LZEKGRecord : public ::testing::Test {
protected:
    static void SetUpTestSuite() { settings_ = std::make_unique<ScopedSettingsFolder>(); }
    // Gives the folder back at the end of the suite and not at program exit, where the order
    // against other static objects would be open.
    static void TearDownTestSuite() { settings_.reset(); }
    static inline std::unique_ptr<ScopedSettingsFolder> settings_;

    // An examination of the given length in hours.
    std::unique_ptr<TLangzeitEKG> Neu(double stunden = 24.0)
    {
        // Both times have to be in the recording parameters before ErzeugeEreignisListe runs: 24
        // hours give most lists room for 500 events, 12 hours for 250. The length is divided by 24
        // because a TDateTime counts days.
        auto l = std::make_unique<TLangzeitEKG>("PAT1", nullptr, nullptr, false);
        const TDateTime beginn = EncodeDate(2020, 5, 4) + EncodeTime(8, 0, 0, 0);
        l->lzekgParAufn->EsName("UBeginn")->vWert = Variant(beginn);
        l->lzekgParAufn->EsName("UEnde")->vWert = Variant(TDateTime(beginn.Val() + stunden / 24.0));
        l->ErzeugeEreignisListe();
        return l;
    }
    // The kind asked for must have a list: the check only reports a missing one, and the reference
    // is formed from the pointer either way.
    static TEKGEreignisList& Liste(TLangzeitEKG& l, int art)
    {
        TEKGEreignisList* liste = l.ekgellEreignisse->GetEKGEreignisListenByType(art);
        EXPECT_NE(liste, nullptr) << art;
        return *liste;
    }
    // Hands an event to list 0, which owns it.
    static ZaehlEreignis* Ereignis(TLangzeitEKG& l, _TEKGEreignisArt art, int beginn, int hf,
                                   int dauer)
    {
        // The end lies one beat behind the begin, so an event covers beginn and beginn + 1; the
        // deletion test depends on that. The returned pointer is valid as long as list 0 keeps the
        // event.
        auto* e = new ZaehlEreignis(art, beginn, beginn + 1, hf, dauer);
        Liste(l, eaAlle).Add(e);
        return e;
    }
    static std::vector<int> Dauern(TEKGEreignisList& liste)
    {
        std::vector<int> out;
        for (int i = 0; i < liste.Count(); ++i)
            out.push_back(liste.GetEKGEreignisse(i)->nDauer);
        return out;
    }
};

}  // namespace

TEST_F(LZEKGRecord, ConstructionMakesTheChildrenAndLists)
{
    TLangzeitEKG l("PAT1", nullptr, nullptr, true);
    EXPECT_EQ(l.EsName("Ereignis")->vWert.AsString(), "ULZEKG");
    const std::vector<TDBObject*> kinder = {l.lzekgParAufn.get(), l.lzekgParAusw.get(),
                                            l.bdSignal.get(), l.bdAnalyse.get(), l.lzekgHES.get()};
    // Compares the order as well as the objects; the codes below are matched to the children by
    // position.
    EXPECT_EQ(l.lDBObjects, kinder);
    const char* codes[] = {"ULZEKGPARAUFN", "ULZEKGPARAUSW", "ULZEKGSIGNAL", "ULZEKGANAL",
                           "ULZEKGHES"};
    for (std::size_t i = 0; i < kinder.size(); ++i) {
        EXPECT_EQ(kinder[i]->EsName("Ereignis")->vWert.AsString(), codes[i]);
        EXPECT_EQ(kinder[i]->FKName("FKPatient")->vWert.AsString(), "PAT1");
    }
    EXPECT_EQ(l.lzekgParAufn->usUntersuchung, &l);
    EXPECT_EQ(l.lzekgParAusw->usUntersuchung, &l);
    EXPECT_EQ(l.lzekgHES->usUntersuchung, &l);
    EXPECT_TRUE(l.lzekgParAusw->EsName("HES")->vWert.AsBool());

    // 220 is 4 * 55, and (3, 54) is the last pair of indexes when both count from 0.
    EXPECT_EQ(l.ekgkllTemplates->Count(), 220);
    EXPECT_NE(l.ekgkllTemplates->GetEKGKomplexListen(3, 54), nullptr);
    // ekgklKomplexe deletes its items and ekgklN does not, so a beat that stands in both is
    // deleted once.
    EXPECT_TRUE(l.ekgklKomplexe->GetbFreeItems());
    EXPECT_FALSE(l.ekgklN->GetbFreeItems());
    EXPECT_EQ(l.ekgellEreignisse->Count(), 29);
    EXPECT_EQ(l.ekgelSavedManualEvents->Count(), 0);
    EXPECT_EQ(l.lzsStatistik.size() * sizeof(_TLZEKGStatistik), 20800u);
    EXPECT_EQ(l.pslSpikes->GetnAbtastRate(), 0);
    EXPECT_NE(l.hrvcBerechnung, nullptr);
    EXPECT_EQ(l.GetedbOwner(), nullptr);
    EXPECT_EQ(l.GetnVTachHF(), 0);
}

TEST_F(LZEKGRecord, TheOwnerOfTheDataModuleSuppliesTheAnalysisParts)
{
    auto host = std::make_unique<TestHost>();
    TdmPat* dm = NewComponent<TdmPat>(host.get());
    TLangzeitEKG l("", dm, nullptr, false);
    EXPECT_EQ(l.GetedbOwner(), host.get());

    // An owner that is a plain component cannot supply the analysis parts, so the examination is
    // left without an owner instead of holding one of the wrong type.
    auto plain = MakeComponent<TComponent>();
    TdmPat* ohne = NewComponent<TdmPat>(plain.get());
    EXPECT_EQ(TLangzeitEKG("", ohne, nullptr, false).GetedbOwner(), nullptr);
}

TEST_F(LZEKGRecord, Runde)
{
    EXPECT_DOUBLE_EQ(TLangzeitEKG::Runde(2.5, 0), 3.0);
    // Halves go up, towards plus infinity, as with floor(x + 0.5): -2.5 becomes -2, not -3.
    // Negative places round before the decimal point: 1234.5 at -1 is 123.45, then 123, then 1230.
    EXPECT_DOUBLE_EQ(TLangzeitEKG::Runde(-2.5, 0), -2.0);
    EXPECT_DOUBLE_EQ(TLangzeitEKG::Runde(1.25, 1), 1.3);
    EXPECT_DOUBLE_EQ(TLangzeitEKG::Runde(1234.5, -1), 1230.0);
}

TEST_F(LZEKGRecord, MakeNewMarksTheRowAndItsFiveChildren)
{
    TLangzeitEKG l("PAT1", nullptr, nullptr, false);
    l.ePK->vWert = Variant("K0");
    l.bNeu = false;
    // The children get a key and lose their mark first; otherwise the checks could pass on the
    // state left by the constructor.
    for (TDBObject* k : l.lDBObjects) {
        k->ePK->vWert = Variant("K");
        k->bNeu = false;
    }
    l.MakeNew();
    EXPECT_EQ(l.ePK->vWert.AsString(), "NEWSUR");
    EXPECT_TRUE(l.bNeu);
    for (TDBObject* k : l.lDBObjects) {
        EXPECT_EQ(k->ePK->vWert.AsString(), "NEWSUR");
        EXPECT_TRUE(k->bNeu);
    }
}

TEST_F(LZEKGRecord, EventListsPerKindWithRoomCapAndOrder)
{
    for (double stunden : {24.0, 12.0}) {
        auto l = Neu(stunden);
        TEKGEreignisListList& ll = *l->ekgellEreignisse;
        ASSERT_EQ(ll.Count(), 29);
        for (int i = 0; i < 29; ++i) {
            TEKGEreignisList* liste = ll.GetEKGEreignisListenByIndex(i);
            // The first 25 lists have their index as kind; the last four, 25 to 28, hold the kinds
            // 96 to 99.
            const int art = i < 25 ? i : 96 + (i - 25);
            EXPECT_EQ(liste->eArt, art);
            EXPECT_EQ(ll.Strings(i), EreignisArtName(art));
            EXPECT_EQ(liste->Count(), 0);
            EXPECT_EQ(liste->GetbFreeItems(), i == 0);
            // Lists 1 to 4 are cut to 20 events. A 0 means no cap, not an empty list. Their room
            // of 30, checked below, leaves space beyond the cap.
            EXPECT_EQ(liste->GetnMaxEreignisse(), i >= 1 && i <= 4 ? 20 : 0);
            if (i >= 5) {
                EXPECT_EQ(liste->Capacity(), stunden == 24.0 ? 500 : 250) << art;
            }
        }
        EXPECT_EQ(ll.GetEKGEreignisListenByIndex(1)->Capacity(), 30);
        EXPECT_EQ(ll.GetEKGEreignisListenByType(5)->GetSortCompare(), &EreignisVergleichBeginn);
        EXPECT_EQ(ll.GetEKGEreignisListenByType(7)->GetSortCompare(), nullptr);
    }
}

TEST_F(LZEKGRecord, TheCapComesFromTheSettings)
{
    // A folder of its own keeps the changed setting away from the other tests. The value has to be
    // written before the examination is constructed, since the constructor already makes the
    // lists.
    ScopedSettingsFolder eigene;
    TRegistry reg(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(reg.OpenKey(kLZEKGBasisKey, true));
    reg.WriteInteger("nMaxEreignisse", 5);
    TLangzeitEKG l("", nullptr, nullptr, false);
    EXPECT_EQ(l.ekgellEreignisse->GetEKGEreignisListenByType(eaMaxHF)->GetnMaxEreignisse(), 5);
}

TEST_F(LZEKGRecord, DistributionCapsTheExtremeListsAndCollectsStrips)
{
    // The counter is static and shared by the tests, so it is set to 0 before the first event is
    // made.
    ZaehlEreignis::lebend = 0;
    {
        auto l = Neu();
        // 7 and 25 share no factor, so the durations 100 to 124 come up once each but out of
        // order: 100, 107, 114, 121, 103 and so on. Sorting and cutting to 20 has to leave 100 to
        // 119.
        for (int i = 0; i < 25; ++i)
            Ereignis(*l, eaMinRR, i, 60, 100 + (i * 7) % 25);
        ZaehlEreignis* schnell = Ereignis(*l, eaSVESTachSchnellste, 10, 150, 5);
        ZaehlEreignis* lang = Ereignis(*l, eaSVESTachLaengste, 10, 150, 5);
        Ereignis(*l, eaSVESTachSchnellste, 3, 120, 9);
        Ereignis(*l, eaSVESTachLaengste, 3, 120, 9);
        ZaehlEreignis* streifen = Ereignis(*l, eaPause1, 40, 0, 300);
        streifen->bStreifen = true;
        streifen->bDrucken = true;
        ZaehlEreignis* nurMarke = Ereignis(*l, eaPause1, 50, 0, 400);
        nurMarke->bStreifen = true;
        l->EreignisseAufListenVerteilen();

        // 25 + 4 + 2 = 31: the five events cut from the list of eaMinRR are still in list 0.
        EXPECT_EQ(Liste(*l, eaAlle).Count(), 31);
        std::vector<int> erwartet;
        for (int v = 100; v < 120; ++v)
            erwartet.push_back(v);
        EXPECT_EQ(Dauern(Liste(*l, eaMinRR)), erwartet);
        EXPECT_EQ(Liste(*l, eaSVESTachSchnellste).GetEKGEreignisse(0), schnell);
        // By duration the event of 9 comes before the one of 5, so lang stands second; by rate,
        // 150 comes before 120 and schnell is first.
        EXPECT_EQ(Liste(*l, eaSVESTachLaengste).GetEKGEreignisse(1), lang);
        EXPECT_EQ(Dauern(Liste(*l, eaPause1)), (std::vector<int>{400, 300}));
        // A strip needs both bStreifen and bDrucken, so nurMarke with its single mark is not
        // collected.
        ASSERT_EQ(Liste(*l, eaStreifen).Count(), 1);
        EXPECT_EQ(Liste(*l, eaStreifen).GetEKGEreignisse(0), streifen);
        EXPECT_EQ(ZaehlEreignis::lebend, 31);
    }
    // Events that stood in two or three lists are deleted once, by list 0, when the examination
    // goes.
    EXPECT_EQ(ZaehlEreignis::lebend, 0);
}

TEST_F(LZEKGRecord, ResetKeepsCopiesOfTheManualEvents)
{
    ZaehlEreignis::lebend = 0;
    auto l = Neu();
    for (int i = 0; i < 3; ++i) {
        ZaehlEreignis* e = Ereignis(*l, eaManuell, 100 * i, 70, 0);
        e->asBeschreibung = "Notiz " + std::to_string(i);
        Liste(*l, eaManuell).AddEKGEreignis(e);
    }
    Ereignis(*l, eaVES, 7, 80, 0);
    l->ResetEreignisListen();
    // The three manual events and the VES are gone; the saved copies do not enter this count.
    EXPECT_EQ(ZaehlEreignis::lebend, 0);
    EXPECT_EQ(l->ekgellEreignisse->Count(), 29);
    for (int i = 0; i < 29; ++i)
        EXPECT_EQ(l->ekgellEreignisse->GetEKGEreignisListenByIndex(i)->Count(), 0);
    TEKGEreignisList& kopien = *l->ekgelSavedManualEvents;
    ASSERT_EQ(kopien.Count(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(kopien.GetEKGEreignisse(i)->asBeschreibung, "Notiz " + std::to_string(i));
        EXPECT_EQ(kopien.GetEKGEreignisse(i)->nBeginn, 100 * i);
    }
    // A second reset replaces the copies.
    l->ResetEreignisListen();
    // By now the lists hold no manual events, so there is nothing to copy. Whoever needs the saved
    // events has to take them before the next reset.
    EXPECT_EQ(l->ekgelSavedManualEvents->Count(), 0);
}

TEST_F(LZEKGRecord, RunDeletionReachesTheEventLists)
{
    ZaehlEreignis::lebend = 0;
    auto l = Neu();
    ZaehlEreignis* paar = Ereignis(*l, eaVESPaar, 9, 100, 0);
    Liste(*l, eaVESPaar).AddEKGEreignis(paar);
    ZaehlEreignis* einzel = Ereignis(*l, eaVES, 10, 100, 0);
    Liste(*l, eaVES).AddEKGEreignis(einzel);
    ZaehlEreignis* spaar = Ereignis(*l, eaSVESPaar, 20, 100, 0);
    Liste(*l, eaSVESPaar).AddEKGEreignis(spaar);
    // Beat 10 is the second beat of the pair 9 to 10, so the pair is found by any beat it covers.
    // The single VES that begins at 10 is kept, as only runs are deleted.
    l->VEreignisLoeschen(10);
    l->SEreignisLoeschen(21);
    EXPECT_EQ(Liste(*l, eaVESPaar).Count(), 0);
    EXPECT_EQ(Liste(*l, eaSVESPaar).Count(), 0);
    ASSERT_EQ(Liste(*l, eaAlle).Count(), 1);
    EXPECT_EQ(Liste(*l, eaAlle).GetEKGEreignisse(0), einzel);
    // Both pairs have left the list of their kind and list 0 and are deleted; a pointer left in
    // either list would dangle.
    EXPECT_EQ(ZaehlEreignis::lebend, 1);
}
