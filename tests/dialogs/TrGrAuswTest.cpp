// The training-group list frame with a stand-in group record on the group
// table: the list and its sort, the places with their members and device
// types, new, edit and delete with commit or rollback, and the dialog.
#include <gtest/gtest.h>

#include <QAction>
#include <QGroupBox>
#include <QTableWidget>
#include <QToolButton>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "db/record/object/edcDBObject.h"
#include "dialogs/DialogRegistry.h"
#include "dialogs/edfmTrGrAuswahl.h"
#include "dialogs/edfrtrgrauswahl.h"
#include "platform/ib/IBQuery.h"
#include "platform/ib/IBTransaction.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/StdCtrls.h"
#include "records/PatientFixture.h"

namespace {

TEigenschaft* Spalte(const char* name, const char* column, bool blob = false)
{
    return new TEigenschaft(name, column, "", false, blob, -1, 0, nullptr, nullptr, false);
}

// The group record as far as the list frame uses it; its edit is scripted.
class TStandInGruppe : public TDBObject {
public:
    // The table name and the columns are set first, because BuildQuerySQL puts the statements
    // together from them.
    explicit TStandInGruppe(TdmPat* dm) : TDBObject(dm)
    {
        asTabellenname = "tbRTrainGruppe_";
        AddEigenschaft(Spalte("Kuerzel", "vcKuerzel_"));
        AddEigenschaft(Spalte("Name", "vcName_"));
        AddEigenschaft(Spalte("ErgometerZahl", "nErgometerZahl_"));
        AddEigenschaft(Spalte("PatientenNamen", "blPatientenNamen_", true));
        BuildQuerySQL();
    }
    // What the group dialog does; answers its modal result.
    static inline std::function<int(TStandInGruppe&)> edit;
    // Answers 2, the cancel result, when no script is set; a script returns 1 to have the group
    // stored. The script is static because the frame creates the record itself and the test never
    // holds the object.
    int Edit() override { return edit ? edit(*this) : 2; }
};

class TrGrAusw : public PatientDBTest {
protected:
    TrGrAusw()
    {
        RegisterRecordDialogs();
        // The rows differ in every sort order: by Kürzel G2 G1 G3, by name G3 G2 G1 with the empty
        // name first, by weekday and start G3 G2 G1.
        Gruppe("G1", "KB", "Beta", 2, "10:00", Namen(3));
        Gruppe("G2", "KA", "Alpha", 1, "08:00", Namen(40));
        Gruppe("G3", "KC", "", 1, "07:00", "");
        // Replaces the factory the frame calls for a group record and notes each call, so a test
        // can also prove that no record was made.
        TrGruppeErzeugen() = [this](TdmPat* dm, IZuzOV* facade, TAnwendung kind) {
            made_.push_back({facade, kind});
            return std::make_unique<TStandInGruppe>(dm);
        };
    }
    // Both hooks are global and capture the fixture or a test's locals, so they must be cleared
    // before those are gone.
    ~TrGrAusw() override
    {
        TrGruppeErzeugen() = nullptr;
        TStandInGruppe::edit = nullptr;
    }

    // One name per line, each line closed with CR LF, the last one too: Namen(3) gives three
    // lines.
    static std::string Namen(int n)
    {
        std::string text;
        for (int i = 1; i <= n; ++i)
            text += "Person " + std::to_string(i) + "\r\n";
        return text;
    }
    // Leaves nErgometerZahl_ out of the insert, so a count found there later was written by the
    // frame.
    void Gruppe(const char* key, const char* kuerzel, const char* name, int tag, const char* start,
                const std::string& namen)
    {
        Exec(
            std::string(
                "insert into tbRTrainGruppe_ (vcSurrogat_, vcKuerzel_, vcName_, nWochentag_, tStartZeit_, "
                "blPatientenNamen_) values ('") +
            key + "', '" + kuerzel + "', '" + name + "', " + std::to_string(tag) + ", '" + start +
            "', '" + namen + "')");
    }

