// The evaluation parameters stored through their frame and their dialog on
// a current test database. The fixture makes the patient, the event row and
// the sub-event key the table's foreign keys ask for.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RTAuswParSupport.h"
#include "db/RecordProbes.h"
#include "platform/rtl/DateTime.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/MessageBoxRecorder.h"
#include "platform/ui/ModalRunner.h"
#include "rehab/edfmRTAuswPar.h"
#include "support/SettingsFixture.h"
#include "support/db/QuillstoreDatabase.h"

namespace {

class RTAuswParDb : public SettingsFixture {
protected:
    RTAuswParDb()
    {
        // The patient has to exist before the event row, which refers to it through VCPATSUR_.
        ExecSql(Db(), "INSERT INTO TBPATIENT_ (VCSURROGAT_, VCNAME_) VALUES ('PAT-1', 'Muster')");
        ExecSql(Db(),
                "INSERT INTO TBPATEREIGNIS_ (VCSURROGAT_, VCPATSUR_, VCEREIGNIS_) "
                "VALUES ('PE-1', 'PAT-1', 'URTRAINAUSW')");
    }

    TIBDatabase& Db() { return qs_.Database(); }

    // The links and values an evaluation gives its parameters.
    void Verknuepfen(TRTAuswPar& r, const std::string& patient = "PAT-1")
    {
        // RDB$DATABASE has exactly one row, so the select calls the function once and yields one
        // new key.
        r.FKName("FKUEreignis")->vWert =
            Variant(FirstValue(Db(), "SELECT UDFNEWSUR_(CURRENT_USER) FROM RDB$DATABASE"));
        r.FKName("FKPatEreignis")->vWert = Variant("PE-1");
        // Left to the caller so that a test can name a patient who does not exist and make the
        // insert fail.
        r.FKName("FKPatient")->vWert = Variant(patient);
        r.EsName("Ereignis")->vWert = Variant("URTAUSWPAR");
        r.EsName("SWName")->vWert = Variant("Reha");
        r.EsName("SWVersion")->vWert = Variant("1.00.001");
    }

    // Takes the common base of dialog and frame, so the same input serves both. Kinds not listed
    // in codes are unticked.
    static void March(TRTAuswParMaske& m, const std::vector<std::string>& codes)
    {
        m.dedBeginn->SetText("01.03.2024");
        m.dedEnde->SetText("31.03.2024");
        TickOnly(m, codes);
    }

    // Period and kinds of the stored row.
    std::string Stored(const std::string& key)
    {
        // Joined into one string so that a single comparison covers period and kinds. In SQL the
        // result is null as soon as one of the columns is null.
        return FirstValue(Db(),
                          "SELECT DTAUSWBEGINN_ || ' ' || DTAUSWENDE_ || ' ' || VCRTARTEN_ "
                          "FROM TBURTAPAR_ WHERE VCSURROGAT_ = '" +
                              key + "'");
    }

    static std::string Key(TDBObject& r) { return VarToStr(r.ePK->vWert); }

