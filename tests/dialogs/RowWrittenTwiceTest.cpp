// A host writes a patient's row through its record and, in the same
// transaction of its own, once more by other means: the examination's
// trigger, a second record object of the row, a statement of its own. The
// record's next save, by a call or in its own dialog, keeps what those
// wrote: that transaction's number on the row does not tell that the row
// still holds what the record wrote. Embedded and over a server.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "PatientConnection.h"
#include "db/RecordProbes.h"
#include "db/record/statement/RecordTransaction.h"
#include "dialogs/edfPatient.h"
#include "platform/ib/IBTransaction.h"
#include "platform/rtl/DateTime.h"
#include "platform/ui/StdCtrls.h"
#include "records/edcRuheEKG.h"

namespace {

class RowWrittenTwice : public PatientConnectionTest {
protected:
    RowWrittenTwice() : PatientConnectionTest("zweimal") { observer_ = &Connect(); }

    std::unique_ptr<TPatient> Patient()
    {
        auto p = std::make_unique<TPatient>(awEKG, dm_, false);
        p->ePK->vWert = Variant(key_);
        EXPECT_TRUE(p->ReadFromDB(&Db(), nullptr));
        return p;
    }
    std::string Row(const std::string& column)
    {
        return FirstValue(
            *observer_, "select " + column + " from tbPatient_ where vcSurrogat_ = '" + key_ + "'");
    }

    TIBDatabase* observer_ = nullptr;
    std::string key_;
};

// What else writes the row in the host's transaction, after the record.
struct TZweiterSchreiber {
    const char* name;
    std::function<void(TIBTransaction&)> schreiben;
    const char* spalte;  // the column it wrote, as read back
    const char* wert;    // and its value
};

TEST_P(RowWrittenTwice, TheRecordsNextSaveKeepsWhatElseTheTransactionWrote)
{
    // A second record object of the row, read before the host's transaction.
    std::unique_ptr<TPatient> zweiter;
    const TZweiterSchreiber schreiber[] = {
        {"the examination's trigger",
         [&](TIBTransaction& tr) {
             TRuheEKG u(key_, dm_);
             Fill(*u.bdSignal->EsName("Inhalt"), std::string(2000, '\x55'));
             for (TDBObject* child : u.lDBObjects) {
                 child->EsName("SWName")->vWert = Variant("Test");
                 child->EsName("SWVersion")->vWert = Variant("1.00.000");
             }
             u.uparAufn->EsName("UBeginn")->vWert =
                 Variant(EncodeDate(2026, 3, 4) + EncodeTime(10, 30, 0, 0));
             EXPECT_FALSE(u.InsertIntoDBSur(&Db(), nullptr, &tr).empty()) << Text();
         },
         "cast(dtLetzteUntersuchung_ as varchar(24))", "2026-03-04 10:30:00.0000"},
        {"a second record object",
         [&](TIBTransaction& tr) {
             zweiter->EsName("Strasse")->vWert = Variant("Bahnhofstraße 9");
             EXPECT_TRUE(zweiter->SaveToDB(&Db(), nullptr, &tr)) << Text();
         },
         "vcStrasse_", "Bahnhofstraße 9"},
        {"a statement of the host's",
         [&](TIBTransaction& tr) {
             TIBSQL q(nullptr);
             q.SetDatabase(&Db());
             q.SetTransaction(&tr);
             q.SQL().SetText("update tbPatient_ set vcKasse_ = 'AOK Nord' where vcSurrogat_ = '" +
                             key_ + "'");
             q.ExecQuery();
         },
         "vcKasse_", "AOK Nord"},
    };
    for (const TZweiterSchreiber& s : schreiber) {
        for (const bool imDialog : {false, true}) {
            SCOPED_TRACE(std::string(s.name) + (imDialog ? ", the dialog" : ", SaveToDB"));
            auto neu = std::make_unique<TPatient>(awEKG, dm_, false);
            neu->SetedbAkt(facade_.get());
            neu->EsName("Name")->vWert = Variant("Muster");
            neu->EsName("Vorname")->vWert = Variant("Eva");
            neu->EsName("Geschlecht")->vWert = Variant("W");
            neu->EsName("GebDatum")->vWert = Variant(EncodeDate(1950, 5, 15));
            key_ = neu->InsertIntoDBSur(&Db(), nullptr, nullptr);
            ASSERT_FALSE(key_.empty()) << Text();
            auto p = Patient();
            zweiter = Patient();

            std::unique_ptr<TIBTransaction> tr = NewRecordTransaction(Db());
            tr->StartTransaction();
            p->EsName("Telefon")->vWert = Variant("0815");
            ASSERT_TRUE(p->SaveToDB(&Db(), nullptr, tr.get())) << Text();
            s.schreiben(*tr);
            tr->Commit();
            ASSERT_EQ(Row(s.spalte), s.wert);

            if (imDialog) {
                dialogs_.On<TfmPatient>([](TfmPatient& f) {
                    f.edFax->SetText("0816");
                    f.bbtnOK->click();
                });
                EXPECT_TRUE(p->EditAndSaveToDB(&Db(), nullptr, nullptr, false)) << Text();
                EXPECT_EQ(dialogs_.Pending(), 0u);
            } else {
                p->EsName("Fax")->vWert = Variant("0816");
                EXPECT_TRUE(p->SaveToDB(&Db(), nullptr, nullptr)) << Text();
            }
            EXPECT_EQ(boxes_.Count(), 0u) << Text();
            EXPECT_EQ(Row(s.spalte), s.wert);
            EXPECT_EQ(Row("vcTelefon_ || '|' || vcFax_"), "0815|0816");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Connections, RowWrittenTwice,
                         testing::Values(TVerbindung::Eingebettet, TVerbindung::Server),
                         VerbindungName);

}  // namespace