    // The frame as the occupancy form or the dialog prepares it.
    std::unique_ptr<TfrTrGrAusw> Frame(int places = 4)
    {
        // The data module and Init come before the place count, and a transaction must be running
        // before the sort order is loaded and the list opened. A second frame in the same test
        // finds the transaction already running and must not start another.
        auto f = std::make_unique<TfrTrGrAusw>();
        f->dmPat = &Dm();
        f->Init(awReha);
        f->SetErgometerZahl(places);
        if (!Dm().ibtaDefault->InTransaction())
            Dm().ibtaDefault->StartTransaction();
        f->LadeSortierung(true);
        f->Oeffnen(false, "");
        return f;
    }
    // Joins the keys in list order, reading by row number so that the current row plays no part.
    std::string Rows()
    {
        std::string out;
        TIBQuery& q = *Dm().ibquTrGrList;
        for (int r = 0; r < q.RecordCount(); ++r)
            out += (out.empty() ? "" : " ") + VarToStr(q.Value(r, 0));
        return out;
    }
    // Moves the shared query; the frame follows by itself, with no call to it.
    void GoTo(const std::string& key) { Dm().ibquTrGrList->Locate("VCSURROGAT_", Variant(key)); }
    // An empty place may have no item at all, which counts as empty text.
    static std::string Cell(TfrTrGrAusw& f, int row, int column)
    {
        QTableWidgetItem* item = f.sgBelegung->item(row, column);
        return item ? item->text().toStdString() : "";
    }

    struct Made {
        IZuzOV* facade;
        TAnwendung kind;
    };
    std::vector<Made> made_;
    TModalRunner dialogs_;
};

}  // namespace

TEST_F(TrGrAusw, ListSortAndSettings)
{
    auto f = Frame();
    TDataSetModel& model = f->dbgTrGrList->Columns();
    std::vector<std::string> titles;
    for (int i = 0; i < model.columnCount(); ++i)
        titles.push_back(model.headerData(i, Qt::Horizontal).toString().toStdString());
    EXPECT_EQ(titles, (std::vector<std::string>{"Kürzel", "Name", "Tag", "Start", "Ende",
                                                "Gruppenlaufzeit"}));
    // The items by index: 0 is <keine>, 1 Kürzel, 2 Name, 3 weekday and start, 4 empty.
    EXPECT_EQ(f->cbxSortierung3->itemText(3).toStdString(), "Wochentag - Startzeit");
    EXPECT_EQ(f->cbxSortierung2->count(), 5);
    // Nothing stored: Kürzel, Name, Wochentag-Startzeit; Details up.
    EXPECT_EQ(f->cbxSortierung1->ItemIndex(), 1);
    EXPECT_EQ(f->cbxSortierung3->ItemIndex(), 3);
    EXPECT_FALSE(f->sbtnErweitert->isChecked());
    EXPECT_GE(f->width(), 620);  // wider where the sort box needs it
    // Kürzel decides alone here: KA, KB, KC.
    EXPECT_EQ(Rows(), "G2 G1 G3");
    EXPECT_EQ(model.data(model.index(0, 3)).toString().toStdString(),
              "08:00");  // a time, not a date

    f->bbtnSortDefault->click();  // Name, Wochentag-Startzeit, <keine>
    // The group without a name sorts before Alpha and Beta.
    EXPECT_EQ(Rows(), "G3 G2 G1");
    EXPECT_EQ(Dm().ibquTrGrList->SQL()[2], "ORDER BY vcName_, nWochentag_, tStartZeit_");
    f->cbxSortierung1->SetItemIndex(3);
    f->cbxSortierung2->SetItemIndex(3);  // the same key twice: one term
    f->cbxSortierung3->SetItemIndex(0);
    f->cbxSortierungChange();
    // Item 3 stands for two columns. Its repetition in the second box and <keine> in the third add
    // nothing to the clause.
    EXPECT_EQ(Dm().ibquTrGrList->SQL()[2], "ORDER BY nWochentag_, tStartZeit_");
    EXPECT_EQ(Rows(), "G3 G2 G1");
    f->cbxSortierung2->SetItemIndex(4);  // the empty item
    f->cbxSortierungChange();
    // The index is stored under the number of its box, even for the empty item.
    EXPECT_EQ(facade_->sysParInt.at("Dlg|TrGrAuswahl|Sortierung|2|"), 4);
    f->sbtnErweitert->click();
    // The designed width, wider where the list's columns need it: the
    // places shown whole.
    EXPECT_GE(f->width(), 900);
    EXPECT_GT(f->width(), f->gbBelegung->geometry().right());
    EXPECT_EQ(facade_->sysParInt.at("Dlg|TrGrAuswahl|Erweitert||"), 1);
    // Sorting reopens the list but leaves the transaction running.
    EXPECT_TRUE(Dm().ibtaDefault->InTransaction());

    // A second frame starts from what the first one stored: the sort index 3, the opened details
    // and thereby the same width.
    auto g = Frame();
    EXPECT_EQ(g->cbxSortierung1->ItemIndex(), 3);
    EXPECT_TRUE(g->sbtnErweitert->isChecked());
    EXPECT_EQ(g->width(), f->width());
    EXPECT_EQ(boxes_.Count(), 0u);
}

