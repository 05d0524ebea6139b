// The connection to the database lost as a facade call writes, before its
// commit: one box in the dialogs' words (the change is not stored, save
// again once the connection is back), no table name; nothing is stored,
// and the same call stores once when the connection is back.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "ZielFixture.h"
#include "db/RecordProbes.h"
#include "db/datamodule/eddmPatient.h"
#include "db/record/messages/InterruptedConnection.h"
#include "platform/ib/IBDatabase.h"
#include "records/edcPatient.h"
#include "records/edcRuheEKG.h"
#include "abpm_fitness/edcIPN.h"
#include "support/db/QuillstoreDatabase.h"

namespace {

class VerbindungUnterbrochen : public FacadeDestTest {
protected:
    // A resting ECG of the patient, stored and loaded back.
    std::unique_ptr<TUntersuchung> Gespeichert()
    {
        TRuheEKG u("", Dm());
        const std::string key = facade->SpeichereUntersuchung(&u, patient.get(), &profil);
        EXPECT_FALSE(key.empty());
        return std::unique_ptr<TUntersuchung>(facade->LadeRuheEKG(key, nullptr));
    }
    std::string Main() { return facade->GetAktibdbQuillstore()->DatabaseName(); }
};

TEST_F(VerbindungUnterbrochen, UpdateAndStorePathsTellTheDialogsWordsOnce)
{
    std::unique_ptr<TPatient> geladen(facade->LadePatient(kPatient));
    ASSERT_NE(geladen, nullptr);
    const std::unique_ptr<TUntersuchung> u = Gespeichert();
    const std::unique_ptr<TUntersuchung> u2 = Gespeichert();
    ASSERT_TRUE(u && u2);
    TDBObject& befund = *u->lDBObjects.at(1);
    const std::string uKey = VarToStr(u->ePK->vWert);
    TPatient neu(awEKG, Dm(), false);
    neu.EsName("Name")->vWert = Variant("Unterbrochen");
    TRuheEKG neueU("", Dm());
    TIPNTest wieErstellt("", Dm());
    wieErstellt.bSaveAsItIs = true;
    AlteErstellung(wieErstellt);
    const std::string befundZeile =
        "from tbUParAusw_ where vcPatEreignisSur_ = " + Quoted(uKey) + " and ";
    const struct {
        const char* label;
        const char* statement;  // the connection breaks as it goes out
        std::function<bool()> call;
        std::string rows;   // counts what the call stores
        bool dest;          // the statement goes to the destination
        bool answer;        // what the call answers with the connection lost
        const char* after;  // what the box says after the dialogs' words
    } cases[] = {
        {"patient saved", "update tbPatient_",
         [&] {
             geladen->EsName("Telefon")->vWert = Variant("0113");
             return facade->SaveToDB(geladen.get());
         },
         "select count(*) from tbPatient_ where vcTelefon_ = '0113'", false, false, ""},
        {"record inserted", "insert into tbPatient_",
         [&] { return !facade->InsertIntoDBSur(&neu).empty(); },
         "select count(*) from tbPatient_ where vcName_ = 'Unterbrochen'", false, false, ""},
        {"examination updated", "update tbUParAusw_",
         [&] {
             befund.EsName("BefundetDurch")->vWert = Variant("Dr. Unterbrochen");
             return facade->UpdateUntersuchung(u.get());
         },
         "select count(*) " + befundZeile + "vcBefundetDurch_ = 'Dr. Unterbrochen'", false, false,
         ""},
        {"examination stored", "insert into tbUParAusw_",
         [&] { return !facade->SpeichereUntersuchung(&neueU, patient.get(), &profil).empty(); },
         "select count(*) from tbPatEreignis_", false, false, ""},
        // The insert went out; the connection breaks as its creation data
        // are written back.
        {"examination stored as it was created", "update tbPatEreignis_\r\nset\r\n",
         [&] { return !facade->SpeichereIPNTest(&wieErstellt, patient.get()).empty(); },
         "select count(*) from tbPatEreignis_", false, false, ""},
        {"export flag", "update tbUParAusw_",
         [&] {
             facade->SetzeExportFlag(u.get(), true);
             return true;
         },
         "select count(*) " + befundZeile + "bXDTExp_ = 1", false, true, ""},
        {"examination copied", "insert into tbUParAusw_",
         [&] { return !facade->SpeichereDestUntersuchung(u.get(), quelle.get(), 0).empty(); }, "",
         true, false, ""},
        // The copy is in the destination, its key the answer, only its mark
        // is missing; transferred again, the copy is not made twice.
        {"transfer marked", "update tbPatEreignis_\r\nset vcStatus_",
         [&] { return !facade->SpeichereDestUntersuchung(u2.get(), quelle.get(), 0).empty(); },
         "select count(*) from tbPatEreignis_ where vcStatus_ = 'A'", false, true,
         "\nDie Untersuchung wurde übertragen, aber nicht als übertragen markiert."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const auto zeilen = [&] {
            return c.dest ? Dest("select count(*) from tbPatEreignis_") : Value(c.rows);
        };
        const std::string vorher = zeilen();
        const std::string kopienVorher = Dest("select count(*) from tbPatEreignis_");
        boxes.Clear();
        bool ok = true;
        {
            TVerbindungBricht bricht(c.statement);
            EXPECT_NO_THROW(ok = c.call());
        }
        ASSERT_EQ(boxes.Count(), 1u);
        const std::string name = c.dest ? dest_->Path() : Main();
        EXPECT_EQ(boxes.Last().Text, InterruptedConnectionText(name) + c.after);
        EXPECT_EQ(boxes.Last().Text.find("Tabelle"), std::string::npos);
        EXPECT_EQ(ok, c.answer);
        EXPECT_EQ(zeilen(), vorher);

        // Saved again once the connection is back: stored once.
        boxes.Clear();
        EXPECT_TRUE(c.call());
        EXPECT_EQ(boxes.Count(), 0u) << boxes.Last().Text;
        EXPECT_EQ(std::stoi(zeilen()), std::stoi(vorher) + 1);
        // One copy of a transfer, whichever statement lost the connection.
        const bool kopiert = c.dest || *c.after;
        EXPECT_EQ(std::stoi(Dest("select count(*) from tbPatEreignis_")),
                  std::stoi(kopienVorher) + (kopiert ? 1 : 0));
    }
}

}  // namespace
