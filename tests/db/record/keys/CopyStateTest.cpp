// Whether a copy in another database holds a record as it is now: an empty
// value equals only an empty one, a raw-file reference only one naming the
// same file.
#include <functional>
#include <string>

#include "db/RecordDBSupport.h"
#include "db/record/keys/CopyState.h"
#include "platform/sys/Files.h"

namespace {

using CopyState = RecordDBTest;

TEST_F(CopyState, CopyHoldsTheRecordOnlyWithItsValuesAndItsRawFile)
{
    WriteFileAtomic(raw_.File("A.LZE"), "Signal");
    WriteFileAtomic(raw_.File("B.LZE"), "Signal");
    const struct {
        const char* was;
        const char* name;  // in the copy
        std::function<void(TRwRecord&)> aendern;
        bool haelt;
    } faelle[] = {
        {"unchanged", "", [](TRwRecord&) {}, true},
        {"a text filled in", "", [](TRwRecord& r) { r.V("Name") = Variant("Befund"); }, false},
        {"a text emptied", "Befund", [](TRwRecord& r) { r.V("Name") = Variant(""); }, false},
        {"a findings text filled in", "",
         [](TRwRecord& r) { r.B("Inhalt").stmAktuell->WriteBuffer("Befund", 6); }, false},
        {"another recording, equal in content", "",
         [](TRwRecord& r) { r.B("Roh").asRawFileName = "B.LZE"; }, false},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.was);
        TRwRecord kopie;
        kopie.SetedbAkt(&facade_);
        kopie.V("Name") = Variant(f.name);
        kopie.B("Roh").SetbRawFile(true);
        kopie.B("Roh").asRawFileName = "A.LZE";
        const std::string key = kopie.InsertIntoDBSur(&Db(), nullptr, nullptr);
        ASSERT_FALSE(key.empty());
        // The record as the copy holds it, then changed.
        TRwRecord r;
        r.SetedbAkt(&facade_);
        r.ePK->vWert = Variant(key);
        ASSERT_TRUE(r.ReadFromDB(&Db(), nullptr));
        ASSERT_TRUE(r.B("Roh").bRawFile);
        f.aendern(r);
        EXPECT_EQ(CopyHoldsState(Db(), key, r, {}), f.haelt);
    }
    EXPECT_EQ(boxes_.Count(), 0u) << boxes_.Last().Text;
}

}  // namespace
