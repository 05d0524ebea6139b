// The occupancy form offscreen on a test database: the grid from the host's
// places, the options and colours in the settings, the lists, the polling
// timer around actions and the dialogs placed at the form.
#include <gtest/gtest.h>

#include <QAction>
#include <QGroupBox>
#include <QImage>
#include <QMimeData>
#include <QTableWidget>
#include <QToolButton>

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "controls/DecimalSeparatorGuard.h"
#include "db/record/object/ZuzOVRegistry.h"
#include "dialogs/DialogRegistry.h"
#include "dialogs/edfrPatVerwaltung.h"
#include "dialogs/edfrtrgrauswahl.h"
#include "platform/ib/IBQuery.h"
#include "platform/sys/Registry.h"
#include "platform/ui/Color.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/StdCtrls.h"
#include "records/PatientFixture.h"
#include "rehab/PlatzZiehen.h"
#include "rehab/edcTrGruppe.h"
#include "rehab/edfmBelegung.h"
#include "training/edcpattrkdat.h"
#include "training/edfPatTrKDatNeu.h"

namespace {

// Settings key that holds the grid's font colours, one value per device type.
constexpr const char* kEinstellungen = "\\SOFTWARE\\Kestrel\\Brisant\\Einstellungen";

// Stands in for the host: the facade's two callbacks read and write host_, so a test sets up
// places there before an exchange and checks them there afterwards. The form under test, the
// patients' keys and the runner that answers modal dialogs are kept beside it.
class BelegungForm : public PatientDBTest {
protected:
    BelegungForm()
    {
        RegisterRecordDialogs();
        RegisterPatTrKDat();
        // Both patients are really stored, because the form finds them through the database list.
        // Their keys are made on insertion, so the tests look them up by name in keys_.
        for (const char* name : {"Alt", "Notfall"}) {
            auto p = NewPatient(awReha, name);
            p->EsName("Vorname")->vWert = Variant(std::string("Vorname"));
            keys_[name] = p->InsertIntoDBSur(&Db(), nullptr, nullptr);
        }
        facade_->pkNotfall = keys_["Notfall"];
        // The host: places with their device types and states.
        facade_->statusRequest = [this](int p, uint8_t& typ, uint8_t& zustand, std::string& key,
                                        std::string& name) {
            // Places count from 1, the array from 0.
            const Platz& h = host_[std::size_t(p - 1)];
            typ = h.typ;
            zustand = h.zustand;
            key = h.key;
            name = h.name;
        };
        facade_->statusChanged = [this](int p, uint8_t& typ, uint8_t& zustand, std::string& key,
                                        std::string& name) {
            host_[std::size_t(p - 1)] = {typ, zustand, key, name};
            // Only place 1 is sampled, which gives one entry per round of notices however many
            // places there are. fm_ is still null until Form() has set it.
            if (p == 1 && fm_)
                timerWaehrendMeldung_.push_back(fm_->timStatus.isActive());
        };
    }

    // The form as the facade prepares it.
    std::unique_ptr<TfmBelegung> Form(int plaetze)
    {
        // The caller owns the form; fm_ merely points to it for the notice callback. The two
        // embedded panels are initialised before the number of places is set.
        auto fm = std::make_unique<TfmBelegung>(facade_.get(), &Dm());
        fm->frPatVerw->Init(awReha);
        fm->frTrGrAusw->Init(awReha);
        fm->SetnAnzahlPlaetze(plaetze);
        fm_ = fm.get();
        return fm;
    }
    static std::string Zelle(TfmBelegung& fm, int zeile, int spalte)
    {
        QTableWidgetItem* item = fm.sgBelegung->item(zeile, spalte);
        // A cell that was never filled has no item and counts as empty text.
        return item ? item->text().toStdString() : "";
    }
    // A value of a settings key, read or written.
    template <class Fn>
    static auto MitSchluessel(const char* key, Fn fn)
    {
        // The second argument of OpenKey creates a missing key, so a test can write before any
        // form has done so. The result is whatever fn returns.
        TRegistry reg(HKEY_LOCAL_MACHINE);
        reg.OpenKey(key, true);
        return fn(reg);
    }

