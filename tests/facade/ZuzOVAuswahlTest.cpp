// Patients and training groups chosen in the facade's modal dialogs.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>

#include "FacadeFixture.h"
#include "db/MLRIBDatabaseStartUnit.h"
#include "db/eddmPatient.h"
#include "dialogs/edfmTrGrAuswahl.h"
#include "dialogs/edfmpatverw.h"
#include "dialogs/edfrPatVerwaltung.h"
#include "dialogs/edfrtrgrauswahl.h"
#include "facade/zuzov.h"
#include "platform/ib/IBQuery.h"
#include "platform/ui/ModalRunner.h"
#include "records/edcPatient.h"
#include "rehab/edcTrGruppe.h"

namespace {

class ZuzOVAuswahl : public FacadeDatabaseTest {
protected:
    void SetUp() override
    {
        FacadeDatabaseTest::SetUp();
        facade = NewFacade();
        facade->awTyp = awEKG;
        static std::atomic<int> next{0};
        n = std::to_string(++next);
    }
    std::string NeuerPatient()
    {
        const std::string key = "QSPAT63_" + n;
        Exec("insert into tbPatient_ (vcSurrogat_, vcName_, vcVorname_) values ('" + key +
             "', 'Auswahl" + n + "', 'Erika')");
        return key;
    }
    std::string NeueGruppe()
    {
        const std::string key = "QSGRP63_" + n;
        Exec("insert into tbRTrainGruppe_ (vcSurrogat_, vcName_, vcKuerzel_, nErgometerZahl_) values ('" +
             key + "', 'Gruppe" + n + "', 'G" + n + "', 4)");
        return key;
    }
    // Moves the dialog's list onto key and presses button; with deleteFirst
    // the row is deleted by another connection before.
    template <class Dialog>
    void Waehle(const std::string& key, const std::string& deleteFirst = "")
    {
        dialogs.On<Dialog>([this, key, deleteFirst](Dialog& d) {
            ASSERT_TRUE(facade->dmPat()->ibquPatList->Active() || facade->dmPat()->ibquTrGrList->Active());
            TIBQuery* list = facade->dmPat()->ibquPatList->Active() ? facade->dmPat()->ibquPatList
                                                                     : facade->dmPat()->ibquTrGrList;
            ASSERT_TRUE(list->Locate("VCSURROGAT_", Variant(key)));
            if (!deleteFirst.empty())
                Exec(deleteFirst);
            d.SetModalResult(mrOk);
        });
    }

    std::unique_ptr<TZuzOV> facade;
    std::string n;
    TModalRunner dialogs;
};

TEST_F(ZuzOVAuswahl, ChosenPatientIsReadAndTheFacadeInactiveAgain)
{
    const std::string key = NeuerPatient();
    Waehle<TfmPatVer>(key);
    const std::unique_ptr<TPatient> p(facade->PatientAuswaehlen());
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(VarToStr(p->ePK->vWert), key);
    EXPECT_EQ(VarToStr(p->EsName("Name")->vWert), "Auswahl" + n);
    EXPECT_FALSE(p->bNeu);
    EXPECT_EQ(p->edbAkt, facade.get());
    EXPECT_FALSE(facade->bAktiv());

    EXPECT_EQ(facade->PatientAuswaehlen(), nullptr);  // closed without OK
    EXPECT_EQ(dialogs.Shown().size(), 2u);
    EXPECT_EQ(boxes.Count(), 0u);
}

TEST_F(ZuzOVAuswahl, PatientDeletedBeforeOkGivesNothing)
{
    const std::string key = NeuerPatient();
    Waehle<TfmPatVer>(key, "delete from tbPatient_ where vcSurrogat_ = '" + key + "'");
    EXPECT_EQ(facade->PatientAuswaehlen(), nullptr);
    EXPECT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_FALSE(facade->bAktiv());
}

TEST_F(ZuzOVAuswahl, ChosenGroupIsReadOrNothingWhenDeleted)
{
    facade->awTyp = awReha;
    const std::string key = NeueGruppe();
    Waehle<TfmTrGrAuswahl>(key);
    const std::unique_ptr<TTrGruppe> g(facade->TrGruppeAuswaehlen(6));
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(VarToStr(g->ePK->vWert), key);
    EXPECT_EQ(VarToStr(g->EsName("Name")->vWert), "Gruppe" + n);
    EXPECT_EQ(g->edbAkt, facade.get());

    Waehle<TfmTrGrAuswahl>(key, "delete from tbRTrainGruppe_ where vcSurrogat_ = '" + key + "'");
    EXPECT_EQ(facade->TrGruppeAuswaehlen(6), nullptr);
    EXPECT_EQ(facade->TrGruppeAuswaehlen(6), nullptr);  // cancelled
    EXPECT_FALSE(facade->bAktiv());
    EXPECT_EQ(boxes.Count(), 0u);
}

} // namespace
