// The database server killed under a write: found dead as the write
// begins, or killed as its statement goes out. Every write tells the one
// text of an interrupted connection (not stored, save again once it is
// back), stores nothing, and stores once when saved again after the server
// came back.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "UntersuchungFixture.h"
#include "db/RecordProbes.h"
#include "db/TestUhr.h"
#include "db/datamodule/eddmPatient.h"
#include "db/record/messages/InterruptedConnection.h"
#include "platform/ib/IBDatabase.h"
#include "platform/ib/IBTransaction.h"
#include "platform/ib/StatementFault.h"
#include "records/edcPatient.h"
#include "records/edcRuheEKG.h"
#include "dialogs/edfPatient.h"
#include "db/record/statement/RecordTransaction.h"
#include "platform/ui/Button.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/StdCtrls.h"
#include "support/db/FirebirdServer.h"
#include "support/db/QuillstoreDatabase.h"

namespace {

// When the server goes.
enum class TTod {
    VorDemAufruf,   // killed before the call: found dead as the write begins
    BeimSchreiben,  // killed as the first statement starting with the case's text goes out
};

class ZuzOVServerBeendet : public SettingsFixture {
protected:
    ZuzOVServerBeendet()
    {
        ConnectSteps().SchemaUpdate = nullptr;
        testdb::CopyNewQuillstore(file_);
        facade = MakeComponent<TZuzOV>();
        facade->SetasServerName("127.0.0.1/" + std::to_string(server_.Port()));
        facade->SetasDBFile(file_);
        facade->asUserName = "SYSDBA";
        facade->asPassWord = server_.SysdbaPassword();
        facade->asSoftwareName = "Speicherprogramm";
        facade->SetbAktiv(true);
        Schreibe("insert into tbPatient_ (vcSurrogat_, vcName_) values ('QSWEG', 'Muster')");
        Schreibe(
            "update tbPatient_ set vcVorname_ = 'Max', vcGeschlecht_ = 'M', dtGebDatum_ = "
            "'1950-02-03', fAktGewicht_ = 80, fAktGroesse_ = 180 where vcSurrogat_ = 'QSWEG'");
        patient.reset(facade->LadePatient("QSWEG"));
    }
    ~ZuzOVServerBeendet() override
    {
        StatementFaultSeam() = nullptr;
        CommitFaultSeam() = nullptr;
    }

    // A connection of the test's own, for looking at the rows.
    TIBDatabase& Blick()
    {
        if (!blick_) {
            blick_ = NewComponent<TIBDatabase>(owner_.get());
            blick_->SetDatabaseName(server_.ConnectionString(file_));
            blick_->Params().Add("user_name=SYSDBA");
            blick_->Params().Add("password=" + server_.SysdbaPassword());
            auto* tr = NewComponent<TIBTransaction>(owner_.get());
            for (const char* p : {"read_committed", "rec_version", "nowait"})
                tr->Params().Add(p);
            blick_->SetDefaultTransaction(tr);
        }
        if (!blick_->Connected())
            blick_->Open();
        return *blick_;
    }
    std::string Wert(const std::string& sql) { return FirstValue(Blick(), sql); }
    void Schreibe(const std::string& sql)
    {
        RunStatement(Blick(), sql, [](TIBSQL&) {});
    }
    void Toeten(TTod tod, const std::string& statement)
    {
        if (blick_ && blick_->Connected())
            blick_->Close();
        if (tod == TTod::VorDemAufruf) {
            server_.Kill();
            return;
        }
        StatementFaultSeam() = [this, statement, armed = true](const std::string& sql) mutable {
            if (armed && sql.rfind(statement, 0) == 0) {
                armed = false;
                server_.Kill();
            }
            return false;
        };
    }
    // Killed as the commit after the first statement starting with
    // statement goes out.
    void ToetenBeimCommit(const std::string& statement)
    {
        if (blick_ && blick_->Connected())
            blick_->Close();
        auto geschrieben = std::make_shared<bool>(false);
        StatementFaultSeam() = [statement, geschrieben](const std::string& sql) {
            *geschrieben = *geschrieben || sql.rfind(statement, 0) == 0;
            return false;
        };
        CommitFaultSeam() = [this, geschrieben](const TIBTransaction&) {
            if (std::exchange(*geschrieben, false))
                server_.Kill();
            return TCommitFault::None;
        };
    }
    void Zurueck()
    {
        StatementFaultSeam() = nullptr;
        CommitFaultSeam() = nullptr;
        if (!server_.Running())
            server_.Start();
    }
    std::string Name() { return facade->GetAktibdbQuillstore()->DatabaseName(); }
    // Stores a new resting ECG of the patient; its key.
    std::string Speichere()
    {
        TRuheEKG u("", facade->dmPat());
        return facade->SpeichereUntersuchung(&u, patient.get(), &profil);
    }
    // A resting ECG of the patient, stored and loaded back.
    std::unique_ptr<TUntersuchung> Gespeichert()
    {
        return std::unique_ptr<TUntersuchung>(facade->LadeRuheEKG(Speichere(), nullptr));
    }
    // Saved again once the server is back: stored without a box.
    void ErneutGespeichert(const std::function<bool()>& call, const std::string& rows,
                           const std::string& vorher)
    {
        boxes.Clear();
        EXPECT_TRUE(call());
        EXPECT_EQ(boxes.Count(), 0u) << boxes.Last().Text;
        EXPECT_NE(Wert(rows), vorher);
    }