    struct Platz {
        // State 3 is a free place, so an untouched host_ is an empty room.
        uint8_t typ = 0, zustand = 3;
        std::string key, name;
    };
    // 32 is also the most places the form takes, so no valid place number leaves the array.
    std::array<Platz, 32> host_;
    std::map<std::string, std::string> keys_;
    std::vector<bool> timerWaehrendMeldung_;
    TfmBelegung* fm_ = nullptr;
    TModalRunner dialogs_;
};

}  // namespace

TEST_F(BelegungForm, GridShowsLabelsAndStatesOfTheHostsPlaces)
{
    // The three places cover a plain one without texts, a complete one, and a type and state that
    // have no text. The last follows a gap row and must come out blank.
    host_[0] = {0, 0, "", ""};
    host_[2] = {1, 4, "K", "Alt, Anna"};
    host_[3] = {7, 12, "", ""};
    auto fm = Form(12);
    // Row 0 holds the headings, so 12 places need 13 rows and place p is in row p.
    EXPECT_EQ(fm->sgBelegung->rowCount(), 13);
    fm->FormShow();
    EXPECT_EQ(Zelle(*fm, 0, 0), "Platz");
    EXPECT_EQ(Zelle(*fm, 0, 1), "Status");
    EXPECT_EQ(Zelle(*fm, 0, 2), "Name");
    EXPECT_EQ(Zelle(*fm, 1, 0), "1");
    EXPECT_EQ(Zelle(*fm, 1, 1), "");
    // Device type 1 puts "E - " before the number; type 0 shows the bare number.
    EXPECT_EQ(Zelle(*fm, 3, 0), "E - 3");
    EXPECT_EQ(Zelle(*fm, 3, 1), "reserviert");
    EXPECT_EQ(Zelle(*fm, 3, 2), "Alt, Anna");
    EXPECT_EQ(Zelle(*fm, 4, 0), "4");  // unknown type and state: no texts of the row above
    EXPECT_EQ(Zelle(*fm, 4, 1), "");
    EXPECT_EQ(fm->frTrGrAusw->nErgometerZahl, 12);

    // A click in the state column toggles, and the host hears of it.
    fm->sgBelegungMouseDown(3, 1);
    // The toggle goes from state 4, "reserviert", to state 5, "belegt".
    EXPECT_EQ(Zelle(*fm, 3, 1), "belegt");
    EXPECT_EQ(host_[2].zustand, 5);
    // The request for 40 is cut to 32 places, plus the heading row.
    fm->SetnAnzahlPlaetze(40);
    EXPECT_EQ(fm->sgBelegung->rowCount(), 33);
}

