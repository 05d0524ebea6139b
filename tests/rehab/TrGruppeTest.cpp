// The training-group record and its editor on a current test database, with
// a fake facade that answers the device types; the editor runs offscreen
// through the modal runner.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QTableWidget>

#include <map>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "controls/DecimalSeparatorGuard.h"
#include "db/RecordProbes.h"
#include "dialogs/edfrPatVerwaltung.h"
#include "dialogs/edfrtrgrauswahl.h"
#include "platform/ib/IBQuery.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/StringList.h"
#include "platform/ui/DBGrid.h"
#include "platform/ui/Drag.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/StdCtrls.h"
#include "records/PatientFixture.h"
#include "rehab/RehaRegistry.h"
#include "rehab/edcTrGruppe.h"
#include "rehab/edfmTrGruppe.h"

namespace {

using TQuelle = TTrPlatzBelegung::TQuelle;

// Four reha patients are stored before every test. A test queues what the user does in dialogs_,
// then starts the modal call, which comes back once the editor has closed, and at last reads the
// row into a new record to compare.
class TrGruppe : public PatientDBTest {
protected:
    TrGruppe()
    {
        // InsertIntoDBSur gives back the key of the new row; it is kept under the surname so that
        // tests can name patients instead of keys.
        for (auto [name, vorname] : {std::pair{"Alt", "Anna"},
                                     {"Berg", "Bert"},
                                     {"Cord", "Clara"},
                                     {"Notfall", "Patient"}}) {
            auto p = NewPatient(awReha, name);
            p->EsName("Vorname")->vWert = Variant(vorname);
            keys_[name] = p->InsertIntoDBSur(&Db(), nullptr, nullptr);
        }
        // The facade is told which key is the emergency patient; the refusals for "Notfall" in the
        // F8 and drop tests rest on this.
        facade_->pkNotfall = keys_["Notfall"];
    }

    // A group in memory, not yet stored. plaetze goes into ErgometerZahl, from which the editor
    // takes its number of places; facade may be null for a group without a host.
    std::unique_ptr<TTrGruppe> Neu(int plaetze, IZuzOV* facade)
    {
        auto g = std::make_unique<TTrGruppe>(&Dm(), facade, awReha);
        g->EsName("ErgometerZahl")->vWert = Variant(int32_t(plaetze));
        return g;
    }
    std::unique_ptr<TTrGruppe> Neu(int plaetze) { return Neu(plaetze, facade_.get()); }
    // Reads the row into a new object, so that what a test compares comes from the database and
    // not from the record it has just edited. A failed read is reported but does not stop the test
    // here.
    std::unique_ptr<TTrGruppe> Gelesen(const std::string& key)
    {
        auto g = Neu(0);
        g->ePK->vWert = Variant(key);
        EXPECT_TRUE(g->ReadFromDB(&Db(), nullptr));
        return g;
    }
    // A group stored with these place lists, its key.
    std::string Gespeichert(int plaetze, const std::vector<std::string>& keys,
                            const std::vector<std::string>& namen)
    {
        // The lists are filled as given, without a check against plaetze: five keys for four
        // places are allowed, and the padding test needs just that.
        auto g = Neu(plaetze);
        for (const std::string& k : keys)
            g->slPatientenKeys->Add(k);
        for (const std::string& n : namen)
            g->slPatientenNamen->Add(n);
        return g->InsertIntoDBSur(&Db(), nullptr, nullptr);
    }
    // Edits through the editor and stores on OK.
    bool Bearbeiten(TTrGruppe& g, std::function<void(TfmTrainingsGruppe&)> action)
    {
        dialogs_.On<TfmTrainingsGruppe>(std::move(action));
        return g.EditAndSaveToDB(&Db(), nullptr, nullptr, false);
    }
    // Moves the cursor of the patient list that the editor shares, which makes this patient the
    // current one for F8 and for drags. The name must already be in keys_; operator[] would make
    // an empty key for any other.
    void Gehe(const char* name) { Dm().ibquPatList->Locate("VCSURROGAT_", Variant(keys_[name])); }

    // Row 0 is the heading, so index p of the result is place p.
    static std::vector<std::string> Spalte(TfmTrainingsGruppe& fm, int spalte)
    {
        std::vector<std::string> texte;
        for (int r = 0; r < fm.sgBelegung->rowCount(); ++r)
            texte.push_back(fm.sgBelegung->item(r, spalte)->text().toStdString());
        return texte;
    }
    // Places count from 1 but the result from 0: the key of place 2 is at index 1.
    static std::vector<std::string> Keys(TfmTrainingsGruppe& fm, int bis)
    {
        std::vector<std::string> keys;
        for (int p = 1; p <= bis; ++p)
            keys.push_back(fm.Plaetze().Key(p));
        return keys;
    }
    static std::vector<std::string> Liste(const TStringList& l) { return l.ToVector(); }

