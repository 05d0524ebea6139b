// The patient list frame: layouts per host kind, the requery with its sort,
// search and positioning, the stored sort, re-entry, the patient actions;
// and the patient selection dialog around it.
#include <gtest/gtest.h>

#include <QAction>
#include <QGroupBox>
#include <QToolButton>

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "db/RecordProbes.h"
#include "db/datamodule/MLRIBDatabaseStartUnit.h"
#include "db/record/object/ZuzOVRegistry.h"
#include "dialogs/DialogRegistry.h"
#include "dialogs/edfPatient.h"
#include "dialogs/edfmpatverw.h"
#include "dialogs/edfrPatVerwaltung.h"
#include "facade/VerlorenerCommit.h"
#include "platform/ib/IBQuery.h"
#include "platform/ib/IBTransaction.h"
#include "platform/rtl/DateTime.h"
#include "platform/sys/Registry.h"
#include "platform/ui/Application.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/Spin.h"
#include "records/PatientFixture.h"
#include "training/edfPatTrKDatNeu.h"

namespace {

// Writes a text under the registry key the settings are read from; the true lets OpenKey create
// the key where it is missing. A test has to write before the step that reads the setting, for
// "SysPar" before the frame is made.
void WriteSetting(const char* name, const std::string& value)
{
    TRegistry reg(HKEY_LOCAL_MACHINE);
    reg.OpenKey(kZuzOVKey, true);
    reg.WriteString(name, value);
}

// The same for a yes/no setting. PatListSortMerker may be changed with a frame already open: the
// next requery goes by the new value.
void WriteFlag(const char* name, bool value)
{
    TRegistry reg(HKEY_LOCAL_MACHINE);
    reg.OpenKey(kZuzOVKey, true);
    reg.WriteBool(name, value);
}

// Five stored patients, told apart by their first names, and the means to open the list on them.
// The frames of a test share the data module Dm() unless it passes its own, so Rows() and
// Current() show what the frame that queried last has left there.
class PatVerw : public PatientDBTest {
protected:
    PatVerw()
    {
        RegisterRecordDialogs();
        struct P {
            const char* name;
            const char* vorname;
            int jahr;
            const char* intId;
            const char* extId;
        };
        // The values are set so that the sorts can be told apart. By name the rows run Anton,
        // Bernd, Anna, Patient, Carl; by birth date Patient, Bernd, Anna, Anton, Carl. The two
        // Meiers need the second sort key, and the apostrophe in O'Brien has to survive the
        // search's SQL.
        for (const P& p :
             {P{"Müller", "Anna", 1960, "10", "E5"}, P{"Meier", "Bernd", 1950, "30", "E1"},
              P{"Meier", "Anton", 1970, "20", "E3"}, P{"O'Brien", "Carl", 1980, "40", "E2"},
              P{"Notfall", "Patient", 1900, "50", "E4"}}) {
            auto patient = NewPatient(awEKG, p.name);
            patient->EsName("Vorname")->vWert = Variant(p.vorname);
            patient->EsName("GebDatum")->vWert = Variant(TDateTime(EncodeDate(p.jahr, 1, 1)));
            patient->EsName("IntID")->vWert = Variant(p.intId);
            patient->EsName("ExtID")->vWert = Variant(p.extId);
            // TierAnna to TierPatient: sorted by this field, the rows come in the order of the
            // first names.
            patient->EsName("GebName")->vWert = Variant(std::string("Tier") + p.vorname);
            // The insert returns the new row's key. It is kept under the first name, which is why
            // the first names must stay unique.
            keys_[p.vorname] = patient->InsertIntoDBSur(&Db(), nullptr, nullptr);
        }
        // The patient "Notfall" is the one the facade gives out as the emergency patient; the
        // selection dialog's tests rely on it.
        facade_->pkNotfall = keys_["Patient"];
    }

