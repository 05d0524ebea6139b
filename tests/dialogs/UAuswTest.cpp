// The examination list frame on a patient's examinations and trainings: the
// binding per host kind, the sort and its settings, delete and comment, and
// the selection dialog with its buttons, print, export and the assignment of
// an emergency ECG.
#include <gtest/gtest.h>

#include <QGroupBox>
#include <QToolButton>

#include <memory>
#include <string>
#include <vector>

#include "db/datamodule/MLRIBDatabaseStartUnit.h"
#include "db/record/object/ZuzOVRegistry.h"
#include "dialogs/DialogRegistry.h"
#include "dialogs/edfmuAuswahl.h"
#include "dialogs/edfruauswahl.h"
#include "platform/ib/IBField.h"
#include "platform/ib/IBQuery.h"
#include "platform/ib/IBSQL.h"
#include "platform/ib/IBTransaction.h"
#include "platform/sys/Registry.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DBRichEdit.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/StdCtrls.h"
#include "records/PatientFixture.h"
#include "records/edcUntersuchung.h"

namespace {

// Each test gets a freshly seeded set of three patients: patient_ holds three ECG examinations,
// notfall_ a single one and reha_ two trainings. Tests reach the list through Frame, which returns
// it already sorted and open, or through Dialog, which only prepares it and leaves the rest to
// ShowModal. Both work on the one data module Dm(), so two frames of the same kind share its list
// query.
class UAusw : public PatientDBTest {
protected:
    UAusw()
    {
        RegisterRecordDialogs();
        patient_ = Stored(awEKG, "Muster");
        notfall_ = Stored(awEKG, "Notfall");
        reha_ = Stored(awReha, "Reha");
        // The dates run against the key order on purpose: by date the rows come as U3 U1 U2, so a
        // list sorted by key or left in insertion order can't pass for a date sort.
        Untersuchung("U1", "UREKG", "2024-01-02 10:00", patient_);
        Untersuchung("U2", "UAREKG", "2024-01-03 10:00", patient_);
        Untersuchung("U3", "UBEKG", "2024-01-01 10:00", patient_);
        Untersuchung("N1", "UREKG", "2024-03-04 05:06", notfall_);
        // Only U1 has a findings row. That gives the tests one examination with comment and
        // finding texts, and U2 and U3 as rows where the boxes must stay empty.
        Exec(
            "insert into tbUParAusw_ (vcSurrogat_, vcPatEreignisSur_, vcPatSur_, bBefundet_, bPathologisch_, "
            "blKommentar_, blBefund_) values ('A1', 'U1', '" +
            patient_ + "', 1, 0, '{\\rtf1 Kommentar eins}', 'Befund eins')");
        // The two kind names sort against the training dates: by date T1 comes before T2, by name
        // Ausdauer (T2) comes before Zirkel (T1).
        Exec(
            "insert into tbStringsInt_ (vcSurrogat_, vcSprache_, vcKuerzel_, vcTextKurz_) "
            "values ('S1', 'D', 'TRZ', 'Zirkel')");
        Exec(
            "insert into tbStringsInt_ (vcSurrogat_, vcSprache_, vcKuerzel_, vcTextKurz_) "
            "values ('S2', 'D', 'TRA', 'Ausdauer')");
        Training("T1", "TRZ", "2024-02-01 09:00");
        Training("T2", "TRA", "2024-02-02 09:00");
    }

