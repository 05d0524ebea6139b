/*
 * Drives records through insert, read, update and delete against the database the fixture
 * supplies, and looks at the stored rows with direct selects as well. One object writes, and the
 * key it gets back lets a fresh object read the row, so the checks concern what was stored and not
 * what the writer still holds. Database errors show up as message boxes, which is why tests check
 * that boxes_ stayed empty. Blobs take three forms: plain content, packed content, and a reference
 * to a raw file that lies outside the database.
 */
#include <filesystem>

#include "db/RecordDBSupport.h"
#include "platform/ib/IBQuery.h"
#include "platform/rtl/DateTime.h"
#include "platform/sys/Files.h"

namespace {

class RecordReadWriteTest : public RecordDBTest {
protected:
    // Values of every kind, a plain, a compressed and a raw-file blob.
    void FillAll(TRwRecord& r)
    {
        r.SetedbAkt(&facade_);
        r.FKName("FKPatient")->vWert = Variant("QS-PATIENT");
        r.V("Name") = Variant("Müller-Lüdenscheidt");
        r.V("Zahl") = Variant(int32_t(-123456));
        r.V("Klein") = Variant(int16_t(321));
        // Too large for 32 bits, so a narrowing anywhere on the way to the column and back would
        // change it.
        r.V("Gross") = Variant(static_cast<long long>(9000000000LL));
        r.V("FWert") = Variant(1.5);
        r.V("DPWert") = Variant(3.141592653589793);
        // A TDateTime counts days in its whole part and the time as a fraction of a day, so adding
        // the two gives one moment. 13:45:30 is 49530 of 86400 seconds, about 0.5733.
        r.V("Zeit") = Variant(TDateTime(EncodeDate(2024, 2, 29) + EncodeTime(13, 45, 30, 0)));
        r.V("Datum") = Variant(EncodeDate(2023, 12, 31));
        r.V("Uhr") = Variant(EncodeTime(7, 8, 9, 0));
        r.V("Flag") = Variant(int16_t(1));
        r.V("Fest") = Variant("einmal");
        // The length is given because the content has a zero byte in the middle; built from the
        // literal alone, the string would end after "plain".
        Fill(r.B("Inhalt"), std::string("plain\0bytes", 11));
        Fill(r.B("Bild"), std::string(5000, 'z'));
        // The file has to exist in the raw directory, since reading the record back fetches the
        // signal from there. The record itself is given the bare name.
        WriteFileAtomic(raw_.File("R.LZE"), "raw signal");
        r.B("Roh").SetbRawFile(true);
        r.B("Roh").asRawFileName = "R.LZE";
    }
};

TEST_F(RecordReadWriteTest, EveryValueKindAndBlobFormRoundTrips)
{
    TRwRecord w;
    FillAll(w);
    const std::string key = w.InsertIntoDBSur(&Db(), nullptr, nullptr);
    // Stops here, because the later reads need a valid key. gtest evaluates the streamed text on
    // failure alone, so Last() is not called while there is no box.
    ASSERT_EQ(boxes_.Count(), 0u) << boxes_.Last().Text;
    EXPECT_EQ(key.substr(0, 2), "QS");
    EXPECT_EQ(w.Key(), key);  // the trigger's key, not "NEWSUR"
    EXPECT_FALSE(w.bNeu);
    EXPECT_EQ(Seen("select count(*) from tbRwTest_"), "1");
    // The row holds a marker of 13 characters followed by the reference, not the signal.
    EXPECT_EQ(Seen("select substring(blRoh_ from 1 for 13) from tbRwTest_"), "ZuzOVRawFile|");
    // Zip data starts with "PK", so this shows that the blob was packed before it was stored.
    EXPECT_EQ(Seen("select substring(blBild_ from 1 for 2) from tbRwTest_"), "PK");

    TRwRecord r;
    r.SetedbAkt(&facade_);
    // The key is all that the read takes from the writer; the other values have to come from the
    // row.
    r.ePK->vWert = Variant(key);
    ASSERT_TRUE(r.ReadFromDB(&Db(), nullptr));
    EXPECT_FALSE(r.bNeu);
    EXPECT_EQ(r.afterRead, 1);
    EXPECT_EQ(r.FKName("FKPatient")->vWert.AsString(), "QS-PATIENT");
    EXPECT_EQ(r.V("Name").AsString(), "Müller-Lüdenscheidt");
    EXPECT_EQ(r.V("Zahl").AsInteger(), -123456);
    EXPECT_EQ(r.V("Klein").AsInteger(), 321);
    EXPECT_EQ(r.V("Gross").AsInt64(), 9000000000LL);
    EXPECT_DOUBLE_EQ(r.V("FWert").AsDouble(), 1.5);
    EXPECT_DOUBLE_EQ(r.V("DPWert").AsDouble(), 3.141592653589793);
    // Compared as text to the second, since day fractions may differ in their last bits after
    // storage.
    EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn:ss", r.V("Zeit").AsDateTime()),
              "2024-02-29 13:45:30");
    EXPECT_EQ(FormatDateTime("yyyy-mm-dd", r.V("Datum").AsDateTime()), "2023-12-31");
    EXPECT_EQ(FormatDateTime("hh:nn:ss", r.V("Uhr").AsDateTime()), "07:08:09");
    EXPECT_EQ(r.V("Flag").AsInteger(), 1);
    EXPECT_EQ(r.V("Fest").AsString(), "einmal");
    EXPECT_EQ(Content(r.B("Inhalt")), std::string("plain\0bytes", 11));
    EXPECT_EQ(r.B("Inhalt").nSpeicherort, 0);
    EXPECT_EQ(Content(r.B("Bild")), std::string(5000, 'z'));
    EXPECT_TRUE(r.B("Bild").bKomprimiert);
    EXPECT_TRUE(r.B("Roh").bRawFile);
    // The writer was given the bare file name; reading has turned it into the full path and loaded
    // the content from there.
    EXPECT_EQ(r.B("Roh").asFileName, raw_.File("R.LZE"));
    EXPECT_EQ(Content(r.B("Roh")), "raw signal");
    // FillAll did not set the status or the user; both were filled in the course of the insert.
    EXPECT_EQ(r.VFName("Status")->vWert.AsString(), "I");
    EXPECT_EQ(r.VFName("CreateUser")->vWert.AsString(), "SYSDBA");
    EXPECT_EQ(r.VFName("Archiv")->vWert.AsString(), "");  // null administration column
    // A null administration column keeps its declared type and reads as an empty string, unlike
    // the ordinary property Zahl below, which becomes null.
    EXPECT_TRUE(r.VFName("Archiv")->vWert.IsString());
    EXPECT_TRUE(r.VFName("UpdateDatum")->vWert.IsDate());