TEST_F(TrGrAusw, PlacesWithMembersAndDeviceTypes)
{
    // The facade is asked by place number from 1, and the table has six entries, so this answer
    // serves at most six places. Types 1, 2, 3 and 6 give the letters E, L, S and R; 9 and 0 give
    // none, and the place shows its bare number.
    facade_->geraet = [](int place, uint8_t& type) {
        const uint8_t types[] = {1, 2, 3, 6, 9, 0};
        type = types[place - 1];
    };
    auto f = Frame(6);
    // Row 0 holds the headings, so six places make seven rows and the row number equals the place.
    EXPECT_EQ(f->sgBelegung->rowCount(), 7);
    GoTo("G1");  // three names
    EXPECT_EQ(f->gbBelegung->title().toStdString(), "Beta");
    const std::vector<std::pair<std::string, std::string>> expected = {{"Platz", "Name"},
                                                                       {"E - 1", "Person 1"},
                                                                       {"L - 2", "Person 2"},
                                                                       {"S - 3", "Person 3"},
                                                                       {"R - 4", ""},
                                                                       {"5", ""},
                                                                       {"6", ""}};
    for (int r = 0; r < 7; ++r) {
        EXPECT_EQ(Cell(*f, r, 0), expected[r].first) << r;
        EXPECT_EQ(Cell(*f, r, 1), expected[r].second) << r;
    }
    // A group without a name gets "<>" as its title, and the members of the group shown before are
    // cleared.
    GoTo("G3");
    EXPECT_EQ(f->gbBelegung->title().toStdString(), "<>");
    EXPECT_EQ(Cell(*f, 1, 1), "");

    // 40 names: the first 32 fill the places, the rest is ignored.
    facade_->geraet = nullptr;
    // The place count is cut to 32 as well, which with the heading row makes 33 rows.
    f->SetErgometerZahl(40);
    EXPECT_EQ(f->nErgometerZahl, 32);
    EXPECT_EQ(f->sgBelegung->rowCount(), 33);
    GoTo("G2");
    EXPECT_EQ(Cell(*f, 32, 1), "Person 32");
    EXPECT_EQ(Cell(*f, 1, 0), "E - 1");  // unanswered: the type stays

    // Cleared so that the check below sees only what the calls with no places ask of the facade.
    facade_->events.clear();
    f->SetErgometerZahl(-1);
    EXPECT_EQ(f->nErgometerZahl, 0);
    EXPECT_EQ(f->sgBelegung->rowCount(), 1);
    f->SetErgometerZahl(0);
    EXPECT_TRUE(facade_->events.empty());  // no places: nothing asked

    // A failing request ends the loop; the places after it keep their type.
    facade_->geraet = [](int place, uint8_t& type) {
        if (place == 2)
            throw std::runtime_error("Gerät nicht erreichbar");
        type = 0;
    };
    // Place 1 is answered with 0 and loses its letter. Place 2 throws, so it and place 3 keep L
    // and S from the first answers, which outlived the shrink to no places.
    f->SetErgometerZahl(3);
    // The exception ends in a single box with its own text and does not leave the call.
    ASSERT_EQ(boxes_.Count(), 1u);
    EXPECT_EQ(boxes_.Last().Text, "Gerät nicht erreichbar");
    EXPECT_EQ(Cell(*f, 1, 0), "1");
    EXPECT_EQ(Cell(*f, 2, 0), "L - 2");
    EXPECT_EQ(Cell(*f, 3, 0), "S - 3");
}