    void Untersuchung(const char* key, const char* code, const char* date,
                      const std::string& patient)
    {
        Exec(std::string(
                 "insert into tbPatEreignis_ (vcSurrogat_, vcPatSur_, vcEreignis_) values ('") +
             key + "', '" + patient + "', '" + code + "')");
        // The creation date is written by a second statement, so it replaces whatever value the
        // row received on insert.
        Exec(std::string("update tbPatEreignis_ set dtCreateDatum_ = '") + date +
             "' where vcSurrogat_ = '" + key + "'");
    }
    void Training(const char* key, const char* kind, const char* date)
    {
        // A training is an examination row plus a detail row pointing to it. The detail key is the
        // examination key with a K in front, so T1 gets KT1.
        Untersuchung(key, "URTRAIN", date, reha_);
        Exec(std::string(
                 "insert into tbUTrKDat_ (vcSurrogat_, vcPatEreignisSur_, vcPatSur_, vcEreignis_, "
                 "vcTrainingsArt_) values ('K") +
             key + "', '" + key + "', '" + reha_ + "', 'URTRAINKDAT', '" + kind + "')");
    }

    // A frame prepared as the facade embeds it.
    std::unique_ptr<TfrUAusw> Frame(TAnwendung kind = awEKG, TdmPat* dm = nullptr)
    {
        // The order matters: Init needs dmPat and sets quListe, the parameter has to be bound
        // before the list opens, and the sort is loaded first so that the opening already uses it.
        // Not usable with awKeine, where quListe stays null.
        auto f = std::make_unique<TfrUAusw>();
        f->dmPat = dm ? dm : &Dm();
        f->Init(kind);
        f->quListe->ParamByName("vcSelPatSur_")->SetAsString(kind == awReha ? reha_ : patient_);
        // A second frame in the same test finds the shared transaction already running, so it is
        // started only when needed.
        if (!f->dmPat->ibtaDefault->InTransaction())
            f->dmPat->ibtaDefault->StartTransaction();
        f->LadeSortierung();
        f->Oeffnen(false, "");
        return f;
    }
    // The selection dialog as the facade prepares it.
    std::unique_ptr<TfmUAusw> Dialog(TUADlgButtons buttons, const std::string& patient,
                                     bool notfall, TAnwendung kind = awEKG,
                                     const std::string& listPatient = "")
    {
        // The patient argument is the name shown in the caption; the key handed over is patient_
        // in every case. Unlike Frame, nothing is loaded or opened here: the list is filled by the
        // time a modal handler runs.
        auto d = std::make_unique<TfmUAusw>(nullptr, buttons, patient, patient_, notfall);
        d->frUAusw->dmPat = &Dm();
        d->frUAusw->Init(kind);
        // An explicit list patient wins, then the host kind decides. The emergency test passes
        // notfall_, so the list shows N1 while the dialog itself is about patient_.
        const std::string shown = !listPatient.empty() ? listPatient
                                  : kind == awReha     ? reha_
                                                       : patient_;
        d->frUAusw->quListe->ParamByName("vcSelPatSur_")->SetAsString(shown);
        return d;
    }

    // Joins the first column, the record key, of all rows in list order, as in "U3 U1 U2". An
    // empty list gives an empty string; the frame must have a data set.
    static std::string Rows(TfrUAusw& f)
    {
        std::string out;
        TIBCustomDataSet& ds = *f.ListDataSet();
        for (int r = 0; r < ds.RecordCount(); ++r)
            out += (out.empty() ? "" : " ") + VarToStr(ds.Value(r, 0));
        return out;
    }
    static std::vector<std::string> Titles(TfrUAusw& f)
    {
        std::vector<std::string> titles;
        TDataSetModel& model = f.dbgUList->Columns();
        for (int i = 0; i < model.columnCount(); ++i)
            titles.push_back(model.headerData(i, Qt::Horizontal).toString().toStdString());
        return titles;
    }
    // Sets as many boxes as there are indexes, at most four, and leaves the others alone. The
    // change handler is called once afterwards, so the list is sorted by the finished combination.
    static void Sort(TfrUAusw& f, std::vector<int> indexes)
    {
        TComboBox* boxes[] = {f.cbxSortierung1, f.cbxSortierung2, f.cbxSortierung3,
                              f.cbxSortierung4};
        for (std::size_t i = 0; i < indexes.size(); ++i)
            boxes[i]->SetItemIndex(indexes[i]);
        f.cbxSortierungChange();
    }
    // The result of Locate is dropped, so a missing key goes unreported here and shows up only in
    // the assertions on the current row.
    void GoTo(TfrUAusw& f, const char* key)
    {
        f.ListDataSet()->Locate("VCSURROGAT_", Variant(std::string(key)));
    }
    // Reads a stored setting; at() throws when the key was never written, which fails the test.
    // The workstation name sits in different places: "Sortierung|1|PLATZ3" ends with it,
    // "Erweitert|PLATZ3|" has it in the middle.
    int Saved(const std::string& key) { return facade_->sysParInt.at("Dlg|UAuswahl|" + key); }