TEST_F(BelegungForm, OptionsAndColoursComeFromTheSettings)
{
    {
        // The inner block destroys this form before the settings are changed, so the second form
        // has to read them afresh.
        auto fm = Form(1);
        EXPECT_TRUE(fm->bGruppenAktiv);
        EXPECT_FALSE(fm->sbtnGruppen->isHidden());
        // Once the form exists, the settings themselves hold both options as true and a font
        // colour for types 0 to 6, equal to the grid's own text colour.
        MitSchluessel(kZuzOVKey, [](TRegistry& reg) {
            EXPECT_TRUE(reg.ReadBool("bGruppenAktiv"));
            EXPECT_TRUE(reg.ReadBool("bBelegungKomplettLoeschenAktiv"));
        });
        const QColor schrift = fm->sgBelegung->palette().color(QPalette::Text);
        MitSchluessel(kEinstellungen, [&](TRegistry& reg) {
            for (int i = 0; i <= 6; ++i)
                EXPECT_EQ(reg.ReadInteger("BelegungFontFarbeRET_0" + std::to_string(i)),
                          QColorToColor(schrift));
        });
    }
    MitSchluessel(kZuzOVKey, [](TRegistry& reg) {
        reg.WriteBool("bGruppenAktiv", false);
        reg.WriteBool("bBelegungKomplettLoeschenAktiv", false);
    });
    // Colour numbers keep blue in the high byte, so 0xFF0000 is pure blue and must arrive as
    // QColor(0, 0, 255).
    MitSchluessel(kEinstellungen,
                  [](TRegistry& reg) { reg.WriteInteger("BelegungFontFarbeRET_01", 0xFF0000); });
    auto fm = Form(2);
    EXPECT_TRUE(fm->sbtnPatienten->isHidden());
    EXPECT_TRUE(fm->sbtnGruppen->isHidden());
    EXPECT_FALSE(fm->acGrpAusw->isEnabled());
    EXPECT_FALSE(fm->acGruppenBelegung->isEnabled());
    EXPECT_TRUE(fm->bbtnBelegungLoeschen->isHidden());
    EXPECT_FALSE(fm->acDelAll->isVisible());
    // Calling the handler directly goes round the disabled action; the group box must stay hidden
    // even then.
    fm->acGrpAuswExecute();
    EXPECT_TRUE(fm->gbGrpVerw->isHidden());

    // A cell is drawn in its device type's colour.
    host_[0].typ = 1;
    fm->resize(984, 531);
    fm->FormShow();
    EXPECT_EQ(fm->colSchrift[1], QColor(0, 0, 255));
    // Column 0 of row 1 is the label of place 1, the one given type 1 above. The rectangle is in
    // viewport coordinates, as grab() on the viewport expects.
    const QRect zelle(fm->sgBelegung->columnViewportPosition(0),
                      fm->sgBelegung->rowViewportPosition(1), fm->sgBelegung->columnWidth(0),
                      fm->sgBelegung->rowHeight(1));
    const QImage bild = fm->sgBelegung->viewport()->grab(zelle).toImage();
    int blau = 0;
    for (int y = 0; y < bild.height(); ++y)
        for (int x = 0; x < bild.width(); ++x) {
            const QColor c = bild.pixelColor(x, y);
            // Smoothed glyph edges blend with the background, so a pixel counts as blue within
            // wide limits and one such pixel is enough.
            blau += c.blue() > 150 && c.red() < 100 && c.green() < 100;
        }
    EXPECT_GT(blau, 0);
}

TEST_F(BelegungForm, TheEmergencyPatientCannotBePlaced)
{
    auto fm = Form(2);
    fm->FormShow();
    EXPECT_TRUE(fm->bPatListeAktiv);
    // Moving the list's cursor is all it takes: the actions follow the current record, with no
    // click in between.
    Dm().ibquPatList->Locate("VCSURROGAT_", Variant(keys_["Notfall"]));
    EXPECT_FALSE(fm->acEinzelBelegung->isEnabled());
    for (QAction* a :
         {fm->frPatVerw->acEditPat, fm->frPatVerw->acDelPat, fm->frPatVerw->acParameter})
        EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
    Dm().ibquPatList->Locate("VCSURROGAT_", Variant(keys_["Alt"]));
    EXPECT_TRUE(fm->acEinzelBelegung->isEnabled());
    EXPECT_TRUE(fm->frPatVerw->acParameter->isEnabled());

    // F8 puts him on the selected place; the timer rests during the action.
    EXPECT_TRUE(fm->timStatus.isActive());
    // The row chosen here is the target of the action: row 2 is place 2, host_[1].
    fm->sgBelegungClick(2);
    fm->acEinzelBelegung->trigger();
    EXPECT_EQ(host_[1].key, keys_["Alt"]);
    EXPECT_EQ(host_[1].zustand, 5);
    EXPECT_TRUE(fm->acDelSingle->isEnabled());
    // Exactly one entry, and false: the host was told once, with the timer stopped. A poll during
    // the action could otherwise mix old host values into the change.
    EXPECT_EQ(timerWaehrendMeldung_, std::vector<bool>{false});
    EXPECT_TRUE(fm->timStatus.isActive());

    // F6 of the embedded list opens the training parameters at the form's corner.
    fm->move(120, 80);
    QPoint ort;
    // The dialog is modal, so trigger() returns only after this handler has closed it; the
    // position must be taken before that.
    dialogs_.On<TfmPatTrKDatNeu>([&](TfmPatTrKDatNeu& e) {
        ort = e.pos();
        e.bbtnCancel->click();
    });
    fm->frPatVerw->acParameter->trigger();
    ASSERT_EQ(dialogs_.Shown().size(), 1u);
    EXPECT_EQ(ort, fm->frameGeometry().topLeft());

    fm->FormClose();
    EXPECT_FALSE(fm->timStatus.isActive());
    EXPECT_FALSE(fm->bPatListeAktiv);
}

