// A new patient or examination whose own transaction's commit answer is
// lost, on each path that inserts it (its own dialog, SaveToDB and
// InsertIntoDBSur without a caller's transaction): one box tells whether
// it was stored; saved again it is stored once, with what changed since.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "db/LostInsertCases.h"
#include "db/RecordProbes.h"
#include "dialogs/DialogRegistry.h"
#include "dialogs/edfPatient.h"
#include "facade/VerlorenerCommit.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/StdCtrls.h"
#include "records/PatientFixture.h"
#include "records/edcRuheEKG.h"
#include "records/edcUParAusw.h"

namespace {

class LostInsertAnswer : public PatientDBTest {
protected:
    LostInsertAnswer() { RegisterRecordDialogs(); }

    // An inserting path: its first save, the lost answer armed from its
    // start; after that, the record corrected and saved again; the rows it
    // stands for (in one text) and what they hold then.
    struct TPfad {
        std::function<bool()> speichern;
        std::function<bool()> nochmal;
        std::function<std::string()> zeilen;
        std::string gespeichert;
        std::string was, er, ihn;  // the box's words for it
    };

    TPfad Patient(const std::string& name, const std::function<bool(TPatient&)>& save)
    {
        auto p = std::shared_ptr<TPatient>(NewPatient(awEKG, name).release());
        const std::string telefon = "0711 " + name;
        return {[=] { return save(*p); },
                [this, p, telefon] {
                    p->EsName("Telefon")->vWert = Variant(telefon);
                    return p->SaveToDB(&Db(), nullptr, nullptr) && !p->bNeu;
                },
                [this, name] { return PatientRows(name); },
                "1 " + telefon,
                "Der Patient",
                "er",
                "ihn"};
    }

    // A new resting ECG of a patient stored for it.
    TPfad RuheEKG(const std::string& name, const std::function<bool(TRuheEKG&)>& save)
    {
        const std::string patient = Stored(awEKG, name);
        auto u = std::make_shared<TRuheEKG>(patient, &Dm());
        Fill(*u->bdSignal->EsName("Inhalt"), std::string(2000, '\x55'));
        for (TDBObject* child : u->lDBObjects) {
            child->EsName("SWName")->vWert = Variant("Test");
            child->EsName("SWVersion")->vWert = Variant("1.00.000");
        }
        const std::string arzt = "Dr. " + name;
        return {[=] { return save(*u); },
                [this, u, arzt] {
                    u->uparAusw->EsName("BefundetDurch")->vWert = Variant(arzt);
                    return u->SaveToDB(&Db(), nullptr, nullptr) && !u->bNeu;
                },
                [this, patient] {
                    return Seen("select count(*) from tbPatEreignis_ where vcPatSur_ = '" +
                                patient + "'") +
                           " " +
                           Seen(
                               "select count(*) || ' ' || max(coalesce(a.vcBefundetDurch_, '')) "
                               "from tbPatEreignis_ e join tbUParAusw_ a on "
                               "a.vcPatEreignisSur_ = e.vcSurrogat_ where e.vcPatSur_ = '" +
                               patient + "'");
                },
                "1 1 " + arzt,
                "Die Untersuchung",
                "sie",
                "sie"};
    }

    std::string PatientRows(const std::string& name)
    {
        return Seen(
            "select count(*) || ' ' || max(coalesce(vcTelefon_, '')) from tbPatient_ "
            "where vcName_ = '" +
            name + "'");
    }

    // The lost answer of the first commit of a record's own transaction
    // from now on.
    void Arm(const TLostInsertCase& f)
    {
        verloren_.emplace(TVerlorenerCommit::EigeneTransaktion(), f.fehler,
                          f.weg ? TDatenbank::KommtSpaeter : TDatenbank::Da, Db().Params());
    }

    void Spielen(const TPfad& pfad, const TLostInsertCase& f)
    {
        boxes_.Clear();
        Arm(f);
        const bool ok = pfad.speichern();
        verloren_.reset();
        EXPECT_EQ(ok, !f.box) << boxes_.Last().Text;
        ASSERT_EQ(boxes_.Count(), f.box ? 1u : 0u) << boxes_.Last().Text;
        if (f.box) {
            EXPECT_EQ(boxes_.Last().Text,
                      LostInsertBox(f, Db().DatabaseName(), pfad.was, pfad.ihn));
        }
        boxes_.Clear();
        if (f.fehlt) {
            const std::string vorher = pfad.zeilen();
            EXPECT_FALSE(pfad.nochmal());
            ASSERT_EQ(boxes_.Count(), 1u);
            EXPECT_EQ(boxes_.Last().Text, MissingRowBox(pfad.was, pfad.er, pfad.ihn));
            EXPECT_EQ(pfad.zeilen(), vorher);
            boxes_.Clear();
        }
        EXPECT_TRUE(pfad.nochmal()) << boxes_.Last().Text;
        EXPECT_EQ(boxes_.Count(), 0u) << boxes_.Last().Text;
        EXPECT_EQ(pfad.zeilen(), pfad.gespeichert);
    }

