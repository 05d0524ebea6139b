// System parameters: rows of TBSYSTEM_ read and written by five keys.
#include <random>

#include "SysParFixture.h"
#include "db/datamodule/MLRIBDatabaseStartUnit.h"
#include "db/record/property/edcEigenschaft.h"
#include "db/syspar/edcSysPar.h"
#include "platform/ib/IBTransaction.h"
#include "platform/rtl/Stream.h"

namespace {

// The keys most tests share. kWhere names only the first three, so a count of 1 also shows that no
// second row differs in the last two.
const TSysParKeys kKeys{"PROGRAMM", "PLATZ1", "FARBE", "*", "*"};
const char* const kWhere = "VCKEY1_ = 'PROGRAMM' and VCKEY2_ = 'PLATZ1' and VCKEY3_ = 'FARBE'";

// The same size and seed give the same bytes on each run, so a failure can be repeated. Zero bytes
// can occur, which a blob must carry like the others.
std::string RandomBytes(std::size_t size, unsigned seed)
{
    std::mt19937 gen(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes)
        c = static_cast<char>(gen());
    return bytes;
}

// Also checks that GetBlob leaves the stream at position 0, ready to be read from the start. A
// missing row and an empty blob both give "" here.
std::string ReadBlob(TSysParOperations ops, const TSysParKeys& keys)
{
    TMemoryStream target;
    ops.GetBlob(keys, &target);
    EXPECT_EQ(target.Position(), 0);
    return target.Bytes();
}

void WriteBlob(TSysParOperations ops, const TSysParKeys& keys, const std::string& bytes)
{
    TMemoryStream source(bytes);
    ops.SetBlob(keys, &source);
}

using SysPar = SysParFixture;

// A suite of its own without a database: the record is only built and looked at.
class SysParRecord : public SettingsFixture {};

TEST_F(SysParRecord, FreshRowHasEmptyKeysAndZeroContents)
{
    TSysPar row;
    EXPECT_EQ(row.asTabellenname, "tbSystem_");
    EXPECT_EQ(row.dmPat, nullptr);
    for (const char* key : {"Key1", "Key2", "Key3", "Key4", "Key5", "StringInhalt"})
        EXPECT_EQ(row.EsName(key)->vWert.AsString(), "") << key;
    EXPECT_EQ(row.EsName("IntegerInhalt")->vWert.AsInteger(), 0);
    EXPECT_EQ(row.EsName("DoubleInhalt")->vWert.AsDouble(), 0.0);
    EXPECT_TRUE(row.EsName("BlobInhalt")->bBlob);
    EXPECT_FALSE(row.EsName("StringInhalt")->bBlob);
    EXPECT_EQ(row.EsName("BlobInhalt")->asFeldname, "blInhalt_");
}

// The four kinds of content are columns of one row, and a write changes just its own kind. This is
// why the values set first are read again at the end.
TEST_F(SysPar, EachKindWrittenReadBackAndOverwrittenInOneRow)
{
    TSysParOperations ops = facade->Ops();
    ops.SetInt(kKeys, 42);
    EXPECT_EQ(ops.GetInt(kKeys, -1), 42);
    ops.SetInt(kKeys, -7);
    EXPECT_EQ(ops.GetInt(kKeys, -1), -7);

    ops.SetString(kKeys, "Grün");
    EXPECT_EQ(ops.GetString(kKeys, "x"), "Grün");
    ops.SetString(kKeys, "");
    // A stored empty text is a value, so the default "x" must not come back.
    EXPECT_EQ(ops.GetString(kKeys, "x"), "");

    ops.SetDouble(kKeys, 3.25);
    EXPECT_DOUBLE_EQ(ops.GetDouble(kKeys, 0), 3.25);
    ops.SetDouble(kKeys, -1e-9);
    EXPECT_DOUBLE_EQ(ops.GetDouble(kKeys, 0), -1e-9);

    WriteBlob(ops, kKeys, "erster Inhalt");
    EXPECT_EQ(ReadBlob(ops, kKeys), "erster Inhalt");
    WriteBlob(ops, kKeys, "zwei");
    EXPECT_EQ(ReadBlob(ops, kKeys), "zwei");

    // One row holds all four contents; writing one kind kept the others.
    EXPECT_EQ(Count(kWhere), 1);
    EXPECT_EQ(ops.GetInt(kKeys, -1), -7);
    EXPECT_EQ(ops.GetString(kKeys, "x"), "");
    EXPECT_DOUBLE_EQ(ops.GetDouble(kKeys, 0), -1e-9);
    EXPECT_EQ(Scalar(std::string("select VCKEY4_ || VCKEY5_ from TBSYSTEM_ where ") + kWhere),
              "**");
    EXPECT_EQ(boxes.Count(), 0u);
}

// Reading a missing row creates none and shows no box. A blob target keeps its bytes, but its
// position goes from 2 back to 0, and a null target is accepted.
TEST_F(SysPar, MissingRowGivesTheDefaults)
{
    TSysParOperations ops = facade->Ops();
    EXPECT_EQ(ops.GetInt(kKeys, 17), 17);
    EXPECT_EQ(ops.GetString(kKeys, "vorgabe"), "vorgabe");
    EXPECT_DOUBLE_EQ(ops.GetDouble(kKeys, 2.5), 2.5);

    TMemoryStream target(std::string("alt"));
    target.SetPosition(2);
    ops.GetBlob(kKeys, &target);
    EXPECT_EQ(target.Position(), 0);
    EXPECT_EQ(target.Bytes(), "alt");
    ops.GetBlob(kKeys, nullptr);
    EXPECT_EQ(Written(), 0);
    EXPECT_EQ(boxes.Count(), 0u);
}

// A null source means "no new blob", not "an empty blob". On a missing row it stores the keys
// alone; on an existing one it leaves the blob as it was.
TEST_F(SysPar, NullBlobSourceSavesTheKeysAndKeepsTheStoredBlob)
{
    TSysParOperations ops = facade->Ops();
    ops.SetBlob(kKeys, nullptr);
    EXPECT_EQ(Count(kWhere), 1);
    EXPECT_EQ(ReadBlob(ops, kKeys), "");
    WriteBlob(ops, kKeys, "bleibt");
    ops.SetString(kKeys, "Text");
    ops.SetBlob(kKeys, nullptr);
    EXPECT_EQ(Count(kWhere), 1);
    EXPECT_EQ(ReadBlob(ops, kKeys), "bleibt");
    EXPECT_EQ(ops.GetString(kKeys, ""), "Text");
    EXPECT_EQ(boxes.Count(), 0u);
}

TEST_F(SysPar, NullContentsOfAnExistingRowGiveTheDefaults)
{
    // A row written by the text-module dataset has no value contents.
    Exec(
        "insert into TBSYSTEM_ (VCKEY1_, VCKEY2_, VCKEY3_, VCKEY4_, VCKEY5_) "
        "values ('PROGRAMM', 'PLATZ1', 'FARBE', '*', '*')");
    // The row exists but its contents are null, so the defaults 5 and "s" come back as if there
    // were no row, and the blob reads as empty.
    TSysParOperations ops = facade->Ops();
    EXPECT_EQ(ops.GetInt(kKeys, 5), 5);
    EXPECT_EQ(ops.GetString(kKeys, "s"), "s");
    EXPECT_EQ(ReadBlob(ops, kKeys), "");
    EXPECT_EQ(boxes.Count(), 0u);
}

TEST_F(SysPar, EachKeyPositionTellsRowsApart)
{
    TSysParOperations ops = facade->Ops();
    const TSysParKeys stars{"ZUWEISER", "*", "*", "*", "*"};
    // Each entry differs from stars in exactly one key, and its index is the value stored under
    // it. If a key were left out of the search, two entries would share a row and the later value
    // would replace the earlier.
    const TSysParKeys variants[] = {
        {"ZUWEISER", "X", "*", "*", "*"}, {"ZUWEISER", "*", "X", "*", "*"},
        {"ZUWEISER", "*", "*", "X", "*"}, {"ZUWEISER", "*", "*", "*", "X"},
        {"ANDERER", "*", "*", "*", "*"},
    };
    ops.SetInt(stars, 100);
    for (int i = 0; i < 5; ++i)
        ops.SetInt(variants[i], i);
    EXPECT_EQ(ops.GetInt(stars, -1), 100);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(ops.GetInt(variants[i], -1), i) << i;
    // Six rows: the one under stars and the five variants.
    EXPECT_EQ(Written(), 6);
    // An empty key is compared like any other text. It does not match "*", so the default -1 comes
    // back.
    EXPECT_EQ(ops.GetInt({"ZUWEISER", "*", "*", "*", ""}, -1), -1);
}

TEST_F(SysPar, MegabyteBlobWrittenReadAndOverwritten)
{
    // Larger than the in-memory limit: the read goes through a temporary file.
    TSysParOperations ops = facade->Ops();
    const TSysParKeys keys{"ZUWEISER", "*", "*", "*", "*"};
    // 1 << 20 is 1048576 bytes. The two seeds give different contents of equal length, so a blob
    // that was not overwritten would be noticed.
    const std::string first = RandomBytes(1 << 20, 1);
    const std::string second = RandomBytes(1 << 20, 2);
    WriteBlob(ops, keys, first);
    EXPECT_EQ(ReadBlob(ops, keys), first);
    WriteBlob(ops, keys, second);
    EXPECT_EQ(ReadBlob(ops, keys), second);
    // An empty source does empty the blob, unlike a null source, which keeps it.
    WriteBlob(ops, keys, "");
    EXPECT_EQ(ReadBlob(ops, keys), "");
    EXPECT_EQ(boxes.Count(), 0u);
}

TEST_F(SysPar, ClosedConnectionIsOpenedForTheCallAndClosedAgain)
{
    // The operations find the connection closed and must leave it closed, with no transaction left
    // active.
    dm.Disconnect();
    TSysParOperations ops = facade->Ops();
    ops.SetString(kKeys, "offen");
    EXPECT_FALSE(dm.ibdbQuillstore->Connected());
    EXPECT_EQ(ops.GetString(kKeys, ""), "offen");
    EXPECT_FALSE(dm.ibdbQuillstore->Connected());
    EXPECT_FALSE(dm.ibtaSys->InTransaction());
}

TEST_F(SysPar, ErrorsAreShownAndGiveTheDefault)
{
    dm.Disconnect();
    // The connection now points to a file that does not exist, so each of the three calls below
    // fails on opening and adds one box. The caller gets the default 9 or an unchanged stream
    // instead of an exception.
    dm.ibdbQuillstore->SetDatabaseName(db.Folder().File("fehlt.fdb"));
    TSysParOperations ops = facade->Ops();
    EXPECT_EQ(ops.GetInt(kKeys, 9), 9);
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().Caption, "Fehler");

