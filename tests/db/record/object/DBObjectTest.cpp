/*
 * Exercises the in-memory side of record objects: the key, administration and ordinary properties
 * a fresh record starts with, how they are looked up by name or number, how values are copied
 * between records, and how a facade pointer spreads down a tree of child records. Records are
 * built on the stack, changed through their public members and read back the same way.
 * Constructing a record also touches registry values, so the fixture's settings are state shared
 * by the records of one test, and a value stored between two constructions shows in the second.
 */
#include <functional>

#include <gtest/gtest.h>

#include "db/FakeZuzOV.h"
#include "db/TestRecords.h"
#include "db/record/object/DBExceptions.h"
#include "platform/sys/Files.h"
#include "platform/sys/Registry.h"
#include "platform/ui/MessageBoxRecorder.h"
#include "support/SettingsFixture.h"

namespace {

class DBObjectTest : public SettingsFixture {};

// Works after a record has been constructed, since construction puts the values there. A key that
// cannot be opened marks the test as failed, but EXPECT_TRUE does not stop it and the read still
// runs.
int RegInt(const char* name)
{
    TRegistry reg(HKEY_LOCAL_MACHINE);
    EXPECT_TRUE(reg.OpenKey("\\SOFTWARE\\Kestrel\\ZuzOV", false));
    return reg.ReadInteger(name);
}

TEST_F(DBObjectTest, NewRecordHasKeyAdministrationFieldsAndDefaults)
{
    TBlobDaten r;
    EXPECT_EQ(r.dmPat, nullptr);
    EXPECT_TRUE(r.bNeu);
    EXPECT_FALSE(r.bDBProgress);
    EXPECT_EQ(r.nDlgLeft, -999999);
    EXPECT_EQ(r.nDlgTop, -999999);
    EXPECT_EQ(r.ePK->asName, "Surrogat");
    EXPECT_EQ(r.ePK->asParametername, "vcSurrogat_");
    // The key is not empty in a new record: it holds this text until a caller assigns a value or
    // an insert brings back the real key.
    EXPECT_EQ(r.ePK->vWert.AsString(), "NEWSUR");

    // The row index is the number passed to VFNummer, so the order is part of the check. One
    // column string serves for two checks, because the parameter name equals the column name in
    // all six.
    const struct {
        const char* name;
        const char* column;
        bool muss;
    } admin[] = {{"Status", "vcStatus_", false},          {"Archiv", "vcArchiv_", false},
                 {"CreateUser", "vcCreateUser_", true},   {"UpdateUser", "vcUpdateUser_", false},
                 {"CreateDatum", "dtCreateDatum_", true}, {"UpdateDatum", "dtUpdateDatum_", false}};
    // Stops the test on a different count, because VFNummer throws for a number that no property
    // has.
    ASSERT_EQ(r.elVerwaltungsfelder->Count(), 6);
    for (int i = 0; i < 6; ++i) {
        TEigenschaft* e = r.VFNummer(i);
        EXPECT_EQ(e->asName, admin[i].name);
        EXPECT_EQ(e->asFeldname, admin[i].column);
        EXPECT_EQ(e->asParametername, admin[i].column);
        EXPECT_EQ(e->bMussfeld, admin[i].muss);
        // Each property points back to the list that holds it; the facade test below relies on
        // properties finding their record's facade.
        EXPECT_EQ(e->elListe, r.elVerwaltungsfelder.get());
    }
    EXPECT_TRUE(r.VFName("CreateDatum")->vWert.IsDate());
    EXPECT_EQ(r.VFName("Status")->vWert.AsString(), "");
}

TEST_F(DBObjectTest, LookupsByNameAreCaseInsensitiveAndFirstDeclaredWins)
{
    TSmallRecord r;
    // Differs from the existing "Name" in case alone. The lookup by name stops at the older
    // property, so the new one can be reached by its number, 2, after the two declared before it.
    r.AddEigenschaft(Plain("name", "vcZweiterName_"));
    EXPECT_EQ(r.EsName("NAME")->asFeldname, "vcName_");
    EXPECT_EQ(r.FKName("fkpatient")->asFeldname, "vcPatSur_");
    EXPECT_EQ(r.VFName("createuser")->asFeldname, "vcCreateUser_");
    EXPECT_EQ(r.EsNummer(2)->asFeldname, "vcZweiterName_");
}

TEST_F(DBObjectTest, MissingNamesAndNumbersRaiseWithTheirText)
{
    TSmallRecord r;
    // Each list is searched by itself, so FKName does not find the ordinary property "Name". Names
    // are not trimmed, hence "Name " fails, and the key "Surrogat" is not among the ordinary
    // properties. The numbers lie just outside the ranges: 2 after 0 and 1, 6 after 0 to 5.
    const struct {
        // Wrapping the lookup delays it until the try block below; called while the table is
        // built, it would throw outside the try.
        std::function<TEigenschaft*()> lookup;
        const char* message;
    } cases[] = {
        {[&] { return r.EsName("Surrogat"); }, "Eigenschaft nicht gefunden: Surrogat"},
        {[&] { return r.EsName("Name "); }, "Eigenschaft nicht gefunden: Name "},
        {[&] { return r.FKName("Name"); }, "Eigenschaft nicht gefunden: Name"},
        {[&] { return r.VFName("Wert"); }, "Eigenschaft nicht gefunden: Wert"},
        {[&] { return r.EsNummer(2); }, "Eigenschaft nicht gefunden: 2"},
        {[&] { return r.FKNummer(-1); }, "Eigenschaft nicht gefunden: -1"},
        {[&] { return r.VFNummer(6); }, "Eigenschaft nicht gefunden: 6"},
    };
    for (const auto& c : cases) {
        try {
            c.lookup();
            ADD_FAILURE() << "no exception for " << c.message;
        } catch (const EEigenschaftNichtGefunden& e) {
            EXPECT_EQ(e.Message(), c.message);
        }
    }
}

TEST_F(DBObjectTest, PresetNumberIsKeptAndFoundByIt)
{
    TSmallRecord r;
    // The preset number differs from the position on purpose. AddEigenschaft answers the position,
    // 2, and leaves the 7 alone. EsNummer compares nNummer and not the position, so 7 finds the
    // property and 2 finds nothing.
    TEigenschaft* e = Plain("Sieben", "nSieben_");
    e->nNummer = 7;
    EXPECT_EQ(r.AddEigenschaft(e), 2);
    EXPECT_EQ(e->nNummer, 7);
    EXPECT_EQ(r.EsNummer(7), e);
    EXPECT_THROW(r.EsNummer(2), EEigenschaftNichtGefunden);
}

TEST_F(DBObjectTest, RetrySettingsDefaultAndAreWrittenBack)
{
    // Constructing the record has to come first: it takes the defaults and stores them, which is
    // what RegInt then reads.
    TSmallRecord first;
    EXPECT_EQ(first.nLockConflictRetrySleep, 10);
    EXPECT_EQ(first.nLockConflictRetries, 15);
    EXPECT_EQ(RegInt("nLockConflictRetrySleep"), 10);
    EXPECT_EQ(RegInt("nLockConflictRetries"), 15);

    {
        // The block ends the life of this registry object before the second record is constructed
        // and reads the same key.
        TRegistry reg(HKEY_LOCAL_MACHINE);
        ASSERT_TRUE(reg.OpenKey("\\SOFTWARE\\Kestrel\\ZuzOV", false));
        // Value names ignore case, so this 3 is what the second record finds under
        // nLockConflictRetries, while the other setting keeps its 10.
        reg.WriteInteger("nlockconflictretries", 3);
    }
    TSmallRecord second;
    EXPECT_EQ(second.nLockConflictRetries, 3);
    EXPECT_EQ(second.nLockConflictRetrySleep, 10);
}

TEST_F(DBObjectTest, UnreadableRegistryLeavesZeroWithoutFailing)
{
    // Must be in place before the record is constructed. Unreadable settings differ from missing
    // ones: the members end up 0 and do not take the defaults 10 and 15, and the constructor still
    // does not throw.
    WriteFileAtomic(SettingsDir() + "/HKEY_LOCAL_MACHINE.reg", "not a registry file\n");
    TSmallRecord r;
    EXPECT_EQ(r.nLockConflictRetrySleep, 0);
    EXPECT_EQ(r.nLockConflictRetries, 0);
}

TEST_F(DBObjectTest, CopyFromSameClassCopiesValuesBlobsAndOptionallyForeignKeys)
{
    TBlobDaten src, dst;
    src.ePK->vWert = Variant("KEY1");
    src.VFName("Status")->vWert = Variant("A");
    src.FKName("FKPatient")->vWert = Variant("P1");
    src.EsName("Ereignis")->vWert = Variant("UREKGSIGN");
    src.EsName("Inhalt")->stmAktuell->WriteBuffer("abc", 3);
    // Longer than the new content, so that a copy which overwrites without shortening would leave
    // "abcger old" and fail.
    dst.EsName("Inhalt")->stmAktuell->WriteBuffer("longer old", 10);

    // With the second argument false the foreign keys stay untouched. The key and the
    // administration fields are not carried over either, so the target keeps its own identity.
    EXPECT_TRUE(dst.CopyFrom(&src, false, false));
    EXPECT_EQ(dst.EsName("Ereignis")->vWert.AsString(), "UREKGSIGN");
    EXPECT_EQ(dst.EsName("Inhalt")->stmMemory->Bytes(), "abc");
    EXPECT_TRUE(dst.FKName("FKPatient")->vWert.IsEmpty());
    EXPECT_EQ(dst.ePK->vWert.AsString(), "NEWSUR");
    EXPECT_EQ(dst.VFName("Status")->vWert.AsString(), "");

    EXPECT_TRUE(dst.CopyFrom(&src, true, false));
    EXPECT_EQ(dst.FKName("FKPatient")->vWert.AsString(), "P1");
}

TEST_F(DBObjectTest, CopyFromOtherClassOnlyWithAnyClassAndByPosition)
{
    TBlobDaten src;
    src.EsName("Ereignis")->vWert = Variant("E");
    src.EsName("SWName")->vWert = Variant("S");
    src.EsName("SWVersion")->vWert = Variant("V");

    TOtherBlob other;
    // Answers true although nothing was copied: a different class is skipped quietly unless the
    // third argument allows it.
    EXPECT_TRUE(other.CopyFrom(&src, false, false));
    EXPECT_TRUE(other.EsName("Ereignis")->vWert.IsEmpty());

    TSmallRecord small;
    // Properties are paired by position and not by name: Ereignis goes to Name and SWName to Wert.
    // The third value, "V", has no counterpart in the two-property target.
    EXPECT_TRUE(small.CopyFrom(&src, false, true));
    EXPECT_EQ(small.EsName("Name")->vWert.AsString(), "E");
    EXPECT_EQ(small.EsName("Wert")->vWert.AsString(), "S");
}

TEST_F(DBObjectTest, CopyFromFailuresShowTheErrorBoxAndAnswerFalse)
{
    // Has to exist before the first failing call, as it collects the boxes that CopyFrom shows.
    TMessageBoxRecorder boxes;
    TBlobDaten dst;
    EXPECT_FALSE(dst.CopyFrom(nullptr, true, false));
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().Caption, "Fehler");
    EXPECT_TRUE(boxes.Last().TaskModal());
    EXPECT_EQ(boxes.Last().Icon(), TMsgIcon::Error);