    std::optional<TVerlorenerCommit> verloren_;
    TModalRunner dialogs_;
};

TEST_F(LostInsertAnswer, NewRecordSavedInItsOwnTransactionIsStoredOnce)
{
    TIBDatabase* db = &Db();
    const std::pair<const char*, std::function<TPfad(const std::string&)>> pfade[] = {
        {"patient, SaveToDB",
         [&](const std::string& name) {
             return Patient(name, [db](TPatient& p) { return p.SaveToDB(db, nullptr, nullptr); });
         }},
        {"patient, InsertIntoDBSur",
         [&](const std::string& name) {
             return Patient(name, [db](TPatient& p) {
                 return !p.InsertIntoDBSur(db, nullptr, nullptr).empty();
             });
         }},
        {"examination, SaveToDB",
         [&](const std::string& name) {
             return RuheEKG(name, [db](TRuheEKG& u) { return u.SaveToDB(db, nullptr, nullptr); });
         }},
        {"examination, InsertIntoDBSur",
         [&](const std::string& name) {
             return RuheEKG(name, [db](TRuheEKG& u) {
                 return !u.InsertIntoDBSur(db, nullptr, nullptr).empty();
             });
         }},
    };
    int n = 0;
    for (const auto& [was, pfad] : pfade)
        for (const TLostInsertCase& f : kLostInsertCases) {
            SCOPED_TRACE(std::string(was) + ", " + f.was);
            Spielen(pfad("Eigen" + std::to_string(++n)), f);
        }
}

// In its own dialog, as the patient mask's buttons use it: after the box
// the dialog comes again with what was typed, and its OK stores the
// patient once, with the telephone typed then.
TEST_F(LostInsertAnswer, NewPatientInItsOwnDialogIsStoredOnce)
{
    int n = 0;
    for (const TLostInsertCase& f : kLostInsertCases) {
        SCOPED_TRACE(f.was);
        const std::string name = "Dialog" + std::to_string(++n);
        const std::string telefon = "0711 " + name;
        const std::unique_ptr<TPatient> p = NewPatient(awEKG, name);
        dialogs_.On<TfmPatient>([&](TfmPatient& d) {
            Arm(f);
            if (f.box)
                dialogs_.On<TfmPatient>([&](TfmPatient& wieder) {
                    ASSERT_EQ(boxes_.Count(), 1u);
                    EXPECT_EQ(boxes_.Last().Text,
                              LostInsertBox(f, Db().DatabaseName(), "Der Patient", "ihn"));
                    EXPECT_EQ(wieder.edName->Text(), name);
                    wieder.edTelefon->SetText(telefon);
                    wieder.bbtnOK->click();
                });
            // The row missing, told; OK once more stores it.
            if (f.fehlt)
                dialogs_.On<TfmPatient>([&](TfmPatient& wieder) {
                    ASSERT_EQ(boxes_.Count(), 2u);
                    EXPECT_EQ(boxes_.Last().Text, MissingRowBox("Der Patient", "er", "ihn"));
                    EXPECT_EQ(PatientRows(name), "");
                    EXPECT_EQ(wieder.edTelefon->Text(), telefon);
                    wieder.bbtnOK->click();
                });
            d.bbtnOK->click();
        });
        boxes_.Clear();
        EXPECT_TRUE(p->EditAndSaveToDB(&Db(), nullptr, nullptr, false));
        verloren_.reset();
        EXPECT_EQ(dialogs_.Pending(), 0u);
        EXPECT_EQ(boxes_.Count(), (f.box ? 1u : 0u) + (f.fehlt ? 1u : 0u)) << boxes_.Last().Text;
        EXPECT_FALSE(p->bNeu);
        EXPECT_EQ(PatientRows(name), "1 " + (f.box ? telefon : std::string()));
    }
}

}  // namespace