    std::string patient_, notfall_, reha_;  // the trainings are reha_'s
    // Handlers given to On run while ShowModal is up, so clicks and checks on an open dialog
    // belong inside them.
    TModalRunner dialogs_;
};

// Sets the workstation name that becomes part of the settings keys. It has to be written before
// the frame under test is created, since the frame loads its settings during preparation.
void WriteSysPar(const char* value)
{
    TRegistry reg(HKEY_LOCAL_MACHINE);
    reg.OpenKey(kZuzOVKey, true);
    reg.WriteString("SysPar", value);
}

}  // namespace

// The host kind picks the data source, the columns and the sort captions. An ECG frame binds the
// comment and findings boxes, a training frame leaves them unbound, and awKeine has no list at
// all.
TEST_F(UAusw, InitPerHostKind)
{
    auto f = Frame();
    EXPECT_EQ(f->dbgUList->DataSource(), &Dm().dsUList);
    EXPECT_EQ(Titles(*f), (std::vector<std::string>{"Datum", "Untersuchungsart", "B", "P", "E"}));
    EXPECT_EQ(f->cbxSortierung4->itemText(2).toStdString(), "Untersuchungsart");
    EXPECT_EQ(Rows(*f), "U3 U1 U2");  // the standard sort: date first
    GoTo(*f, "U1");
    EXPECT_EQ(f->dbreKommentar->Text(), "Kommentar eins");
    EXPECT_EQ(f->dbreBefund->Text(), "Befund eins");
    EXPECT_TRUE(f->dbreKommentar->isReadOnly());
    EXPECT_EQ(f->FeldText(2), "UREKG");
    // Only the day is compared: the first ten characters of the field text, without the time.
    EXPECT_EQ(f->FeldText(5).substr(0, 10), "02.01.2024");
    // Moving to a row without findings must clear the box, or the comment of U1 would appear to
    // belong to U3.
    GoTo(*f, "U3");
    EXPECT_EQ(f->dbreKommentar->Text(), "");

    auto t = Frame(awReha);
    EXPECT_EQ(t->dbgUList->DataSource(), &Dm().dsTrList);
    EXPECT_EQ(Titles(*t), (std::vector<std::string>{"Datum des Trainings", "Trainingsart"}));
    // Box 2 gets the training caption while box 3 keeps the examination one and stays visible,
    // although it has no part in sorting trainings.
    EXPECT_EQ(t->cbxSortierung2->itemText(2).toStdString(), "Trainingsart");
    EXPECT_EQ(t->cbxSortierung3->itemText(2).toStdString(), "Untersuchungsart");
    EXPECT_FALSE(t->cbxSortierung3->isHidden());
    EXPECT_EQ(Rows(*t), "T1 T2");
    EXPECT_EQ(t->dbreKommentar->DataSource(), nullptr);
    EXPECT_EQ(t->FeldText(6), "Zirkel");

    TfrUAusw keine;
    keine.dmPat = &Dm();
    keine.Init(awKeine);
    EXPECT_EQ(keine.quListe, nullptr);
    // Opening without a list query must be harmless: no crash and no message box.
    keine.Oeffnen(false, "");
    EXPECT_EQ(keine.ListDataSet(), nullptr);
    EXPECT_EQ(boxes_.Count(), 0u);
}

