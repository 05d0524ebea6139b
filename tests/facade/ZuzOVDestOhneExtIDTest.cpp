// A transfer for a patient the destination cannot find (no external ID, as
// the library's own patient dialog makes them): refused in one box that
// says why and what to do, with nothing stored or copied behind the user's
// back. An examination stored already is not stored twice: storing it
// again answers its key.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "VerlorenerCommit.h"
#include "ZielFixture.h"
#include "db/datamodule/MLRIBDatabaseStartUnit.h"
#include "db/datamodule/eddmPatient.h"
#include "db/record/keys/UnsettledInsert.h"
#include "platform/ib/IBDatabase.h"
#include "records/edcRuheEKG.h"

namespace {

class ZuzOVDestOhneExtID : public FacadeDestTest {
protected:
    void SetUp() override
    {
        FacadeDestTest::SetUp();
        Exec("delete from tbPatient_ where vcSurrogat_ = 'QSOHNEEXT'");
        Exec(
            "insert into tbPatient_ (vcSurrogat_, vcName_, vcVorname_) values "
            "('QSOHNEEXT', 'Ohne', 'Nummer')");
        ohne.reset(facade->LadePatient("QSOHNEEXT"));
        ASSERT_NE(ohne, nullptr);
    }
    static int Kopien() { return std::stoi(Dest("select count(*) from tbPatEreignis_")); }
    static std::string Alle() { return Value("select count(*) from tbPatEreignis_"); }
    static int ZielPatienten() { return std::stoi(Dest("select count(*) from tbPatient_")); }
    static std::string Befund(const std::string& key)
    {
        return Value("select vcBefundetDurch_ from tbUParAusw_ where vcPatEreignisSur_ = " +
                     Quoted(key));
    }

    std::unique_ptr<TPatient> ohne;
};

TEST_F(ZuzOVDestOhneExtID, TransferIsRefusedInWordsAndStoresNothingBehindTheUsersBack)
{
    for (const bool verloren : {false, true}) {
        SCOPED_TRACE(verloren ? "store whose answer was lost" : "stored examination");
        TRuheEKG u("", Dm());
        if (verloren) {
            TIBTransaction* tr = facade->DefaultTransaction();
            TVerlorenerCommit commit(TVerlorenerCommit::Von(tr), TCommitFault::LostAfterCommit,
                                     TDatenbank::KommtSpaeter, Dm()->ibdbQuillstore->Params());
            ASSERT_EQ(facade->SpeichereUntersuchung(&u, ohne.get(), &profil), "");
            ASSERT_TRUE(InsertUnsettled(u));
        } else {
            ASSERT_FALSE(facade->SpeichereUntersuchung(&u, ohne.get(), &profil).empty());
        }
        const std::string events = Alle();
        const int kopien = Kopien();
        const int zielPatienten = ZielPatienten();
        boxes.Clear();
        EXPECT_EQ(facade->SpeichereDestUntersuchung(&u, ohne.get(), 0), "");
        ASSERT_EQ(boxes.Count(), 1u);
        EXPECT_EQ(boxes.Last().Text,
                  "Die Untersuchung wurde nicht übertragen: Der Patient „Ohne, Nummer“ hat keine "
                  "Externe ID, unter der er in der Zieldatenbank gefunden oder angelegt werden "
                  "kann. Bitte tragen Sie im Patientendialog die Externe ID ein und übertragen "
                  "Sie die Untersuchung erneut.");
        EXPECT_EQ(Kopien(), kopien);
        EXPECT_EQ(ZielPatienten(), zielPatienten);
        EXPECT_EQ(Alle(), events);
        EXPECT_EQ(InsertUnsettled(u), verloren);

        // Stored again as the first box invites: once, and told nothing.
        boxes.Clear();
        const std::string key = facade->SpeichereUntersuchung(&u, ohne.get(), &profil);
        ASSERT_FALSE(key.empty()) << (boxes.Count() ? boxes.Last().Text : "");
        EXPECT_EQ(boxes.Count(), 0u) << boxes.Last().Text;
        EXPECT_EQ(Value("select count(*) from tbPatEreignis_ where vcSurrogat_ = " + Quoted(key)),
                  "1");

        // With its external ID the patient is found or made there.
        ohne->EsName("ExtID")->vWert = Variant(verloren ? "EXT-SPAETER" : "EXT-NACHGETRAGEN");
        ASSERT_TRUE(facade->SaveToDB(ohne.get()));
        EXPECT_FALSE(facade->SpeichereDestUntersuchung(&u, ohne.get(), 0).empty());
        EXPECT_EQ(Kopien(), kopien + 1);
        ohne->EsName("ExtID")->vWert = Variant("");
        ASSERT_TRUE(facade->SaveToDB(ohne.get()));
    }
}

// Stored again, an examination the database holds already answers its key,
// its rows taking what it holds now: after a plain store, and after a
// transfer that finished a store whose answer was lost. For another
// patient it is told in words and not stored.
TEST_F(ZuzOVDestOhneExtID, AnExaminationStoredAlreadyAnswersItsKey)
{
    for (const bool verloren : {false, true}) {
        SCOPED_TRACE(verloren ? "settled by a transfer" : "stored");
        TRuheEKG u("", Dm());
        std::string key;
        if (verloren) {
            {
                TVerlorenerCommit commit(TVerlorenerCommit::Von(facade->DefaultTransaction()),
                                         TCommitFault::LostAfterCommit, TDatenbank::KommtSpaeter,
                                         Dm()->ibdbQuillstore->Params());
                ASSERT_EQ(facade->SpeichereUntersuchung(&u, patient.get(), &profil), "");
            }
            ASSERT_FALSE(facade->SpeichereDestUntersuchung(&u, quelle.get(), 0).empty());
            key = VarToStr(u.ePK->vWert);
        } else {
            key = facade->SpeichereUntersuchung(&u, patient.get(), &profil);
            ASSERT_FALSE(key.empty());
        }
        const std::string events = Alle();
        u.lDBObjects.at(1)->EsName("BefundetDurch")->vWert = Variant("Dr. Zweitens");
        boxes.Clear();
        EXPECT_EQ(facade->SpeichereUntersuchung(&u, patient.get(), &profil), key);
        EXPECT_EQ(boxes.Count(), 0u) << boxes.Last().Text;
        EXPECT_EQ(Alle(), events);
        EXPECT_EQ(Befund(key), "Dr. Zweitens");
        EXPECT_EQ(VarToStr(u.ePK->vWert), key);

        u.lDBObjects.at(1)->EsName("BefundetDurch")->vWert = Variant("Dr. Fremd");
        EXPECT_EQ(facade->SpeichereUntersuchung(&u, ohne.get(), &profil), "");
        ASSERT_EQ(boxes.Count(), 1u);
        EXPECT_EQ(boxes.Last().Text,
                  "Die Untersuchung ist schon bei einem anderen Patienten gespeichert und wird "
                  "nicht noch einmal gespeichert.");
        EXPECT_EQ(boxes.Last().Text.find("Tabelle"), std::string::npos);
        EXPECT_EQ(Alle(), events);
        EXPECT_EQ(Befund(key), "Dr. Zweitens");
        EXPECT_EQ(Value("select vcPatSur_ from tbPatEreignis_ where vcSurrogat_ = " + Quoted(key)),
                  kPatient);
    }
}

}  // namespace