    TSmallRecord fewerKeys;  // one foreign key against three
    EXPECT_FALSE(dst.CopyFrom(&fewerKeys, true, true));
    EXPECT_EQ(boxes.Count(), 2u);

    // With foreign keys not asked for, a null source counts as nothing to copy: the answer is true
    // and the box count stays at 2.
    EXPECT_TRUE(dst.CopyFrom(nullptr, false, false));
    EXPECT_EQ(boxes.Count(), 2u);
}

TEST_F(DBObjectTest, FacadeReachesChildrenAndProperties)
{
    FakeZuzOV facade;
    TBlobDaten parent, child1, child2, grandchild;
    child2.lDBObjects.push_back(&grandchild);
    // The null entry checks that walking the children skips gaps and still reaches child2 and,
    // through it, the grandchild.
    parent.lDBObjects = {&child1, nullptr, &child2};
    EXPECT_EQ(parent.EsName("Inhalt")->GetedbAkt(), nullptr);

    parent.SetedbAkt(&facade);
    for (TDBObject* r : {&parent, &child1, &child2, &grandchild})
        EXPECT_EQ(r->edbAkt, &facade);
    // The property answered null before the call above and was not set itself, so it gets the
    // facade through the list it belongs to.
    EXPECT_EQ(parent.EsName("Inhalt")->GetedbAkt(), &facade);
    EXPECT_EQ(parent.ePK->GetedbAkt(), nullptr);  // the key is in no list

    // A direct call reaches the facade although bDBProgress is still false in this record.
    parent.DBProgress("Lade", "Ruhe-EKG", "", 40);
    ASSERT_EQ(facade.progress.size(), 1u);
    EXPECT_EQ(facade.progress[0].action, "Lade");
    EXPECT_EQ(facade.progress[0].percent, 40);
}

}  // namespace