    testdb::QuillstoreDatabase qs_;
    TMessageBoxRecorder boxes_;
};

// The end is typed as a bare day and stored as that day's last second. The trailing blank
// separates the kinds appended by the tests.
const std::string kMarch = "2024-03-01 00:00:00.0000 2024-03-31 23:59:59.0000 ";

TEST_F(RTAuswParDb, FrameOkSavesAndAFreshRecordReadsTheSameValues)
{
    TRTAuswPar r(nullptr, "Muster");
    Verknuepfen(r);
    TFrameEdit edit(r);
    edit.Start(&Db());
    March(edit.Frame(), {"TRBFIDEPTESTB", "TRBFKL"});
    edit.Frame().bbtnOK->click();
    // Code 1 reports a successful OK. If the save failed instead, the text of the last message box
    // says why.
    ASSERT_EQ(edit.codes, std::vector<int>{1}) << (boxes_.Count() ? boxes_.Last().Text : "");
    EXPECT_FALSE(r.bFrameEdit);
    EXPECT_FALSE(r.bNeu);
    // The boxes were named in the other order; the list follows the order of the forms, not that
    // of the ticking.
    EXPECT_EQ(Stored(Key(r)), kMarch + "'TRBFKL', 'TRBFIDEPTESTB'");

    TRTAuswPar frisch(nullptr, "");
    // The new object gets nothing but the key, so the values compared below have to come from the
    // row and not from the first record.
    frisch.ePK->vWert = r.ePK->vWert;
    ASSERT_TRUE(frisch.ReadFromDB(&Db(), nullptr));
    for (const char* name : {"Ereignis", "SWName", "SWVersion", "RTArten"})
        EXPECT_EQ(VarToStr(frisch.EsName(name)->vWert), VarToStr(r.EsName(name)->vWert)) << name;
    // Compared as text to the second, since a day fraction held as a double need not survive the
    // database column bit by bit.
    for (const char* name : {"ABeginn", "AEnde"})
        EXPECT_EQ(FormatDateTime("dd/mm/yyyy hh:nn:ss", frisch.EsName(name)->vWert.AsDateTime()),
                  FormatDateTime("dd/mm/yyyy hh:nn:ss", r.EsName(name)->vWert.AsDateTime()));
    for (const char* name : {"FKUEreignis", "FKPatEreignis", "FKPatient"})
        EXPECT_EQ(VarToStr(frisch.FKName(name)->vWert), VarToStr(r.FKName(name)->vWert)) << name;
    EXPECT_EQ(boxes_.Count(), 0u);
}

TEST_F(RTAuswParDb, CancelReadsTheStoredValuesAgain)
{
    TRTAuswPar r(nullptr, "");
    Verknuepfen(r);
    r.EsName("RTArten")->vWert = Variant("'TRBFKL'");
    ASSERT_TRUE(r.InsertIntoDB(&Db(), nullptr, nullptr));
    const std::string stored = Stored(Key(r));

    TFrameEdit edit(r);
    edit.Start(&Db(), true);
    March(edit.Frame(), {"TRBFPSS"});
    // Moves the form's values into the record, so that Cancel has to restore both the record and
    // the boxes.
    ASSERT_TRUE(r.EditFelderLesen());  // the record changed, not the row
    edit.Frame().bbtnCancel->click();
    EXPECT_EQ(edit.codes, std::vector<int>{2});
    EXPECT_FALSE(r.bFrameEdit);
    EXPECT_EQ(VarToStr(r.EsName("RTArten")->vWert), "'TRBFKL'");
    EXPECT_EQ(Ticked(edit.Frame()), std::vector<std::string>{"TRBFKL"});
    // The row was inserted with the default period, which ends today, so the typed 31.03.2024 has
    // to be gone.
    EXPECT_EQ(edit.Frame().dedEnde->Text(), DateToStr(Date()));
    EXPECT_EQ(Stored(Key(r)), stored);
}

TEST_F(RTAuswParDb, DialogStoresOnOk)
{
    TRTAuswPar r(nullptr, "");
    Verknuepfen(r);
    TModalRunner dialogs;
    // Has to be registered before the call below, which shows the dialog and comes back only after
    // it has closed.
    dialogs.On<TfmRTAuswPar>([](TfmRTAuswPar& f) {
        March(f, {"TRBFSTKG"});
        f.bbtnOK->click();
    });
    ASSERT_TRUE(r.EditAndSaveToDB(&Db(), nullptr, nullptr, false));
    EXPECT_EQ(Stored(Key(r)), kMarch + "'TRBFSTKG'");
}

TEST_F(RTAuswParDb, FailedSaveKeepsTheFrameEditingOpen)
{
    TRTAuswPar r(nullptr, "");
    // No such patient exists, so the foreign key rejects the insert.
    Verknuepfen(r, "KEIN-PATIENT");
    TFrameEdit edit(r);
    edit.Start(&Db());
    March(edit.Frame(), {"TRBFLB"});
    edit.Frame().bbtnOK->click();
    EXPECT_EQ(boxes_.Count(), 1u);
    // No end code may be reported while the save has failed. The record also stays new, so that
    // the next OK inserts again instead of updating a row that is not there.
    EXPECT_TRUE(edit.codes.empty());
    EXPECT_TRUE(r.bFrameEdit);
    EXPECT_TRUE(r.bNeu);

    // Only the key is put right. The second click saves from the same open frame, with the period
    // and kinds still in its controls and no new start.
    r.FKName("FKPatient")->vWert = Variant("PAT-1");
    edit.Frame().bbtnOK->click();
    EXPECT_EQ(edit.codes, std::vector<int>{1});
    EXPECT_EQ(Stored(Key(r)), kMarch + "'TRBFLB'");
}

}  // namespace