TEST_F(BelegungForm, ClearingAllEmptiesTheGroupEditsWithNotices)
{
    // State 5 can be cleared, state 6 is in training and has to keep its patient.
    host_[0] = {1, 5, "K1", "Eins"};
    host_[1] = {1, 6, "K2", "Zwei"};
    auto fm = Form(2);
    fm->FormShow();
    fm->edGruppenLaufZeit->SetText("45");
    fm->edGruppenName->SetText("Herz");
    // Filling the edits may already have sent notices, so the record starts empty just before the
    // action.
    facade_->events.clear();
    fm->acDelAll->trigger();
    EXPECT_EQ(host_[0].key, "");
    EXPECT_EQ(host_[0].zustand, 3);
    EXPECT_EQ(host_[1].key, "K2");
    // The run time is emptied first, while the name still stands, then the name; hence one notice
    // with "Herz" and one without.
    EXPECT_EQ(facade_->events,
              (std::vector<std::string>{"GruppeChanged 0|Herz", "GruppeChanged 0|"}));
}

// The group's run time typed key by key is read as typed numbers are
// (either mark), in the whole minutes the host takes; 0 while it is none.
TEST_F(BelegungForm, RunTimeIsReadAsTypedNumbersAre)
{
    auto fm = Form(2);
    fm->FormShow();
    for (const char separator : {',', '.'}) {
        // The guard lives for one pass of the loop, so each mark is tried with the complete list
        // of texts.
        DecimalSeparatorGuard guard(separator);
        // A point is a decimal mark and not a thousands mark, so "1.000" is 1 even when the user's
        // mark is the comma. Fractions are cut off, and text that is no number gives 0.
        for (const auto& [text, minuten] : {std::pair{"52,5", 52},
                                            {"52.5", 52},
                                            {"52,0", 52},
                                            {"1.000", 1},
                                            {"52 min", 0},
                                            {"-", 0}}) {
            SCOPED_TRACE(std::string(text) + " under '" + separator + "'");
            fm->edGruppenLaufZeit->clear();
            // Emptied after clear(), so that what is left comes from the typing alone.
            facade_->events.clear();
            TypeText(fm->edGruppenLaufZeit, QString::fromUtf8(text));
            ASSERT_FALSE(facade_->events.empty());
            // Each key can send a notice of its own, such as 5 on the way to 52; only the last one
            // reflects the full text.
            EXPECT_EQ(facade_->events.back(), "GruppeChanged " + std::to_string(minuten) + "|");
        }
    }
}

TEST_F(BelegungForm, WithoutFacadeTheExchangesShowWhy)
{
    // Two places but one box: the missing facade is reported once per round and not once per
    // place.
    TfmBelegung fm(nullptr, &Dm());
    fm.SetnAnzahlPlaetze(2);
    fm.StatusRequestAlle();
    ASSERT_EQ(boxes_.Count(), 1u);
    EXPECT_EQ(boxes_.Last().Text, "TfmBelegung: ZuzOV-Komponente kann nicht ermittelt werden!");
    EXPECT_EQ(boxes_.Last().Caption, "Fehler");

    // A host error ends the loop with one box.
    facade_->statusRequest = [](int p, uint8_t&, uint8_t& zustand, std::string&, std::string&) {
        if (p == 1)
            throw Exception("Host weg");
        // Place 2 would get state 9 if the round went on after the error; it stays at 0.
        zustand = 9;
    };
    auto mit = Form(2);
    mit->StatusRequestAlle();
    EXPECT_EQ(boxes_.Last().Text, "Host weg");
    EXPECT_EQ(mit->Plaetze().Zustand(2), 0);
}