    // A frame hosted as the selection dialog hosts it.
    std::unique_ptr<TfrPatVerw> Frame(TAnwendung kind = awEKG, TdmPat* dm = nullptr)
    {
        // The order matters: the frame needs its host kind, data module and running transaction
        // before Oeffnen queries. bSortierungLaden is up from the first opening until the stored
        // sort is loaded, and down again before a test changes the sort itself.
        auto f = std::make_unique<TfrPatVerw>();
        f->Init(kind);
        f->dmPat = dm ? dm : &Dm();
        f->dbgPatList->SetDataSource(&f->dmPat->dsPatList);
        // A second frame on the same data module finds the transaction of the first still running.
        if (!f->dmPat->ibtaDefault->InTransaction())
            f->dmPat->ibtaDefault->StartTransaction();
        f->bSortierungLaden = true;
        f->Oeffnen(false, "");
        f->LadeSortierung();
        f->bSortierungLaden = false;
        return f;
    }
    // First names of the listed rows, in order.
    std::string Rows()
    {
        // Reads the rows by number and leaves the current row where it is, so a test may call
        // Current() after it.
        std::string out;
        TIBQuery& q = *Dm().ibquPatList;
        for (int r = 0; r < q.RecordCount(); ++r)
            out += (out.empty() ? "" : " ") + VarToStr(q.Value(r, 2));
        return out;
    }
    std::string Current() { return VarToStr(Dm().ibquPatList->Fields(2)->AsVariant()); }
    void GoTo(const char* vorname)
    {
        // operator[] adds an empty key for a name it does not know, and Locate then looks for
        // that; a misspelt name shows up only as a wrong current row.
        Dm().ibquPatList->Locate("VCSURROGAT_", Variant(keys_[vorname]));
    }
    // first is the number of the host kind's first combo box: 1 for the standard set, 5 for
    // awVetEKG, 9 for awEKGHL7. Sort(*vet, {2, 0, 0, 0}, 5) sets boxes 5 to 8.
    static void Sort(TfrPatVerw& f, std::initializer_list<int> indexes, int first = 1)
    {
        int n = first;
        for (int i : indexes)
            f.cbxSortierung[n++]->SetItemIndex(i);
        // Called once, after the boxes are set, so that one requery sees the whole choice.
        f.cbxSortierungChange();
    }
    // A requery stores the sort of the twelve combo boxes, one write each, so 24 writes are two
    // requeries. The count includes the requeries of earlier frames; tests compare it with a value
    // taken before.
    int Requeries() const { return facade_->sysParIntWrites / 12; }
    // The selection dialog as the facade prepares it.
    std::unique_ptr<TfmPatVer> Dialog(TAnwendung kind)
    {
        // Unlike Frame(), this opens no query and loads no sort: that is left to the dialog when
        // it is shown.
        auto d = std::make_unique<TfmPatVer>();
        d->frPatVerw->Init(kind);
        d->frPatVerw->dmPat = &Dm();
        return d;
    }

    // The next commit of a transaction no component owns (a read's own)
    // loses its answer as fehler says; getroffen tells that it came.
    static void LoseNextReadCommit(TCommitFault fehler, bool& getroffen)
    {
        getroffen = false;
        // The seam keeps a reference to the caller's getroffen, so the caller has to set it back
        // to nullptr before that variable goes. Transactions with an owner pass untouched, and so
        // does whatever commits after the first hit.
        CommitFaultSeam() = [&getroffen, fehler](const TIBTransaction& t) {
            if (getroffen || t.Owner())
                return TCommitFault::None;
            getroffen = true;
            return fehler;
        };
    }

    std::map<std::string, std::string> keys_;
    TModalRunner dialogs_;
};

}  // namespace

TEST_F(PatVerw, InitPerHostKind)
{
    WriteFlag("Reha12KanalEKGButton", true);
    // set is the group of four combo boxes that the host kind shows, counted from 1.
    struct Case {
        TAnwendung kind;
        bool parameter, chipCard;
        std::vector<std::string> columns;
        int set;
    };
    const std::vector<std::string> standard = {
        "Name", "Vorname", "Geb.-Datum", "G", "Letzte Untersuchung", "Int. ID", "Ext. ID"};
    const Case cases[] = {
        {awEKG, false, false, standard, 1},
        {awKeine, false, false, standard, 1},
        {awReha, true, true, standard, 1},
        {awVetEKG,
         false,
         false,
         {"Halter", "Tier", "Tierart", "Geb.-Datum", "G", "Letzte Untersuchung", "Int. ID",
          "Ext. ID"},
         2},
        {awEKGHL7,
         false,
         false,
         {"Name", "Vorname", "Pat.-ID", "Fall-Nr.", "Geb.-Datum", "G", "Letzte Untersuchung"},
         3},
    };
    for (const Case& c : cases) {
        auto f = Frame(c.kind);
        // isHidden() and not isVisible(): the frame is never shown here, so isVisible() would be
        // false for its buttons in every case.
        EXPECT_EQ(!f->bbtnParameter->isHidden(), c.parameter) << c.kind;
        EXPECT_EQ(f->acParameter->isEnabled(), c.parameter) << c.kind;
        EXPECT_EQ(!f->bbtnChipCard->isHidden(), c.chipCard) << c.kind;
        EXPECT_FALSE(f->bbtnEKG->isHidden());
        EXPECT_TRUE(f->acVrennZuordnen->isEnabled());
        EXPECT_TRUE(f->bbtnParamExport->isHidden());
        // The action stays enabled though its button is hidden, so the shortcut checked below can
        // still reach it.
        EXPECT_TRUE(f->acParamExport->isEnabled());
        TDataSetModel& model = f->dbgPatList->Columns();
        std::vector<std::string> titles;
        for (int i = 0; i < model.columnCount(); ++i)
            titles.push_back(model.headerData(i, Qt::Horizontal).toString().toStdString());
        EXPECT_EQ(titles, c.columns) << c.kind;
        // Boxes 1 to 4 give 1, 5 to 8 give 2 and 9 to 12 give 3: for n = 5, (5 - 1) / 4 + 1 = 2.
        // Just the host kind's own group may be shown.
        for (int n = 1; n <= 12; ++n)
            EXPECT_EQ(!f->cbxSortierung[n]->isHidden(), (n - 1) / 4 + 1 == c.set)
                << c.kind << " " << n;
    }
    auto f = Frame();
    EXPECT_EQ(f->acEditPat->shortcut(), QKeySequence(Qt::Key_F3));
    EXPECT_EQ(f->acParamExport->shortcut(), QKeySequence(Qt::SHIFT | Qt::Key_F6));
}

