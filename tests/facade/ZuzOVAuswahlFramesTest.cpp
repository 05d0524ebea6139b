// The patient list and a patient's examination list embedded in a host
// window through the facade.
#include <gtest/gtest.h>

#include <QAction>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

#include "AuswahlFixture.h"
#include "db/datamodule/MLRIBDatabaseStartUnit.h"
#include "db/datamodule/eddmPatient.h"
#include "dialogs/edfrPatVerwaltung.h"
#include "dialogs/edfruauswahl.h"
#include "facade/zuzov.h"
#include "platform/ib/IBQuery.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/StdCtrls.h"

namespace {

const char* const kKeineUntersuchungen =
    "Für diesen Patienten / diese Patientin sind keine Untersuchungen in der Datenbank gespeichert!";

class ZuzOVAuswahlFrames : public AuswahlTest {
protected:
    // The host has to be shown, because a Qt child widget counts as visible only while its
    // ancestors are.
    void SetUp() override
    {
        AuswahlTest::SetUp();
        host.resize(1000, 400);
        host.show();
    }
    // Writes the row straight into the table, past the facade. The date follows in a second
    // statement, so the given value replaces whatever the insert left in the column.
    void Untersuchung(const std::string& key, const char* code, const char* date,
                      const std::string& patient)
    {
        Exec("insert into tbPatEreignis_ (vcSurrogat_, vcPatSur_, vcEreignis_) values ('" + key +
             "', '" + patient + "', '" + code + "')");
        Exec(std::string("update tbPatEreignis_ set dtCreateDatum_ = '") + date +
             "' where vcSurrogat_ = '" + key + "'");
    }
    // A patient with three examinations, the newest last in the standard sort.
    std::string PatientMitUntersuchungen()
    {
        const std::string patient = NeuerPatient("Liste");
        Untersuchung("QSU63A" + n, "UAREKG", "2024-01-03 10:00", patient);
        Untersuchung("QSU63B" + n, "UBEKG", "2024-01-01 10:00", patient);
        Untersuchung("QSU63C" + n, "UREKG", "2024-02-01 10:00", patient);
        return patient;
    }
    // Shows the list at a fixed position and counts the calls of both handlers. The frame is
    // passed by reference: the facade creates one for a null pointer, reuses the one given, and
    // may set it back to null.
    bool UZeigen(TfrUAusw*& frame, QWidget* parent, const std::string& patient,
                 bool notfall = false, bool edit = true, bool del = true, bool hinweis = true)
    {
        return facade->UAuswahlFrameAnzeigen(
            frame, parent, 12, 34, patient, notfall, edit, del, hinweis, [this] { ++doppelklicks; },
            [this] { ++groessen; });
    }
    // The eight alternating flags ask for every second button. The patient list test relies on
    // this pattern and on its order.
    bool PatZeigen(TfrPatVerw*& frame, QWidget* parent, std::vector<std::string>& keys)
    {
        return facade->PatAuswahlFrameAnzeigen(
            frame, parent, 5, 6, true, false, true, false, true, false, true, false,
            [this] { ++doppelklicks; },
            [&keys, this](TObject* sender, const std::string& key) {
                // The host is told that the facade is the sender, not the frame or the query.
                EXPECT_EQ(sender, facade.get());
                keys.push_back(key);
            });
    }
    // Moves the shared patient query, which drives the scroll handling under test. A failed ASSERT
    // leaves only this helper; the calling test goes on.
    void GoTo(const std::string& key)
    {
        ASSERT_TRUE(facade->dmPat()->ibquPatList->Locate("VCSURROGAT_", Variant(key)));
    }
    // Checks that both buttons and both actions agree before returning their common state, so a
    // caller need only test one value.
    static bool Aenderbar(const TfrPatVerw& f)
    {
        const bool on = f.bbtnEdit->isEnabled();
        EXPECT_EQ(f.bbtnPatDel->isEnabled(), on);
        EXPECT_EQ(f.acEditPat->isEnabled(), on);
        EXPECT_EQ(f.acDelPat->isEnabled(), on);
        return on;
    }