// The sort lives in one fixed line of the query text, index 4 for examinations and 6 for
// trainings. Each box index stands for a column, 0 for none, and the chosen columns are joined in
// box order. Anyone inserting a line above the clause in either query has to move these indexes
// too.
TEST_F(UAusw, SortChanges)
{
    auto f = Frame();
    TIBQuery& list = *Dm().ibquUList;
    const struct {
        std::vector<int> boxes;
        std::string orderBy;
    } cases[] = {
        {{1, 1, 0, 0}, "ORDER BY dtCreateDatum_"},  // one key twice: one term
        {{3, 4, 5, 2}, "ORDER BY bBefundet_, bPathologisch_, bxDTExp_, vcTextKurz_"},
        {{0, 0, 0, 0}, ""},
    };
    // With every box on none the line is emptied but kept, so the next sort finds its place again.
    // Sorting must never change the number of rows.
    for (const auto& c : cases) {
        Sort(*f, c.boxes);
        EXPECT_EQ(list.SQL()[4], c.orderBy);
        EXPECT_TRUE(list.Active());
        EXPECT_EQ(list.RecordCount(), 3);
    }
    // A box whose text was typed over sorts and is stored as "<keine>".
    Sort(*f, {1, 2, 0, 0});
    GoTo(*f, "U1");
    // Before the edit the clause has two terms, date and name. The typed text matches no item, so
    // the second term must drop out instead of living on from the old index 2.
    f->cbxSortierung2->setEditText("Datum absteigend");
    f->cbxSortierungChange();
    EXPECT_EQ(list.SQL()[4], "ORDER BY dtCreateDatum_");
    EXPECT_EQ(f->cbxSortierung2->ItemIndex(), 0);
    EXPECT_EQ(f->cbxSortierung2->currentText().toStdString(), "<keine>");
    EXPECT_EQ(Saved("Sortierung|2|"), 0);
    EXPECT_EQ(f->AktuellerSchluessel(), "U1");  // back on the row

    // Trainings sort by boxes 1 and 2 only.
    auto t = Frame(awReha);
    Sort(*t, {2, 1, 1, 2});
    // Name first, then date: Ausdauer puts T2 ahead of T1, the reverse of the date order.
    EXPECT_EQ(Dm().ibquTrList->SQL()[6], "ORDER BY s.vcTextKurz_, e.dtCreateDatum_");
    EXPECT_EQ(Rows(*t), "T2 T1");
    EXPECT_EQ(boxes_.Count(), 0u);
}

// Settings are kept per workstation name. The first frame runs without a name and shows the
// defaults; after PLATZ3 is set, one frame stores its choices and a second one must come up with
// them.
TEST_F(UAusw, SettingsPerWorkstation)
{
    {
        auto f = Frame();  // no stored rows: the standard sort, Details up
        EXPECT_EQ(f->cbxSortierung1->ItemIndex(), 1);
        EXPECT_EQ(f->cbxSortierung4->ItemIndex(), 4);
        EXPECT_FALSE(f->sbtnErweitert->isChecked());
        EXPECT_EQ(f->width(), f->GroupBox1->x());  // the findings boxes wholly hidden
    }
    WriteSysPar("PLATZ3");
    auto f = Frame();
    Sort(*f, {2, 0, 0, 0});
    EXPECT_EQ(Saved("Sortierung|1|PLATZ3"), 2);
    EXPECT_EQ(Saved("Sortierung|4|PLATZ3"), 0);
    // The Details state is already stored as 0 before its button is touched.
    EXPECT_EQ(Saved("Erweitert|PLATZ3|"), 0);
    f->sbtnErweitert->click();
    // The designed width, wider where the list's columns need it: the
    // findings boxes shown whole.
    EXPECT_GE(f->width(), 927);
    EXPECT_GT(f->width(), f->gbBefund->geometry().right());
    EXPECT_EQ(Saved("Erweitert|PLATZ3|"), 1);

    // Takes over sort and Details purely from the stored values. Box 1 alone is on 2, so the
    // clause has the single term vcTextKurz_.
    auto g = Frame();
    EXPECT_EQ(g->cbxSortierung1->ItemIndex(), 2);
    EXPECT_TRUE(g->sbtnErweitert->isChecked());
    EXPECT_EQ(g->width(), f->width());
    EXPECT_EQ(Dm().ibquUList->SQL()[4], "ORDER BY vcTextKurz_");
}