    // Where a row of the place grid lies in its viewport.
    static QPoint Zeile(TfmTrainingsGruppe& fm, int zeile)
    {
        return {fm.sgBelegung->columnViewportPosition(1) + 5,
                fm.sgBelegung->rowViewportPosition(zeile) + 5};
    }
    // A drag of that source over a point of the widget, dropped when asked;
    // whether the last drag-over was accepted.
    static bool Ziehen(QWidget* ziel, QPoint punkt, TQuelle quelle, bool ablegen)
    {
        const std::unique_ptr<QMimeData> daten = TfmTrainingsGruppe::ZiehDaten(quelle);
        return Ziehen(ziel, punkt, *daten, ablegen);
    }
    // Takes data that already exists, so a drag the editor has started can be led over several
    // points in turn. Enter and move are sent at each point, and sendEvent returns only after the
    // widget has handled them.
    static bool Ziehen(QWidget* ziel, QPoint punkt, const QMimeData& daten, bool ablegen)
    {
        QDragEnterEvent enter(punkt, Qt::MoveAction, &daten, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(ziel, &enter);
        QDragMoveEvent move(punkt, Qt::MoveAction, &daten, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(ziel, &move);
        // As in a real drag, a refused move is followed by no drop. The result speaks of the move
        // alone; whether the drop did its work shows in the places.
        if (ablegen && move.isAccepted()) {
            QDropEvent drop(QPointF(punkt), Qt::MoveAction, &daten, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(ziel, &drop);
        }
        return move.isAccepted();
    }

    // Surname to database key, filled by the constructor; a test that adds a patient enters it
    // too.
    std::map<std::string, std::string> keys_;
    // Handlers are used up one per opened editor, in the order they were queued. An editor without
    // a handler is closed as well, so a bare Edit() returns; Shown() counts all openings of the
    // test.
    TModalRunner dialogs_;
};

// The empty lines behind the fifth entry: 32 places less 5 gives 27 line ends.
const std::string kLeer27 = [] {
    std::string s;
    for (int i = 0; i < 27; ++i)
        s += "\r\n";
    return s;
}();

}  // namespace

TEST_F(TrGruppe, PlaceListsArePaddedOnReadAndStoredWholeInCp1252)
{
    // One entry more than the group has places, to show that the number of places does not cut the
    // stored lists.
    const std::string key = Gespeichert(4, {"K1", "K2", "K3", "K4", "K5"},
                                        {"Müller-Lüdenscheidt, Anna", "B", "C", "D", "Ö"});
    auto g = Gelesen(key);
    ASSERT_EQ(g->slPatientenKeys->Count(), 32);
    ASSERT_EQ(g->slPatientenNamen->Count(), 32);
    EXPECT_EQ(g->slPatientenKeys->Strings(4), "K5");
    EXPECT_EQ(g->slPatientenNamen->Strings(0), "Müller-Lüdenscheidt, Anna");
    for (int i = 5; i < 32; ++i)
        EXPECT_EQ(g->slPatientenKeys->Strings(i), "") << i;

    // Emptying the four shown places leaves the fifth; each blob holds 32
    // lines and nothing of the longer text before.
    ASSERT_TRUE(Bearbeiten(*g, [](TfmTrainingsGruppe& fm) {
        fm.acGDelAll->trigger();
        fm.bbtnOK->click();
    }));
    auto neu = Gelesen(key);
    // Four empty lines, K5 as the fifth and 27 more make 32. The fifth stays at its index, so keys
    // and names still match line by line.
    EXPECT_EQ(Content(*neu->EsName("PatientenKeys")), "\r\n\r\n\r\n\r\nK5\r\n" + kLeer27);
    // 0xD6 is "Ö" as the single byte of CP1252; in UTF-8 it would take two.
    EXPECT_EQ(Content(*neu->EsName("PatientenNamen")), "\r\n\r\n\r\n\r\n\xD6\r\n" + kLeer27);
}

TEST_F(TrGruppe, LabelsComeFromTheHostsDeviceTypes)
{
    // One place for each kind of label: type 0 gives the bare number, 1 the prefix E, 2 the prefix
    // L and 5 the prefix U, so place 4 reads "U - 4". at() throws for a place outside 1 to 4.
    const std::map<int, uint8_t> typen{{1, 0}, {2, 1}, {3, 2}, {4, 5}};
    facade_->geraet = [&](int platz, uint8_t& typ) { typ = typen.at(platz); };
    auto g = Neu(4);
    // No handler is queued: this opening serves only to record which requests the facade gets, one
    // per place in ascending order.
    g->Edit();
    ASSERT_EQ(dialogs_.Shown().size(), 1u);
    EXPECT_EQ(dialogs_.Shown()[0].Caption, "Trainings-Gruppe");
    std::vector<std::string> gefragt;
    for (const std::string& e : facade_->events)
        gefragt.push_back(e);
    EXPECT_EQ(gefragt, (std::vector<std::string>{"REGeraetRequest 1", "REGeraetRequest 2",
                                                 "REGeraetRequest 3", "REGeraetRequest 4"}));

    dialogs_.On<TfmTrainingsGruppe>([](TfmTrainingsGruppe& fm) {
        EXPECT_EQ(Spalte(fm, 0),
                  (std::vector<std::string>{"Platz", "1", "E - 2", "L - 3", "U - 4"}));
        EXPECT_EQ(Spalte(fm, 1), (std::vector<std::string>{"Name", "", "", "", ""}));
    });
    g->Edit();

    // Without a facade nothing is asked: bare numbers. Counts above 32 are clamped.
    facade_->events.clear();
    auto ohne = Neu(40, nullptr);
    dialogs_.On<TfmTrainingsGruppe>([](TfmTrainingsGruppe& fm) {
        // 40 places become 32, and the heading makes it 33 rows.
        EXPECT_EQ(fm.nErgometerZahl(), 32);
        EXPECT_EQ(fm.sgBelegung->rowCount(), 33);
        EXPECT_EQ(Spalte(fm, 0).at(2), "2");
        EXPECT_EQ(fm.GetedbAkt(), nullptr);
    });
    ohne->Edit();
    EXPECT_TRUE(facade_->events.empty());

    // A host error is shown once and ends the requests.
    facade_->geraet = [](int platz, uint8_t&) {
        if (platz == 2)
            throw Exception("Gerät unbekannt");
    };
    g->Edit();
    // The count covers the whole test, so the openings before this one showed no box.
    ASSERT_EQ(boxes_.Count(), 1u);
    EXPECT_EQ(boxes_.Last().Text, "Gerät unbekannt");
    EXPECT_EQ(boxes_.Last().Caption, "Fehler");
}

TEST_F(TrGruppe, F8PutsTheCurrentPatientOnTheSelectedPlaceButNotTheEmergencyPatient)
{
    auto g = Neu(3);
    ASSERT_TRUE(Bearbeiten(*g, [&](TfmTrainingsGruppe& fm) {
        EXPECT_TRUE(fm.bPatListeAktiv);
        Gehe("Berg");
        // The row number is the place number, as row 0 is the heading. Place 2 is still empty,
        // therefore there is nothing to delete until the patient is put there.
        fm.sgBelegungClick(2);
        EXPECT_FALSE(fm.acGDelSingle->isEnabled());
        fm.acGBelegung->trigger();
        EXPECT_TRUE(fm.acGDelSingle->isEnabled());
        EXPECT_EQ(Spalte(fm, 1).at(2), "Berg, Bert");
        // Once placed, not again.
        fm.sgBelegungClick(3);
        // Berg is still current and sits on place 2, so place 3 must stay empty; the key list
        // below checks it.
        fm.acGBelegungExecute();
        Gehe("Notfall");
        EXPECT_FALSE(fm.acGBelegung->isEnabled());
        EXPECT_FALSE(fm.frPatVerw->acEditPat->isEnabled());
        EXPECT_FALSE(fm.frPatVerw->acDelPat->isEnabled());
        // Called directly, because triggering a disabled QAction does nothing. This way the method
        // itself has to refuse the emergency patient, not just the greyed action.
        fm.acGBelegungExecute();
        Gehe("Alt");
        EXPECT_TRUE(fm.acGBelegung->isEnabled());
        EXPECT_EQ(Keys(fm, 3), (std::vector<std::string>{"", keys_["Berg"], ""}));
        fm.bbtnOK->click();
    }));
    // The patient list outlives the editor. A scroll handler left on it would call into a form
    // that is gone at the next move of the cursor.
    EXPECT_FALSE(Dm().ibquPatList->AfterScroll);
    auto gelesen = Gelesen(VarToStr(g->ePK->vWert));
    EXPECT_EQ(gelesen->slPatientenKeys->Strings(1), keys_["Berg"]);
    EXPECT_EQ(gelesen->slPatientenNamen->Strings(1), "Berg, Bert");
}

TEST_F(TrGruppe, DropsOnTheGridReachThePlaces)
{
    // Place 4 alone has device type 0; the drags that start there further down depend on it.
    facade_->geraet = [](int platz, uint8_t& typ) { typ = platz == 4 ? 0 : 1; };
    auto g = Neu(4);
    dialogs_.On<TfmTrainingsGruppe>([&](TfmTrainingsGruppe& fm) {
        QWidget* grid = fm.sgBelegung->viewport();
        Gehe("Alt");
        // Row 0 is the heading and no place.
        EXPECT_FALSE(Ziehen(grid, Zeile(fm, 0), TQuelle::Patient, true));
        EXPECT_TRUE(Ziehen(grid, Zeile(fm, 1), TQuelle::Patient, true));
        Gehe("Berg");
        EXPECT_TRUE(Ziehen(grid, Zeile(fm, 3), TQuelle::Patient, true));
        // A drop also selects its place, which in turn enables the single delete.
        EXPECT_EQ(fm.sgBelegung->currentRow(), 3);
        EXPECT_TRUE(fm.acGDelSingle->isEnabled());
        EXPECT_FALSE(Ziehen(grid, Zeile(fm, 2), TQuelle::Patient, true));  // already on place 3
        Gehe("Notfall");
        EXPECT_FALSE(Ziehen(grid, Zeile(fm, 2), TQuelle::Patient, true));
        Gehe("Cord");
        EXPECT_TRUE(Ziehen(grid, Zeile(fm, 3), TQuelle::Patient, true));  // replaces Berg
        EXPECT_EQ(Keys(fm, 4), (std::vector<std::string>{keys_["Alt"], "", keys_["Cord"], ""}));
        EXPECT_EQ(Spalte(fm, 1).at(3), "Cord, Clara");

        // A double click on a place starts its drag: onto place 3 swaps the two.
        std::vector<bool> angenommen;
        // Builds a starter that stands in for the user's mouse: it leads the drag over the given
        // rows and drops at the last one, noting for each row whether it was accepted.
        auto drag = [&](std::vector<int> zeilen) {
            // zeilen is copied because the parameter is gone when the starter runs; the grid, the
            // form and angenommen outlive it and are taken by reference.
            return [&, zeilen](QWidget& quelle, const QMimeData& daten) {
                EXPECT_EQ(&quelle, fm.sgBelegung);
                for (std::size_t i = 0; i < zeilen.size(); ++i)
                    angenommen.push_back(
                        Ziehen(grid, Zeile(fm, zeilen[i]), daten, i + 1 == zeilen.size()));
            };
        };
        {
            // The first row the drag passes over becomes its source, here place 1 although row 3
            // is selected. Row 1 is therefore refused both times, the empty place 2 is accepted,
            // and the drop on 3 exchanges Alt and Cord.
            TDragStarterScope starter(drag({1, 2, 1, 3}));
            fm.sgBelegungDblClick();
        }
        EXPECT_EQ(angenommen, (std::vector<bool>{false, true, false, true}));
        EXPECT_EQ(Keys(fm, 4), (std::vector<std::string>{keys_["Cord"], "", keys_["Alt"], ""}));
        // -1 means no source. It has to be reset after a drag, since the next one takes its source
        // anew from the first row it passes.
        EXPECT_EQ(fm.Plaetze().nZiehQuelle, -1);

        // From a place of device type 0 the drag ends at once.
        angenommen.clear();
        {
            // Row 4 comes first and is the source. Row 2, accepted in the drag before, is now
            // refused too, and no place changes.
            TDragStarterScope starter(drag({4, 2}));
            fm.sgBelegungDblClick();
        }
        EXPECT_EQ(angenommen, (std::vector<bool>{false, false}));
        EXPECT_EQ(Keys(fm, 4), (std::vector<std::string>{keys_["Cord"], "", keys_["Alt"], ""}));

        // Dragged off the grid onto the form, place 3 is emptied.
        {
            TDragStarterScope starter([&](QWidget&, const QMimeData& daten) {
                // Passing over row 3 without a drop makes place 3 the source; without this step
                // the drop outside the grid would have no place to empty.
                Ziehen(grid, Zeile(fm, 3), daten, false);
                EXPECT_TRUE(Ziehen(fm.bbtnUndo, {5, 5}, daten, true));
            });
            fm.sgBelegungDblClick();
        }
        EXPECT_EQ(Keys(fm, 4), (std::vector<std::string>{keys_["Cord"], "", "", ""}));

        // A double click on the patient list drags its current patient.
        Gehe("Berg");
        {
            TDragStarterScope starter([&](QWidget& quelle, const QMimeData& daten) {
                EXPECT_EQ(&quelle, fm.frPatVerw->dbgPatList);
                // Device type 0 bars place 4 as the start of a drag, not as the target for a
                // patient from the list.
                EXPECT_TRUE(Ziehen(grid, Zeile(fm, 4), daten, true));
            });
            fm.frPatVerw->dbgPatList->OnDblClick();
        }
        EXPECT_EQ(Keys(fm, 4), (std::vector<std::string>{keys_["Cord"], "", "", keys_["Berg"]}));
    });
    g->Edit();
    // Cancelled: the record is as it was.
    EXPECT_EQ(g->slPatientenKeys->Count(), 0);
}

TEST_F(TrGruppe, UndoEmptiesANewGroupsEditsAndRestoresAStoredGroup)
{
    auto neu = Neu(2);
    dialogs_.On<TfmTrainingsGruppe>([&](TfmTrainingsGruppe& fm) {
        fm.edKuerzel->SetText("RG1");
        fm.edName->SetText("Rücken");
        fm.edGruppenLaufzeit->SetText("45");
        fm.memBeschreibung->SetText("Text");
        fm.cbxWochentag->SetItemIndex(3);
        fm.medStartZeit->SetText("10:15");
        Gehe("Alt");
        // No place was clicked before, so the patient goes to the first one.
        fm.acGBelegung->trigger();
        fm.bbtnUndo->click();
        for (TEdit* e : {fm.edKuerzel, fm.edName, fm.edGruppenLaufzeit})
            EXPECT_EQ(e->Text(), "") << e->objectName().toStdString();
        EXPECT_EQ(fm.memBeschreibung->Text(), "");
        EXPECT_EQ(fm.cbxWochentag->ItemIndex(), -1);
        // For a new group Undo leaves the start time and the places alone; the text fields, the
        // remark and the weekday are what it empties.
        EXPECT_EQ(fm.medStartZeit->Text(), "10:15");
        EXPECT_EQ(Keys(fm, 2), (std::vector<std::string>{keys_["Alt"], ""}));
        // The patient list's own boxes are not the group's.
        EXPECT_NE(fm.frPatVerw->cbxSortierung[1]->ItemIndex(), -1);
    });
    neu->Edit();

    const std::string key = Gespeichert(2, {keys_["Berg"]}, {"Berg, Bert"});
    auto g = Gelesen(key);
    g->EsName("ErgometerZahl")->vWert = Variant(int32_t(2));
    // Set in memory only and not written to the row. That Undo brings back "Herz" shows that it
    // restores from the record and not from the database.
    g->EsName("Name")->vWert = Variant("Herz");
    dialogs_.On<TfmTrainingsGruppe>([&](TfmTrainingsGruppe& fm) {
        fm.edName->SetText("Lunge");
        fm.acGDelAll->trigger();
        Gehe("Cord");
        fm.sgBelegungClick(2);
        fm.acGBelegung->trigger();
        // Two changes are taken back at once: Berg returns to place 1 and Cord leaves place 2.
        fm.bbtnUndo->click();
        EXPECT_EQ(fm.edName->Text(), "Herz");
        EXPECT_EQ(Keys(fm, 2), (std::vector<std::string>{keys_["Berg"], ""}));
        EXPECT_EQ(Spalte(fm, 1), (std::vector<std::string>{"Name", "Berg, Bert", ""}));
    });
    g->Edit();
}

TEST_F(TrGruppe, OkIsRefusedWhileARequiredFieldIsEmpty)
{
    auto g = Neu(1);
    // Marks the field as required on this one record; asBezeichner is the name the message has to
    // contain.
    g->EsName("Name")->bMussfeld = true;
    g->EsName("Name")->asBezeichner = "Name";
    dialogs_.On<TfmTrainingsGruppe>([](TfmTrainingsGruppe& fm) {
        // The check for required fields comes before the form closes, so the same handler still
        // has the open editor and must cancel it itself.
        fm.bbtnOK->click();
        EXPECT_TRUE(fm.isVisible());
        fm.bbtnCancel->click();
    });
    EXPECT_EQ(g->Edit(), mrCancel);
    ASSERT_EQ(boxes_.Count(), 1u);
    EXPECT_NE(boxes_.Last().Text.find("Name"), std::string::npos);
}

// A running time that is no number is told by its label and opens the
// editor again with it; "52,5" is read under either separator.
TEST_F(TrGruppe, RunningTimeThatIsNoNumberIsRefused)
{
    auto g = Neu(0);
    // The handler for the first opening. Bearbeiten queues the second one, which gets the editor
    // as it opens again after the message.
    dialogs_.On<TfmTrainingsGruppe>([](TfmTrainingsGruppe& fm) {
        fm.edGruppenLaufzeit->SetText("45 min");
        fm.bbtnOK->click();
    });
    ASSERT_TRUE(Bearbeiten(*g, [](TfmTrainingsGruppe& fm) {
        EXPECT_EQ(fm.edGruppenLaufzeit->Text(), "45 min");
        fm.edGruppenLaufzeit->SetText("52,5");
        fm.bbtnOK->click();
    }));
    // The one box is from "45 min"; "52,5" caused none.
    ASSERT_EQ(boxes_.Count(), 1u);
    EXPECT_EQ(boxes_.Last().Text, "Gruppenlaufzeit: „45 min“ ist keine Zahl.");
    EXPECT_EQ(Gelesen(VarToStr(g->ePK->vWert))->EsName("GruppenLaufzeit")->vWert.AsDouble(), 52.5);
}

// The running time typed key by key under either separator: read as meant,
// or refused at OK by its label (past what its column holds: with the
// range; emptied: as a required field) with the editor shown again as
// typed; the row keeps what it held.
TEST_F(TrGruppe, RunningTimeIsStoredAsMeantOrRefusedByItsLabel)
{
    const std::string key = Gespeichert(0, {}, {});
    // One case: the text typed, the value then in the row (nullopt if it is refused) and the
    // message expected with a refusal.
    const struct {
        const char* text;
        std::optional<double> gespeichert;
        const char* told;
    } faelle[] = {
        {"52,5", 52.5, ""},
        {"52.5", 52.5, ""},
        {"1.000", 1.0, ""},
        {"45 min", std::nullopt, "Gruppenlaufzeit: „45 min“ ist keine Zahl."},
        {"", std::nullopt, "Das Feld [Gruppenlaufzeit] darf nicht leer sein!"},
        {"1E39", std::nullopt, "Gruppenlaufzeit: „1E39“ ist zu groß."},
    };
    for (const char separator : {',', '.'}) {
        DecimalSeparatorGuard guard(separator);
        for (const auto& f : faelle) {
            SCOPED_TRACE(std::string("\"") + f.text + "\" under '" + separator + "'");
            // Accepted cases overwrite the row, so it is set back each round. 30 is also what a
            // refused case must leave behind. The group is the sole row of the table, hence no
            // condition.
            Exec("update tbRTrainGruppe_ set fGruppenLaufzeit_ = 30");
            auto g = Gelesen(key);
            boxes_.Clear();
            // The look at the editor after a refusal: the text must stand there as typed. Cancel
            // then ends the case without storing.
            const auto nochmals = [&](TfmTrainingsGruppe& fm) {
                EXPECT_EQ(fm.edGruppenLaufzeit->Text(), f.text);
                fm.bbtnCancel->click();
            };
            dialogs_.On<TfmTrainingsGruppe>([&](TfmTrainingsGruppe& fm) {
                TypeOver(fm.edGruppenLaufzeit, QString::fromUtf8(f.text));
                fm.bbtnOK->click();
                // A required field left empty keeps the dialog open at once.
                if (!*f.text && fm.ModalResult() == mrNone)
                    nochmals(fm);
            });
            // The other refusals come after the form has closed and open a second one, which needs
            // its own handler.
            if (!f.gespeichert && *f.text)
                dialogs_.On<TfmTrainingsGruppe>(nochmals);
            EXPECT_EQ(
                g->EditAndSaveToDB(&Db(), static_cast<TDataSetList*>(nullptr), nullptr, false),
                f.gespeichert.has_value());
            std::string told = f.told;
            for (std::size_t p; (p = told.find("{}")) != std::string::npos;)
                told.replace(p, 2, 1, separator);
            if (f.gespeichert) {
                EXPECT_EQ(boxes_.Count(), 0u);
            } else {
                ASSERT_EQ(boxes_.Count(), 1u);
                EXPECT_EQ(boxes_.Last().Text, told);
            }
            // For a refused case value_or gives the 30 the row was set to, for the others the
            // value typed.
            EXPECT_EQ(Gelesen(key)->EsName("GruppenLaufzeit")->vWert.AsDouble(),
                      f.gespeichert.value_or(30.0));
        }
    }
}

TEST_F(TrGruppe, TherapyDatesShowTwoDigitYearsAndReadBackInTheirCentury)
{
    auto g = Neu(0);
    g->EsName("TherapieBeginn")->vWert = Variant(EncodeDate(2017, 3, 15));
    g->EsName("StartZeit")->vWert = Variant(EncodeTime(9, 5, 0, 0));
    ASSERT_TRUE(Bearbeiten(*g, [](TfmTrainingsGruppe& fm) {
        EXPECT_EQ(fm.medTherapieBeginn->Text(), "15.03.17");
        EXPECT_EQ(fm.medStartZeit->Text(), "09:05");
        fm.medEndeZeit->SetText("10:30");
        fm.bbtnOK->click();
    }));
    auto gelesen = Gelesen(VarToStr(g->ePK->vWert));
    EXPECT_EQ(double(gelesen->EsName("TherapieBeginn")->vWert.AsDateTime()),
              double(EncodeDate(2017, 3, 15)));
    EXPECT_EQ(FormatDateTime("hh:nn", gelesen->EsName("EndeZeit")->vWert.AsDateTime()), "10:30");

    // A date that is none shows the error box and opens the editor again.
    dialogs_.On<TfmTrainingsGruppe>([](TfmTrainingsGruppe& fm) {
        fm.medTherapieEnde->SetText("31.02.17");
        fm.bbtnOK->click();
    });
    dialogs_.On<TfmTrainingsGruppe>([](TfmTrainingsGruppe& fm) { fm.bbtnCancel->click(); });
    EXPECT_EQ(g->Edit(), mrCancel);
    // One opening from the stored edit above and two from the refused date.
    EXPECT_EQ(dialogs_.Shown().size(), 3u);
    EXPECT_EQ(boxes_.Count(), 1u);

    // Year of the date as read, the current year, and the year expected after the shift.
    struct Fall {
        int gelesen, jahr, erwartet;
    };
    // The window runs from 50 years before the current year to 49 after. For 2026 that is 1976 to
    // 2075, so both edges stay and 1960 becomes 2060; for 2080 it starts at 2030, so 2017 becomes
    // 2117.
    for (const Fall f : {Fall{2017, 2026, 2017},
                         {1960, 2026, 2060},
                         {2075, 2026, 2075},
                         {1976, 2026, 1976},
                         {2017, 2080, 2117},
                         {2000, 2026, 2000}}) {
        int y, m, d;
        DecodeDate(ImJahrhundertFenster(EncodeDate(f.gelesen, 3, 15) + 0.25, f.jahr), y, m, d);
        EXPECT_EQ(y, f.erwartet) << f.gelesen << " in " << f.jahr;
    }
    // The shift is by whole years: day and month stay, and so does the time of day, here 0.25 of a
    // day or six o'clock.
    EXPECT_DOUBLE_EQ(double(ImJahrhundertFenster(EncodeDate(1960, 3, 15) + 0.25, 2026)),
                     double(EncodeDate(2060, 3, 15)) + 0.25);
}

// Name and abbreviation take no more characters than their columns hold
// (60 and 20), so the group is stored as the user saw it.
TEST_F(TrGruppe, NameAndAbbreviationTakeWhatTheirColumnsHold)
{
    // 27 characters three times make 81, more than either column takes. The letters outside ASCII
    // show that the limit counts characters and not UTF-8 bytes.
    const QString lang = QString::fromUtf8("Herzgruppe Dienstag ł€ äöü ").repeated(3);
    auto g = Neu(0);
    ASSERT_TRUE(Bearbeiten(*g, [&](TfmTrainingsGruppe& fm) {
        TypeText(fm.edName, lang);
        TypeText(fm.edKuerzel, lang);
        EXPECT_EQ(fm.edName->text(), lang.left(60));
        EXPECT_EQ(fm.edKuerzel->text(), lang.left(20));
        fm.bbtnOK->click();
    }));
    EXPECT_EQ(boxes_.Count(), 0u);
    auto gelesen = Gelesen(VarToStr(g->ePK->vWert));
    // "ł" comes back unchanged: these two columns are not bound to CP1252 as the place names and
    // the remark are.
    EXPECT_EQ(VarToStr(gelesen->EsName("Name")->vWert), lang.left(60).toStdString());
    EXPECT_EQ(VarToStr(gelesen->EsName("Kuerzel")->vWert), lang.left(20).toStdString());
}

TEST_F(TrGruppe, TheRemarkIsStoredInItsBlob)
{
    auto g = Neu(0);
    ASSERT_TRUE(Bearbeiten(*g, [](TfmTrainingsGruppe& fm) {
        fm.memBeschreibung->SetText("Rücken\nund Knie");
        fm.bbtnOK->click();
    }));
    auto gelesen = Gelesen(VarToStr(g->ePK->vWert));
    // The single line feed of the memo is stored as CR LF, and "ü" as the byte 0xFC. The literal
    // is split because the "c" that follows would otherwise be read as another hex digit of the
    // escape.
    EXPECT_EQ(Content(*gelesen->EsName("Beschreibung")),
              "R\xFC"
              "cken\r\nund Knie");
    // On reading, CR LF turns back into the memo's single line feed.
    dialogs_.On<TfmTrainingsGruppe>(
        [](TfmTrainingsGruppe& fm) { EXPECT_EQ(fm.memBeschreibung->Text(), "Rücken\nund Knie"); });
    gelesen->Edit();
}

// Place names and remark are stored as CP1252: a character they cannot hold
// keeps the editor open with everything as it was, names the character
// (and the place), and a group whose list cannot be stored is not written.
TEST_F(TrGruppe, TextsOutsideCp1252KeepTheEditorOpenAndAreNeverStored)
{
    auto p = NewPatient(awReha, "Nowak");
    p->EsName("Vorname")->vWert = Variant("Łukasz");
    keys_["Nowak"] = p->InsertIntoDBSur(&Db(), nullptr, nullptr);
    auto g = Neu(2);
    // The first of three openings. Name and remark both hold a character CP1252 lacks, but the
    // place is reported first and alone; the remark gets its turn once the place is clear.
    dialogs_.On<TfmTrainingsGruppe>([&](TfmTrainingsGruppe& fm) {
        Gehe("Nowak");
        fm.sgBelegungClick(1);
        fm.acGBelegung->trigger();
        fm.memBeschreibung->SetText("Knie ≥ 90°");
        fm.bbtnOK->click();
    });
    dialogs_.On<TfmTrainingsGruppe>([&](TfmTrainingsGruppe& fm) {
        ASSERT_EQ(boxes_.Count(), 1u);
        EXPECT_NE(boxes_.Last().Text.find("Platz 1"), std::string::npos) << boxes_.Last().Text;
        EXPECT_NE(boxes_.Last().Text.find("\"Ł\""), std::string::npos) << boxes_.Last().Text;
        EXPECT_EQ(Spalte(fm, 1).at(1), "Nowak, Łukasz");
        // Taking the patient off the place removes the first obstacle, so the next OK gets as far
        // as the remark.
        fm.sgBelegungClick(1);
        fm.acGDelSingle->trigger();
        fm.bbtnOK->click();
    });
    dialogs_.On<TfmTrainingsGruppe>([&](TfmTrainingsGruppe& fm) {
        ASSERT_EQ(boxes_.Count(), 2u);
        EXPECT_NE(boxes_.Last().Text.find("\"≥\""), std::string::npos) << boxes_.Last().Text;
        EXPECT_EQ(fm.memBeschreibung->Text(), "Knie ≥ 90°");
        // Only "≥" has to go. The degree sign exists in CP1252 and is stored as 0xB0.
        fm.memBeschreibung->SetText("Knie bis 90°");
        fm.bbtnOK->click();
    });
    ASSERT_TRUE(g->EditAndSaveToDB(&Db(), nullptr, nullptr, false));
    // All three handlers were used, so the editor did open again after each of the two refusals.
    EXPECT_EQ(dialogs_.Pending(), 0u);
    const std::string key = VarToStr(g->ePK->vWert);
    EXPECT_EQ(Content(*Gelesen(key)->EsName("Beschreibung")), "Knie bis 90\xB0");

    // A name put on a place by other means stops the write; the blobs stay.
    const std::string namenVorher = Content(*Gelesen(key)->EsName("PatientenNamen"));
    // Written straight into the lists, past the editor and its check, so UpdateInDB has to find
    // the character on its own.
    g->slPatientenKeys->SetString(0, keys_["Nowak"]);
    g->slPatientenNamen->SetString(0, "Nowak, Łukasz");
    boxes_.Clear();
    EXPECT_FALSE(g->UpdateInDB(&Db(), nullptr, nullptr));
    ASSERT_GE(boxes_.Count(), 1u);
    EXPECT_NE(boxes_.Last().Text.find("\"Ł\""), std::string::npos) << boxes_.Last().Text;
    auto gelesen = Gelesen(key);
    EXPECT_EQ(Content(*gelesen->EsName("PatientenNamen")), namenVorher);
    // The key could have been stored without trouble but was not written either; otherwise place 1
    // would have a key without its name.
    EXPECT_EQ(gelesen->slPatientenKeys->Strings(0), "");
}

TEST_F(TrGruppe, TheListFramesActionsWorkOnRealGroups)
{
    RegisterRehaRecords();
    TfrTrGrAusw f;
    f.dmPat = &Dm();
    f.Init(awReha);
    f.SetErgometerZahl(3);
    // The default transaction may already be running from the fixture, and a second start is not
    // wanted then.
    if (!Dm().ibtaDefault->InTransaction())
        Dm().ibtaDefault->StartTransaction();
    f.Oeffnen(false, "");
    // Asks the database at each call, so the checks below see what is in the table and not what
    // the frame has in memory.
    const auto name = [this] { return Seen("select vcName_ from tbRTrainGruppe_"); };

    dialogs_.On<TfmTrainingsGruppe>([&](TfmTrainingsGruppe& fm) {
        EXPECT_EQ(fm.nErgometerZahl(), 3);
        fm.edKuerzel->SetText("RG");
        fm.edName->SetText("Rücken");
        Gehe("Alt");
        fm.sgBelegungClick(2);
        fm.acGBelegung->trigger();
        fm.bbtnOK->click();
    });
    f.acNewGrp->trigger();
    const std::string key = Seen("select vcSurrogat_ from tbRTrainGruppe_");
    ASSERT_FALSE(key.empty());
    EXPECT_EQ(name(), "Rücken");
    // The number given to the frame has travelled through the new group into its row.
    EXPECT_EQ(Seen("select nErgometerZahl_ from tbRTrainGruppe_"), "3");
    EXPECT_EQ(f.AktuellerSchluessel(), key);
    // This array counts from 0, so index 1 is place 2, where the patient was put.
    EXPECT_EQ(f.asPatientenNamen[1], "Alt, Anna");

    // Cancelled: rolled back; stored: committed.
    dialogs_.On<TfmTrainingsGruppe>([&](TfmTrainingsGruppe& fm) {
        EXPECT_EQ(fm.edName->Text(), "Rücken");
        EXPECT_EQ(Keys(fm, 3), (std::vector<std::string>{"", keys_["Alt"], ""}));
        fm.edName->SetText("Herz");
        fm.bbtnCancel->click();
    });
    f.acEditGrp->trigger();
    EXPECT_EQ(name(), "Rücken");
    dialogs_.On<TfmTrainingsGruppe>([&](TfmTrainingsGruppe& fm) {
        fm.edName->SetText("Herz");
        fm.bbtnOK->click();
    });
    f.acEditGrp->trigger();
    EXPECT_EQ(name(), "Herz");
    // The new group, the cancelled edit and the stored edit each opened the editor once.
    EXPECT_EQ(dialogs_.Shown().size(), 3u);

    // The answer must be ready before the trigger, since the question is asked while the action
    // runs.
    boxes_.Answer(IDYES);
    f.acDelGrp->trigger();
    EXPECT_EQ(Seen("select count(*) from tbRTrainGruppe_"), "0");
}