    testdb::FirebirdServer server_;
    const std::string file_ = server_.DatabaseFolder() + "/weg.fdb";
    std::unique_ptr<TComponent> owner_ = MakeComponent<TComponent>();
    TIBDatabase* blick_ = nullptr;
    std::unique_ptr<TZuzOV> facade;
    std::unique_ptr<TPatient> patient;
    TLastProfil profil;
    TMessageBoxRecorder boxes;
};

TEST_F(ZuzOVServerBeendet, EveryWriteTellsTheOneText)
{
    ASSERT_NE(patient, nullptr);
    const std::unique_ptr<TUntersuchung> u = Gespeichert();
    ASSERT_NE(u, nullptr);
    const std::string uKey = VarToStr(u->ePK->vWert);
    TDBObject& befund = *u->lDBObjects.at(1);
    TIBDatabase& db = *facade->GetAktibdbQuillstore();
    std::unique_ptr<TIBTransaction> host;
    std::string zuLoeschen;
    bool exportNeu = false;
    const std::string zeile = "from tbPatient_ where vcSurrogat_ = 'QSWEG'";
    const std::string befundZeile = "from tbUParAusw_ where vcPatEreignisSur_ = '" + uKey + "'";
    // Each call changes a value of its own: n counts the calls.
    int n = 0;
    const auto neu = [&](const char* vorne) { return Variant(vorne + std::to_string(++n)); };
    const struct {
        const char* label;
        const char* statement;  // the server is killed as it goes out
        std::function<bool()> call;
        std::string rows;                   // what the call stores changes its answer
        std::function<void()> vorher = {};  // runs before the server goes
        // Boxes when killed while writing (found dead, the call tells once).
        std::size_t boxen = 1;
        bool antwortet = true;  // the call answers whether it stored
    } cases[] = {
        {"facade saves the patient", "update tbPatient_",
         [&] {
             patient->EsName("Telefon")->vWert = neu("0113-");
             return facade->SaveToDB(patient.get());
         },
         "select vcTelefon_ " + zeile},
        {"patient dialog",
         "update tbPatient_",
         [&] {
             // OK with a street typed; shown again after the box, given up
             // for now.
             TModalRunner dialogs;
             dialogs.On<TfmPatient>([&](TfmPatient& f) {
                 f.edStrasse->SetText("Weg " + std::to_string(++n));
                 f.bbtnOK->click();
             });
             dialogs.On<TfmPatient>([](TfmPatient& f) { f.bbtnCancel->click(); });
             return facade->EditAndSaveToDB(patient.get(), nullptr, false);
         },
         "select vcStrasse_ " + zeile,
         {},
         // The OK tells it, and so does the Cancel, which reads the
         // patient back.
         2},
        {"patient's own update", "update tbPatient_",
         [&] {
             patient->EsName("Fax")->vWert = neu("0114-");
             return patient->UpdateInDB(&db, nullptr, nullptr);
         },
         "select vcFax_ " + zeile},
        {"patient saved in the host's transaction", "update tbPatient_",
         [&] {
             patient->EsName("Bemerkung")->vWert = neu("Notiz ");
             if (!patient->SaveToDB(&db, nullptr, host.get()))
                 return false;
             host->Commit();
             return true;
         },
         "select vcBemerkung_ " + zeile,
         [&] {
             host = NewRecordTransaction(db);
             host->StartTransaction();
         }},
        {"examination updated", "update tbUParAusw_",
         [&] {
             befund.EsName("BefundetDurch")->vWert = neu("Dr. ");
             return facade->UpdateUntersuchung(u.get());
         },
         "select vcBefundetDurch_ " + befundZeile},
        {"export flag", "update tbUParAusw_",
         [&] {
             facade->SetzeExportFlag(u.get(), exportNeu);
             return true;
         },
         "select bXDTExp_ " + befundZeile,
         [&] { exportNeu = Wert("select bXDTExp_ " + befundZeile) != "1"; }, 1, false},
        {"examination stored", "insert into tbUParAusw_", [&] { return !Speichere().empty(); },
         "select count(*) from tbPatEreignis_"},
        {"record inserted", "insert into tbPatient_",
         [&] {
             TPatient p(awEKG, facade->dmPat(), false);
             p.EsName("Name")->vWert = Variant("Neu");
             return !facade->InsertIntoDBSur(&p).empty();
         },
         "select count(*) from tbPatient_ where vcName_ = 'Neu'"},
        {"examination deleted", "delete from tbPatEreignis_",
         [&] {
             const bool ok = facade->UntersuchungLoeschen(zuLoeschen);
             if (ok)
                 zuLoeschen.clear();
             return ok;
         },
         "select count(*) from tbPatEreignis_",
         [&] {
             if (zuLoeschen.empty())
                 zuLoeschen = Speichere();
         }},
        {"system parameter", "update tbSystem_",
         [&] {
             facade->SetSysParInt("Test", "Weg", "", "", "", ++n);
             return true;
         },
         "select nInhalt_ from tbSystem_ where vcKey1_ = 'Test'",
         [&] {
             if (Wert("select count(*) from tbSystem_ where vcKey1_ = 'Test'") == "0")
                 facade->SetSysParInt("Test", "Weg", "", "", "", 0);
         },
         1, false},
    };
    for (const TTod tod : {TTod::VorDemAufruf, TTod::BeimSchreiben}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.label) +
                         (tod == TTod::VorDemAufruf ? ", dead before" : ", killed while writing"));
            if (c.vorher)
                c.vorher();
            const std::string vorher = Wert(c.rows);
            boxes.Clear();
            bool ok = true;
            Toeten(tod, c.statement);
            EXPECT_NO_THROW(ok = c.call());
            EXPECT_TRUE(!ok || !c.antwortet);
            Zurueck();
            ASSERT_EQ(boxes.Count(), tod == TTod::VorDemAufruf ? 1u : c.boxen);
            for (const auto& box : boxes.Boxes())
                EXPECT_EQ(box.Text, InterruptedConnectionText(Name()));
            EXPECT_EQ(Wert(c.rows), vorher);
            if (c.vorher)
                c.vorher();
            ErneutGespeichert(c.call, c.rows, vorher);
        }
    }
}