// The edit button follows the current row's event code: enabled for UREKG and UBEKG, disabled for
// UAREKG and for an empty code.
TEST_F(UAusw, EditOnlyForCommentableRows)
{
    auto f = Frame();
    GoTo(*f, "U1");
    EXPECT_TRUE(f->bbtnEdit->isEnabled());
    GoTo(*f, "U2");  // archived
    EXPECT_FALSE(f->bbtnEdit->isEnabled());
    GoTo(*f, "U3");
    EXPECT_TRUE(f->bbtnEdit->isEnabled());

    // A row without event code.
    f->Schliessen();
    Dm().ibquUList->SQL().SetText(
        "select VCSURROGAT_, cast('' as varchar(30)) as VCEREIGNIS_, DTCREATEDATUM_ "
        "from spgetutrlist_(:vcSelPatSur_, :vcSprache_) where VCSURROGAT_ = 'U1'");
    Dm().ibquUList->ParamByName("vcSelPatSur_")->SetAsString(patient_);
    Dm().ibquUList->ParamByName("vcSprache_")->SetAsString("D");
    f->Oeffnen(false, "U1");
    EXPECT_EQ(f->AktuellerSchluessel(), "U1");
    EXPECT_FALSE(f->bbtnEdit->isEnabled());
}

// U3 is deleted behind the open list while it is the current row. Re-sorting reopens the list and
// looks for U3 again; when that fails, the cursor must end on U2, the last row, and not on U1.
TEST_F(UAusw, ReopeningOnAVanishedKeyEndsOnTheLastRow)
{
    auto f = Frame();
    GoTo(*f, "U3");
    Exec("delete from tbPatEreignis_ where vcSurrogat_ = 'U3'");
    f->cbxSortierungChange();
    EXPECT_EQ(Rows(*f), "U1 U2");
    EXPECT_EQ(f->AktuellerSchluessel(), "U2");
}

TEST_F(UAusw, DeleteAsksFirst)
{
    auto f = Frame();
    GoTo(*f, "U1");
    // The answer is queued before the click, because the question is asked and answered inside it.
    boxes_.Answer(IDNO);
    f->bbtnTestDel->click();
    EXPECT_EQ(boxes_.Last().Text,
              "Wollen Sie diesen Datensatz und alle abhängigen Datensätze wirklich löschen?");
    EXPECT_EQ(Seen("select count(*) from tbPatEreignis_ where vcSurrogat_ = 'U1'"), "1");
    EXPECT_EQ(f->AktuellerSchluessel(), "U1");  // the list stays as it was

    boxes_.Answer(IDYES);
    f->bbtnTestDel->click();
    EXPECT_EQ(Seen("select count(*) from tbPatEreignis_ where vcSurrogat_ = 'U1'"), "0");
    // The findings row A1 hangs on U1 and must go with it.
    EXPECT_EQ(Seen("select count(*) from tbUParAusw_ where vcSurrogat_ = 'A1'"), "0");
    EXPECT_EQ(Rows(*f), "U3 U2");
    // U1 stood between U3 and U2, so the cursor lands on the row before the deleted one.
    EXPECT_EQ(f->AktuellerSchluessel(), "U3");
    EXPECT_EQ(boxes_.Count(), 2u);
}