    // Update: changed values, a null, a blob grown past the memory limit;
    // the insert-only column keeps its stored value.
    r.V("Name") = Variant("Neu");
    r.V("Zahl") = Variant::Null();
    r.V("Fest") = Variant("zweimal");
    // One byte less than the 65 filled in next, so the content just crosses the limit.
    r.B("Inhalt").nMaxMemoryStreamSize = 64;
    Fill(r.B("Inhalt"), std::string(65, 'x'));
    ASSERT_TRUE(r.SaveToDB(&Db(), nullptr, nullptr));
    EXPECT_EQ(boxes_.Count(), 0u);

    TRwRecord again;
    again.SetedbAkt(&facade_);
    again.ePK->vWert = Variant(key);
    // The limit belongs to the object and not to the row, so the new object needs it again before
    // it reads.
    again.B("Inhalt").nMaxMemoryStreamSize = 64;
    // Something the stored null has to replace; left unset, a read that skipped null columns would
    // be harder to tell apart.
    again.V("Zahl") = Variant(int32_t(5));
    ASSERT_TRUE(again.ReadFromDB(&Db(), nullptr));
    EXPECT_EQ(again.V("Name").AsString(), "Neu");
    EXPECT_TRUE(again.V("Zahl").IsNull());
    EXPECT_EQ(again.V("Fest").AsString(), "einmal");
    EXPECT_EQ(Content(again.B("Inhalt")), std::string(65, 'x'));
    EXPECT_EQ(again.B("Inhalt").nSpeicherort, 1);  // larger than the limit: a temporary file
    EXPECT_TRUE(again.B("Inhalt").bTempFile);
    // Not touched by the test, yet it has passed through a read, an update and a second read, so
    // it was not stored in a doubly packed form.
    EXPECT_EQ(Content(again.B("Bild")), std::string(5000, 'z'));

    ASSERT_TRUE(again.DeleteFromDB(&Db(), nullptr, nullptr));
    EXPECT_EQ(Seen("select count(*) from tbRwTest_"), "0");
    // Deleting does not turn the object back into a new record.
    EXPECT_FALSE(again.bNeu);
    EXPECT_EQ(boxes_.Count(), 0u);
}

TEST_F(RecordReadWriteTest, APlainBlobReadAfterARawReferenceIsWrittenBackAsItsContent)
{
    TRwRecord withRaw;
    FillAll(withRaw);
    const std::string rawKey = withRaw.InsertIntoDBSur(&Db(), nullptr, nullptr);
    TRwRecord plain;
    Fill(plain.B("Roh"), "eigener Inhalt");
    // This form answers true or false; the new key is left in ePK, where the read and the select
    // below take it from.
    ASSERT_TRUE(plain.InsertIntoDB(&Db(), nullptr, nullptr));

    // One record object reads both rows in turn, then saves the second.
    TRwRecord r;
    r.SetedbAkt(&facade_);
    r.ePK->vWert = Variant(rawKey);
    ASSERT_TRUE(r.ReadFromDB(&Db(), nullptr));
    // The raw flag must be on at this point, otherwise the second read would have nothing to reset
    // and the test would prove nothing.
    ASSERT_TRUE(r.B("Roh").bRawFile);
    r.ePK->vWert = plain.ePK->vWert;
    ASSERT_TRUE(r.ReadFromDB(&Db(), nullptr));
    EXPECT_EQ(Content(r.B("Roh")), "eigener Inhalt");
    ASSERT_TRUE(r.UpdateInDB(&Db(), nullptr, nullptr));
    // If the flag had survived the second read, the update would have stored a "ZuzOVRawFile|"
    // reference in this row. Forty characters are more than the content has, so anything appended
    // would show as well.
    EXPECT_EQ(Seen("select substring(blRoh_ from 1 for 40) from tbRwTest_ where vcSurrogat_ = '" +
                   plain.Key() + "'"),
              "eigener Inhalt");
    EXPECT_EQ(boxes_.Count(), 0u);
}