TEST_F(PatVerw, SortChoices)
{
    auto f = Frame();
    EXPECT_EQ(Rows(), "Anton Bernd Anna Patient Carl");  // Name, Vorname, Geburtsdatum
    Sort(*f, {2, 0, 0, 0});
    EXPECT_EQ(Rows(), "Anna Anton Bernd Carl Patient");
    Sort(*f, {3, 3, 0, 0});  // chosen twice: sorted once
    EXPECT_EQ(Rows(), "Patient Bernd Anna Anton Carl");
    Sort(*f, {5, 0, 0, 0});
    EXPECT_EQ(Rows(), "Anna Anton Bernd Carl Patient");
    // Index 0 stands for no sort key. With four of them the ORDER BY goes altogether, and since
    // the order of the rows is then open, their number alone is checked.
    Sort(*f, {0, 0, 0, 0});
    EXPECT_EQ(Dm().ibquPatList->SQL().Text().find("ORDER BY"), std::string::npos);
    EXPECT_EQ(Dm().ibquPatList->RecordCount(), 5);

    // From here the shared query carries the veterinary frame's SQL, so Rows() shows that frame's
    // sort.
    auto vet = Frame(awVetEKG);
    Sort(*vet, {1, 0, 0, 0}, 5);  // "Halter": family name, then first name
    EXPECT_EQ(Rows(), "Anton Bernd Anna Patient Carl");
    Sort(*vet, {2, 0, 0, 0}, 5);  // "Tiername"
    EXPECT_EQ(Rows(), "Anna Anton Bernd Carl Patient");
}

TEST_F(PatVerw, RequeryReturnsToThePreviousPatient)
{
    auto f = Frame();
    EXPECT_EQ(Current(), "Anton");  // the first row after the first opening
    // Carl is neither the first nor the last row in the new sort, so finding him again cannot come
    // from falling back on either end.
    GoTo("Carl");
    Sort(*f, {2, 0, 0, 0});
    EXPECT_EQ(Current(), "Carl");
    // Filtered away: the last row.
    f->edSuchName->SetText("Mei");
    f->sbtnFilter->click();
    EXPECT_EQ(Rows(), "Anton Bernd");
    EXPECT_EQ(Current(), "Bernd");
    f->sbtnFilter->click();
    GoTo("Carl");
    // Without this setting the requery does not look for the patient shown before: the list stands
    // on the first row, which is Anna, as the sort by first name still holds.
    WriteFlag("PatListSortMerker", false);
    f->cbxSortierungChange();
    EXPECT_EQ(Current(), "Anna");
}

TEST_F(PatVerw, SearchTriggers)
{
    auto f = Frame();
    // Opening the frame may already have counted, so the checks go by the difference.
    const int before = Requeries();
    TypeText(f->edSuchName, "Mü");  // filter up: nothing happens
    EXPECT_FALSE(f->timSuchen.Running());
    EXPECT_EQ(Requeries(), before);
    EXPECT_EQ(Dm().ibquPatList->RecordCount(), 5);
    PressKey(f->edSuchName, Qt::Key_Return);  // filter down, requery at once
    EXPECT_TRUE(f->sbtnFilter->isChecked());
    EXPECT_EQ(Requeries(), before + 1);
    EXPECT_EQ(Rows(), "Anna");
    f->edSuchName->clear();
    // Lower case and with the apostrophe: "o'b" has to find O'Brien.
    TypeText(f->edSuchName, "o'b");  // filter down: debounced
    EXPECT_TRUE(f->timSuchen.Running());
    EXPECT_EQ(f->timSuchen.Interval(), 1000);
    EXPECT_EQ(Requeries(), before + 1);
    // Runs the tick by hand instead of waiting the second.
    f->timSuchenTimer();
    EXPECT_FALSE(f->timSuchen.Running());
    EXPECT_EQ(Rows(), "Carl");
    f->edSuchName->SetText("");
    f->timSuchenTimer();
    EXPECT_EQ(Dm().ibquPatList->RecordCount(), 5);  // filter with an empty text
}

// In this host kind the first sort key decides which search box is shown and used: 6 brings up the
// Fall-Nr. box, 5 the Pat.-ID box.
TEST_F(PatVerw, HL7SearchFollowsTheFirstSortKey)
{
    auto f = Frame(awEKGHL7);
    EXPECT_FALSE(f->gbSuchName->isHidden());
    Sort(*f, {6, 0, 0, 0}, 9);
    EXPECT_FALSE(f->gbSuchFallNr->isHidden());
    EXPECT_TRUE(f->gbSuchName->isHidden());
    f->edSuchName->SetText("Mei");  // hidden box: not used
    // E3 is Anton's ExtID, so the Fall-Nr. search goes by that field.
    f->edSuchFallNr->SetText("E3");
    PressKey(f->edSuchFallNr, Qt::Key_Return);
    EXPECT_EQ(Rows(), "Anton");
    Sort(*f, {5, 0, 0, 0}, 9);
    EXPECT_FALSE(f->gbSuchPatID->isHidden());
    // A part of the number is enough: "3" finds Bernd, whose IntID is 30, and none of 10, 20, 40
    // and 50 matches.
    f->edSuchPatID->SetText("3");
    PressKey(f->edSuchPatID, Qt::Key_Return);
    EXPECT_EQ(Rows(), "Bernd");
}