TEST_F(TrGrAusw, NewGroupStoredOrCancelled)
{
    auto f = Frame(5);
    // Only the action asks this hook where to put the group dialog; the click handler called
    // further down does not.
    f->GruppenDialogOrt = [] { return QPoint(40, 50); };
    GoTo("G1");
    // Starts at a value the frame would not pass, so a script that never ran cannot go unnoticed.
    int places = -1, left = 0;
    TStandInGruppe::edit = [&](TStandInGruppe& g) {
        // The frame enters its own place count into the new record before the dialog opens.
        places = g.EsName("ErgometerZahl")->vWert.AsInteger();
        left = g.nDlgLeft;
        return 2;
    };
    f->acNewGrp->trigger();
    EXPECT_EQ(places, 5);
    EXPECT_EQ(left, 40);
    EXPECT_EQ(Seen("select count(*) from tbRTrainGruppe_"), "3");
    // After a cancel the list stands on the group it stood on before.
    EXPECT_EQ(f->AktuellerSchluessel(), "G1");
    ASSERT_EQ(made_.size(), 1u);
    EXPECT_EQ(made_[0].facade, facade_.get());
    EXPECT_EQ(made_[0].kind, awReha);

    TStandInGruppe::edit = [&](TStandInGruppe& g) {
        left = g.nDlgLeft;
        g.EsName("Kuerzel")->vWert = Variant(std::string("KN"));
        g.EsName("Name")->vWert = Variant(std::string("Neu"));
        return 1;
    };
    f->bbtnNeueGruppeClick();  // without placing the dialog
    EXPECT_EQ(left, -999999);
    // The script sets only Kürzel and name; the 5 comes from the frame.
    EXPECT_EQ(Seen("select nErgometerZahl_ from tbRTrainGruppe_ where vcKuerzel_ = 'KN'"), "5");
    // The key is made when the row is stored, so the test looks it up by Kürzel. The list has to
    // move from G1 to the new group.
    EXPECT_EQ(f->AktuellerSchluessel(),
              Seen("select vcSurrogat_ from tbRTrainGruppe_ where vcKuerzel_ = 'KN'"));
    EXPECT_EQ(f->gbBelegung->title().toStdString(), "Neu");
}