    TMemoryStream target(std::string("bleibt"));
    ops.GetBlob(kKeys, &target);
    EXPECT_EQ(target.Bytes(), "bleibt");
    ops.SetDouble(kKeys, 1.0);
    EXPECT_EQ(boxes.Count(), 3u);
}

TEST_F(SysPar, FailedWriteIsRolledBack)
{
    // A key longer than the key columns fails; nothing is stored.
    TSysParOperations ops = facade->Ops();
    // 40 characters in the first key make the write fail in the engine.
    const TSysParKeys tooLong{std::string(40, 'K'), "*", "*", "*", "*"};
    ops.SetInt(tooLong, 1);
    EXPECT_GE(boxes.Count(), 1u);
    EXPECT_FALSE(dm.ibtaSys->InTransaction());
    EXPECT_EQ(Written(), 0);
}

// --- guarded replacement -----------------------------------------------------

constexpr auto kErsetzt = TBlobErsetzung::Ersetzt;
constexpr auto kVeraendert = TBlobErsetzung::Veraendert;

// ReplaceBlob compares the stored blob with what the writer read before and writes only when they
// are equal. Otherwise it answers Veraendert and leaves the row alone, so the change of another
// writer is not lost.
TEST_F(SysPar, BlobIsReplacedOnlyWhileItHoldsWhatTheWriterRead)
{
    TSysParOperations ops = facade->Ops();
    // No row holds "": the row is made under the key given.
    EXPECT_EQ(ops.ReplaceBlob(kKeys, "SPBLOB", std::string(), "eins"), kErsetzt);
    EXPECT_EQ(Scalar(std::string("select VCSURROGAT_ from TBSYSTEM_ where ") + kWhere), "SPBLOB");
    // The row now holds "eins", so neither the expected "" nor "alt" fits, and the blob must stay.
    EXPECT_EQ(ops.ReplaceBlob(kKeys, "SPBLOB", std::string(), "zwei"), kVeraendert);
    EXPECT_EQ(ops.ReplaceBlob(kKeys, "SPBLOB", std::string("alt"), "zwei"), kVeraendert);
    EXPECT_EQ(ReadBlob(ops, kKeys), "eins");
    EXPECT_EQ(ops.ReplaceBlob(kKeys, "SPBLOB", std::string("eins"), "zwei"), kErsetzt);
    EXPECT_EQ(ReadBlob(ops, kKeys), "zwei");
    // With nullopt nothing is compared, and the blob is replaced whatever it holds.
    EXPECT_EQ(ops.ReplaceBlob(kKeys, "SPBLOB", std::nullopt, "drei"), kErsetzt);
    EXPECT_EQ(ReadBlob(ops, kKeys), "drei");
    // A row stored before under a key of the table's own is the one replaced.
    const TSysParKeys alt{"ALTZEILE", "*", "*", "*", "*"};
    WriteBlob(ops, alt, "vorher");
    // "SPALT" would be used only for a new row. The five keys already find one, so the count stays
    // at 1.
    EXPECT_EQ(ops.ReplaceBlob(alt, "SPALT", std::string("vorher"), "nachher"), kErsetzt);
    EXPECT_EQ(ReadBlob(ops, alt), "nachher");
    EXPECT_EQ(Count("VCKEY1_ = 'ALTZEILE'"), 1);
    EXPECT_EQ(Written(), 2);
    EXPECT_EQ(boxes.Count(), 0u);
    EXPECT_FALSE(dm.ibtaSys->InTransaction());
}