TEST_F(PatVerw, SortIsStoredPerWorkstationAndRestored)
{
    // The workstation's name becomes the last part of the keys under which the sort is stored.
    WriteSetting("SysPar", "PLATZ7");
    {
        auto f = Frame();
        Sort(*f, {7, 2, 0, 0});
    }
    // The boxes of the hidden sets are stored along with the four in use.
    for (int n = 1; n <= 12; ++n)
        EXPECT_EQ(
            facade_->sysParInt.count("Dlg|PatAuswahl|Sortierung|" + std::to_string(n) + "|PLATZ7"),
            1u)
            << n;
    EXPECT_EQ(facade_->sysParInt.at("Dlg|PatAuswahl|Sortierung|1|PLATZ7"), 7);
    EXPECT_EQ(facade_->sysParInt.at("Dlg|PatAuswahl|Sortierung|5|PLATZ7"),
              1);  // the defaults of set 2
    // A new frame, made after the first is gone, so its indexes can come from the stored values
    // and not from the widgets.
    auto g = Frame();
    EXPECT_EQ(g->cbxSortierung[1]->ItemIndex(), 7);
    EXPECT_EQ(g->cbxSortierung[2]->ItemIndex(), 2);
    EXPECT_EQ(g->cbxSortierung[4]->ItemIndex(), 0);
}

TEST_F(PatVerw, WithoutFacadeEveryRequeryShowsTheBox)
{
    // A data module of its own on the same database, connected without a facade; owner_ takes care
    // of its lifetime.
    TdmPat* ohne = NewComponent<TdmPat>(owner_.get());
    ASSERT_TRUE(ohne->Connect(qs_.Path(), "", "", false, false, false, nullptr));
    auto f = Frame(awEKG, ohne);
    // Opening the frame may have shown a box as well; counted are those of the two requeries that
    // follow.
    boxes_.Clear();
    f->cbxSortierungChange();
    f->cbxSortierungChange();
    ASSERT_EQ(boxes_.Count(), 2u);
    EXPECT_EQ(boxes_.Last().Text, "TfrUAusw: ZuzOV-Komponente kann nicht ermittelt werden!");
    // The list is filled all the same: without a facade the sort cannot be stored, but the query
    // runs.
    EXPECT_EQ(ohne->ibquPatList->RecordCount(), 5);
}

TEST_F(PatVerw, RequeryAskedForDuringARequeryFollowsIt)
{
    auto f = Frame();
    GoTo("Carl");
    // setChecked() emits no clicked(), so the filter goes down here without the requery that a
    // click on the button starts.
    f->sbtnFilter->setChecked(true);
    f->timSuchen.SetInterval(1);
    f->edSuchName->SetText("O");  // arms the timer
    // Sleeping handles no events: the 1 ms timer falls due, but its tick waits until the requery
    // below pumps messages.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const int before = Requeries();
    f->cbxSortierungChange();  // its message pump runs the timer's tick
    // The requery asked for by the tick is neither lost nor run inside the first: one follows the
    // other, which makes two.
    EXPECT_EQ(Requeries(), before + 2);
    EXPECT_FALSE(f->timSuchen.Running());
    EXPECT_TRUE(Dm().ibquPatList->Active());
    // "O" lists O'Brien alone and not Notfall, so the search goes by the beginning of the name.
    EXPECT_EQ(Rows(), "Carl");
    EXPECT_EQ(Current(), "Carl");

    // Asked for while the first stores its sort: the second stores after it.
    std::vector<std::string> written;
    facade_->afterSetSysParInt = [&](const std::string& key) {
        // "Dlg|PatAuswahl|Sortierung|" is 26 characters long, so the number starts at 26. Two
        // characters give "12" for box 12 but "1|" for box 1, which the expected list below allows
        // for.
        written.push_back(key.substr(26, 2));  // the combo box number
        // Asks again at the first write only; asking at each would call for requeries without end.
        if (written.size() == 1)
            f->cbxSortierungChange();
    };
    f->cbxSortierungChange();
    std::vector<std::string> expected;
    // Boxes 1 to 12 in full, then 1 to 12 again. A second requery running inside the first would
    // mix the two runs.
    for (int round = 0; round < 2; ++round)
        for (int n = 1; n <= 12; ++n)
            expected.push_back(std::to_string(n) + (n < 10 ? "|" : ""));
    EXPECT_EQ(written, expected);
    EXPECT_EQ(Current(), "Carl");
}