// The server killed as the commit goes out: the save is not stored. Where
// the server is back when the rows are looked at, that is told in the one
// text; while it stays away, that it cannot be told whether the change was
// stored.
TEST_F(ZuzOVServerBeendet, CommitCutOffTellsWhatIsKnown)
{
    ASSERT_NE(patient, nullptr);
    const std::unique_ptr<TUntersuchung> u = Gespeichert();
    ASSERT_NE(u, nullptr);
    const std::string uKey = VarToStr(u->ePK->vWert);
    int n = 0;
    const struct {
        const char* label;
        const char* statement;
        std::function<bool()> call;
        std::string rows;
        const char* ob;  // what cannot be told while the server stays away
    } cases[] = {
        {"examination updated", "update tbUParAusw_",
         [&] {
             u->lDBObjects.at(1)->EsName("BefundetDurch")->vWert =
                 Variant("Dr. " + std::to_string(++n));
             return facade->UpdateUntersuchung(u.get());
         },
         "select vcBefundetDurch_ from tbUParAusw_ where vcPatEreignisSur_ = '" + uKey + "'",
         "Ob die Änderungen gespeichert wurden"},
        {"examination stored", "insert into tbUParAusw_", [&] { return !Speichere().empty(); },
         "select count(*) from tbPatEreignis_", "Ob die Untersuchung gespeichert wurde"},
        {"record inserted", "insert into tbPatient_",
         [&] {
             TPatient p(awEKG, facade->dmPat(), false);
             p.EsName("Name")->vWert = Variant("Neu");
             return !facade->InsertIntoDBSur(&p).empty();
         },
         "select count(*) from tbPatient_", "Ob der Patient gespeichert wurde"},
    };
    for (const bool zurueck : {true, false}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.label) + (zurueck ? ", server back" : ", server away"));
            const std::string vorher = Wert(c.rows);
            boxes.Clear();
            bool ok = true;
            {
                // Back as the lookup first waits for it, or not at all.
                TTestUhr uhr([&](TTestUhr::Clock::duration) {
                    if (zurueck && !server_.Running())
                        server_.Start();
                });
                ToetenBeimCommit(c.statement);
                EXPECT_NO_THROW(ok = c.call());
            }
            Zurueck();
            EXPECT_FALSE(ok);
            ASSERT_EQ(boxes.Count(), 1u);
            if (zurueck)
                EXPECT_EQ(boxes.Last().Text, InterruptedConnectionText(Name()));
            else
                EXPECT_EQ(
                    boxes.Last().Text.rfind(InterruptedConnectionLead(Name()) + " " + c.ob, 0), 0u)
                    << boxes.Last().Text;
            EXPECT_EQ(Wert(c.rows), vorher);
            ErneutGespeichert(c.call, c.rows, vorher);
        }
    }
}

// A read that meets the server gone tells no change as not stored.
TEST_F(ZuzOVServerBeendet, ReadsTellNoUnsavedChange)
{
    ASSERT_NE(patient, nullptr);
    Toeten(TTod::VorDemAufruf, "");
    std::unique_ptr<TPatient> geladen(facade->LadePatient("QSWEG"));
    EXPECT_EQ(geladen, nullptr);
    EXPECT_FALSE(patient->ReadFromDB(facade->GetAktibdbQuillstore(), nullptr));
    EXPECT_GE(boxes.Count(), 1u);
    for (const auto& box : boxes.Boxes())
        EXPECT_EQ(box.Text.find("nicht gespeichert"), std::string::npos) << box.Text;
    Zurueck();
}

}  // namespace