    QWidget host;
    int doppelklicks = 0, groessen = 0;
};

// --- examination list ---------------------------------------------------------------

TEST_F(ZuzOVAuswahlFrames, ExaminationListOnItsLastRowWithTheHostsHandlers)
{
    const std::string patient = PatientMitUntersuchungen();
    facade->SetbAktiv(true);
    TfrUAusw* frame = nullptr;
    ASSERT_TRUE(UZeigen(frame, &host, patient));
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->parentWidget(), &host);
    EXPECT_EQ(frame->pos(), QPoint(12, 34));
    EXPECT_TRUE(frame->isVisible());
    TIBQuery& list = *facade->dmPat()->ibquUList;
    ASSERT_TRUE(list.Active());
    EXPECT_EQ(list.RecordCount(), 3);
    // The cursor stands on the third of three rows, which is the February examination and
    // therefore the newest.
    EXPECT_EQ(list.RecNo(), 3);
    EXPECT_EQ(frame->AktuellerSchluessel(), "QSU63C" + n);
    EXPECT_TRUE(frame->bbtnEdit->isEnabled());
    EXPECT_TRUE(frame->bbtnTestDel->isEnabled());
    EXPECT_TRUE(frame->bbtnHilfe->isHidden());
    EXPECT_EQ(boxes.Count(), 0u);

    // Calls the handler directly instead of simulating mouse events.
    frame->dbgUList->OnDblClick();
    frame->resize(800, 300);
    EXPECT_EQ(doppelklicks, 1);
    // One resize may be reported more than once, so only a count above zero is required.
    EXPECT_GT(groessen, 0);

    // Shown again in the same variable: the frame is reused.
    struct Fall {
        bool notfall, edit, del;
        bool editSichtbar, delSichtbar;
    };
    // The emergency mode hides the edit button even when editing is asked for, as the second row
    // shows: true, true, true gives a hidden edit button and a visible delete button. Otherwise
    // each button follows its own flag.
    const Fall faelle[] = {
        {false, true, true, true, true},
        {true, true, true, false, true},
        {false, false, true, false, true},
        {false, true, false, true, false},
    };
    TfrUAusw* const erster = frame;
    for (const Fall& f : faelle) {
        ASSERT_TRUE(UZeigen(frame, &host, patient, f.notfall, f.edit, f.del));
        EXPECT_EQ(frame, erster);
        // isHidden looks at the button's own state, while isVisible would also depend on its
        // parents.
        EXPECT_EQ(!frame->bbtnEdit->isHidden(), f.editSichtbar) << f.notfall << f.edit << f.del;
        EXPECT_EQ(!frame->bbtnTestDel->isHidden(), f.delSichtbar) << f.notfall << f.edit << f.del;
    }

    // A QPointer turns null when its object is destroyed. It proves that the frame itself is gone
    // and not merely the caller's variable cleared.
    const QPointer<TfrUAusw> weg(frame);
    facade->UAuswahlFrameLoeschen(frame);
    EXPECT_EQ(frame, nullptr);
    EXPECT_TRUE(weg.isNull());
    EXPECT_FALSE(list.Active());
    // Deleting the frame closes its list but leaves the facade active.
    EXPECT_TRUE(facade->bAktiv());
}

TEST_F(ZuzOVAuswahlFrames, ExaminationListOfAPatientWithoutRows)
{
    const std::string patient = NeuerPatient("Leer");
    facade->SetbAktiv(true);
    struct Fall {
        TAnwendung aw;
        bool notfall, hinweis;
        const char* text;  // null: no notice
    };
    // The wording depends on the host kind and the emergency flag; the last row turns the notice
    // off. The same frame serves every row, so each call also has to cope with the state left by
    // the one before.
    const Fall faelle[] = {
        {awEKG, false, true, kKeineUntersuchungen},
        {awEKG, true, true, "Zur Zeit sind keine Notfall-EKGs in der Datenbank gespeichert!"},
        {awReha, false, true,
         "Für diesen Patienten / diese Patientin sind keine Trainings in der Datenbank gespeichert!"},
        {awEKG, false, false, nullptr},
    };
    TfrUAusw* frame = nullptr;
    for (const Fall& f : faelle) {
        facade->awTyp = f.aw;
        const std::size_t vorher = boxes.Count();
        ASSERT_TRUE(UZeigen(frame, &host, patient, f.notfall, true, true, f.hinweis));
        // Without rows the buttons are disabled, though the flags passed ask for both.
        EXPECT_FALSE(frame->bbtnEdit->isEnabled());
        EXPECT_FALSE(frame->bbtnTestDel->isEnabled());
        if (f.text) {
            ASSERT_EQ(boxes.Count(), vorher + 1);
            EXPECT_EQ(boxes.Last().Text, f.text);
            EXPECT_EQ(boxes.Last().Caption, "Hinweis");
        } else {
            EXPECT_EQ(boxes.Count(), vorher);
        }
    }
    // An empty key lists nothing and needs no notice.
    const std::size_t vorher = boxes.Count();
    // The notice is still requested here through the default argument, yet the empty key
    // suppresses it.
    EXPECT_TRUE(UZeigen(frame, &host, ""));
    EXPECT_EQ(boxes.Count(), vorher);
}