TEST_F(RecordReadWriteTest, BlobOfExactlyTheLimitStaysInMemoryAndForcedOnesGoToAFile)
{
    TRwRecord w;
    Fill(w.B("Inhalt"), std::string(64, 'a'));
    Fill(w.B("Roh"), "klein");
    ASSERT_TRUE(w.InsertIntoDB(&Db(), nullptr, nullptr));

    TRwRecord r;
    r.ePK->vWert = w.ePK->vWert;
    // Both settings have to be made before the read, which is when the place for the content is
    // chosen. The limit is inclusive: 64 bytes with a limit of 64 stay in memory, while the forced
    // blob goes to a file with just 5 bytes.
    r.B("Inhalt").nMaxMemoryStreamSize = 64;
    r.B("Roh").bForceFileStream = true;
    const std::size_t filesBefore = TempFileCount();
    ASSERT_TRUE(r.ReadFromDB(&Db(), nullptr));
    EXPECT_EQ(r.B("Inhalt").nSpeicherort, 0);
    EXPECT_EQ(Content(r.B("Inhalt")), std::string(64, 'a'));
    EXPECT_EQ(r.B("Roh").nSpeicherort, 1);
    EXPECT_TRUE(r.B("Roh").bForceFileStream);
    EXPECT_EQ(Content(r.B("Roh")), "klein");
    EXPECT_EQ(TempFileCount(), filesBefore + 2);  // the forced blob, the empty compressed one
}

TEST_F(RecordReadWriteTest, ReadingAMissingKeyChangesNothingButRunsTheHook)
{
    TRwRecord r;
    r.ePK->vWert = Variant("QS-GIBTESNICHT");
    r.V("Name") = Variant("bleibt");
    // A missing row is not an error, so the answer is true here as well. A caller learns from bNeu
    // whether a row was found: it stays true, and the values set beforehand remain.
    EXPECT_TRUE(r.ReadFromDB(&Db(), nullptr));
    EXPECT_TRUE(r.bNeu);
    EXPECT_EQ(r.V("Name").AsString(), "bleibt");
    EXPECT_EQ(r.afterRead, 1);
    EXPECT_EQ(boxes_.Count(), 0u);
}

TEST_F(RecordReadWriteTest, ReadReportsItsStepsOnlyWhenAsked)
{
    TSmallBlob w;
    Fill(*w.EsName("Inhalt"), "abc");
    ASSERT_TRUE(w.InsertIntoDB(&Db(), nullptr, nullptr));

    TSmallBlob r;
    r.SetedbAkt(&facade_);
    r.ePK->vWert = w.ePK->vWert;
    // The facade alone is not enough for reports. As this read leaves the list empty, what is
    // compared below comes from the second read.
    ASSERT_TRUE(r.ReadFromDB(&Db(), nullptr));
    EXPECT_TRUE(facade_.progress.empty());

    r.bDBProgress = true;
    ASSERT_TRUE(r.ReadFromDB(&Db(), nullptr));
    // Each report becomes one line, so a single comparison covers content and order.
    std::vector<std::string> seen;
    for (const auto& p : facade_.progress)
        seen.push_back(p.action + "|" + p.object + "|" + p.detail + "|" +
                       std::to_string(p.percent));
    // Properties come first, then foreign keys, then administration fields. An ordinary property
    // reports 0 before 100, a blob has a further entry after unpacking, a foreign key has one
    // entry, and an administration field reports its 100 before its 0.
    const std::vector<std::string> expected = {
        "Vor Before Read|||0",
        "Nach Before Read|||100",
        "Vor Prepare|||0",
        "Nach Prepare vor Open|||100",
        "Nach Open|||100",
        "vcName_||Eigenschaft|0",
        "vcName_|gelesen|Enormal|100",
        "blInhalt_||Eigenschaft|0",
        "blInhalt_|gelesen und in Stream geschrieben|EBlob|100",
        "blInhalt_|nach Unzip|EBlob|100",
        "vcPatSur_||FK|100",
        "vcStatus_|gelesen|VFnormal|100",
        "vcStatus_||VF|0",
        "vcArchiv_|gelesen|VFnormal|100",
        "vcArchiv_||VF|0",
        "vcCreateUser_|gelesen|VFnormal|100",
        "vcCreateUser_||VF|0",
        "vcUpdateUser_|gelesen|VFnormal|100",
        "vcUpdateUser_||VF|0",
        "dtCreateDatum_|gelesen|VFnormal|100",
        "dtCreateDatum_||VF|0",
        "dtUpdateDatum_|gelesen|VFnormal|100",
        "dtUpdateDatum_||VF|0",
    };
    EXPECT_EQ(seen, expected);
}

}  // namespace