TEST_F(PatVerw, EditReturnsToThePatient)
{
    auto f = Frame();
    GoTo("Bernd");
    dialogs_.On<TfmPatient>([](TfmPatient& d) {
        d.edName->SetText("Maier");
        d.bbtnOK->click();
    });
    f->acEditPat->trigger();
    // The new name puts Bernd at another place in the sort, before Anton; the list still finds
    // him, as it goes by the key.
    EXPECT_EQ(Seen("select vcName_ from tbPatient_ where vcVorname_ = 'Bernd'"), "Maier");
    EXPECT_EQ(Current(), "Bernd");
    EXPECT_TRUE(Dm().ibquPatList->Active());
}

// The read of the patient to edit, its commit answer lost: no dialog opens,
// so nothing typed there is stored as a second patient.
TEST_F(PatVerw, EditReadWhoseCommitAnswerIsLostOpensNothing)
{
    auto f = Frame();
    // Queued once for the whole test. During the lost reads it must stay unused, and it serves the
    // edit at the end, when the database answers again.
    dialogs_.On<TfmPatient>([](TfmPatient& d) {
        d.edVorname->SetText("Getippt");
        d.bbtnOK->click();
    });
    for (TCommitFault fehler : {TCommitFault::LostAfterCommit, TCommitFault::LostBeforeCommit}) {
        SCOPED_TRACE(fehler == TCommitFault::LostAfterCommit ? "committed" : "not committed");
        GoTo("Bernd");
        const std::string patienten = Seen("select count(*) from tbPatient_");
        boxes_.Clear();
        bool getroffen = false;
        LoseNextReadCommit(fehler, getroffen);
        f->acEditPat->trigger();
        CommitFaultSeam() = nullptr;
        // Without this the test would also pass if the read had not met the fault at all.
        EXPECT_TRUE(getroffen);
        EXPECT_TRUE(dialogs_.Shown().empty());
        EXPECT_EQ(boxes_.Count(), 1u);
        EXPECT_EQ(Seen("select count(*) from tbPatient_"), patienten);
        EXPECT_EQ(Seen("select count(*) from tbPatient_ where vcVorname_ = 'Getippt'"), "0");
    }
    // Connected again, the patient is edited.
    GoTo("Bernd");
    f->acEditPat->trigger();
    EXPECT_EQ(dialogs_.Shown().size(), 1u);
    // The row with the new first name still has the family name Meier: Bernd's own row was
    // changed, no second one added.
    EXPECT_EQ(Seen("select vcName_ from tbPatient_ where vcVorname_ = 'Getippt'"), "Meier");
}

// The same lost answer on the read before the training parameters, the chip
// card or the ECG assignment: one box, and nothing goes on with a patient
// that was not read.
TEST_F(PatVerw, PatientActionsStopAfterAReadWhoseCommitAnswerIsLost)
{
    auto f = Frame();
    // Stands ready in case the training dialog opens after a lost read. Its OK would store 131,
    // which the comparison with vorher would show.
    dialogs_.On<TfmPatTrKDatNeu>([](TfmPatTrKDatNeu& e) {
        e.csePSSTPHF->SetValue(131);
        e.bbtnOK->click();
    });
    // Both columns in one text, so that a single comparison notices a changed heart rate as well
    // as a new card number.
    const std::string parameter =
        "select nHFMax_ || '|' || nChipKarte_ from tbPatTrKDat_ where vcPatSur_ = '" +
        keys_["Anna"] + "'";
    GoTo("Anna");
    const std::string vorher = Seen(parameter);
    const struct {
        const char* was;
        QAction* aktion;
    } aktionen[] = {
        {"training parameters", f->acParameter},
        {"chip card", f->acChipCard},
        {"ECG assignment", f->acVrennZuordnen},
    };
    for (const auto& a : aktionen) {
        for (TCommitFault fehler :
             {TCommitFault::LostAfterCommit, TCommitFault::LostBeforeCommit}) {
            SCOPED_TRACE(std::string(a.was) + (fehler == TCommitFault::LostAfterCommit
                                                   ? ", committed"
                                                   : ", not committed"));
            GoTo("Anna");
            boxes_.Clear();
            bool getroffen = false;
            LoseNextReadCommit(fehler, getroffen);
            // trigger() on a disabled action does nothing, and acParameter, for one, is disabled
            // in this host kind. Without this line the check that the fault was met would fail.
            a.aktion->setEnabled(true);
            a.aktion->trigger();
            CommitFaultSeam() = nullptr;
            EXPECT_TRUE(getroffen);
            EXPECT_EQ(boxes_.Count(), 1u);
            EXPECT_TRUE(dialogs_.Shown().empty());
            EXPECT_TRUE(facade_->events.empty());
            EXPECT_EQ(Seen(parameter), vorher);
            EXPECT_EQ(Seen("select count(*) from tbPatTrKDat_ where nChipKarte_ <> 0"), "0");
        }
    }
}

