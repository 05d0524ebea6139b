// A patient or an examination loaded through the facade while another
// workstation stores it: the row is fetched, the other's change committed
// and the old row version collected before the row's blob is read. The
// load gives the record as one stored state, without a box.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "FacadeFixture.h"
#include "db/ChangeWhileRead.h"
#include "facade/zuzov.h"
#include "records/edcPatient.h"
#include "records/edcRuheEKG.h"
#include "records/edcUParAusw.h"
#include "platform/ib/IBTransaction.h"
#include "support/db/QuillstoreDatabase.h"

namespace {

class LesenBeimSpeichern : public FacadeDatabaseTest {
protected:
    void SetUp() override
    {
        FacadeDatabaseTest::SetUp();
        facade = NewFacade();
        facade->awTyp = awEKG;
        facade->SetbAktiv(true);
        ASSERT_TRUE(facade->bAktiv());
        dort = Db().NewConnection(owner.get());
        dort->Open();
        static std::atomic<int> next{0};
        patient = "QSLESEN_" + std::to_string(++next);
        Exec(
            "insert into tbPatient_ (vcSurrogat_, vcName_, vcVorname_, blDiagnose_, "
            "blMedikation_) values ('" +
            patient + "', 'Name0', 'Eva', 'Diagnose0', 'Medikation')");
    }

    // A resting ECG of the patient with signal and findings, stored; its key.
    std::string RuheEKG()
    {
        TRuheEKG u(patient, facade->dmPat());
        Fill(*u.bdSignal->EsName("Inhalt"), std::string(2000, '\x55'));
        Fill(*u.uparAusw->EsName("Befund"), "Befund0");
        u.uparAusw->EsName("BefundetDurch")->vWert = Variant("Dr. 0");
        for (TDBObject* child : u.lDBObjects) {
            child->EsName("SWName")->vWert = Variant("Test");
            child->EsName("SWVersion")->vWert = Variant("1.00.000");
        }
        const std::string key = u.InsertIntoDBSur(facade->GetAktibdbQuillstore(), nullptr, nullptr);
        EXPECT_FALSE(key.empty());
        return key;
    }
    std::string Text() const { return boxes.Count() ? boxes.Last().Text : ""; }

    std::unique_ptr<TComponent> owner = MakeComponent<TComponent>();
    std::unique_ptr<TZuzOV> facade;
    TIBDatabase* dort = nullptr;  // the other workstation
    std::string patient;
};

TEST_F(LesenBeimSpeichern, PatientAndExaminationComeAsOneStoredState)
{
    // What a load reads, and its name and blob, "|"-joined; "" for nothing.
    using TLaden = std::function<std::string(const std::string& key)>;
    const auto befund = [](TUntersuchung* u) {
        if (!u)
            return std::string();
        std::unique_ptr<TUntersuchung> owned(u);
        TDBObject& ausw = *owned->lDBObjects.at(1);
        return VarToStr(ausw.EsName("BefundetDurch")->vWert) + "|" +
               Content(*ausw.EsName("Befund"));
    };
    const struct {
        const char* label;
        bool examination;
        TLaden laden;
        const char* expected;  // the state the record holds
    } cases[] = {
        {"patient", false,
         [&](const std::string&) {
             std::unique_ptr<TPatient> p(facade->LadePatient(patient));
             return p ? VarToStr(p->EsName("Name")->vWert) + "|" + p->asDiagnose : "";
         },
         "Name0|Diagnose0"},
        // In the facade's read-committed transaction the blob's row is
        // read again, as the other stored it.
        {"examination in the facade's transaction", true,
         [&](const std::string& key) { return befund(facade->LadeRuheEKG(key, nullptr)); },
         "Dr. 1|Befund1"},
        {"examination loaded directly", true,
         [&](const std::string& key) {
             return befund(facade->UntersuchungDirektLaden(key, "UREKG", false));
         },
         "Dr. 0|Befund0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        boxes.Clear();
        const std::string key = c.examination ? RuheEKG() : patient;
        const std::string table = c.examination ? "tbUParAusw_" : "tbPatient_";
        const std::string row =
            std::string(c.examination ? " where vcPatEreignisSur_ = '" : " where vcSurrogat_ = '") +
            key + "'";
        const std::string blob = c.examination ? "blBefund_" : "blDiagnose_";
        const auto change = [&](int n) {
            const std::string number = std::to_string(n);
            const std::string set =
                c.examination ? "vcBefundetDurch_ = 'Dr. " + number + "', blBefund_ = 'Befund"
                              : "vcName_ = 'Name" + number + "', blDiagnose_ = 'Diagnose";
            return "update " + table + " set " + set + number + "'" + row;
        };
        // A transaction older than the other's change would keep the row
        // version the read finds.
        if (TIBTransaction* tr = facade->DefaultTransaction(); tr->Active())
            tr->Commit();
        std::string geladen;
        {
            TChangeWhileRead other(*facade->GetAktibdbQuillstore(), *dort, table,
                                   "select " + blob + " from " + table + row, change);
            geladen = c.laden(key);
            EXPECT_EQ(other.Met(), 1u);
        }
        EXPECT_EQ(geladen, c.expected) << Text();
        EXPECT_EQ(boxes.Count(), 0u) << Text();
        Exec(
            "update tbPatient_ set vcName_ = 'Name0', blDiagnose_ = 'Diagnose0' where "
            "vcSurrogat_ = '" +
            patient + "'");
    }
}

}  // namespace
