/*
 * Tests the Holter events, their sort functions, the list of one kind and the list of lists,
 * including their stream form. Heap events are handed to a list and found again by kind, name or
 * index, while the tests check order, cap and ownership. A list with SetbFreeItems(true) destroys
 * its events; the others only point to events that may also stand elsewhere. Tests that create
 * ZaehlEreignis objects run in a fixture whose counter shows leaks and double deletes.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "HolterTestSupport.h"
#include "holter/edcEreignis.h"
#include "holter/edcEreignisList.h"
#include "holter/edcEreignisListList.h"
#include "platform/rtl/Stream.h"

namespace {

// Kinds 0 to 24 and 96 to 99 give 25 + 4 = 29 entries. Kinds up to 24 sit at the index equal to
// their number, while 96 lands at index 25 and 99 at 28; the index checks below rely on this
// order.
const std::vector<_TEKGEreignisArt> kAlleArten = [] {
    std::vector<_TEKGEreignisArt> arten;
    for (int a = 0; a <= 24; ++a)
        arten.push_back(_TEKGEreignisArt(a));
    for (int a = 96; a <= 99; ++a)
        arten.push_back(_TEKGEreignisArt(a));
    return arten;
}();

// Lists of the given kinds with empty names, as the examination builds them:
// the list-list owns its lists and the all-events list owns the events.
std::unique_ptr<TEKGEreignisListList> Listen(
    const std::vector<_TEKGEreignisArt>& arten = kAlleArten)
{
    auto ll = std::make_unique<TEKGEreignisListList>();
    ll->SetbFreeItems(true);
    ll->SetCapacity(40);
    for (_TEKGEreignisArt art : arten)
        ll->AddEKGEreignisList(new TEKGEreignisList(art, ""));
    // Needs eaAlle among the given kinds: a kind without a list gives nullptr, and the result is
    // used unchecked. Only this list becomes an owner, because with a second one an event in both
    // would be freed twice.
    ll->GetEKGEreignisListenByType(eaAlle)->SetbFreeItems(true);
    return ll;
}

std::vector<int> Dauern(const TEKGEreignisList& list)
{
    std::vector<int> d;
    for (int i = 0; i < list.Count(); ++i)
        d.push_back(list.GetEKGEreignisse(i)->nDauer);
    return d;
}

void ExpectEqual(const TEKGEreignis& a, const TEKGEreignis& b)
{
    EXPECT_EQ(a.eArt, b.eArt);
    EXPECT_EQ(a.asBeschreibung, b.asBeschreibung);
    EXPECT_EQ(a.nBeginn, b.nBeginn);
    EXPECT_EQ(a.nEnde, b.nEnde);
    EXPECT_EQ(a.nAnzahl, b.nAnzahl);
    EXPECT_EQ(a.nHF, b.nHF);
    EXPECT_EQ(a.nDauer, b.nDauer);
    EXPECT_EQ(a.bAuto, b.bAuto);
    EXPECT_EQ(a.bStreifen, b.bStreifen);
    EXPECT_EQ(a.nReserve, b.nReserve);
    EXPECT_EQ(a.bDrucken, b.bDrucken);
}

// TearDown runs after the test body has returned and its local lists are destroyed, so a count
// above 0 means a leak and one below 0 a double delete. The counter is static and shared between
// tests, hence the reset in SetUp.
class LebendeEreignisse : public ::testing::Test {
protected:
    void SetUp() override { ZaehlEreignis::lebend = 0; }
    void TearDown() override { EXPECT_EQ(ZaehlEreignis::lebend, 0); }
};

}  // namespace

// The record has 12 bytes with the text length at offset 8, then the text with its closing zero,
// then 20 more bytes. The length counts the zero: an empty text stores 1, and 300 characters are
// cut to 255 and store 256. Übelkeit takes 9 bytes in UTF-8 but 8 in CP1252, so it stores 8 + 1 =
// 9.
TEST(Ereignis, RecordRoundTripsWithItsDescriptionAsCp1252)
{
    struct Fall {
        std::string text;
        int32_t n;            // stored length field
        std::string zurueck;  // text read back
    } faelle[] = {
        {"", 1, ""},
        {std::string(300, 'x'), 256, std::string(255, 'x')},
        {"Übelkeit", 9, "Übelkeit"},
    };
    for (const Fall& f : faelle) {
        TEKGEreignis e(eaManuell, f.text, -1200, -1400, 7, 88, 200, false, true, 3);
        e.bDrucken = true;
        TMemoryStream s;
        ASSERT_TRUE(e.Write(&s));
        const std::string bytes = s.Bytes();
        // Stops the test on a wrong size, since the reads at fixed offsets below could otherwise
        // run past the buffer.
        ASSERT_EQ(bytes.size(), std::size_t(12 + f.n + 20));
        int32_t n;
        std::memcpy(&n, bytes.data() + 8, 4);
        EXPECT_EQ(n, f.n);
        EXPECT_EQ(bytes[std::size_t(12 + f.n - 1)], '\0');
        if (f.text == "Übelkeit") {
            EXPECT_EQ(uint8_t(bytes[12]), 0xDC);
        }

        s.SetPosition(0);
        TEKGEreignis back;
        ASSERT_TRUE(back.Read(&s));
        EXPECT_EQ(s.Remaining(), 0);
        EXPECT_EQ(back.asBeschreibung, f.zurueck);
        e.asBeschreibung = f.zurueck;
        ExpectEqual(back, e);
    }
    TEKGEreignis e;
    EXPECT_FALSE(e.Write(nullptr));
    EXPECT_FALSE(e.Read(nullptr));
}

// A new event holds -1 for kind, positions, count and rate, but 0 for the duration.
// Assign(nullptr) leaves the target unchanged, and a copy takes bDrucken along although no
// constructor argument sets it.
TEST(Ereignis, NewCopiedAndAssignedEvents)
{
    TEKGEreignis leer;
    EXPECT_EQ(leer.eArt, -1);
    EXPECT_EQ(leer.nBeginn, -1);
    EXPECT_EQ(leer.nEnde, -1);
    EXPECT_EQ(leer.nAnzahl, -1);
    EXPECT_EQ(leer.nHF, -1);
    EXPECT_EQ(leer.nDauer, 0);

    TEKGEreignis e(eaVESPaar, "", 4, 5, 2, 120, 90, true, true, 1);
    e.bDrucken = true;
    TEKGEreignis kopie(e);
    ExpectEqual(kopie, e);
    kopie.Assign(nullptr);
    ExpectEqual(kopie, e);
    leer.Assign(&e);
    ExpectEqual(leer, e);
}

// An empty list name falls back to the name of the kind, while a name given by the caller wins.
// Kind -1 has an empty name instead of causing an error, and a kind without a library code, such
// as 22, gives -1.
TEST(Ereignis, KindNamesAndLibraryCodes)
{
    struct Fall {
        int art;
        const char* name;
    } faelle[] = {
        {0, "Alle Ereignisse"},
        {7, "Pause"},
        {13, "SVES Tach. (schnellste)"},
        {14, "SVES Tach. (längste)"},
        {23, "Verdacht auf Vorhofflimmern/-flattern"},
        {24, "Vorhofflimmern / -flattern"},
        {96, "Patienten-Ereignis"},
        {97, "Schrittmacher"},
        {98, "Manuell"},
        {99, "Streifen"},
        {-1, ""},
    };
    for (const Fall& f : faelle) {
        EXPECT_EQ(EreignisArtName(f.art), f.name) << f.art;
        TEKGEreignisList list(_TEKGEreignisArt(f.art), "");
        EXPECT_EQ(list.GetasBeschreibung(), f.name) << f.art;
        TEKGEreignis e;
        e.eArt = _TEKGEreignisArt(f.art);
        EXPECT_EQ(e.GetasBeschreibung(), f.name) << f.art;
    }
    TEKGEreignisList benannt(eaMinRR, "Eigene");
    EXPECT_EQ(benannt.GetasBeschreibung(), "Eigene");

    EXPECT_EQ(TEKGEreignis::GetHESEreignisCode(23), 50);
    EXPECT_EQ(TEKGEreignis::GetHESEreignisCode(24), 51);
    EXPECT_EQ(TEKGEreignis::GetHESEreignisCode(22), -1);
}

TEST(EreignisListList, LookupByNameIndexAndKind)
{
    auto ll = Listen();
    ASSERT_EQ(ll->Count(), 29);
    EXPECT_EQ(ll->GetEKGEreignisListenByType(50), nullptr);
    EXPECT_EQ(ll->GetEKGEreignisListenByType(99), ll->GetEKGEreignisListenByIndex(28));
    EXPECT_EQ(ll->GetEKGEreignisListen("min. rr"), ll->GetEKGEreignisListenByIndex(1));
    EXPECT_EQ(ll->GetEKGEreignisListen("PAUSE"),
              ll->GetEKGEreignisListenByIndex(7));  // the first of three
    EXPECT_EQ(ll->GetEKGEreignisListen("keine"), nullptr);
    EXPECT_EQ(ll->GetEKGEreignisListenByIndex(29), nullptr);
    EXPECT_EQ(ll->Strings(25), "Patienten-Ereignis");

    TEKGEreignis e(eaMaxHF, "", 3, -1, -1, 150, 80, true, false, 0);
    // The event lives on the stack, so it may only enter a list that does not own its events, and
    // it has to be taken out again before it goes out of scope.
    ll->GetEKGEreignisListenByType(eaMaxHF)->Add(&e);
    EXPECT_EQ(ll->GetEKGEreignisse("Max. HF", 0), &e);
    EXPECT_EQ(ll->GetEKGEreignisse("Max. HF", 1), nullptr);
    ll->GetEKGEreignisListenByType(eaMaxHF)->Clear();

    // Replacing keeps the name and frees nothing.
    auto ersatz = std::make_unique<TEKGEreignisList>(eaManuell, "");
    TEKGEreignisList* alt = ll->GetEKGEreignisListen("Min. HF");
    ll->SetEKGEreignisListen("min. hf", ersatz.get());
    EXPECT_EQ(ll->GetEKGEreignisListenByIndex(3), ersatz.get());
    // Puts the old list back before the test ends: ll frees the lists it holds, so ersatz would be
    // freed a second time by its unique_ptr, and alt would leak.
    ll->SetEKGEreignisListenByIndex(3, alt);
    ll->SetEKGEreignisListenByIndex(30, ersatz.get());  // ignored
    ll->AddEKGEreignisList(nullptr);
    EXPECT_EQ(ll->Count(), 29);
}

// The durations arrive as 25 down to 1. In ascending order with a cap of 20 the best are 1 to 20,
// so 21 to 25 are destroyed, because no owning list holds them. A cap of 0 set afterwards takes
// nothing out.
TEST_F(LebendeEreignisse, CappedListKeepsTheBestOfItsOrderAndDestroysTheRest)
{
    TEKGEreignisList list(eaMinRR, "");
    list.SetSortCompare(EreignisVergleichDauerAuf);
    list.SetnMaxEreignisse(20);
    for (int d = 25; d >= 1; --d)
        list.AddEKGEreignis(new ZaehlEreignis(eaMinRR, d, d, 60, d));
    std::vector<int> erwartet;
    for (int d = 1; d <= 20; ++d)
        erwartet.push_back(d);
    EXPECT_EQ(Dauern(list), erwartet);
    EXPECT_EQ(ZaehlEreignis::lebend, 20);

    list.SetnMaxEreignisse(0);
    EXPECT_EQ(list.Count(), 20);
    list.FreeItems();  // events no owning list holds are destroyed
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(ZaehlEreignis::lebend, 0);

    for (int d = 1; d <= 5; ++d)
        list.AddEKGEreignis(new ZaehlEreignis(eaMinRR, d, d, 60, d));
    // Lowering the cap trims a filled list at once: of 1 to 5, the events 4 and 5 are destroyed.
    // The other three must be freed by hand below, since this list was not made an owner.
    list.SetnMaxEreignisse(3);
    EXPECT_EQ(Dauern(list), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(ZaehlEreignis::lebend, 3);
    list.FreeItems();
}

TEST_F(LebendeEreignisse, OrderedAddsMatchAFullSortAlsoAfterAnEventChanged)
{
    TEKGEreignisList list(eaAlle, "");
    list.SetbFreeItems(true);
    list.SetSortCompare(EreignisVergleichBeginn);
    const std::pair<int, _TEKGEreignisArt> adds[] = {{50, eaSVES}, {10, eaVES},  {40, eaSVES},
                                                     {20, eaSVES}, {30, eaSVES}, {10, eaSVES}};
    for (auto [b, art] : adds)
        list.AddEKGEreignis(new ZaehlEreignis(art, b, b, 60, 1));
    std::vector<int> beginne;
    for (int i = 0; i < list.Count(); ++i)
        beginne.push_back(list.GetEKGEreignisse(i)->nBeginn);
    EXPECT_EQ(beginne, (std::vector<int>{10, 10, 20, 30, 40, 50}));
    EXPECT_EQ(list.GetEKGEreignisse(0)->eArt, eaSVES);  // ties by kind
    EXPECT_EQ(list.GetEKGEreignisse(1)->eArt, eaVES);

    list.GetEKGEreignisse(0)->nBeginn = 45;  // the list is out of order now
    // After the change the list reads 45, 10, 20, 30, 40, 50. Merely inserting 25 would leave 45
    // in front, so the add has to bring the whole list back into order.
    list.AddEKGEreignis(new ZaehlEreignis(eaSVES, 25, 25, 60, 1));
    beginne.clear();
    for (int i = 0; i < list.Count(); ++i)
        beginne.push_back(list.GetEKGEreignisse(i)->nBeginn);
    EXPECT_EQ(beginne, (std::vector<int>{10, 20, 25, 30, 40, 45, 50}));
}

// frueh and spaet share rate and duration and differ only in their begin, -100 against 300, so
// they show how ties are resolved. schnell is faster, longer and the only manual event. By
// absolute begin, 100 against 300 puts frueh first.
TEST(Ereignis, SortOrdersTiesAndNulls)
{
    TEKGEreignis frueh(eaMinHF, "", -100, -1, -1, 60, 5, true, false, 0);
    TEKGEreignis spaet(eaMinHF, "", 300, -1, -1, 60, 5, true, false, 0);
    TEKGEreignis schnell(eaMaxHF, "", 200, -1, -1, 90, 9, false, false, 0);
    struct Fall {
        const char* name;
        TEreignisVergleich f;
        const TEKGEreignis* erst;
        const TEKGEreignis* dann;
        bool nullsFirst;
    } faelle[] = {
        {"Beginn", EreignisVergleichBeginn, &frueh, &schnell, false},
        {"BeginnAbs", EreignisVergleichBeginnAbs, &frueh, &schnell, false},
        {"ManAuto", EreignisVergleichManAuto, &schnell, &frueh, false},
        {"HFAb", EreignisVergleichHFAb, &schnell, &frueh, true},
        {"HFAuf tie by |begin|", EreignisVergleichHFAuf, &frueh, &spaet, false},
        {"HFAuf", EreignisVergleichHFAuf, &spaet, &schnell, false},
        {"HFAbBeginn tie by |begin|", EreignisVergleichHFAbBeginn, &frueh, &spaet, true},
        {"HFAbBeginn", EreignisVergleichHFAbBeginn, &schnell, &frueh, true},
        {"DauerAuf", EreignisVergleichDauerAuf, &frueh, &schnell, true},
        {"DauerAb", EreignisVergleichDauerAb, &schnell, &frueh, false},
    };
    // Checks both directions, because a sort needs a comparison that changes its sign when the
    // arguments are swapped. A null against an event must be negative where nulls go first, and
    // must not be negative elsewhere.
    for (const Fall& f : faelle) {
        EXPECT_LT(f.f(f.erst, f.dann), 0) << f.name;
        EXPECT_GT(f.f(f.dann, f.erst), 0) << f.name;
        EXPECT_EQ(f.f(f.erst, f.erst), 0) << f.name;
        EXPECT_EQ(f.f(nullptr, nullptr), 0) << f.name;
        EXPECT_EQ(f.f(nullptr, f.erst) < 0, f.nullsFirst) << f.name;
    }
    // These two orders have no second criterion: equal rates or durations give 0 although the
    // begins differ.
    EXPECT_EQ(EreignisVergleichHFAb(&frueh, &spaet), 0);
    EXPECT_EQ(EreignisVergleichDauerAuf(&frueh, &spaet), 0);
}

TEST_F(LebendeEreignisse, ListAndListListRoundTripWithoutOrder)
{
    TEKGEreignisList list(eaSVESTachSchnellste, "");
    list.SetbFreeItems(true);
    list.SetSortCompare(EreignisVergleichHFAb);
    list.SetnMaxEreignisse(20);
    for (int hf : {130, 150, 140})
        list.AddEKGEreignis(new ZaehlEreignis(eaSVESTachSchnellste, hf, hf + 3, hf, hf * 2));
    // Rate 160 goes in front of 150, 140 and 130, so index 0 below is this event, and it becomes
    // the single manual one.
    list.AddEKGEreignis(new ZaehlEreignis(eaSVESTachSchnellste, 1, 4, 160, 9));
    list.GetEKGEreignisse(0)->bAuto = false;
    EXPECT_EQ(list.GetAutoEreignisseCount(), 3);
    EXPECT_EQ(list.GetManEreignisseCount(), 1);

    TMemoryStream s;
    ASSERT_TRUE(list.Write(&s));
    s.SetPosition(0);
    TEKGEreignisList back;
    back.SetbFreeItems(true);
    // Sets an order before reading to show that Read drops it: kind, name, cap and events come
    // from the stream, but a sort function does not. The later add of rate 200 is therefore
    // appended at index 4.
    back.SetSortCompare(EreignisVergleichHFAuf);
    ASSERT_TRUE(back.Read(&s));
    EXPECT_EQ(s.Remaining(), 0);
    EXPECT_EQ(back.eArt, eaSVESTachSchnellste);
    EXPECT_EQ(back.asBeschreibung, "");
    EXPECT_EQ(back.GetasBeschreibung(), "SVES Tach. (schnellste)");
    EXPECT_EQ(back.GetnMaxEreignisse(), 20);
    EXPECT_EQ(back.GetSortCompare(), nullptr);
    ASSERT_EQ(back.Count(), 4);
    for (int i = 0; i < 4; ++i)
        ExpectEqual(*back.GetEKGEreignisse(i), *list.GetEKGEreignisse(i));
    back.AddEKGEreignis(
        new TEKGEreignis(eaSVESTachSchnellste, "", 0, 1, 2, 200, 3, true, false, 0));
    EXPECT_EQ(back.GetEKGEreignisse(4)->nHF, 200);  // appended, not sorted

    TEKGEreignisListList ll;
    ll.SetbFreeItems(true);
    ll.AddEKGEreignisList(new TEKGEreignisList(eaManuell, "Notizen"));
    TEKGEreignisList* zweite = new TEKGEreignisList(eaMaxRR, "");
    zweite->SetnMaxEreignisse(7);
    ll.AddEKGEreignisList(zweite);
    zweite->SetbFreeItems(true);
    zweite->Add(new ZaehlEreignis(eaMaxRR, 5, -1, 40, 300));
    TMemoryStream s2;
    ASSERT_TRUE(ll.Write(&s2));
    s2.SetPosition(0);
    TEKGEreignisListList llBack;
    llBack.SetbFreeItems(true);
    ASSERT_TRUE(llBack.Read(&s2));
    ASSERT_EQ(llBack.Count(), 2);
    EXPECT_EQ(llBack.Strings(0), "Notizen");
    EXPECT_EQ(llBack.Strings(1), "Max. RR");
    EXPECT_EQ(llBack.GetEKGEreignisListenByType(eaMaxRR)->GetnMaxEreignisse(), 7);
    ExpectEqual(*llBack.GetEKGEreignisse("max. rr", 0), *zweite->GetEKGEreignisse(0));
}

TEST_F(LebendeEreignisse, CappingAListOfEventsThatTheAllEventsListOwnsOnlyTakesThemOut)
{
    auto ll = Listen();
    TEKGEreignisList* alle = ll->GetEKGEreignisListenByType(eaAlle);
    TEKGEreignisList* minRR = ll->GetEKGEreignisListenByType(eaMinRR);
    minRR->SetSortCompare(EreignisVergleichDauerAuf);
    minRR->SetnMaxEreignisse(20);
    // The events enter the owning list first. Without an owner an event would be destroyed when
    // the cap pushes it out of minRR; here the five longest merely leave minRR, and alle keeps its
    // 25.
    for (int d = 25; d >= 1; --d)
        alle->Add(new ZaehlEreignis(eaMinRR, d, -1, 60, d));
    for (int i = 0; i < alle->Count(); ++i)
        minRR->AddEKGEreignis(alle->GetEKGEreignisse(i));

    EXPECT_EQ(minRR->Count(), 20);
    EXPECT_EQ(minRR->GetEKGEreignisse(0)->nDauer, 1);
    EXPECT_EQ(minRR->GetEKGEreignisse(19)->nDauer, 20);
    EXPECT_EQ(alle->Count(), 25);
    EXPECT_EQ(ZaehlEreignis::lebend, 25);

    // Freeing a referring list takes its events out only.
    minRR->FreeItems();
    EXPECT_EQ(minRR->Count(), 0);
    EXPECT_EQ(ZaehlEreignis::lebend, 25);
    // Destroying everything frees each event once (the fixture checks).
}

TEST_F(LebendeEreignisse, DeletingAVesPairAlsoTakesItOutOfTheStripList)
{
    auto ll = Listen();
    TEKGEreignisList* alle = ll->GetEKGEreignisListenByType(eaAlle);
    // Enters an event in the owning list, then as a plain pointer in the list of its kind and, if
    // wanted, in the strip list.
    auto verteile = [&](TEKGEreignis* e, bool streifen) {
        alle->Add(e);
        ll->GetEKGEreignisListenByType(e->eArt)->Add(e);
        if (streifen)
            ll->GetEKGEreignisListenByType(eaStreifen)->Add(e);
    };
    const int b = 40;
    verteile(new ZaehlEreignis(eaVESPaar, b - 1, b, 70, 30), true);
    verteile(new ZaehlEreignis(eaVES, b, b, 70, 0), true);
    verteile(new ZaehlEreignis(eaBigeminus, b - 5, b + 1, 70, 60), false);
    verteile(new ZaehlEreignis(eaVESPaar, b + 10, b + 11, 70, 30), false);
    verteile(new ZaehlEreignis(eaSVESSalve, b - 1, b + 1, 70, 30), true);

    // For position 40 this deletes the pair 39 to 40 and the eaBigeminus event 35 to 41. The eaVES
    // event at 40, the pair 50 to 51 and the eaSVESSalve event stay, so 5 - 2 = 3 are alive. The
    // deleted pair must leave the strip list as well, or a dangling pointer would remain there.
    ll->VEreignisLoeschen(b);
    EXPECT_EQ(ZaehlEreignis::lebend, 3);
    EXPECT_EQ(ll->GetEKGEreignisListenByType(eaVESPaar)->Count(), 1);
    EXPECT_EQ(ll->GetEKGEreignisListenByType(eaBigeminus)->Count(), 0);
    EXPECT_EQ(ll->GetEKGEreignisListenByType(eaVES)->Count(), 1);
    EXPECT_EQ(alle->Count(), 3);
    TEKGEreignisList* streifen = ll->GetEKGEreignisListenByType(eaStreifen);
    ASSERT_EQ(streifen->Count(), 2);
    EXPECT_EQ(streifen->GetEKGEreignisse(0)->eArt, eaVES);
    EXPECT_EQ(streifen->GetEKGEreignisse(1)->eArt, eaSVESSalve);

    // Takes the eaSVESSalve event from 39 to 41, which covers position 40, out of the strip list
    // too.
    ll->SEreignisLoeschen(b);
    EXPECT_EQ(ZaehlEreignis::lebend, 2);
    EXPECT_EQ(streifen->Count(), 1);
    EXPECT_EQ(alle->Count(), 2);
}

TEST(EreignisListList, DamagedStreamsFailWithoutLargeAllocations)
{
    auto ll = Listen({eaAlle, eaMinRR, eaManuell});
    TEKGEreignisList* alle = ll->GetEKGEreignisListenByType(eaAlle);
    alle->Add(new TEKGEreignis(eaMinRR, "", 3, -1, -1, 120, 100, true, false, 0));
    alle->Add(new TEKGEreignis(eaManuell, "Schwindel", -2000, -2400, 1, -1, -1, false, true, 0));
    ll->GetEKGEreignisListenByType(eaMinRR)->Add(alle->GetEKGEreignisse(0));
    TMemoryStream full;
    ASSERT_TRUE(ll->Write(&full));
    const std::string bytes = full.Bytes();

    // Cuts the stream at every length short of the full one. The third list is then incomplete, so
    // at most 2 may be kept, and a list that broke off halfway must not appear with fewer events.
    for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
        TMemoryStream s(bytes.substr(0, cut));
        TEKGEreignisListList back;
        back.SetbFreeItems(true);
        EXPECT_FALSE(back.Read(&s)) << cut;
        EXPECT_LE(back.Count(), 2) << cut;
        for (int i = 0; i < back.Count(); ++i)
            EXPECT_EQ(back.GetEKGEreignisListenByIndex(i)->Count(),
                      ll->GetEKGEreignisListenByIndex(i)->Count())
                << cut;
    }

    // A forged count of lists, then of the events of the first list.
    std::string forged = bytes;
    // Three whole lists still follow the forged count, yet none is kept, and the capacity must not
    // grow to a count that the stream cannot hold.
    int32_t n = INT_MAX;
    std::memcpy(forged.data(), &n, 4);
    TMemoryStream s(forged);
    TEKGEreignisListList back;
    back.SetbFreeItems(true);
    EXPECT_FALSE(back.Read(&s));
    EXPECT_EQ(back.Count(), 0);
    EXPECT_LT(back.Capacity(), 16);

    const std::size_t ofsAnzahl = 4 + 4 + 1 + 4;  // kind, name length, empty name, cap
    // Drops the count of lists, so the bytes start with the first list and offset 4 + 4 + 1 + 4 =
    // 13 hits its number of events.
    std::string liste = bytes.substr(4);
    std::memcpy(liste.data() + ofsAnzahl, &n, 4);
    TMemoryStream s2(liste);
    TEKGEreignisList list;
    list.SetbFreeItems(true);
    EXPECT_FALSE(list.Read(&s2));
    EXPECT_EQ(list.Count(), 0);
    EXPECT_LT(list.Capacity(), 16);
    EXPECT_FALSE(ll->Read(nullptr));
    EXPECT_FALSE(ll->Write(nullptr));
}