// The facade's editor is replaced by a function that writes to the database and reports whether to
// store. The write must last when it returns true and be undone when it returns false, and in both
// cases the list is open again on U1.
TEST_F(UAusw, CommentStoredOrCancelled)
{
    auto f = Frame();
    facade_->untersuchungLaden = [this](const std::string&, const std::string&) {
        return new TUntersuchung(patient_, &Dm());
    };
    bool store = true;
    TIBTransaction* given = nullptr;
    // The seeded value is 1; storing writes 0 and cancelling writes 2, so each outcome can be told
    // apart. store is captured by reference, which lets the test switch to cancelling later
    // without a new function.
    facade_->kommentieren = [&](TUntersuchung*, TIBTransaction* tr) {
        given = tr;
        auto q = MakeComponent<TIBSQL>();
        q->SetDatabase(&Db());
        q->SetTransaction(tr);
        q->SQL().SetText(std::string("update tbUParAusw_ set bBefundet_ = ") + (store ? "0" : "2") +
                         " where vcSurrogat_ = 'A1'");
        q->ExecQuery();
        return store;
    };
    GoTo(*f, "U1");
    f->bbtnEditClick();
    // The editor must work in the list's own transaction, otherwise the frame could neither commit
    // nor roll back what it wrote.
    EXPECT_EQ(given, Dm().ibtaDefault);
    EXPECT_EQ(Seen("select bBefundet_ from tbUParAusw_ where vcSurrogat_ = 'A1'"), "0");
    EXPECT_EQ(f->AktuellerSchluessel(), "U1");
    EXPECT_TRUE(Dm().ibquUList->Active());
    EXPECT_EQ(facade_->events, (std::vector<std::string>{"UntersuchungDirektLaden U1|UREKG|true",
                                                         "UntersuchungKommentieren false"}));

    store = false;
    f->bbtnEditClick();
    // The value is still 0 from the first round: the 2 written before cancelling was rolled back,
    // without losing the change stored earlier.
    EXPECT_EQ(Seen("select bBefundet_ from tbUParAusw_ where vcSurrogat_ = 'A1'"), "0");
    EXPECT_EQ(f->AktuellerSchluessel(), "U1");

    // Nothing loaded: nothing commented.
    facade_->events.clear();
    facade_->untersuchungLaden = nullptr;
    f->bbtnEditClick();
    EXPECT_EQ(facade_->events, std::vector<std::string>{"UntersuchungDirektLaden U1|UREKG|true"});
    EXPECT_EQ(boxes_.Count(), 0u);
}

// Uses a second data module on the same database that has no facade link. Loading the sort and
// commenting each report this in a box, while opening the list and deleting work without the
// facade.
TEST_F(UAusw, WithoutFacadeTheBox)
{
    TdmPat* ohne = NewComponent<TdmPat>(owner_.get());
    ASSERT_TRUE(ohne->Connect(qs_.Path(), "", "", false, false, false, nullptr));
    auto f = Frame(awEKG, ohne);
    ASSERT_EQ(boxes_.Count(), 1u);  // loading the sort
    EXPECT_EQ(boxes_.Last().Text, "TfrUAusw: ZuzOV-Komponente kann nicht ermittelt werden!");
    EXPECT_EQ(boxes_.Last().Caption, "Fehler");
    EXPECT_EQ(Rows(*f), "U3 U1 U2");  // the list opens all the same
    GoTo(*f, "U1");
    f->bbtnEditClick();
    EXPECT_EQ(boxes_.Count(), 2u);
    // The delete goes on without a facade link.
    boxes_.Answer(IDYES);
    f->bbtnTestDelClick();
    EXPECT_EQ(Seen("select count(*) from tbPatEreignis_ where vcSurrogat_ = 'U1'"), "0");
}

// --- The selection dialog ----------------------------------------------------

