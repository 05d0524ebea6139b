// Every kind stored, read back, read for its findings only, updated and
// deleted, with the progress each reports on the way.

#include <gtest/gtest.h>

#include <functional>

#include "KindsFixture.h"
#include "records/edcArchivUntersuchung.h"
#include "records/edcBelastungsEKG.h"
#include "records/edcRhythmusEKG.h"
#include "records/edcRuheEKG.h"
#include "records/edcRuheEKGNK.h"
#include "records/edcSpirometrie.h"
#include "records/edclaktat.h"

namespace {

using Factory = std::function<std::unique_ptr<TUntersuchung>(const AnsiString&, TdmPat*)>;

// Serves the kinds whose constructor needs no more than patient and data module. Archive and
// spirometry take a third argument and get a lambda in the table instead.
template <class T>
std::unique_ptr<TUntersuchung> Make(const AnsiString& patient, TdmPat* dm)
{
    return std::make_unique<T>(patient, dm);
}

// What one kind is expected to do. The vectors are matched by position: updated has one entry more
// than childCodes because it starts with the event row, while bulk starts at the first child. The
// last five hold the exact percentages reported by each operation, in order.
struct KindCase {
    const char* label;
    Factory make;
    std::string object;  // progress name of insert, read and delete
    std::string code;
    std::vector<std::string> childCodes;
    std::vector<bool> updated;  // event row, then each child
    std::vector<bool> bulk;     // children a findings-only read skips
    std::vector<int> insert, read, readFindings, update, remove;
};

// GoogleTest finds this function by argument-dependent lookup when it prints a parameter; without
// it a failing case would be shown as raw bytes.
void PrintTo(const KindCase& k, std::ostream* os)
{
    *os << k.label;
}

// The percentages are compared as whole sequences, so repeats and steps backwards count: inserting
// a spirometry reports 33, then 7, then 67. A kind that gains or loses a child needs its codes,
// both flag lists and its sequences adjusted together.
const KindCase kKinds[] = {
    {"Ruhe",
     Make<TRuheEKG>,
     "Ruhe-EKG",
     "UREKG",
     {"UREKGPARAUFN", "UREKGPARAUSW", "UREKGSIGN"},
     {true, true, true, false},
     {false, false, true},
     {0, 5, 7, 15, 35, 55, 75, 95, 100},
     {0, 5, 15, 35, 65, 95, 100},
     {0, 5, 15, 55, 95, 100},
     {0, 45, 70, 95, 100},
     {30, 100}},
    {"Belastung",
     Make<TBelastungsEKG>,
     "Belastungs-EKG",
     "UBEKG",
     {"UBEKGPARAUFN", "UBEKGPARAUSW", "UBEKGSIGN", "UBIKGSIGN", "UBEKGTREND", "UBEKGLPROF",
      "UBEKGVERM"},
     {false, false, true, false, false, true, false, true},
     {false, false, true, true, true, true, true},
     {0, 0, 5, 10, 25, 35, 45, 55, 65, 75, 85, 95, 100},
     {0, 5, 10, 25, 35, 45, 55, 65, 75, 85, 95, 100},
     {0, 5, 10, 25, 55, 95, 100},
     {0, 15, 55, 95, 100},
     {30, 100}},
    {"Rhythmus",
     Make<TRhythmusEKG>,
     "Rhythmus-EKG",
     "URYEKG",
     {"URYEKGPARAUFN", "URYEKGPARAUSW", "URYEKGSIGN", "URYIKGSIGN", "URYEKGTREND", "URYEKGVERM"},
     {false, false, true, false, false, true, true},
     {false, false, true, true, false, true},
     {0, 5, 10, 15, 20, 35, 50, 65, 80, 95, 100},
     {0, 5, 10, 15, 20, 30, 40, 60, 80, 95, 100},
     {0, 5, 10, 15, 35, 65, 95, 100},
     {0, 5, 55, 75, 90, 100},
     {30, 100}},
    {"RuheNK",
     Make<TRuheEKGNK>,
     "Ruhe-EKG (Nihon Kohden)",
     "UREKGNK",
     {"UREKGNKPARAUFN", "UREKGNKPARAUSW", "UREKGNKSIGN", "UREKGNKXML", "UREKGNKVERM", "UREKGNKBEF"},
     {true, true, true, false, false, false, false},
     {false, false, true, true, false, false},
     {0, 5, 7, 15, 35, 45, 55, 75, 85, 95, 95, 100},
     {0, 5, 15, 25, 45, 65, 75, 85, 95, 100},
     {0, 5, 15, 55, 75, 85, 95, 100},
     {0, 45, 0, 45, 70, 95, 100, 70, 95, 100},
     {30, 30, 100, 100}},
    {"Laktat",
     Make<TLaktatTest>,
     "Laktat-Test",
     "ULAKTAT",
     {"ULAKTATPARAUFN", "ULAKTATPARAUSW", "ULAKTATROH", "ULAKTATTREND", "ULAKTATLP"},
     {false, false, true, true, true, false},
     {false, false, true, false, true},
     {0, 0, 5, 10, 25, 35, 45, 55, 75, 85, 100},
     {0, 5, 10, 25, 35, 45, 65, 75, 95, 100},
     {0, 5, 10, 25, 55, 65, 95, 100},
     {0, 15, 45, 65, 95, 100},
     {30, 100}},
    {"Archiv",
     [](const AnsiString& p, TdmPat* dm) -> std::unique_ptr<TUntersuchung> {
         // The archive examination's constructor has a third parameter, which is passed as an
         // empty string here.
         return std::make_unique<TArchivUntersuchung>(p, dm, "");
     },
     "Archiv-Untersuchung",
     "UARCHIV",
     {"UARCHIVPARAUFN", "UARCHIVPARAUSW", "UARCHIVPDF"},
     {false, true, true, false},
     {false, false, true},
     {0, 5, 15, 15, 30, 50, 90, 100},
     {0, 5, 10, 15, 30, 70, 95, 100},
     {0, 5, 10, 15, 60, 95, 100},
     {0, 5, 50, 90, 100},
     {30, 100}},
    {"Spirometrie",
     [](const AnsiString& p, TdmPat* dm) -> std::unique_ptr<TUntersuchung> {
         return std::make_unique<TSpirometrie>(p, dm, pcpSpirometrie);
     },
     "Spirometrie",
     "USPIROMETRIE",
     {},
     {false},
     {},
     {0, 33, 7, 67, 95, 100},
     {33, 95, 100},
     {33, 95, 100},
     {},
     {30, 100}},
};

class Kinds : public KindsTest, public ::testing::WithParamInterface<KindCase> {
protected:
    // The counterpart of Neu for a kind known only through its factory: it also links the
    // examination, so progress reaches the facade.
    std::unique_ptr<TUntersuchung> New()
    {
        auto u = GetParam().make(patient_, &Dm());
        Link(*u);
        return u;
    }
    // The event row and its children, in child-list order.
    static std::vector<TDBObject*> Records(TUntersuchung& u)
    {
        // The examination comes first, which shifts its children by one: the child at index 0 of
        // the list is record 1 here.
        std::vector<TDBObject*> all{&u};
        all.insert(all.end(), u.lDBObjects.begin(), u.lDBObjects.end());
        return all;
    }
    // Gives each record a tag of its own, so a value that ends up in the wrong record is noticed
    // too. With stem "a" the event row gets a0 and the first child a1.
    static void MarkAll(TUntersuchung& u, const std::string& stem)
    {
        const auto all = Records(u);
        for (std::size_t i = 0; i < all.size(); ++i)
            Mark(*all[i], stem + std::to_string(i));
    }
    // A stored examination marked "a0", "a1", ...; answers its key.
    std::string Stored()
    {
        auto w = New();
        MarkAll(*w, "a");
        const std::string key = w->InsertIntoDBSur(&Db(), nullptr, nullptr);
        EXPECT_FALSE(key.empty()) << (boxes_.Count() ? boxes_.Last().Text : "");
        // The reports of the insert are dropped, so a test that calls this sees only those of its
        // own operation.
        facade_.progress.clear();
        return key;
    }
    std::unique_ptr<TUntersuchung> Read(const std::string& key, bool findingsOnly = false)
    {
        return ReadBack(New(), key, findingsOnly);
    }
};

// Takes one examination through its whole life, emptying the progress list between the steps so
// that each sequence is compared alone.
TEST_P(Kinds, StoresReadsBackAndDeletesTheWholeExamination)
{
    const KindCase& k = GetParam();
    auto w = New();
    EXPECT_EQ(VarToStr(w->EsName("Ereignis")->vWert), k.code);
    MarkAll(*w, "a");
    const std::string key = w->InsertIntoDBSur(&Db(), nullptr, nullptr);
    ASSERT_FALSE(key.empty()) << (boxes_.Count() ? boxes_.Last().Text : "");
    EXPECT_EQ(Percents(), k.insert);
    EXPECT_EQ(Objects().front(), k.object);
    EXPECT_EQ(Seen("select vcEreignis_ from tbPatEreignis_ where vcSurrogat_ = '" + key + "'"),
              k.code);
    // One sub-event row per child, in child-list order.
    std::vector<std::string> codes;
    // Firebird's ROWS clause counts from 1, so "rows 2 to 2" fetches just the second sub-event.
    // Sorting by key is expected to give the order in which the children were stored.
    for (std::size_t i = 1; i <= k.childCodes.size(); ++i)
        codes.push_back(Seen("select vcEreignis_ from tbUEreignis_ where vcPatEreignisSur_ = '" +
                             key + "' order by vcSurrogat_ rows " + std::to_string(i) + " to " +
                             std::to_string(i)));
    EXPECT_EQ(codes, k.childCodes);
    facade_.progress.clear();

    auto r = Read(key);
    EXPECT_EQ(Percents(), k.read);
    EXPECT_FALSE(r->bNeu);
    EXPECT_EQ(VarToStr(r->EsName("Ereignis")->vWert), k.code);
    const auto all = Records(*r);
    // Each record must come back with its own number, which checks that children are not swapped
    // as well as that they are complete.
    for (std::size_t i = 0; i < all.size(); ++i)
        EXPECT_EQ(Marked(*all[i]), "a" + std::to_string(i)) << all[i]->asTabellenname;
    EXPECT_EQ(boxes_.Count(), 0u);
    facade_.progress.clear();

    ASSERT_TRUE(r->DeleteFromDB(&Db(), static_cast<TDataSetList*>(nullptr), nullptr));
    EXPECT_EQ(Percents(), k.remove);
    EXPECT_EQ(ChildRows(key), "0 0 0 0 0 0 0 0");
    EXPECT_EQ(Seen("select count(*) from tbUEreignis_"), "0");
}

// Every record is changed in memory, but only those flagged in updated may change in the database.
// For the resting ECG the second read finds b0, b1, b2 and a3, as its third child is not part of
// the update.
TEST_P(Kinds, UpdateRewritesOnlyTheUpdateSet)
{
    const KindCase& k = GetParam();
    const std::string key = Stored();
    auto r = Read(key);
    MarkAll(*r, "b");
    // The read before has also reported progress, which must not mix with that of the update.
    facade_.progress.clear();
    ASSERT_TRUE(r->UpdateInDB(&Db(), nullptr, nullptr));
    EXPECT_EQ(Percents(), k.update);
    EXPECT_EQ(boxes_.Count(), 0u);

    auto again = Read(key);
    const auto all = Records(*again);
    for (std::size_t i = 0; i < all.size(); ++i)
        EXPECT_EQ(Marked(*all[i]), (k.updated[i] ? "b" : "a") + std::to_string(i))
            << all[i]->asTabellenname << " " << i;
}

// A findings-only read skips the bulk children: they stay empty and keep the key NEWSUR, as in a
// new object. The others are read as usual. For the resting ECG that leaves out the third child
// alone.
TEST_P(Kinds, FindingsOnlyReadLeavesTheBulkChildrenAlone)
{
    const KindCase& k = GetParam();
    const std::string key = Stored();
    auto r = Read(key, true);
    EXPECT_EQ(Percents(), k.readFindings);
    EXPECT_EQ(Marked(*r), "a0");
    for (std::size_t i = 0; i < k.bulk.size(); ++i) {
        TDBObject& child = *r->lDBObjects[i];
        // The tag is one higher than the child's index because number 0 belongs to the event row.
        EXPECT_EQ(Marked(child), k.bulk[i] ? "" : "a" + std::to_string(i + 1)) << i;
        EXPECT_EQ(VarToStr(child.ePK->vWert) == "NEWSUR", k.bulk[i]) << i;
    }
}

// The new creator is set on the event row and on every child, then one call has to carry all of
// them into the database.
TEST_P(Kinds, CreatorChangeReachesEveryRecord)
{
    const std::string key = Stored();
    auto r = Read(key);
    for (TDBObject* x : Records(*r))
        x->VFName("CreateUser")->vWert = Variant("QUELLE");
    ASSERT_TRUE(r->ChangeCreateUserDate(&Db(), nullptr));
    EXPECT_EQ(Seen("select count(*) from tbPatEreignis_ where vcCreateUser_ = 'QUELLE'"), "1");
    int changed = 0;
    for (const char* t : kChildTables)
        changed += std::stoi(
            Seen(std::string("select count(*) from ") + t + " where vcCreateUser_ = 'QUELLE'"));
    // The child tables are summed up and compared with the number of children, so one missed
    // record makes the total too small. Spirometry has no children and expects 0.
    EXPECT_EQ(changed, int(GetParam().childCodes.size()));
}

// Without a database the insert answers an empty key and the object keeps NEWSUR, so it still
// counts as not stored.
TEST_P(Kinds, WithoutDatabaseNothingIsStoredOrRead)
{
    auto u = New();
    EXPECT_EQ(u->InsertIntoDBSur(nullptr, nullptr, nullptr), "");
    EXPECT_EQ(VarToStr(u->ePK->vWert), "NEWSUR");
    EXPECT_FALSE(u->ReadFromDB(nullptr, nullptr));
    // The progress has to end at 100 even though the operation failed.
    EXPECT_EQ(Percents().back(), 100);
    EXPECT_EQ(Seen("select count(*) from tbPatEreignis_"), "0");
}

// The label becomes part of the test's name, so labels must be unique and consist of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(All, Kinds, ::testing::ValuesIn(kKinds),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
