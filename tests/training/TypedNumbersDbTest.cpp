// Numbers typed key by key into the training prescription's editor and the
// load-profile dialog, under either decimal separator: stored as meant, or
// refused at "Übernehmen"/OK by the field's label in one box with the
// dialog shown again as typed; the rows checked.
#include <QLineEdit>
#include <QTableWidget>

#include <functional>
#include <string>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "../records/PatientFixture.h"
#include "controls/DecimalSeparatorGuard.h"
#include "platform/ib/IBDatabase.h"
#include "platform/ib/IBTransaction.h"
#include "platform/ui/DecimalSeparator.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/Spin.h"
#include "platform/ui/StdCtrls.h"
#include "training/edcLastprofil.h"
#include "training/LastProfilStruct.h"
#include "training/edcLastprofile.h"
#include "training/edcpattrkdat.h"
#include "training/edfPatTrKDatNeu.h"
#include "training/edflastprofil.h"
#include "training/edfrLP.h"

namespace {

// Replaces what the control shows by typing key by key, so the control's own key handling takes
// part as it does for a user.
void Tippen(QWidget& control, const std::string& text)
{
    TypeOver(&control, QString::fromStdString(text));
}

// The text as shown, not the numeric value: a refused entry may have no value, and the tests want
// to see it unchanged.
std::string Text(const QAbstractSpinBox& spin)
{
    return spin.text().toStdString();
}

// The number a field stores, or what the box tells.
using TErwartet = std::variant<double, std::string>;

// The lists of expected results run parallel to this one by index, so a text added, removed or
// moved here needs the same change in Watt and in the IDE field's list. Index 4, for example, is
// "1.000", which is read as 1 and not as 1000.
const std::vector<std::string> kTexte = {"80,5",  "80.5", "80,0", "1,80 m", "1.000",
                                         "80 kg", "-",    "",     "1000",   "1E39"};

// These helpers build the expected messages in full, label included, so a changed wording in the
// program has to be followed here.
std::string KeineZahl(const std::string& label, const std::string& text)
{
    return label + ": „" + text + "“ ist keine Zahl.";
}
std::string KeineGanzeZahl(const std::string& label, const std::string& text)
{
    return label + ": „" + text + "“ ist keine ganze Zahl.";
}
std::string Leer(const std::string& label)
{
    return "Das Feld [" + label + "] darf nicht leer sein!";
}
// The limits are passed as text, and the entry is quoted as typed: 1E39 appears in the message
// exactly like that.
std::string Ausser(const std::string& label, const std::string& text, const char* von,
                   const char* bis)
{
    return label + ": „" + text + "“ liegt außerhalb des Bereichs von " + von + " bis " + bis + ".";
}

// Per text of kTexte: a whole-number field of 0 to 900 watts.
std::vector<TErwartet> Watt(const std::string& label)
{
    // Being a number, being whole and being in range give different messages. "80,5" is a number
    // but not whole, "80,0" passes as 80, and "1E39" is read as a number and fails at the upper
    // limit.
    return {KeineGanzeZahl(label, "80,5"),
            KeineGanzeZahl(label, "80.5"),
            80.0,
            KeineZahl(label, "1,80 m"),
            1.0,
            KeineZahl(label, "80 kg"),
            KeineZahl(label, "-"),
            Leer(label),
            Ausser(label, "1000", "0", "900"),
            Ausser(label, "1E39", "0", "900")};
}

// Each dialog expected to open gets a handler queued with On beforehand. The handler acts as the
// user and has to close the dialog, or the modal call would not return.
class TypedNumbersDb : public PatientDBTest {
protected:
    TModalRunner dialogs_;
};

// One editor field, the page it lies on and the column it is stored in, with one expected result
// for each entry of kTexte.
struct TRezeptFeld {
    const char* control;
    // A pointer to member, because the editor does not exist yet when the table is built; the
    // handler applies it to the dialog it is given.
    TTabSheet* TfmPatTrKDatNeu::*seite;
    const char* spalte;  // the stored value times 10, as a whole number
    std::vector<TErwartet> erwartet;
};

// The prescription's IDE amount (one decimal, 1 to 10000), the warm-up
// load on the page that binds it and on another programme's page.
TEST_F(TypedNumbersDb, PrescriptionStoresWhatIsMeantOrRefusesByTheFieldsLabel)
{
    // The labels name programme, phase and field, since the same caption occurs on several pages
    // and the message has to tell them apart.
    const std::string ide = "Puls Steady State, IDE - Training, Abbruch nach Verbrauch von (IDE)";
    const std::string last = "Puls Steady State, Aufwärmphase 1, Last (W)";
    const TRezeptFeld felder[] = {
        {"fsePSSIDE",
         &TfmPatTrKDatNeu::tsPulsSteadyState,
         "cast(fAKIDE_ * 10 as integer)",
         {80.5, 80.5, 80.0, KeineZahl(ide, "1,80 m"), 1.0, KeineZahl(ide, "80 kg"),
          KeineZahl(ide, "-"), Leer(ide), 1000.0, Ausser(ide, "1E39", "1", "10000")}},
        {"csePSSAP1Last", &TfmPatTrKDatNeu::tsPulsSteadyState, "nAnfangslast_ * 10", Watt(last)},
        {"csePIAP1Last", &TfmPatTrKDatNeu::tsPulsImpuls, "nAnfangslast_ * 10",
         Watt("Impuls (pulsgesteuert), Aufwärmphase 1, Last (W)")},
    };
    auto patient = NewPatient(awReha);
    TPatTrKDat& rezept = *PatTrKDatVon(*patient);
    const std::string key = patient->InsertIntoDBSur(&Db(), nullptr, nullptr);
    ASSERT_FALSE(key.empty());
    // The results must be the same under both separators, so the expectations do not depend on
    // this loop.
    for (const char separator : {',', '.'}) {
        DecimalSeparatorGuard guard(separator);
        for (const TRezeptFeld& feld : felder)
            for (std::size_t t = 0; t < kTexte.size(); ++t) {
                const std::string& text = kTexte[t];
                SCOPED_TRACE(std::string(feld.control) + " \"" + text + "\" under '" + separator +
                             "'");
                // Both columns start from 50 in each round. A refused entry must leave that value,
                // and none of the texts stands for 50, so an accepted one is always visible.
                Exec("update tbPatTrKDat_ set fAKIDE_ = 50, nAnfangslast_ = 50");
                // The record still holds the values of the previous round and has to be loaded
                // again before the editor shows it.
                ASSERT_TRUE(rezept.ReadFromDB(&Db(), nullptr));
                boxes_.Clear();
                dialogs_.On<TfmPatTrKDatNeu>([&](TfmPatTrKDatNeu& e) {
                    e.pcProgramme->SetActivePage(e.*feld.seite);
                    Tippen(*e.Spin(feld.control), text);
                    e.bbtnOK->click();
                });
                // Null when the text is expected to be stored, otherwise the message that the box
                // must show.
                const auto* told = std::get_if<std::string>(&feld.erwartet[t]);
                // After a refusal the dialog opens a second time, so a second handler is queued
                // before the edit starts. It checks the text and cancels.
                if (told)
                    dialogs_.On<TfmPatTrKDatNeu>([&](TfmPatTrKDatNeu& e) {
                        // Shown again as typed.
                        EXPECT_EQ(Text(*e.Spin(feld.control)), text);
                        e.bbtnCancel->click();
                    });
                EXPECT_EQ(rezept.EditAndSaveToDB(&Db(), nullptr, nullptr, false), !told);
                // A handler left over would mean that the dialog opened less often than expected,
                // and it would also run in the next round.
                EXPECT_EQ(dialogs_.Pending(), 0u);
                const std::string gespeichert =
                    Seen(std::string("select ") + feld.spalte + " from tbPatTrKDat_");
                if (told) {
                    ASSERT_EQ(boxes_.Count(), 1u);
                    EXPECT_EQ(boxes_.Last().Text, *told);
                    // 50 * 10, so the row was not touched by the refused edit.
                    EXPECT_EQ(gespeichert, "500");
                } else {
                    EXPECT_EQ(boxes_.Count(), 0u);
                    // The factor 10 keeps one decimal in a whole number: 80.5 is compared as 805,
                    // without any formatting of floating point values.
                    EXPECT_EQ(gespeichert,
                              std::to_string(int(std::get<double>(feld.erwartet[t]) * 10)));
                }
            }
    }
}

// All fields that do not read, of several pages, in one box: the fields
// the record binds first, then the others; a field typed into on one page
// is not overwritten by the values of another page's edits; nothing of the
// editor is read meanwhile.
TEST_F(TypedNumbersDb, PrescriptionTellsEveryFieldThatDoesNotReadInOneBox)
{
    DecimalSeparatorGuard comma(',');
    auto patient = NewPatient(awReha);
    TPatTrKDat& rezept = *PatTrKDatVon(*patient);
    ASSERT_FALSE(patient->InsertIntoDBSur(&Db(), nullptr, nullptr).empty());
    dialogs_.On<TfmPatTrKDatNeu>([&](TfmPatTrKDatNeu& e) {
        // Four pages get one bad entry each, and each fails for a reason of its own or in another
        // field: a unit behind the number, a value one above the limit of 300, an empty field and
        // a second decimal mark.
        Tippen(*e.Spin("csePSSTPHF"), "120 /min");
        Tippen(*e.Spin("cseLKAGSys"), "301");
        Tippen(*e.cseFreiEKGTPDauer, "");
        Tippen(*e.Spin("fseSTKGTPGang"), "2,5,");
        e.bbtnOK->click();
    });
    // The editor opens again after the box. Cancelling it ends the edit, which therefore returns
    // false.
    dialogs_.On<TfmPatTrKDatNeu>([&](TfmPatTrKDatNeu& e) { e.bbtnCancel->click(); });
    EXPECT_FALSE(rezept.EditAndSaveToDB(&Db(), nullptr, nullptr, false));
    ASSERT_EQ(boxes_.Count(), 1u);
    // The order differs from the order of typing. The two entries that are fields bound by the
    // record come first, then the empty duration and the alarm limit.
    EXPECT_EQ(
        boxes_.Last().Text,
        "Puls Steady State, Trainingsphase, Trainingsherzfrequenz (1 / min): „120 /min“ ist "
        "keine Zahl.\n"
        "Stair Konstantgang, Trainingsphase, Trainingsgang (m/min): „2,5,“ ist keine Zahl.\n"
        "Das Feld [Freies Training mit EKG-Überwachung, Trainingsphase, Trainingsdauer (min)] "
        "darf nicht leer sein!\n"
        "Konstantlast, Alarmgrenzen, Blutdruck systolisch (mm Hg): „301“ liegt außerhalb des "
        "Bereichs von 0 bis 300.");
}

// The load-profile dialog: the frame's start load (whole watts, 0 to 900)
// and its treadmill recovery (km/h, 0 to 30), stored as meant or refused at
// OK by the field's label and the column's title.
TEST_F(TypedNumbersDb, LoadProfileDialogStoresWhatIsMeantOrRefusesByTheFieldsLabel)
{
    // The dialog's save is given this transaction and does not end it, so the test has to commit
    // and restart it around each round.
    Db().DefaultTransaction()->StartTransaction();
    TIBTransaction* tr = Db().DefaultTransaction();
    const std::vector<TErwartet> anfangslast = Watt("Anfangslast (W)");
    for (const char separator : {',', '.'}) {
        DecimalSeparatorGuard guard(separator);
        for (std::size_t t = 0; t < kTexte.size(); ++t) {
            const std::string& text = kTexte[t];
            SCOPED_TRACE("\"" + text + "\" under '" + separator + "'");
            // Resets the start load in all profiles, so that a refused entry can be recognised by
            // the unchanged 50.
            Exec("update tbLastprofil_ set nAnfangsLast_ = 50");
            // A new list for each round, so no value typed in an earlier round is left in memory.
            TLastProfile liste(&Dm());
            boxes_.Clear();
            dialogs_.On<TfmLastProfile>([&](TfmLastProfile& d) {
                Tippen(*d.lFrames[0]->csedALW, text);
                d.bbtnOK->click();
            });
            const auto* told = std::get_if<std::string>(&anfangslast[t]);
            if (told)
                dialogs_.On<TfmLastProfile>([&](TfmLastProfile& d) {
                    EXPECT_EQ(Text(*d.lFrames[0]->csedALW), text);
                    d.bbtnCancel->click();
                });
            EXPECT_EQ(liste.EditAndSaveToDB(&Db(), nullptr, tr, 20, 1), !told);
            // The commit has to come before the query, because Seen reads outside this
            // transaction. The restart gives the next round an open one.
            tr->Commit();
            tr->StartTransaction();
            const std::string gespeichert =
                Seen("select nAnfangsLast_ from tbLastprofil_ where nNummer_ = 1");
            if (told) {
                ASSERT_EQ(boxes_.Count(), 1u);
                // The box starts with a line naming the profile by number and short name, and the
                // field's message follows on the next line.
                EXPECT_EQ(boxes_.Last().Text,
                          TfmLastProfile::Eintrag(1, Seen("select vcKuerzel_ from tbLastprofil_ "
                                                          "where nNummer_ = 1")) +
                              "\n" + *told);
                EXPECT_EQ(gespeichert, "50");
            } else {
                EXPECT_EQ(boxes_.Count(), 0u);
                // No factor is needed here, as the field accepts whole watts alone: 80 is compared
                // as "80".
                EXPECT_EQ(gespeichert, std::to_string(int(std::get<double>(anfangslast[t]))));
            }
        }
    }
    tr->Commit();
}

// The treadmill's recovery speed typed into its grid cell key by key: read
// with either mark when the grid is left, refused at OK by the column's
// title with the cell keeping the text; the profile's row holds what the
// user meant or stays.
TEST_F(TypedNumbersDb, RecoveryCellKeepsWhatDoesNotReadAndOkRefusesItByItsTitle)
{
    Db().DefaultTransaction()->StartTransaction();
    TIBTransaction* tr = Db().DefaultTransaction();
    const std::string kmh = "Erholung, km/h";
    // The limit is 30 km/h here, so "80,5" reads well but is refused for its range, whereas 8.5 is
    // stored under either decimal mark.
    const std::vector<std::pair<std::string, TErwartet>> faelle = {
        {"8,5", 8.5},
        {"8.5", 8.5},
        {"1.000", 1.0},
        {"80,5", Ausser(kmh, "80,5", "0", "30")},
        {"80 kg", KeineZahl(kmh, "80 kg")},
        {"-", KeineZahl(kmh, "-")},
        {"", Leer(kmh)},
        {"1E39", Ausser(kmh, "1E39", "0", "30")},
    };
    // Builds a new list on each call, so that the recovery step reflects what the row holds now
    // and not what a dialog left in memory.
    const auto override = [&] {
        TLastProfile liste(&Dm());
        return liste.Profil(0).LBProtokolle[0].Stufen[TLBProtokollStruct::StufeErholung];
    };
    {
        // Profile 1 a treadmill test with the Bruce protocol.
        TLastProfile liste(&Dm());
        liste.Profil(0).EsName("Typ")->vWert = Variant(int32_t(2));
        liste.Profil(0).EsName("LBProtokoll")->vWert = Variant(int32_t(1));
        ASSERT_TRUE(liste.SaveToDB(&Db(), nullptr, tr));
        // Committed so that the lists created from here on find the treadmill test in the row.
        tr->Commit();
        tr->StartTransaction();
    }
    // Removes the profile's own protocol values, after which the recovery step falls back to the
    // protocol's default.
    const auto ohneEigene = [&] {
        Exec("update tbLastprofil_ set blDivers1_ = null where nNummer_ = 1");
    };
    ohneEigene();
    // Kept as the reference for refused entries: the speed must still be 2.7 after each of them.
    const double vorgabe = override().Geschwindigkeit;
    ASSERT_EQ(vorgabe, 2.7);  // Bruce's own
    for (const char separator : {',', '.'}) {
        DecimalSeparatorGuard guard(separator);
        for (const auto& [text, erwartet] : faelle) {
            SCOPED_TRACE("\"" + text + "\" under '" + separator + "'");
            TLastProfile liste(&Dm());
            boxes_.Clear();
            dialogs_.On<TfmLastProfile>([&](TfmLastProfile& d) {
                TfrLastprofil& f = *d.lFrames[0];
                ASSERT_TRUE(f.rbLBBruce->Checked());
                QTableWidget& grid = *f.sgLBErholung;
                grid.setCurrentCell(1, 0);
                // Opens the cell's editor, as typing needs a real input widget and not just the
                // table item.
                grid.editItem(grid.item(1, 0));
                QWidget* editor = grid.viewport()->focusWidget();
                // A visible line edit inside the grid is preferred over the focus widget, since
                // the focus may not have moved to the cell's editor.
                for (QWidget* w : grid.viewport()->findChildren<QLineEdit*>())
                    if (w->isVisible())
                        editor = w;
                ASSERT_NE(editor, nullptr);
                Tippen(*editor, text);
                // Return closes the editor and puts its text into the cell. Without it the cell
                // would still hold the old text when the grid is left.
                PressKey(editor, Qt::Key_Return);
                // Runs calls that were queued through the event loop, so that they are finished
                // before the grid is left.
                QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
                f.sgLBErholungExit();  // the focus leaves the grid
                // A number that reads is written back with the separator in force, so "8,5"
                // becomes "8.5" under the point. Anything refused stays in the cell as typed.
                EXPECT_EQ(grid.item(1, 0)->text().toStdString(),
                          std::holds_alternative<double>(erwartet)
                              ? FloatToText(std::get<double>(erwartet), separator)
                              : text);
                d.bbtnOK->click();
            });
            const auto* told = std::get_if<std::string>(&erwartet);
            if (told)
                dialogs_.On<TfmLastProfile>([&](TfmLastProfile& d) {
                    EXPECT_EQ(d.lFrames[0]->sgLBErholung->item(1, 0)->text().toStdString(), text);
                    d.bbtnCancel->click();
                });
            EXPECT_EQ(liste.EditAndSaveToDB(&Db(), nullptr, tr, 20, 1), !told);
            tr->Commit();
            tr->StartTransaction();
            if (told) {
                ASSERT_EQ(boxes_.Count(), 1u);
                // The search starts at the line break because the line naming the profile comes
                // first in the box.
                EXPECT_NE(boxes_.Last().Text.find("\n" + *told), std::string::npos)
                    << boxes_.Last().Text;
                EXPECT_EQ(override().Geschwindigkeit, vorgabe);
            } else {
                EXPECT_EQ(boxes_.Count(), 0u);
                // Equality is exact here, because 8.5 and 1.0 have exact binary representations.
                EXPECT_EQ(override().Geschwindigkeit, std::get<double>(erwartet));
                // An accepted entry left its own value in the row. It is removed so that the next
                // round starts from the default again; a refused one wrote nothing.
                ohneEigene();
            }
        }
    }
    // Ends the transaction that the last round started.
    tr->Commit();
}

}  // namespace