TEST_F(UAusw, DialogButtonsAndCaptions)
{
    const TUADlgButtons alle{uadbSchliessen, uadbAuswaehlen, uadbHilfe,   uadbLoeschen,
                             uadbEditieren,  uadbAnzeigen,   uadbDrucken, uadbXDTExp};
    const struct {
        TUADlgButtons set;
        bool notfall;
        TAnwendung kind;
        std::string patient;
        // edit, help, delete, show, print, export, close, assign
        std::vector<bool> shown;
        std::string caption;
    } cases[] = {
        {alle,
         false,
         awEKG,
         "Muster, Eva",
         {true, true, true, true, true, true, true, false},
         "Muster, Eva - Untersuchungsauswahl"},
        {alle,
         true,
         awEKG,
         "Muster, Eva",
         {false, true, true, false, false, false, true, true},
         "Muster, Eva - Notfall-EKG zuordnen"},
        {{},
         true,
         awEKG,
         "",
         {false, false, false, false, false, false, true, true},
         "Notfall-EKG zuordnen"},
        {{uadbAuswaehlen, uadbAnzeigen},
         false,
         awReha,
         "",
         {false, false, false, true, false, false, false, false},
         "Trainingsauswahl"},
    };
    for (const auto& c : cases) {
        auto d = Dialog(c.set, c.patient, c.notfall, c.kind);
        dialogs_.On<TfmUAusw>([&](TfmUAusw& f) {
            // The order must match the shown lists above, since the two are compared by position.
            const QWidget* buttons[] = {
                f.frUAusw->bbtnEdit, f.frUAusw->bbtnHilfe, f.frUAusw->bbtnTestDel,
                f.bbtnScreen,        f.bbtnDrucken,        f.bbtnXDTExport,
                f.bbtnClose,         f.bbtnNotfallEKG};
            for (int i = 0; i < 8; ++i)
                EXPECT_EQ(!buttons[i]->isHidden(), c.shown[i]) << c.caption << " " << i;
            EXPECT_EQ(f.Caption(), c.caption);
        });
        d->ShowModal();
    }
}

// Printing and exporting must leave the cursor on the row they were started from. The double click
// then closes the dialog as a choice, and the chosen row stays readable until the dialog is
// destroyed, which is what closes the list.
TEST_F(UAusw, DialogShowsTheLastRowPrintsExportsAndChoosesByDoubleClick)
{
    auto dialog = Dialog({uadbAnzeigen, uadbDrucken, uadbXDTExp}, "", false);
    TfmUAusw& d = *dialog;
    dialogs_.On<TfmUAusw>([&](TfmUAusw& f) {
        EXPECT_EQ(f.frUAusw->AktuellerSchluessel(), "U2");
        EXPECT_EQ(f.width(), f.Panel1->width() + 10);
        GoTo(*f.frUAusw, "U1");
        f.bbtnDrucken->click();
        EXPECT_EQ(f.frUAusw->AktuellerSchluessel(), "U1");
        GoTo(*f.frUAusw, "U3");
        f.bbtnXDTExport->click();
        EXPECT_EQ(f.frUAusw->AktuellerSchluessel(), "U3");
        f.frUAusw->sbtnErweitert->click();  // the dialog follows the frame
        EXPECT_GE(f.frUAusw->width(), 927);
        // Each layer adds 10 to the width of the one inside it, so the dialog is 20 wider than the
        // frame, with Details shown or hidden.
        EXPECT_EQ(f.Panel1->width(), f.frUAusw->width() + 10);
        EXPECT_EQ(f.width(), f.Panel1->width() + 10);
        f.frUAusw->dbgUList->OnDblClick();
    });
    EXPECT_EQ(d.ShowModal(), mrOk);
    EXPECT_EQ(d.frUAusw->FeldText(0), "U3");
    EXPECT_EQ(facade_->events, (std::vector<std::string>{"UntersuchungDrucken U1|UREKG",
                                                         "UntersuchungXDTExportieren U3|UBEKG"}));
    dialog.reset();
    EXPECT_FALSE(Dm().ibquUList->Active());  // closed with the dialog
}