// A run time with a fraction is shown with the user's mark and noticed in
// the whole minutes the host takes.
TEST_F(BelegungForm, GroupsByShiftF8AndByDrop)
{
    // Fixes the user's mark, because the run time is expected as "45,5" further down.
    DecimalSeparatorGuard komma(',');
    TTrGruppe g(&Dm(), facade_.get(), awReha);
    g.EsName("Name")->vWert = Variant(std::string("Herz"));
    g.EsName("GruppenLaufzeit")->vWert = Variant(45.5);
    // The order of the entries decides the places: Alt is meant for place 1, Ypsilon for place 2
    // and Ix for place 3.
    for (const auto& [key, name] : {std::pair{keys_["Alt"], "Alt, Vorname"},
                                    {"KY", "Ypsilon, Yvonne"},
                                    {"KX", "Ix, Xaver"}}) {
        g.slPatientenKeys->Add(key);
        g.slPatientenNamen->Add(name);
    }
    ASSERT_FALSE(g.InsertIntoDBSur(&Db(), nullptr, nullptr).empty());
    // State 1 means the place is missing, so Ypsilon cannot sit there and goes into the first
    // message. Ix already trains elsewhere, stays at place 4 and goes into the second.
    host_[1] = {1, 1, "", ""};             // place 2 missing
    host_[3] = {0, 6, "KX", "Ix, Xaver"};  // trains at place 4
    auto fm = Form(4);
    fm->FormShow();
    fm->acGrpAusw->trigger();
    ASSERT_TRUE(fm->bGrListeAktiv);
    EXPECT_FALSE(fm->gbGrpVerw->isHidden());
    EXPECT_FALSE(fm->acEinzelBelegung->isEnabled());
    facade_->events.clear();
    fm->acGruppenBelegung->trigger();
    EXPECT_EQ(host_[0].key, keys_["Alt"]);
    EXPECT_EQ(host_[0].zustand, 5);
    EXPECT_EQ(host_[3].key, "KX");
    // One box per reason, not one per patient.
    ASSERT_EQ(boxes_.Count(), 2u);
    EXPECT_EQ(boxes_.Boxes()[0].Text,
              "Der Trainingsplatz der folgenden Patienten steht zur Zeit nicht zur "
              "Verfügung: \n\rE - 2: Ypsilon, Yvonne\r\n");
    EXPECT_EQ(boxes_.Boxes()[0].Caption, "Hinweis");
    EXPECT_EQ(
        boxes_.Boxes()[1].Text,
        "Die folgenden Patienten sind bereits einem anderen Trainingsplatz zugeordnet: \n\rIx, Xaver\r\n");
    // With the key the name arrives first, so the first notice still carries a run time of 0. The
    // host gets 45 while the edit keeps 45,5.
    EXPECT_EQ(facade_->events,
              (std::vector<std::string>{"GruppeChanged 0|Herz", "GruppeChanged 45|Herz"}));
    EXPECT_EQ(fm->edGruppenLaufZeit->Text(), "45,5");
    EXPECT_EQ(fm->edGruppenName->cursorPosition(), 0);  // shown from its start

    // Dropped from the group list: run time first, then the name.
    fm->acDelAll->trigger();
    // Place 4 is in training and is not cleared, so the drop below meets the same two obstacles
    // and raises two more boxes, four in all.
    EXPECT_EQ(host_[0].key, "");
    facade_->events.clear();
    const std::unique_ptr<QMimeData> daten = PlatzZiehDaten(TTrPlatzBelegung::TQuelle::Gruppe);
    // The point lies in the heading row, which belongs to no place; a group may still be dropped
    // there because its entries bring their own places.
    const QPoint punkt(5, fm->sgBelegung->rowViewportPosition(0) + 5);  // anywhere on the grid
    EXPECT_TRUE(fm->sgBelegungDragOver(punkt, *daten));
    fm->sgBelegungDragDrop(punkt, *daten);
    EXPECT_EQ(host_[0].key, keys_["Alt"]);
    EXPECT_EQ(facade_->events,
              (std::vector<std::string>{"GruppeChanged 45|", "GruppeChanged 45|Herz"}));
    EXPECT_EQ(fm->edGruppenLaufZeit->Text(), "45,5");
    EXPECT_EQ(boxes_.Count(), 4u);
}
