/*
 * Tests beats, their lists and the table of lists. A beat is stored as a plain record of 52 bytes
 * or, with the values of the analysis library, as an extended one of 76 bytes that begins with the
 * marker -1. A list writes a count of 4 bytes and then its beats, so reading stays in step only if
 * the form of each record is recognised. The helpers build beats with known values, which the
 * tests look for at fixed offsets, in searches and after a round trip.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <memory>
#include <vector>

#include "holter/edcKomplex.h"
#include "holter/edcKomplexList.h"
#include "platform/rtl/Stream.h"

namespace {

std::array<int16_t, 15> Werte(int16_t first)
{
    std::array<int16_t, 15> w{};
    for (std::size_t i = 0; i < w.size(); ++i)
        w[i] = int16_t(first + i);
    return w;
}

// The beat begins at rpos - 24 and ends at rpos + 50, so position 100 gives 76 and 150; the
// searches by begin and end rely on these distances.
std::unique_ptr<TEKGKomplex> Plain(int rpos)
{
    return std::make_unique<TEKGKomplex>(rpos, 5, 'V', 301, 3, 180, 24, 50, 8, 9, Werte(-7), false);
}

// The library time is five times the R position and the onset is 0, so the constructor arrives at
// rpos again: 2000 * 5 = 10000, and 10000 / 5 + 0 = 2000.
std::unique_ptr<TEKGKomplex> Extended(int rpos)
{
    auto k = std::make_unique<TEKGKomplex>("", uint32_t(rpos) * 5, 135,
                                           std::array<int16_t, 7>{0, -12, 204, 7, 0, 0, 0}, true, 0,
                                           4, false);
    k->nRRDist = 150;
    k->anWerte = Werte(100);
    return k;
}

int32_t Int32At(const std::string& bytes, std::size_t ofs)
{
    int32_t v;
    std::memcpy(&v, bytes.data() + ofs, 4);
    return v;
}

int16_t Int16At(const std::string& bytes, std::size_t ofs)
{
    int16_t v;
    std::memcpy(&v, bytes.data() + ofs, 2);
    return v;
}

// Leaves out the flags and distances that a record does not hold, as they would differ after a
// correct round trip.
void ExpectStoredEqual(const TEKGKomplex& a, const TEKGKomplex& b)
{
    EXPECT_EQ(a.nRPos, b.nRPos);
    EXPECT_EQ(a.nTyp, b.nTyp);
    EXPECT_EQ(a.cClass, b.cClass);
    EXPECT_EQ(a.nTemplate, b.nTemplate);
    EXPECT_EQ(a.nQuelle, b.nQuelle);
    EXPECT_EQ(a.nRRDist, b.nRRDist);
    EXPECT_EQ(a.anWerte, b.anWerte);
    EXPECT_EQ(a.bErweitert, b.bErweitert);
    EXPECT_EQ(a.nHESPos, b.nHESPos);
    EXPECT_EQ(a.nHESTyp, b.nHESTyp);
    EXPECT_EQ(a.anHESWerte, b.anHESWerte);
}

// R positions 100, 200, 300, 400 in a list that owns them.
std::unique_ptr<TEKGKomplexList> VierKomplexe()
{
    auto list = std::make_unique<TEKGKomplexList>();
    list->SetbFreeItems(true);
    for (int r : {100, 200, 300, 400})
        list->Add(Plain(r).release());
    return list;
}

}  // namespace

// The fields lie without padding: 4 + 1 + 1 + 2 + 1 + 4 = 13 bytes, then 8 zero bytes, 15 values
// of 2 bytes from offset 21 on, and one last byte at 51.
TEST(Komplex, PlainRecordIsThe52ByteBlockFieldByField)
{
    auto k = Plain(123456);
    k->bEreignisMarker = k->bRepraesentant = k->bVorzeitig = true;
    TMemoryStream s;
    ASSERT_TRUE(k->Write(&s));
    const std::string bytes = s.Bytes();
    ASSERT_EQ(bytes.size(), 52u);
    EXPECT_EQ(Int32At(bytes, 0), 123456);
    EXPECT_EQ(uint8_t(bytes[4]), 5);
    EXPECT_EQ(bytes[5], 'V');
    EXPECT_EQ(Int16At(bytes, 6), 301);
    EXPECT_EQ(uint8_t(bytes[8]), 3);
    EXPECT_EQ(Int32At(bytes, 9), 180);
    EXPECT_EQ(std::string(bytes, 13, 8), std::string(8, '\0'));
    EXPECT_EQ(Int16At(bytes, 21), -7);
    EXPECT_EQ(Int16At(bytes, 49), 7);
    EXPECT_EQ(bytes[51], '\0');

    s.SetPosition(0);
    TEKGKomplex back;
    ASSERT_TRUE(back.Read(&s));
    EXPECT_EQ(s.Position(), 52);
    ExpectStoredEqual(back, *k);
    // Not stored: marker, representative and premature flags, distances.
    EXPECT_FALSE(back.bEreignisMarker || back.bRepraesentant || back.bVorzeitig);
    EXPECT_EQ(back.nBegin + back.nEnd + back.nOnset + back.nOffset, 0);
}

// The marker shifts the plain block by 4, so the library time lies at 4 + 52 = 56, the code at 60
// and the seven values from 62 on, which ends the record at 62 + 14 = 76.
TEST(Komplex, ExtendedRecordCarriesTheLibraryValuesBehindTheMarker)
{
    auto k = Extended(2000);
    TMemoryStream s;
    ASSERT_TRUE(k->Write(&s));
    const std::string bytes = s.Bytes();
    ASSERT_EQ(bytes.size(), 76u);
    EXPECT_EQ(Int32At(bytes, 0), -1);
    EXPECT_EQ(Int32At(bytes, 4), 2000);
    EXPECT_EQ(Int32At(bytes, 56), 10000);
    EXPECT_EQ(Int16At(bytes, 60), 135);
    EXPECT_EQ(Int16At(bytes, 64), -12);
    EXPECT_EQ(Int16At(bytes, 66), 204);

    s.SetPosition(0);
    TEKGKomplex back;
    ASSERT_TRUE(back.Read(&s));
    EXPECT_EQ(s.Position(), 76);
    ExpectStoredEqual(back, *k);
}

// A plain record starting with -1 would be taken for an extended one: the reader would consume 76
// bytes instead of 52 and misread the next beat. A beat at position -1 therefore has to use the
// extended form.
TEST(Komplex, NewBeatWithRPositionMinusOneIsWrittenExtendedAndKeepsTheStreamInStep)
{
    TEKGKomplexList list;
    list.SetbFreeItems(true);
    list.Add(new TEKGKomplex());
    list.Add(Plain(500).release());
    TMemoryStream s;
    ASSERT_TRUE(list.Write(&s));
    EXPECT_EQ(s.Size(), 4 + 76 + 52);

    s.SetPosition(0);
    TEKGKomplexList back;
    back.SetbFreeItems(true);
    ASSERT_TRUE(back.Read(&s));
    ASSERT_EQ(back.Count(), 2);
    EXPECT_EQ(back.GetEKGKomplexe(0)->nRPos, -1);
    EXPECT_EQ(back.GetEKGKomplexe(0)->cClass, 'U');
    ExpectStoredEqual(*back.GetEKGKomplexe(1), *list.GetEKGKomplexe(1));
}

TEST(KomplexList, MixedListRoundTripsInOrder)
{
    TEKGKomplexList list;
    list.SetbFreeItems(true);
    list.Add(Plain(100).release());
    list.Add(Extended(200).release());
    list.Add(Plain(300).release());
    list.Add(Extended(400).release());
    list.Add(Plain(500).release());
    TMemoryStream s;
    ASSERT_TRUE(list.Write(&s));
    EXPECT_EQ(s.Size(), 4 + 3 * 52 + 2 * 76);

    s.SetPosition(0);
    TEKGKomplexList back;
    back.SetbFreeItems(true);
    ASSERT_TRUE(back.Read(&s));
    EXPECT_EQ(s.Remaining(), 0);
    ASSERT_EQ(back.Count(), 5);
    for (int i = 0; i < 5; ++i)
        ExpectStoredEqual(*back.GetEKGKomplexe(i), *list.GetEKGKomplexe(i));
}

TEST(KomplexList, AddInsertsByRPositionAndTakesTheRepresentative)
{
    TEKGKomplexList list;
    list.SetbFreeItems(true);
    for (int r : {300, 100, 400, 200})
        list.AddEKGKomplex(Plain(r).release());
    auto rep = Plain(250);
    rep->bRepraesentant = true;
    TEKGKomplex* repRaw = rep.get();
    // 250 lands between 200 and 300 at index 2, and because of its flag the list takes that index
    // as the representative.
    list.AddEKGKomplex(rep.release());
    list.AddEKGKomplex(nullptr);

    std::vector<int> order;
    for (int i = 0; i < list.Count(); ++i)
        order.push_back(list.GetEKGKomplexe(i)->nRPos);
    EXPECT_EQ(order, (std::vector<int>{100, 200, 250, 300, 400}));
    EXPECT_EQ(list.GetnRepraesentant(), 2);
    EXPECT_EQ(list.GetekgkRepraesentant(), repRaw);

    list.Add(Plain(50).release());  // plain append, no order
    EXPECT_EQ(list.GetEKGKomplexe(5)->nRPos, 50);
}

TEST(KomplexList, SearchesAndRepresentativeAsTheEdgeCasesSay)
{
    auto list = VierKomplexe();
    TEKGKomplexList leer;
    // got is computed while the table is built; the loop only compares. FindeKomplexAnPos gives
    // the first beat at or after the value, but no index above 4 - 2 = 2, even for 1000.
    // FindeNaechstenKomplex settles ties downward: 250 lies 50 from both 200 and 300 and gives
    // index 1.
    struct Fall {
        const char* name;
        int got, want;
    } faelle[] = {
        {"AnPos 250", list->FindeKomplexAnPos(250, 0, 0), 2},
        {"AnPos 50", list->FindeKomplexAnPos(50, 0, 0), 0},
        {"AnPos 1000 never beyond count - 2", list->FindeKomplexAnPos(1000, 0, 0), 2},
        {"AnPos exact 200", list->FindeKomplexAnPos(200, 0, 0), 1},
        {"AnPos empty list", leer.FindeKomplexAnPos(250, 0, 0), 0},
        {"AnPos by begin", list->FindeKomplexAnPos(176, 1, 0), 1},  // begins 76, 176, ...
        {"AnPos by end", list->FindeKomplexAnPos(300, 2, 0), 2},    // ends 150, 250, 350, ...
        {"AnPos unknown mode", list->FindeKomplexAnPos(250, 3, 0), -1},
        {"Naechster 250", list->FindeNaechstenKomplex(250, 0, 3), 1},
        {"Naechster 200: last pair wins", list->FindeNaechstenKomplex(200, 0, 3), 1},
        {"Naechster from >= to", list->FindeNaechstenKomplex(250, 2, 2), -1},
        {"Naechster bad range taken whole", list->FindeNaechstenKomplex(350, -4, 99), 2},
        {"Naechster before the first", list->FindeNaechstenKomplex(50, 0, 3), -1},
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(f.got, f.want) << f.name;

    TEKGKomplexList drei;
    drei.SetbFreeItems(true);
    for (int r : {1, 2, 3})
        drei.Add(Plain(r).release());
    // An index beyond the list is stored as it is, but then no beat is returned as representative
    // and none is flagged.
    drei.SetnRepraesentant(5);
    EXPECT_EQ(drei.GetnRepraesentant(), 5);
    EXPECT_EQ(drei.GetekgkRepraesentant(), nullptr);
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(drei.GetEKGKomplexe(i)->bRepraesentant);

    // The current index accepts -1, while start and end read 0 after -1 and 3, which both lie
    // outside 0 to 2.
    drei.SetnAktKomplex(-1);
    drei.SetnStartKomplex(-1);
    drei.SetnEndeKomplex(3);
    EXPECT_EQ(drei.GetnAktKomplex(), -1);
    EXPECT_EQ(drei.GetnStartKomplex(), 0);
    EXPECT_EQ(drei.GetnEndeKomplex(), 0);
    EXPECT_EQ(drei.GetEKGKomplexe(3), nullptr);
    EXPECT_EQ(drei.GetEKGKomplexe(-1), nullptr);
}

TEST(KomplexList, SearchOverAMissingBeatGivesMinusOne)
{
    auto list = VierKomplexe();
    // FreeItems keeps the 4 slots here, unlike in the event list, which is empty afterwards. The
    // searches must notice the nulls instead of reading a position through them.
    list->FreeItems();  // leaves nulls
    ASSERT_EQ(list->Count(), 4);
    EXPECT_EQ(list->FindeKomplexAnPos(250, 0, 0), -1);
    EXPECT_EQ(list->FindeNaechstenKomplex(250, 0, 3), -1);
}

// In this table 110, 135 and 160 give class V with the code less 108 as template, so 135 gives 27,
// and 35 gives the same as 135. Codes 80 and 180 leave type, class and template at 0, while -3 and
// 200 fall to type 13, class U, template 3. The R position is 1000 / 5 plus the onset of 10, so
// 210.
TEST(Komplex, LibraryCodesGiveTypeClassAndTemplate)
{
    struct Fall {
        int code;
        uint8_t typ;
        char klasse;
        uint16_t templ;
    } faelle[] = {
        {102, 1, 'N', 2},  {135, 5, 'V', 27}, {35, 5, 'V', 27},  {110, 5, 'V', 2},
        {160, 5, 'V', 52}, {80, 0, '\0', 0},  {180, 0, '\0', 0}, {100, 13, 'U', 1},
        {101, 1, 'N', 1},  {4, 1, 'N', 10},   {5, 0, 'A', 5},    {165, 12, 'P', 1},
        {70, 2, 'S', 1},   {61, 13, 'U', 3},  {-3, 13, 'U', 3},  {200, 13, 'U', 3},
    };
    for (const Fall& f : faelle) {
        TEKGKomplex k("Schlag", 1000, f.code, {}, true, 10, 6, true);
        EXPECT_EQ(k.nRPos, 210) << f.code;
        EXPECT_EQ(k.nTyp, f.typ) << f.code;
        EXPECT_EQ(k.cClass, f.klasse) << f.code;
        EXPECT_EQ(k.nTemplate, f.templ) << f.code;
        EXPECT_EQ(k.nHESPos, 1000);
        EXPECT_EQ(k.nHESTyp, f.code);
        EXPECT_EQ(k.nOnset, 10);
        EXPECT_EQ(k.nOffset, 6);
        EXPECT_TRUE(k.bErweitert && k.bRepraesentant);
    }
}

TEST(Komplex, ComparatorsPutNullsFirstAndLibraryTimesUnsigned)
{
    auto a = Plain(100), b = Plain(200);
    EXPECT_LT(KomplexVergleichRPos(a.get(), b.get()), 0);
    EXPECT_EQ(KomplexVergleichRPos(a.get(), a.get()), 0);
    EXPECT_LT(KomplexVergleichRPos(nullptr, a.get()), 0);
    EXPECT_EQ(KomplexVergleichRPos(nullptr, nullptr), 0);

    a->nHESPos = int32_t(0x80000000u);  // above every signed time as unsigned
    b->nHESPos = 1;
    EXPECT_GT(KomplexVergleichHESPos(a.get(), b.get()), 0);
    // With equal library times the R position decides, 100 before 200.
    b->nHESPos = a->nHESPos;
    EXPECT_LT(KomplexVergleichHESPos(a.get(), b.get()), 0);
    EXPECT_GT(KomplexVergleichHESPos(a.get(), nullptr), 0);

    // This list is not made an owner, since a and b are freed by their unique_ptr.
    TEKGKomplexList list;
    list.Add(b.get());
    list.Add(nullptr);
    list.Add(a.get());
    list.Sort(KomplexVergleichHESPos);
    EXPECT_EQ(list.GetEKGKomplexe(0), nullptr);
    EXPECT_EQ(list.GetEKGKomplexe(1), a.get());
}

TEST(KomplexList, DamagedStreamsFailAndKeepWhatWasRead)
{
    TEKGKomplexList list;
    list.SetbFreeItems(true);
    // The middle beat is extended, so the cuts go through both record forms: 4 + 52 + 76 + 52 =
    // 184 bytes.
    for (int r : {100, 200, 300})
        list.Add((r == 200 ? Extended(r) : Plain(r)).release());
    TMemoryStream full;
    ASSERT_TRUE(list.Write(&full));
    const std::string bytes = full.Bytes();

    for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
        TMemoryStream s(bytes.substr(0, cut));
        TEKGKomplexList back;
        back.SetbFreeItems(true);
        EXPECT_FALSE(back.Read(&s)) << cut;
        // Only a complete count is ever taken; every beat kept is whole.
        EXPECT_LE(back.Capacity(), 3) << cut;
        for (int i = 0; i < back.Count(); ++i)
            ExpectStoredEqual(*back.GetEKGKomplexe(i), *list.GetEKGKomplexe(i));
    }

    TMemoryStream forged;
    // Claims INT_MAX beats in front of three whole ones. None is kept, and the small capacity
    // shows that no memory was reserved for the claimed number.
    forged.WriteInt32(INT_MAX);
    forged.WriteBuffer(bytes.data() + 4, bytes.size() - 4);
    forged.SetPosition(0);
    TEKGKomplexList back;
    EXPECT_FALSE(back.Read(&forged));
    EXPECT_EQ(back.Count(), 0);
    EXPECT_LT(back.Capacity(), 16);
    EXPECT_FALSE(back.Read(nullptr));
    EXPECT_FALSE(back.Write(nullptr));
}

TEST(KomplexListList, RowsOf55Lists)
{
    TEKGKomplexListList ll;
    ll.SetbFreeItems(true);
    for (int i = 0; i < 4 * TEKGKomplexListList::kTemplates; ++i)
        ll.Add(new TEKGKomplexList());
    auto k = Plain(100);
    // With 55 lists to a row, row 2 and column 7 mean list 2 * 55 + 7 = 117. The column needs its
    // own check: by this sum alone, row 0 and column 55 would reach the first list of row 1.
    ll.GetEKGKomplexListen(2, 7)->Add(k.get());
    EXPECT_EQ(ll.GetEKGKomplexe(2, 7, 0), k.get());
    EXPECT_EQ(ll.GetEKGKomplexListen(0, 55), nullptr);  // not row 1
    EXPECT_EQ(ll.GetEKGKomplexListen(4, 0), nullptr);
    EXPECT_EQ(ll.GetEKGKomplexListen(-1, 54), nullptr);
    EXPECT_EQ(ll.GetEKGKomplexe(2, 7, 1), nullptr);

    auto neu = std::make_unique<TEKGKomplexList>("neu");
    TEKGKomplexList* alt = ll.GetEKGKomplexListen(3, 54);
    ll.SetEKGKomplexListen(3, 54, neu.get());
    ll.SetEKGKomplexListen(3, 55, alt);  // ignored
    EXPECT_EQ(ll.GetEKGKomplexListen(3, 54)->GetasName(), "neu");
    // Returns the old list to the table, which frees it; neu has to leave because its unique_ptr
    // frees it.
    ll.SetEKGKomplexListen(3, 54, alt);
}