TEST_F(ZuzOVAuswahlFrames, ExaminationListFailures)
{
    const std::string patient = PatientMitUntersuchungen();
    facade->SetbAktiv(true);
    TfrUAusw* frame = nullptr;
    ASSERT_TRUE(UZeigen(frame, &host, patient));

    // A null parent closes the list of the frame shown and keeps the frame.
    TfrUAusw* const erster = frame;
    // A null parent counts as a failure and returns false, but shows no box: the count of one
    // further down covers this call too.
    EXPECT_FALSE(UZeigen(frame, nullptr, patient));
    EXPECT_EQ(frame, erster);
    EXPECT_FALSE(facade->dmPat()->ibquUList->Active());

    // A host kind without a list: the error box, the frame gone.
    facade->awTyp = awKeine;
    const QPointer<TfrUAusw> weg(frame);
    EXPECT_FALSE(UZeigen(frame, &host, patient));
    EXPECT_EQ(frame, nullptr);
    EXPECT_TRUE(weg.isNull());
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().Text, "Der Anwendungstyp ist nicht definiert!");
    EXPECT_EQ(boxes.Last().Caption, "Fehler");
    EXPECT_TRUE(facade->bAktiv());
    // Looks for leftovers among the host's children, which a cleared variable alone would not
    // reveal.
    EXPECT_TRUE(host.findChildren<TfrUAusw*>().isEmpty());

    // Activation fails: a frame made by the call is not left in the host;
    // one handed in stays the host's.
    facade->awTyp = awEKG;
    // The facade must be inactive first, so that the next call has to activate it. The changed
    // setting is then read again by LadeRegistry, and that activation fails.
    facade->SetbAktiv(false);
    SetAltDB("");
    facade->LadeRegistry();
    EXPECT_FALSE(UZeigen(frame, &host, patient));
    EXPECT_EQ(frame, nullptr);
    EXPECT_TRUE(host.findChildren<TfrUAusw*>().isEmpty());
    // This frame lives on the stack although it has a parent. That works because it is destroyed
    // before the host and takes itself out of the host's children.
    TfrUAusw eigener(&host);
    TfrUAusw* gegeben = &eigener;
    EXPECT_FALSE(UZeigen(gegeben, &host, patient));
    EXPECT_EQ(gegeben, &eigener);
    EXPECT_FALSE(facade->bAktiv());
}

TEST_F(ZuzOVAuswahlFrames, ExaminationListOnAnInactiveFacadeIsClosedAgain)
{
    const std::string patient = PatientMitUntersuchungen();
    TfrUAusw* frame = nullptr;
    // SetbAktiv is not called before this. The call succeeds all the same and leaves the facade
    // inactive with the list closed, while the frame remains for the caller to remove.
    EXPECT_TRUE(UZeigen(frame, &host, patient));
    EXPECT_NE(frame, nullptr);
    EXPECT_FALSE(facade->bAktiv());
    EXPECT_FALSE(facade->dmPat()->ibquUList->Active());
    facade->UAuswahlFrameLoeschen(frame);
}

// --- patient list -------------------------------------------------------------------------

TEST_F(ZuzOVAuswahlFrames, PatientListProtectsTheEmergencyPatient)
{
    const std::string anna = NeuerPatient("Anna");
    const std::string bernd = NeuerPatient("Bernd");
    facade->SetbAktiv(true);
    const std::string notfall = facade->GetPKNotfall(nullptr);
    ASSERT_FALSE(notfall.empty());

    std::vector<std::string> keys;
    TfrPatVerw* frame = nullptr;
    ASSERT_TRUE(PatZeigen(frame, &host, keys));
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->parentWidget(), &host);
    EXPECT_EQ(frame->pos(), QPoint(5, 6));
    EXPECT_EQ(host.focusWidget(), frame->edSuchName);
    EXPECT_FALSE(frame->bSortierungLaden);
    // The order must match the flags in PatZeigen. Index 0, bbtnEdit, was asked for and is shown;
    // index 1, bbtnPatNeu, was not and is hidden.
    const TButton* buttons[] = {frame->bbtnEdit,        frame->bbtnPatNeu,   frame->bbtnPatDel,
                                frame->bbtnParameter,   frame->bbtnChipCard, frame->bbtnEKG,
                                frame->bbtnParamExport, frame->bbtnHelp};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(buttons[i]->isHidden(), i % 2 == 1) << i;
    // Showing the list already reports the current row once, before the test moves the cursor.
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0], frame->AktuellerSchluessel());

    GoTo(notfall);
    EXPECT_FALSE(Aenderbar(*frame));
    // On the emergency patient the grid has no double-click handler at all, so the host cannot be
    // called from that row.
    EXPECT_FALSE(frame->dbgPatList->OnDblClick);
    GoTo(anna);
    EXPECT_TRUE(Aenderbar(*frame));
    // An ASSERT, because the next line calls the handler.
    ASSERT_TRUE(frame->dbgPatList->OnDblClick);
    frame->dbgPatList->OnDblClick();
    EXPECT_EQ(doppelklicks, 1);
    GoTo(bernd);
    // One key from showing the list and then one for each move, in order and without repeats.
    EXPECT_EQ(keys, (std::vector<std::string>{keys[0], notfall, anna, bernd}));

    // The veterinary host edits every row; the grid still drops the handler.
    facade->awTyp = awVetEKG;
    TfrPatVerw* const erster = frame;
    ASSERT_TRUE(PatZeigen(frame, &host, keys));
    EXPECT_EQ(frame, erster);
    GoTo(notfall);
    EXPECT_TRUE(Aenderbar(*frame));
    EXPECT_FALSE(frame->dbgPatList->OnDblClick);
    EXPECT_EQ(boxes.Count(), 0u);

    facade->PatAuswahlFrameLoeschen(frame);
    EXPECT_EQ(frame, nullptr);
    EXPECT_FALSE(facade->dmPat()->ibquPatList->Active());
}

