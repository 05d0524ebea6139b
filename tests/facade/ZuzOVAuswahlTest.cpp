// Patients and training groups chosen in the facade's modal dialogs.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "AuswahlFixture.h"
#include "db/datamodule/MLRIBDatabaseStartUnit.h"
#include "db/datamodule/eddmPatient.h"
#include "dialogs/edfmTrGrAuswahl.h"
#include "dialogs/edfmpatverw.h"
#include "dialogs/edfmuAuswahl.h"
#include "dialogs/edfrPatVerwaltung.h"
#include "dialogs/edfrtrgrauswahl.h"
#include "facade/zuzov.h"
#include "platform/ib/IBQuery.h"
#include "platform/ui/ModalRunner.h"
#include "records/edcPatient.h"
#include "records/edcRuheEKG.h"
#include "rehab/edcTrGruppe.h"
#include "training/edcRehaTraining.h"
#include "training/edcUTrKDat.h"

namespace {

// Every test follows one pattern: rows are inserted, Waehle queues an answer for the next modal
// dialog, and a chooser of the facade is called, which opens that dialog and returns the record
// read or null. A queued answer serves one dialog; a dialog that finds none waiting closes without
// OK, which is how the cancelled cases are made.
class ZuzOVAuswahl : public AuswahlTest {
protected:
    // Key, name and short name are all built from n, so a second call with the same n would
    // produce the same key again.
    std::string NeueGruppe()
    {
        const std::string key = "QSGRP63_" + n;
        Exec(
            "insert into tbRTrainGruppe_ (vcSurrogat_, vcName_, vcKuerzel_, nErgometerZahl_) values ('" +
            key + "', 'Gruppe" + n + "', 'G" + n + "', 4)");
        return key;
    }
    // Moves the dialog's list onto key and presses button; with deleteFirst
    // the row is deleted by another connection before.
    template <class Dialog>
    void Waehle(const std::string& key, const std::string& deleteFirst = "")
    {
        // The handler runs only when the facade opens the dialog, long after this call has
        // returned. It therefore holds copies of key and deleteFirst; references would dangle,
        // since callers pass temporaries.
        dialogs.On<Dialog>([this, key, deleteFirst](Dialog& d) {
            TdmPat& dm = *facade->dmPat();
            TIBQuery* list = nullptr;
            // The handler is not told which query feeds the dialog, so it takes the active one of
            // the four. Were several active, the last in this order would win.
            for (TIBQuery* q : {dm.ibquPatList, dm.ibquTrGrList, dm.ibquUList, dm.ibquTrList})
                if (q->Active())
                    list = q;
            // A failing ASSERT leaves only this lambda, before the modal result is set to OK; the
            // test itself runs on.
            ASSERT_NE(list, nullptr);
            // The list is placed on the row before the delete, so OK is still given for that key
            // and only the facade's read after the dialog meets the missing row.
            ASSERT_TRUE(list->Locate("VCSURROGAT_", Variant(key)));
            if (!deleteFirst.empty())
                Exec(deleteFirst);
            d.SetModalResult(mrOk);
        });
    }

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
    // One dialog answered by Waehle plus one that found no answer waiting make two, so the second
    // null came from a dialog that was really shown.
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
    // Two different ways to null: this call uses up the queued answer, OK on a row deleted
    // meanwhile, while the next one finds no answer and is cancelled.
    EXPECT_EQ(facade->TrGruppeAuswaehlen(6), nullptr);
    EXPECT_EQ(facade->TrGruppeAuswaehlen(6), nullptr);  // cancelled
    EXPECT_FALSE(facade->bAktiv());
    EXPECT_EQ(boxes.Count(), 0u);
}

// --- examinations ---------------------------------------------------------------

TEST_F(ZuzOVAuswahl, ChosenExaminationLoadsAsItsClass)
{
    const std::string patient = NeuerPatient();
    std::string key;
    {
        // The facade is active only while the row is stored. It is switched off again so that the
        // chooser starts on an inactive facade, and the record dies with the block, so what is
        // chosen later must come from the database.
        facade->SetbAktiv(true);
        TRuheEKG u(patient, facade->dmPat());
        for (TDBObject* child : u.lDBObjects) {
            child->EsName("SWName")->vWert = Variant("Test");
            child->EsName("SWVersion")->vWert = Variant("1.00.000");
        }
        key = u.InsertIntoDBSur(facade->GetAktibdbQuillstore(), nullptr, nullptr);
        ASSERT_FALSE(key.empty());
        facade->SetbAktiv(false);
    }
    Waehle<TfmUAusw>(key);
    const std::unique_ptr<TUntersuchung> u(
        facade->UntersuchungAuswaehlen(patient, "Muster", "", false));
    ASSERT_NE(u, nullptr);
    // The chooser returns the base class, so the cast shows that the object was built as the class
    // the stored row calls for.
    EXPECT_NE(dynamic_cast<TRuheEKG*>(u.get()), nullptr);
    EXPECT_EQ(VarToStr(u->ePK->vWert), key);
    EXPECT_FALSE(facade->bAktiv());

    EXPECT_EQ(facade->UntersuchungAuswaehlen(patient, "Muster", "", false), nullptr);  // cancelled
    EXPECT_EQ(dialogs.Shown().size(), 2u);
    EXPECT_EQ(boxes.Count(), 0u);
}

TEST_F(ZuzOVAuswahl, ChosenTrainingForTheRehabilitationHostOnly)
{
    const std::string patient = NeuerPatient();
    facade->awTyp = awReha;
    std::string key;
    {
        facade->SetbAktiv(true);
        TRehaTraining t(patient, facade->dmPat());
        // EKGDaten is in the same list of children and is passed over by comparing addresses; its
        // fields stay as the constructor left them.
        for (TDBObject* child : t.lDBObjects)
            if (child != t.EKGDaten.get()) {
                child->EsName("SWName")->vWert = Variant("Trainer");
                child->EsName("SWVersion")->vWert = Variant("1.0");
            }
        t.TrKDaten->EsName("Trainingsart")->vWert = Variant("TRBFKL");  // the list joins its text
        key = t.InsertIntoDBSur(facade->GetAktibdbQuillstore(), nullptr, nullptr);
        ASSERT_FALSE(key.empty());
        facade->SetbAktiv(false);
    }
    Waehle<TfmUAusw>(key);
    const std::unique_ptr<TRehaTraining> t(facade->TrainingAuswaehlen(patient));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(VarToStr(t->ePK->vWert), key);
    EXPECT_EQ(VarToStr(t->EsName("Ereignis")->vWert), "URTRAIN");
    EXPECT_FALSE(t->bNeu);
    EXPECT_FALSE(facade->bAktiv());
    EXPECT_EQ(facade->TrainingAuswaehlen(patient), nullptr);  // cancelled

    facade->awTyp = awEKG;
    // For this application type the chooser gives null before any dialog: the count below stays at
    // two, one chosen and one cancelled, where a third dialog would make it three.
    EXPECT_EQ(facade->TrainingAuswaehlen(patient), nullptr);
    EXPECT_EQ(dialogs.Shown().size(), 2u);
    EXPECT_EQ(boxes.Count(), 0u);
}

TEST_F(ZuzOVAuswahl, NothingToChooseShowsTheNoticeOfTheKind)
{
    const std::string patient = NeuerPatient();
    // An empty patient key gives null without a box. This is checked before the loop, so the three
    // boxes counted later belong to the three cases alone.
    EXPECT_EQ(facade->UntersuchungAuswaehlen("", "Muster", "", false), nullptr);
    EXPECT_EQ(boxes.Count(), 0u);

    struct Fall {
        TAnwendung aw;
        bool notfall;
        const char* text;
    };
    // The emergency flag changes the notice for awVetEKG, but not for awReha: there the text about
    // trainings appears although the flag is set.
    const Fall faelle[] = {
        {awEKG, false,
         "Für diesen Patienten / diese Patientin sind keine Untersuchungen in der Datenbank gespeichert!"},
        {awVetEKG, true, "Zur Zeit sind keine Notfall-EKGs in der Datenbank gespeichert!"},
        {awReha, true,
         "Für diesen Patienten / diese Patientin sind keine Trainings in der Datenbank gespeichert!"},
    };
    for (const Fall& f : faelle) {
        facade->awTyp = f.aw;
        EXPECT_EQ(facade->UntersuchungAuswaehlen(patient, "Muster", "", f.notfall), nullptr);
        ASSERT_GT(boxes.Count(), 0u);
        EXPECT_EQ(boxes.Last().Text, f.text);
        EXPECT_EQ(boxes.Last().Caption, "Hinweis");
    }
    EXPECT_EQ(boxes.Count(), 3u);

    facade->awTyp = awKeine;
    EXPECT_EQ(facade->UntersuchungAuswaehlen(patient, "Muster", "", false), nullptr);
    EXPECT_EQ(boxes.Last().Text, "Der Anwendungstyp ist nicht definiert!");
    EXPECT_EQ(boxes.Last().Caption, "Fehler");
    // None of the five calls, one without a patient, three with nothing stored and one without an
    // application type, got as far as opening a dialog.
    EXPECT_TRUE(dialogs.Shown().empty());
    EXPECT_FALSE(facade->bAktiv());
}

}  // namespace