// A new patient whose commit answer is lost is settled by its row: stored,
// the list shows it; otherwise one box tells what is known and the list is
// back on the patient shown before. Entered again, the patient is there once.
TEST_F(PatVerw, NewPatientWhoseCommitAnswerIsLostIsStoredOnce)
{
    auto f = Frame();
    std::string vorname;
    // Queues the input and starts the action, for the first entry and for the one after a loss. It
    // takes vorname by reference, so it types the name of the case at hand.
    const auto eingeben = [&] {
        dialogs_.On<TfmPatient>([&](TfmPatient& d) {
            d.edName->SetText("Neu");
            d.edVorname->SetText(vorname);
            d.cbxGeschlecht->SetItemIndex(2);
            d.jvdedGebDatum->SetText("01.02.1999");
            d.bbtnOK->click();
        });
        f->acNewPat->trigger();
    };
    int n = 0;
    for (TVerlorenerCommitFall fall : VerlorenerCommitFaelle("lässt sich nicht feststellen")) {
        SCOPED_TRACE(fall.was);
        // The list is opened again once the box is shown: by then the
        // database is back.
        if (fall.datenbank == TDatenbank::Weg)
            fall.datenbank = TDatenbank::KommtSpaeter;
        // A first name per case, Verloren1, Verloren2 and so on, so that counting rows by it
        // leaves out the patients of earlier cases.
        vorname = "Verloren" + std::to_string(++n);
        const auto zeilen = [&] {
            return Seen("select count(*) from tbPatient_ where vcVorname_ = '" + vorname + "'");
        };
        GoTo("Carl");
        boxes_.Clear();
        // Offered to save again, the user declines.
        if (fall.datenbank == TDatenbank::KommtSpaeter)
            boxes_.Answer(IDCANCEL);
        {
            // The fault is in force inside this block only; the counting and the second entry
            // below run on an undisturbed database.
            TVerlorenerCommit verloren(TVerlorenerCommit::Von(Dm().ibtaDefault), fall,
                                       Dm().ibdbQuillstore->Params());
            eingeben();
            EXPECT_EQ(verloren.Versuche(), fall.datenbank == TDatenbank::KommtWieder ? 1 : 0);
        }
        EXPECT_EQ(zeilen(), fall.gespeichert ? "1" : "0");
        // A case that names no reason is one that settles itself: no box, and the list stands on
        // the new patient.
        if (!*fall.grund) {
            EXPECT_EQ(boxes_.Count(), 0u) << boxes_.Last().Text;
            EXPECT_EQ(Current(), vorname);
            continue;
        }
        ASSERT_EQ(boxes_.Count(), 1u);
        EXPECT_NE(boxes_.Last().Text.find(fall.grund), std::string::npos) << boxes_.Last().Text;
        EXPECT_EQ(Current(), "Carl");
        // The row is there although the user was told that its fate is unknown; entering the
        // patient again would make a second one.
        if (fall.gespeichert)
            continue;
        boxes_.Clear();
        eingeben();
        EXPECT_EQ(zeilen(), "1");
        EXPECT_EQ(Current(), vorname);
        EXPECT_EQ(boxes_.Count(), 0u) << boxes_.Last().Text;
    }
}

// A new patient whose store cannot be told while the database stays away
// longer than the lookup waits: the box offers to save it again; saved again
// once the database is back, the patient is there once, committed first or
// not. Not committed, that save finds its row missing, which it cannot
// tell from a row deleted since at another workstation: the box says so and
// offers to save it once more, which stores it.
TEST_F(PatVerw, NewPatientWhoseStoreCannotBeToldIsSavedAgainOnce)
{
    auto f = Frame();
    int n = 0;
    for (const TCommitFault fehler :
         {TCommitFault::LostAfterCommit, TCommitFault::LostBeforeCommit}) {
        SCOPED_TRACE(fehler == TCommitFault::LostAfterCommit ? "committed" : "not committed");
        const std::string vorname = "Erneut" + std::to_string(++n);
        // Queued once per round: saving again takes what was typed the first time, so the dialog
        // is not filled in anew.
        dialogs_.On<TfmPatient>([&](TfmPatient& d) {
            d.edName->SetText("Neu");
            d.edVorname->SetText(vorname);
            d.cbxGeschlecht->SetItemIndex(2);
            d.jvdedGebDatum->SetText("01.02.1999");
            d.bbtnOK->click();
        });
        GoTo("Carl");
        boxes_.Clear();
        const bool committed = fehler == TCommitFault::LostAfterCommit;
        // The answers are given ahead of the boxes. The first is for the box saying that the store
        // cannot be told; not committed, a second is needed for the box about the missing row.
        boxes_.Answer(IDRETRY);
        if (!committed)
            boxes_.Answer(IDRETRY);
        {
            TVerlorenerCommit verloren(TVerlorenerCommit::Von(Dm().ibtaDefault), fehler,
                                       TDatenbank::KommtSpaeter, Dm().ibdbQuillstore->Params());
            f->acNewPat->trigger();
        }
        // Exactly one row on both ways: a retry after a commit that did get through must not
        // insert the patient again.
        EXPECT_EQ(Seen("select count(*) from tbPatient_ where vcVorname_ = '" + vorname + "'"),
                  "1");
        ASSERT_EQ(boxes_.Count(), committed ? 1u : 2u);
        EXPECT_NE(boxes_.Boxes().front().Text.find("lässt sich nicht feststellen"),
                  std::string::npos)
            << boxes_.Boxes().front().Text;
        if (!committed) {
            EXPECT_EQ(boxes_.Last().Text,
                      "Der Patient ist in der Datenbank nicht vorhanden: Entweder wurde er nicht "
                      "gespeichert, oder er wurde inzwischen an einem anderen Arbeitsplatz "
                      "gelöscht. Erneutes Speichern legt ihn neu an.\n\nJetzt erneut speichern?");
        }
        EXPECT_EQ(Current(), vorname);
    }
}