TEST_F(ZuzOVAuswahlFrames, SecondPatientListReplacesTheRememberedOne)
{
    const std::string anna = NeuerPatient("Anna");
    facade->SetbAktiv(true);
    const std::string notfall = facade->GetPKNotfall(nullptr);
    QWidget host2;
    std::vector<std::string> keys1, keys2;
    TfrPatVerw *f1 = nullptr, *f2 = nullptr;
    ASSERT_TRUE(PatZeigen(f1, &host, keys1));
    GoTo(anna);
    ASSERT_TRUE(PatZeigen(f2, &host2, keys2));
    // Taken after the second list is shown, so only calls caused by the following move would
    // change it.
    const std::size_t gehoert1 = keys1.size();
    GoTo(notfall);
    EXPECT_FALSE(Aenderbar(*f2));
    // The first frame keeps the state it had on Anna's row. The move to the emergency patient
    // reaches the second frame alone, because the facade follows only the list shown last.
    EXPECT_TRUE(Aenderbar(*f1));
    EXPECT_EQ(keys1.size(), gehoert1);
    EXPECT_EQ(keys2.back(), notfall);

    // Once deleted, the remembered frame is forgotten: moves reach no one.
    facade->PatAuswahlFrameLoeschen(f2);
    EXPECT_EQ(f2, nullptr);
    const std::size_t gehoert = keys2.size();
    // The handler is called directly, since removing the frame closes the list and leaves no
    // cursor to move.
    facade->ibquPatListAfterScroll(facade->dmPat()->ibquPatList);
    EXPECT_EQ(keys2.size(), gehoert);

    // A null parent only closes the list.
    EXPECT_FALSE(PatZeigen(f1, nullptr, keys1));
    EXPECT_NE(f1, nullptr);
    EXPECT_FALSE(facade->dmPat()->ibquPatList->Active());
    // The first frame is no longer the remembered one, but it can still be deleted through the
    // facade.
    facade->PatAuswahlFrameLoeschen(f1);
    EXPECT_EQ(f1, nullptr);
    EXPECT_EQ(boxes.Count(), 0u);
}

TEST_F(ZuzOVAuswahlFrames, PatientListNeedsAnActiveFacade)
{
    std::vector<std::string> keys;
    TfrPatVerw* frame = nullptr;
    // Unlike the examination list, this call does not activate the facade by itself. It fails with
    // one box, yet the frame has been created and has to be removed.
    EXPECT_FALSE(PatZeigen(frame, &host, keys));
    EXPECT_NE(frame, nullptr);  // stays the host's to delete
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().Caption, "Fehler");
    facade->PatAuswahlFrameLoeschen(frame);
}

TEST_F(ZuzOVAuswahlFrames, FramesOfTheFacadeGoWithIt)
{
    facade->SetbAktiv(true);
    std::vector<std::string> keys;
    TfrPatVerw* pat = nullptr;
    TfrUAusw* u = nullptr;
    ASSERT_TRUE(PatZeigen(pat, &host, keys));
    ASSERT_TRUE(UZeigen(u, &host, NeuerPatient("Weg")));
    const QPointer<QWidget> p1(pat), p2(u);
    // The host window is still alive at this point, so the frames can only have been destroyed by
    // the facade and not by their parent.
    facade.reset();
    EXPECT_TRUE(p1.isNull());
    EXPECT_TRUE(p2.isNull());
}

}  // namespace