TEST_F(TrGrAusw, EditCommitsOrRollsBack)
{
    auto f = Frame();
    GoTo("G2");
    TStandInGruppe::edit = [](TStandInGruppe& g) {
        EXPECT_EQ(VarToStr(g.EsName("Name")->vWert), "Alpha");  // read first
        g.EsName("Name")->vWert = Variant(std::string("Alpha 2"));
        return 1;
    };
    f->acEditGrp->trigger();
    EXPECT_EQ(Seen("select vcName_ from tbRTrainGruppe_ where vcSurrogat_ = 'G2'"), "Alpha 2");
    // The seeded row had no count; editing writes the frame's, here the default of 4.
    EXPECT_EQ(Seen("select nErgometerZahl_ from tbRTrainGruppe_ where vcSurrogat_ = 'G2'"), "4");
    EXPECT_EQ(f->AktuellerSchluessel(), "G2");

    // Stored, then cancelled on a second round: the store is rolled back.
    int round = 0;
    // The 200 characters do not fit the column, so the store fails and the frame opens the dialog
    // again. The second answer, 2, cancels, and the name from the first edit stays.
    TStandInGruppe::edit = [&](TStandInGruppe& g) {
        if (++round == 1) {
            g.EsName("Name")->vWert = Variant(std::string(200, 'x'));  // too long: not stored
            return 1;
        }
        return 2;
    };
    f->bbtnEditClick();
    // Two rounds prove that a refused store leads back to the dialog.
    EXPECT_EQ(round, 2);
    EXPECT_EQ(Seen("select vcName_ from tbRTrainGruppe_ where vcSurrogat_ = 'G2'"), "Alpha 2");
    EXPECT_EQ(f->AktuellerSchluessel(), "G2");
    // The list needs a running transaction after the rollback too.
    EXPECT_TRUE(Dm().ibtaDefault->InTransaction());
}

TEST_F(TrGrAusw, DeleteAsksAndABlankKeyDoesNothing)
{
    auto f = Frame();
    GoTo("G3");
    // The answer is set before the trigger, since the box is answered as soon as it is raised.
    boxes_.Answer(IDNO);
    f->acDelGrp->trigger();
    EXPECT_EQ(Seen("select count(*) from tbRTrainGruppe_"), "3");
    // The question comes before any work: with No the group record is not even created.
    EXPECT_TRUE(made_.empty());
    boxes_.Answer(IDYES);
    f->acDelGrp->trigger();
    EXPECT_EQ(Seen("select count(*) from tbRTrainGruppe_"), "2");
    EXPECT_EQ(Rows(), "G2 G1");

    // Emptied past the frame; the sort handler then reopens the query so that the list sees it and
    // has no current key.
    Exec("delete from tbRTrainGruppe_");
    f->cbxSortierungChange();
    ASSERT_EQ(Dm().ibquTrGrList->RecordCount(), 0);
    // The deletion above already raised boxes and made a record, so the counts are compared with
    // their state at this point.
    const std::size_t shown = boxes_.Count();
    const std::size_t made = made_.size();
    f->acEditGrp->trigger();
    f->acDelGrp->trigger();
    EXPECT_EQ(boxes_.Count(), shown);
    EXPECT_EQ(made_.size(), made);
}

TEST_F(TrGrAusw, DialogShowsTheLastGroupAndOnlyTellsOfPrinting)
{
    // Only the data module, Init and the place count are set here; the dialog opens the list
    // itself when it is shown.
    TfmTrGrAuswahl d;
    d.frTrGrAusw->dmPat = &Dm();
    d.frTrGrAusw->Init(awReha);
    d.frTrGrAusw->SetErgometerZahl(2);
    dialogs_.On<TfmTrGrAuswahl>([&](TfmTrGrAuswahl& f) {
        EXPECT_EQ(f.Caption(), "Trainingsgruppen");
        // G3 is the last row of the default order G2 G1 G3.
        EXPECT_EQ(f.frTrGrAusw->AktuellerSchluessel(), "G3");
        f.bbtnDrucken->click();
        EXPECT_EQ(boxes_.Last().Text, "Drucken");
        EXPECT_EQ(boxes_.Last().Caption, "");
        // Moves the selection while the dialog is open; the key must still be readable from the
        // frame after it has closed with OK.
        GoTo("G1");
        f.bbtnScreen->click();
    });
    EXPECT_EQ(d.ShowModal(), mrOk);
    EXPECT_EQ(d.frTrGrAusw->AktuellerSchluessel(), "G1");
}