TEST_F(PatVerw, NewPatientCancelledOrStored)
{
    auto f = Frame();
    GoTo("Carl");
    dialogs_.On<TfmPatient>([](TfmPatient& d) { d.bbtnCancel->click(); });
    f->acNewPat->trigger();
    EXPECT_EQ(Seen("select count(*) from tbPatient_"), "5");
    EXPECT_EQ(Current(), "Carl");
    dialogs_.On<TfmPatient>([](TfmPatient& d) {
        d.edName->SetText("Neu");
        d.edVorname->SetText("Nora");
        d.cbxGeschlecht->SetItemIndex(2);
        d.jvdedGebDatum->SetText("01.02.1999");
        d.edAktGewicht->SetText("60");
        d.edAktGroesse->SetText("170");
        d.bbtnOK->click();
    });
    f->acNewPat->trigger();
    EXPECT_EQ(Seen("select count(*) from tbPatient_"), "6");
    // The new patient's anamnesis row is stored along with the patient, although its dialog was
    // not opened.
    EXPECT_EQ(Seen("select count(*) from tbPatTrADat_"), "6");
    EXPECT_EQ(Current(), "Nora");
}

TEST_F(PatVerw, DeleteAsksFirst)
{
    auto f = Frame();
    GoTo("Carl");
    // The answer has to be there before the action is triggered, as the question comes up inside
    // trigger().
    boxes_.Answer(IDNO);
    f->acDelPat->trigger();
    EXPECT_EQ(boxes_.Last().Text,
              "Wollen Sie diesen Datensatz und alle abhängigen Datensätze wirklich löschen?");
    EXPECT_EQ(Seen("select count(*) from tbPatient_"), "5");
    EXPECT_EQ(Current(), "Carl");
    boxes_.Answer(IDYES);
    f->acDelPat->trigger();
    EXPECT_EQ(Seen("select count(*) from tbPatient_"), "4");
    // The anamnesis row goes with its patient: five before, four after.
    EXPECT_EQ(Seen("select count(*) from tbPatTrADat_"), "4");
    // With the patient gone the list stands on its first row, unlike after a filter that hides the
    // patient, where it is the last.
    EXPECT_EQ(Current(), "Anton");
}

TEST_F(PatVerw, ExportAndEcgEventsAndAnEmptyList)
{
    auto f = Frame();
    GoTo("Anna");
    f->acParamExport->trigger();  // its button is hidden
    f->acVrennZuordnen->setEnabled(true);
    f->acVrennZuordnen->trigger();
    EXPECT_EQ(facade_->events,
              (std::vector<std::string>{
                  "TrainingsDatenExport " + keys_["Anna"],
                  "EKGZuordnen Müller, Anna|" + keys_["Anna"] + "|0|-999999|-999999"}));
    // A name no patient has: the list is empty, and the actions that need a current patient must
    // do nothing, without a box or a dialog.
    f->edSuchName->SetText("Niemand");
    PressKey(f->edSuchName, Qt::Key_Return);
    ASSERT_EQ(Dm().ibquPatList->RecordCount(), 0);
    const std::size_t shown = boxes_.Count();
    f->acEditPat->trigger();
    f->acDelPat->trigger();
    EXPECT_EQ(boxes_.Count(), shown);
    EXPECT_TRUE(dialogs_.Shown().empty());
}

TEST_F(PatVerw, TrainingParametersAreSavedAndTheFacadeHearsOfIt)
{
    auto f = Frame();
    GoTo("Anna");
    const std::string prescription =
        "select nHFMax_ from tbPatTrKDat_ where vcPatSur_ = '" + keys_["Anna"] + "'";
    // The action is disabled in this host kind, and a disabled one ignores trigger().
    f->acParameter->setEnabled(true);
    dialogs_.On<TfmPatTrKDatNeu>([](TfmPatTrKDatNeu& e) {
        // The same 131 is typed for Cancel and for OK, so that the button alone makes the
        // difference: 100 stays after the first, 131 is stored by the second.
        e.csePSSTPHF->SetValue(131);
        e.bbtnCancel->click();
    });
    f->acParameter->trigger();
    EXPECT_EQ(dialogs_.Shown().size(), 1u);
    EXPECT_EQ(Seen(prescription), "100");
    EXPECT_TRUE(facade_->events.empty());
    dialogs_.On<TfmPatTrKDatNeu>([](TfmPatTrKDatNeu& e) {
        e.csePSSTPHF->SetValue(131);
        e.bbtnOK->click();
    });
    f->acParameter->trigger();
    EXPECT_EQ(Seen(prescription), "131");
    EXPECT_EQ(facade_->events, std::vector<std::string>{"TrainingsDatenChanged " + keys_["Anna"]});
    EXPECT_EQ(Current(), "Anna");
}