// A second workstation writes while the first holds the row between its
// check and its write: with the row stored and with none stored yet, the
// second cannot pass, and only the first's blob is stored.
TEST_F(SysPar, SecondWriterCannotPassWhileTheFirstHoldsTheRow)
{
    // A second data module on the same database file, and so a connection and transaction of its
    // own.
    SysParFacade other;
    ASSERT_TRUE(other.dm.Connect(db.Path(), "EKG", "x", false, false, false, nullptr));
    TSysParOperations ops = facade->Ops();
    // Makes the row for the first case; the second case starts without one and expects "".
    ops.ReplaceBlob(kKeys, "SPBLOB", std::nullopt, "alt");
    const TSysParKeys neu{"NEUZEILE", "*", "*", "*", "*"};
    for (const auto& [keys, gelesen] :
         {std::pair{kKeys, std::string("alt")}, {neu, std::string()}}) {
        SCOPED_TRACE(keys.k1);
        // Starts as Ersetzt, the result the check below rules out, so the test also fails if the
        // callback never runs.
        TBlobErsetzung zweiter = kErsetzt;
        // The callback runs while the row is locked and before it is written, so the second writer
        // meets the lock at this point. Returning true lets the first one's blob be stored.
        EXPECT_TRUE(ops.WithLockedRow(keys, "SP" + keys.k1, [&](TSysPar& row) {
            zweiter = other.Ops().ReplaceBlob(keys, "SP" + keys.k1, gelesen, "zweiter");
            TEigenschaft& blob = *row.EsName("BlobInhalt");
            TMemoryStream erster(std::string("erster"));
            // The old contents are dropped before the new ones are loaded.
            blob.ResetStream();
            blob.stmMemory->LoadFromStream(erster);
            return true;
        }));
        EXPECT_NE(zweiter, kErsetzt);
        // The one box comes from the second writer; the first one's write must succeed without
        // any.
        ASSERT_EQ(boxes.Count(), 1u);
        EXPECT_NE(boxes.Last().Text.find("an einem anderen Arbeitsplatz"), std::string::npos)
            << boxes.Last().Text;
        boxes.Clear();
        EXPECT_EQ(ReadBlob(ops, keys), "erster");
        EXPECT_EQ(Count("VCKEY1_ = '" + keys.k1 + "'"), 1);
    }
}

}  // namespace