// Lists the examinations of notfall_ and assigns one to patient_. Declining leaves the row in
// place; agreeing moves it to the other patient, which empties the list but leaves the dialog open
// until it is closed by hand.
TEST_F(UAusw, EmergencyEcgAssignedAndVisibleElsewhere)
{
    auto dialog = Dialog({}, "Muster, Eva", true, awEKG, notfall_);
    dialogs_.On<TfmUAusw>([&](TfmUAusw& f) {
        ASSERT_EQ(f.frUAusw->AktuellerSchluessel(), "N1");
        boxes_.Answer(IDNO);
        f.bbtnNotfallEKG->click();
        EXPECT_EQ(boxes_.Last().Text, "Wollen Sie das Notfall-EKG (" + f.frUAusw->FeldText(5) +
                                          ") dem Patienten Muster, Eva zuordnen?");
        EXPECT_EQ(f.frUAusw->AktuellerSchluessel(), "N1");
        // Moves the sort off the standard and stores 2, so that the 1 found at the end can only
        // come from the assignment.
        f.frUAusw->cbxSortierung1->SetItemIndex(2);
        f.frUAusw->cbxSortierungChange();
        boxes_.Answer(IDYES);
        f.bbtnNotfallEKG->click();
        EXPECT_EQ(f.frUAusw->ListDataSet()->RecordCount(), 0);
        EXPECT_TRUE(f.isVisible());
        f.bbtnClose->click();
    });
    EXPECT_EQ(dialog->ShowModal(), mrCancel);
    EXPECT_EQ(Seen("select vcPatSur_ from tbPatEreignis_ where vcSurrogat_ = 'N1'"), patient_);
    EXPECT_EQ(Saved("Sortierung|1|"), 1);  // the standard sort became the stored one
    EXPECT_EQ(boxes_.Count(), 2u);
}

// The request names only the external patient number, and that patient has three examinations, so
// the data module opens the selection dialog itself. The show button here makes the choice, and
// its row comes back through the output arguments.
TEST_F(UAusw, XDTRequestWithSeveralMatchesIsAnsweredInTheDialog)
{
    Exec("update tbPatient_ set vcExtID_ = 'X-1' where vcSurrogat_ = '" + patient_ + "'");
    Dm().awTyp = awEKG;
    Dm().colUAusw = QColor(200, 220, 240);
    dialogs_.On<TfmUAusw>([&](TfmUAusw& f) {
        EXPECT_EQ(f.Caption(), "XDT-Anforderung: Muster, Eva(ID: X-1) - Untersuchungsauswahl");
        EXPECT_TRUE(f.frUAusw->bbtnTestDel->isHidden());
        EXPECT_TRUE(f.bbtnDrucken->isHidden());
        EXPECT_FALSE(f.bbtnScreen->isHidden());
        EXPECT_EQ(f.palette().color(QPalette::Window), QColor(200, 220, 240));
        EXPECT_EQ(Rows(*f.frUAusw), "U3 U1 U2");
        GoTo(*f.frUAusw, "U1");
        f.bbtnScreen->click();
    });
    std::string pat, u, code;
    Dm().XDTAnforderung("X-1", "", "", pat, u, code, false);
    EXPECT_EQ(dialogs_.Shown().size(), 1u);
    EXPECT_EQ(pat, patient_);
    EXPECT_EQ(u, "U1");
    EXPECT_EQ(code, "UREKG");

    // Closed without choosing: the keys stay as they came.
    dialogs_.On<TfmUAusw>([](TfmUAusw& f) { f.bbtnClose->click(); });
    // Recognisable old values are put in first, to show that closing without a choice leaves the
    // examination key untouched.
    pat = u = "alt";
    Dm().XDTAnforderung("X-1", "", "", pat, u, code, false);
    EXPECT_EQ(u, "alt");
    EXPECT_EQ(boxes_.Count(), 0u);
}