TEST_F(PatVerw, ChipCardGetsANewNumberEachTimeAndTheFacadeWritesIt)
{
    auto f = Frame();
    GoTo("Anna");
    const std::string card =
        "select nChipKarte_ from tbPatTrKDat_ where vcPatSur_ = '" + keys_["Anna"] + "'";
    f->acChipCard->setEnabled(true);
    f->acChipCard->trigger();
    const std::string first = Seen(card);
    // The second time through the button's handler: a number is drawn for each writing, not one
    // per patient.
    f->bbtnChipCardClick();
    const std::string second = Seen(card);
    EXPECT_NE(first, "0");
    EXPECT_NE(second, first);
    const std::string prefix = "ChipKarteSchreiben Müller, Anna|" + keys_["Anna"] + "|";
    // The number handed to the facade is the one read from the table after each call, so what goes
    // to the card and what is stored agree.
    EXPECT_EQ(facade_->events, (std::vector<std::string>{prefix + first + "|-999999|-999999",
                                                         prefix + second + "|-999999|-999999"}));
    EXPECT_EQ(Current(), "Anna");
}

TEST_F(PatVerw, ChipCardGeneratorFailureStoresNothingAndTellsNoOne)
{
    auto f = Frame();
    GoTo("Anna");
    // Takes away the right to draw a card number, through another connection. The rest of the
    // database still works, so the failure falls on exactly that step.
    ExecSql(OtherConnection(), "revoke usage on sequence GENCCID_ from user EKG");
    f->acChipCard->setEnabled(true);
    f->acChipCard->trigger();
    EXPECT_EQ(boxes_.Count(), 1u);
    EXPECT_EQ(Seen("select count(*) from tbPatTrKDat_ where nChipKarte_ <> 0"), "0");
    EXPECT_TRUE(facade_->events.empty());
    EXPECT_EQ(Current(), "Anna");
}

// --- The selection dialog ----------------------------------------------------

TEST_F(PatVerw, SelectionDialogProtectsTheEmergencyPatient)
{
    auto dialog = Dialog(awEKG);
    TfmPatVer& d = *dialog;
    dialogs_.On<TfmPatVer>([&](TfmPatVer& f) {
        EXPECT_EQ(f.asPKNotfall, keys_["Patient"]);
        // The buttons follow the current row while the dialog is open: on the emergency patient
        // assigning, editing and deleting are off, on Anna they are on again.
        GoTo("Patient");
        EXPECT_FALSE(f.bbtnNotfall->isEnabled());
        EXPECT_FALSE(f.frPatVerw->bbtnEdit->isEnabled());
        EXPECT_FALSE(f.frPatVerw->acDelPat->isEnabled());
        GoTo("Anna");
        EXPECT_TRUE(f.bbtnNotfall->isEnabled());
        EXPECT_TRUE(f.frPatVerw->bbtnPatDel->isEnabled());
        EXPECT_TRUE(f.frPatVerw->acEditPat->isEnabled());
        PressKey(f.frPatVerw->edSuchName, Qt::Key_Return);  // searches, does not close
        EXPECT_TRUE(f.isVisible());
        GoTo("Carl");
        // A double click on a row ends the dialog like OK, and the key of that row can still be
        // read from the frame after it has closed.
        f.frPatVerw->dbgPatList->OnDblClick();
    });
    EXPECT_EQ(d.ShowModal(), mrOk);
    EXPECT_EQ(d.frPatVerw->AktuellerSchluessel(), keys_["Carl"]);
}

TEST_F(PatVerw, SelectionDialogVeterinary)
{
    // The facade's kind is set to match the one given to the frame. The patient that is protected
    // under awEKG is an ordinary row here, and the emergency button is hidden.
    facade_->awTyp = awVetEKG;
    auto dialog = Dialog(awVetEKG);
    TfmPatVer& d = *dialog;
    dialogs_.On<TfmPatVer>([&](TfmPatVer& f) {
        GoTo("Patient");
        EXPECT_TRUE(f.bbtnNotfall->isHidden());
        EXPECT_TRUE(f.frPatVerw->bbtnEdit->isEnabled());
        EXPECT_TRUE(f.frPatVerw->acDelPat->isEnabled());
        f.bbtnCancel->click();
    });
    EXPECT_EQ(d.ShowModal(), mrCancel);
}

TEST_F(PatVerw, EmergencyAssignmentReturnsToThePatient)
{
    auto dialog = Dialog(awEKG);
    TfmPatVer& d = *dialog;
    dialogs_.On<TfmPatVer>([&](TfmPatVer& f) {
        GoTo("Bernd");
        // The emergency patient's key goes to the facade first, then name and key of the current
        // patient. The list is still on Bernd afterwards and the dialog still open, so Cancel has
        // to close it.
        f.bbtnNotfall->click();
        EXPECT_EQ(Current(), "Bernd");
        f.bbtnCancel->click();
    });
    d.ShowModal();
    EXPECT_EQ(facade_->events,
              std::vector<std::string>{"UntersuchungAuswaehlen " + keys_["Patient"] +
                                       "|Meier, Bernd|" + keys_["Bernd"] + "|true"});
}
