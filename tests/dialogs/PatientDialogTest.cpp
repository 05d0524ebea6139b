// The patient dialog: the patient record's edit, its checks and bindings,
// the layouts per host kind, the generated external ID, the extended view,
// undo and the required-field check.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "controls/DecimalSeparatorGuard.h"
#include "db/RecordProbes.h"
#include "db/edit/RecordDialogs.h"
#include "db/record/object/ZuzOVRegistry.h"
#include "dialogs/DialogRegistry.h"
#include "dialogs/edfPatient.h"
#include "platform/rtl/DateTime.h"
#include "platform/sys/Registry.h"
#include "platform/ui/ComboEdit.h"
#include "platform/ui/DateEdit.h"
#include "platform/ui/MessageDialog.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/StdCtrls.h"
#include "records/PatientFixture.h"
#include "records/edcPatADat.h"

namespace {

// Box texts are compared whole, so a change of wording in the dialog has to be made here too.
const char* const kDatumUngueltig = "Das Geburtsdatum ist ungültig!";
const char* const kGeschlecht = "Das Geschlecht muß 'männlich' oder 'weiblich' sein!";

// Fills in a patient that OK accepts as it stands; a test then spoils the one field it is about.
// Entry 2 of the sex box is a valid choice: entry 0 is refused and entry 1 is stored as "M".
void Fill(TfmPatient& f)
{
    f.edName->SetText("Muster");
    f.edVorname->SetText("Eva");
    f.cbxGeschlecht->SetItemIndex(2);
    f.jvdedGebDatum->SetText("15.05.1950");
    f.edAktGewicht->SetText("70");
    f.edAktGroesse->SetText("168");
}

// Adds the answering of dialogs to the database fixture. The actions are queued before the patient
// is edited, because Edit() returns only after the dialog has been closed.
class PatientDialog : public PatientDBTest {
protected:
    PatientDialog() { RegisterRecordDialogs(); }

    // Edits p; each action answers one showing of the dialog.
    int Edit(TPatient& p, std::initializer_list<std::function<void(TfmPatient&)>> actions)
    {
        // The actions are used up in the order given, one for each showing. An OK refused for the
        // sex, the birth date or a bad number ends that showing and brings the dialog up again, so
        // such a test must queue a second action. A required field left empty keeps the same
        // showing open and needs none.
        for (const auto& action : actions)
            dialogs_.On<TfmPatient>(action);
        return p.Edit();
    }
    // Clicks the real button, so the dialog's own checks run just as they do for a user.
    static void Ok(TfmPatient& f) { f.bbtnOK->click(); }
    static void Cancel(TfmPatient& f) { f.bbtnCancel->click(); }
    std::vector<std::string> Texts() const
    {
        // Keeps the order in which the boxes came, so one comparison with a list checks their
        // number, order and wording together.
        std::vector<std::string> texts;
        for (const auto& b : boxes_.Boxes())
            texts.push_back(b.Text);
        return texts;
    }

    TModalRunner dialogs_;
};

}  // namespace

TEST_F(PatientDialog, SexEntryZeroIsRejectedBeforeTheBaseCheck)
{
    auto p = NewPatient();
    EXPECT_EQ(Edit(*p, {[](TfmPatient& f) {
                            Fill(f);
                            f.cbxGeschlecht->SetItemIndex(0);
                            // The weight is wrong as well, yet the one box expected below is about
                            // the sex. This shows that the sex is checked first and that its
                            // refusal ends the pass before the weight is looked at.
                            f.edAktGewicht->SetText("kein Gewicht");
                            Ok(f);
                        },
                        Cancel}),
              mrAbort);
    EXPECT_EQ(Texts(), std::vector<std::string>{kGeschlecht});
    // The refused entry has not reached the record: after the cancel the new patient's sex is
    // still empty. The two showings counted below are the refused one and the one that was
    // cancelled.
    EXPECT_EQ(VarToStr(p->EsName("Geschlecht")->vWert), "");
    EXPECT_EQ(dialogs_.Shown().size(), 2u);
}

TEST_F(PatientDialog, BirthDates)
{
    // Read once, so that today's and tomorrow's case are counted from the same day.
    const TDateTime heute = Date();
    struct Case {
        std::string text;
        bool accepted;
    };
    // The cases sit on both sides of each bound: 31.12.1889 is refused and 01.01.1890 taken, today
    // is taken and tomorrow refused. An empty date and a text that is no date are refused with the
    // same message as a date out of range.
    const Case cases[] = {
        {"", false},           {DateToStr(heute + 1), false}, {"31.12.1889", false},
        {"kein Datum", false}, {DateToStr(heute), true},      {"01.01.1890", true}};
    for (const Case& c : cases) {
        // The recorder outlives the single case, and Texts() must hold just the boxes of this one.
        boxes_.Clear();
        auto p = NewPatient();
        dialogs_.On<TfmPatient>([&](TfmPatient& f) {
            Fill(f);
            f.jvdedGebDatum->SetText(c.text);
            Ok(f);
        });
        // A refused date brings the dialog up again, so this second showing needs an answer; an
        // accepted date leads to no second showing.
        if (!c.accepted)
            dialogs_.On<TfmPatient>(Cancel);
        const int result = p->Edit();
        if (c.accepted) {
            EXPECT_EQ(result, mrOk) << c.text;
            EXPECT_TRUE(boxes_.Boxes().empty()) << c.text;
            EXPECT_EQ(DateToStr(p->EsName("GebDatum")->vWert.AsDateTime()), c.text);
        } else {
            EXPECT_EQ(result, mrAbort) << c.text;
            EXPECT_EQ(Texts(), std::vector<std::string>{kDatumUngueltig}) << c.text;
            // The refused text was not taken over: after the cancel the record has 15.05.1950 as
            // its birth date.
            EXPECT_EQ(p->EsName("GebDatum")->vWert.AsDateTime(), EncodeDate(1950, 5, 15));
        }
    }
}

TEST_F(PatientDialog, BothMessagesInOnePassAndShownUntilAccepted)
{
    auto p = NewPatient();
    EXPECT_EQ(Edit(*p, {[](TfmPatient& f) {
                            // Sex and date are both wrong here. Unlike a bad weight, a bad date is
                            // still reported after a bad sex, so one click on OK gives two boxes,
                            // the sex first.
                            Fill(f);
                            f.cbxGeschlecht->SetItemIndex(0);
                            f.jvdedGebDatum->SetText("");
                            Ok(f);
                        },
                        [](TfmPatient& f) {
                            f.cbxGeschlecht->SetItemIndex(1);
                            f.jvdedGebDatum->SetText("02.03.1960");
                            Ok(f);
                        }}),
              mrOk);
    EXPECT_EQ(Texts(), (std::vector<std::string>{kGeschlecht, kDatumUngueltig}));
    EXPECT_EQ(VarToStr(p->EsName("Geschlecht")->vWert), "M");
    // Once the dialog has closed, the patient points neither to it nor to its controls. A pointer
    // left behind would lead to a destroyed form.
    EXPECT_EQ(p->fmPatient, nullptr);
    EXPECT_EQ(p->EsName("Name")->ctrlEdit, nullptr);
}

TEST_F(PatientDialog, EditAndSaveStoresTheEdit)
{
    auto p = Read(Stored());
    // The values expected on opening are those of the row that Stored() wrote, which are the same
    // as those Fill() types.
    dialogs_.On<TfmPatient>([](TfmPatient& f) {
        EXPECT_EQ(f.edName->Text(), "Muster");
        EXPECT_EQ(f.jvdedGebDatum->Text(), "15.05.1950");
        EXPECT_EQ(f.cbxGeschlecht->ItemIndex(), 2);
        EXPECT_EQ(f.lbLetzteU->Caption(), "-");
        f.edName->SetText("Neumann");
        f.jvdedAufnahme->SetText("01.02.2020");
        Ok(f);
    });
    EXPECT_TRUE(p->EditAndSaveToDB(&Db(), nullptr, nullptr, false));
    // Both changes are looked up in the database and not in p, which would hold them even if
    // nothing had been stored. The select needs no key, as this test stores a single patient.
    EXPECT_EQ(Seen("select vcName_ from tbPatient_"), "Neumann");
    EXPECT_EQ(Read(VarToStr(p->ePK->vWert))->EsName("Aufnahme")->vWert.AsDateTime(),
              EncodeDate(2020, 2, 1));
}

// Every text field takes no more characters than its column holds, typed
// or pasted ("ł", "€" and umlauts count one each, a remark's line break two
// as it is stored), nor more than the dialog allows itself: what the user
// saw is what is stored.
TEST_F(PatientDialog, FieldsTakeNoMoreThanTheirColumnsHold)
{
    // One repeat is 19 characters but 23 bytes in UTF-8, and four make 76 characters, more than
    // any field in the list below takes. The first 50 characters are 61 bytes, so a limit counted
    // in bytes would cut the text too early and fail the comparison.
    const QString lang = QString::fromUtf8("Łukasz-€uro-Müller ").repeated(4);
    auto p = NewPatient();
    dialogs_.On<TfmPatient>([&](TfmPatient& f) {
        const std::pair<TEdit*, int> felder[] = {
            {f.edExtID, 30},          {f.edIntID, 30},   {f.edName, 50},
            {f.edVorname, 50},        {f.edGebName, 50}, {f.edGeburtsort, 50},
            {f.edStrasse, 50},        {f.edPLZ, 50},     {f.edWohnort, 50},
            {f.edTelefon, 50},        {f.edFax, 50},     {f.edKassenNr, 50},
            {f.edAuftragsNummer, 50}, {f.edKasse, 50},   {f.edVersicherungsNr, 50},
            {f.edVStatus, 50},        {f.edEthnik, 50},  {f.edMuttersprache, 50},
            {f.edDiabetikerTyp, 1},
        };
        for (auto [edit, fasst] : felder) {
            // With everything selected, typing replaces what the field showed on opening.
            // Otherwise the old text would use up part of the limit and the result would not be
            // the start of lang.
            edit->selectAll();
            TypeText(edit, lang);
            EXPECT_EQ(edit->text(), lang.left(fasst)) << edit->objectName().toStdString();
        }
        // Pasted text arrives in one piece and not key by key, so the limit is checked for this
        // way too.
        QApplication::clipboard()->setText(lang);
        f.edStrasse->selectAll();
        f.edStrasse->paste();
        EXPECT_EQ(f.edStrasse->text(), lang.left(50));
        // The remark takes 255 characters. 250 typed ones and a line break counted as two leave
        // room for three more, so of "abcdef" just "abc" stays, as the value read back below
        // shows.
        TypeText(f.memBemerkung, QString(250, u'x'));
        PressKey(f.memBemerkung, Qt::Key_Return);
        TypeText(f.memBemerkung, "abcdef");
        // Four times 76 makes 304 characters in one paste, of which the second remark keeps the
        // first 255.
        QApplication::clipboard()->setText(lang.repeated(4));
        f.memBemerkung2->paste();
        Ok(f);
    });
    ASSERT_TRUE(p->EditAndSaveToDB(&Db(), nullptr, nullptr, false));
    // The fields never held more than fits, so OK had nothing to complain about.
    EXPECT_EQ(boxes_.Count(), 0u);
    // Read into a new patient, so the comparisons see what the columns hold and not what the
    // dialog left in p.
    const auto gelesen = Read(VarToStr(p->ePK->vWert));
    for (auto [property, fasst] : {std::pair{"ExtID", 30}, {"Name", 50}, {"Strasse", 50}})
        EXPECT_EQ(VarToStr(gelesen->EsName(property)->vWert), lang.left(fasst).toStdString());
    EXPECT_EQ(VarToStr(gelesen->EsName("Bemerkung")->vWert), std::string(250, 'x') + "\r\nabc");
    EXPECT_EQ(VarToStr(gelesen->EsName("Bemerkung2")->vWert),
              lang.repeated(4).left(255).toStdString());
}

// Values that came in longer than their columns (from a host) are shown
// whole; OK names each such field by its label with the characters that
// fit, in one box, and the dialog comes back with the values as they were.
TEST_F(PatientDialog, ValuesThatCameInTooLongAreToldByTheirLabels)
{
    auto p = NewPatient();
    // Set in the record itself, past the limits that hold for typing. 60 is well over the 50
    // allowed and 51 is the shortest text that is too long.
    p->EsName("Name")->vWert = Variant(std::string(60, 'n'));
    p->EsName("Wohnort")->vWert = Variant(std::string(51, 'w'));
    dialogs_.On<TfmPatient>([](TfmPatient& f) {
        EXPECT_EQ(f.edName->Text(), std::string(60, 'n'));
        // A key typed into an overlong field changes nothing: the text neither grows to 61
        // characters nor is cut down to 50.
        TypeText(f.edName, "x");
        EXPECT_EQ(f.edName->Text(), std::string(60, 'n'));
        Ok(f);
    });
    dialogs_.On<TfmPatient>([](TfmPatient& f) {
        // The second showing has both values at full length, so the refused OK has shortened
        // nothing. Shortening is left to the user, who does it here.
        EXPECT_EQ(f.edName->Text(), std::string(60, 'n'));
        EXPECT_EQ(f.edWohnort->Text(), std::string(51, 'w'));
        f.edName->SetText("Kurz");
        f.edWohnort->SetText("Bonn");
        Ok(f);
    });
    ASSERT_TRUE(p->EditAndSaveToDB(&Db(), nullptr, nullptr, false));
    // The two literals have no comma between them and form one string, so the list has one
    // element: one box with two lines, in the order of the fields named.
    EXPECT_EQ(Texts(), std::vector<std::string>{
                           "Der Text im Feld „Name“ ist zu lang: höchstens 50 Zeichen.\n"
                           "Der Text im Feld „Wohnort“ ist zu lang: höchstens 50 Zeichen."});
    EXPECT_EQ(Seen("select vcName_ || '/' || vcWohnort_ from tbPatient_"), "Kurz/Bonn");
}

// The weight takes the decimal comma under a "." setting; a weight or size
// that is no number is refused at OK, both in one box by their labels, and
// the dialog comes back with the values as typed. Nothing is stored as 0.
TEST_F(PatientDialog, NumbersTakeTheDecimalCommaAndWhatIsNoNumberIsRefused)
{
    // The guard holds the setting for the whole test, including the last dialog, which shows the
    // stored number under it.
    DecimalSeparatorGuard dot('.');
    const std::string key = Stored();
    auto p = Read(key);
    dialogs_.On<TfmPatient>([](TfmPatient& f) {
        // The name is changed along with the two bad numbers to show that a refusal loses no valid
        // entry: it must be there again in the second showing and in the row at the end.
        f.edName->SetText("Neumann");
        f.edAktGewicht->SetText("80 kg");
        f.edAktGroesse->SetText("1,80 m");
        Ok(f);
    });
    dialogs_.On<TfmPatient>([&](TfmPatient& f) {
        EXPECT_EQ(p->EsName("AktGewicht")->vWert.AsDouble(), 70.5);  // nothing read
        EXPECT_EQ(f.edName->Text(), "Neumann");
        EXPECT_EQ(f.edAktGewicht->Text(), "80 kg");
        EXPECT_EQ(f.edAktGroesse->Text(), "1,80 m");
        // The comma is taken as the decimal sign although "." is set, so 80.5 is what gets stored.
        f.edAktGewicht->SetText("80,5");
        f.edAktGroesse->SetText("180");
        Ok(f);
    });
    ASSERT_TRUE(p->EditAndSaveToDB(&Db(), nullptr, nullptr, false));
    EXPECT_EQ(Texts(), std::vector<std::string>{"Akt. Gewicht: „80 kg“ ist keine Zahl.\n"
                                                "Akt. Größe: „1,80 m“ ist keine Zahl."});
    EXPECT_EQ(dialogs_.Shown().size(), 2u);
    const auto gelesen = Read(key);
    EXPECT_EQ(gelesen->EsName("AktGewicht")->vWert.AsDouble(), 80.5);
    EXPECT_EQ(gelesen->EsName("AktGroesse")->vWert.AsDouble(), 180.0);
    EXPECT_EQ(VarToStr(gelesen->EsName("Name")->vWert), "Neumann");
    // The comma typed before is not kept as text: the number read back is shown with the separator
    // now set, as "80.5".
    dialogs_.On<TfmPatient>([](TfmPatient& f) {
        EXPECT_EQ(f.edAktGewicht->Text(), "80.5");
        Cancel(f);
    });
    gelesen->Edit();
}

// Weight and height typed key by key under either separator: stored as
// meant, or refused at OK by the field's label (a number past what the
// column holds with its range, not by the table's name; an emptied weight
// as required) with the dialog shown again as typed; the row keeps
// what it held. Both are required.
TEST_F(PatientDialog, WeightAndHeightAreStoredAsMeantOrRefusedByTheirLabel)
{
    const std::string key = Stored();
    // A case without a value in gespeichert is one that OK must refuse. "1.000" is stored as 1
    // under both settings, so the point is never read as a thousands separator. "1E39" is a
    // number, but a single-precision float ends near 3.4E38, hence its message about size.
    const struct {
        const char* text;
        std::optional<double> gespeichert;
        std::string told;  // "{}" the decimal separator, "#" the label
    } faelle[] = {
        {"80,5", 80.5, ""},
        {"80.5", 80.5, ""},
        {"1.000", 1.0, ""},
        {"80 kg", std::nullopt, "#: „80 kg“ ist keine Zahl."},
        {"1,80 m", std::nullopt, "#: „1,80 m“ ist keine Zahl."},
        {"-", std::nullopt, "#: „-“ ist keine Zahl."},
        {"1E39", std::nullopt, "#: „1E39“ ist zu groß."},
        {"", std::nullopt, "Das Feld [#] darf nicht leer sein!"},
    };
    // The pointer to member lets the same cases run on both fields. The label is what the messages
    // must name, and spalte is the column read back by SQL.
    const struct {
        TEdit* TfmPatient::*edit;
        const char* label;
        const char* spalte;
    } felder[] = {{&TfmPatient::edAktGewicht, "Akt. Gewicht", "fAktGewicht_"},
                  {&TfmPatient::edAktGroesse, "Akt. Größe", "fAktGroesse_"}};
    // Two separators, two fields and eight texts make 32 runs; the guard is renewed for each
    // separator.
    for (const char separator : {',', '.'}) {
        DecimalSeparatorGuard guard(separator);
        for (const auto& feld : felder)
            for (const auto& f : faelle) {
                SCOPED_TRACE(std::string(feld.label) + " \"" + f.text + "\" under '" + separator +
                             "'");
                // Puts the row back before each run, so that a refused entry can be checked
                // against a known value and nothing stored by the run before is mistaken for this
                // one's.
                Exec("update tbPatient_ set fAktGewicht_ = 70, fAktGroesse_ = 170");
                auto p = Read(key);
                boxes_.Clear();
                // Checks that the refused text still stands in the field, then cancels. It serves
                // the second showing and also, for an empty field, the first one that stays open.
                const auto nochmals = [&](TfmPatient& d) {
                    EXPECT_EQ((d.*feld.edit)->Text(), f.text);
                    Cancel(d);
                };
                dialogs_.On<TfmPatient>([&](TfmPatient& d) {
                    TypeOver(d.*feld.edit, QString::fromUtf8(f.text));
                    Ok(d);
                    // OK on an empty required field does not close the dialog and leaves its
                    // result at mrNone. No second showing follows, so the check and the cancel
                    // have to happen inside this same action.
                    if (!*f.text && d.ModalResult() == mrNone)
                        nochmals(d);  // a required field left empty keeps it open
                });
                const bool gut = f.gespeichert.has_value();
                // Queued for refused texts that are not empty, since these alone bring the dialog
                // up again. For an empty text the action would be left over for the next run.
                if (!gut && *f.text)
                    dialogs_.On<TfmPatient>(nochmals);
                EXPECT_EQ(p->EditAndSaveToDB(&Db(), nullptr, nullptr, false), gut);
                std::string told = f.told;
                for (std::size_t i; (i = told.find("{}")) != std::string::npos;)
                    told.replace(i, 2, 1, separator);
                // Puts the label in place of "#". With the weight, "#: „80 kg“ ist keine Zahl."
                // becomes "Akt. Gewicht: „80 kg“ ist keine Zahl."
                if (const std::size_t i = told.find('#'); i != std::string::npos)
                    told.replace(i, 1, feld.label);
                if (gut) {
                    EXPECT_EQ(boxes_.Count(), 0u);
                } else {
                    // Asserted and not just expected, because the next line reads the last box.
                    ASSERT_EQ(boxes_.Count(), 1u);
                    EXPECT_EQ(boxes_.Last().Text, told);
                }
                // A refused entry must leave the value the row was given at the start of the run.
                const double vorher = std::string(feld.spalte) == "fAktGewicht_" ? 70 : 170;
                // Multiplying by ten and casting to an integer avoids comparing floats as text:
                // 80.5 reads as 805, 1 as 10, and a refused weight as 700 from the 70 it had
                // before.
                EXPECT_EQ(Seen(std::string("select cast(") + feld.spalte +
                               " * 10 as integer) from tbPatient_"),
                          std::to_string(int(f.gespeichert.value_or(vorher) * 10)));
            }
    }
}

// A patient stored without weight and IDEp (by another program): a weight
// typed is read as a number all the same, and refused when it is none; the
// IDEp left empty stays empty.
TEST_F(PatientDialog, NumberTypedWhereTheRecordHeldNoneIsReadAsOne)
{
    DecimalSeparatorGuard dot('.');
    const std::string key = Stored();
    // Done by SQL after the patient was stored, because the dialog itself would not let the weight
    // be empty.
    Exec("update tbPatient_ set fAktGewicht_ = null, fIDEP_ = null");
    auto p = Read(key);
    dialogs_.On<TfmPatient>([](TfmPatient& f) {
        EXPECT_EQ(f.edAktGewicht->Text(), "");
        f.edAktGewicht->SetText("80 kg");
        Ok(f);
    });
    dialogs_.On<TfmPatient>([](TfmPatient& f) {
        f.edAktGewicht->SetText("80,5");
        Ok(f);
    });
    ASSERT_TRUE(p->EditAndSaveToDB(&Db(), nullptr, nullptr, false));
    EXPECT_EQ(Texts(), std::vector<std::string>{"Akt. Gewicht: „80 kg“ ist keine Zahl."});
    // In SQL, joining a null to a text makes the whole result null, so coalesce gives the missing
    // IDEp a word of its own. The cast fixes the weight at two decimals, hence "80.50".
    EXPECT_EQ(Seen("select cast(fAktGewicht_ as numeric(9, 2)) || '/' || coalesce(fIDEP_, "
                   "'leer') from tbPatient_"),
              "80.50/leer");
}

TEST_F(PatientDialog, BindingsPerHostKind)
{
    // Each flag says whether the record's field is bound to the dialog's control for that kind.
    struct Case {
        int kind;
        bool idep, diabetiker, gebName;
    };
    // The last kind, 5, is none of the four named ones. It shows what is bound without a special
    // case: the IDEp is, the diabetes type and the birth name are not.
    for (const Case& c : {Case{awEKG, true, true, true}, Case{awReha, true, true, true},
                          Case{awVetEKG, false, false, true}, Case{awEKGHL7, true, true, true},
                          Case{5, true, false, false}}) {
        auto p = NewPatient(static_cast<TAnwendung>(c.kind));
        // The bindings have to be read while the dialog is open, as they are gone once it has
        // closed.
        Edit(*p, {[&](TfmPatient& f) {
            EXPECT_EQ(p->EsName("IDEP")->ctrlEdit == f.edIDEp, c.idep) << c.kind;
            EXPECT_EQ(p->EsName("Diabetikertyp")->ctrlEdit == f.edDiabetikerTyp, c.diabetiker)
                << c.kind;
            EXPECT_EQ(p->EsName("GebName")->ctrlEdit == f.edGebName, c.gebName) << c.kind;
            // The field is tied to edZwSur and not to cedZuweiser, for all five kinds. The undo
            // test rests on the same difference.
            EXPECT_EQ(p->EsName("Zuweiser")->ctrlEdit, f.edZwSur);
            EXPECT_EQ(p->EsName("Aufnahme")->ctrlEdit, nullptr);  // bound in the frame only
            Cancel(f);
        }});
    }
}

TEST_F(PatientDialog, LayoutPerHostKind)
{
    struct Case {
        TAnwendung kind;
        bool vet, fallNr, parameter, erweitert;
    };
    {
        // Written before the first dialog is built, so that each of the four finds it. The block
        // ends the registry object before the dialogs are made.
        TRegistry reg(HKEY_LOCAL_MACHINE);
        reg.OpenKey(kZuzOVKey, true);
        reg.WriteInteger("DiagnostikButton", 1);
    }
    for (const Case& c :
         {Case{awEKG, false, false, false, true}, Case{awReha, false, false, true, true},
          Case{awVetEKG, true, false, false, false}, Case{awEKGHL7, false, true, false, true}}) {
        // The form is set up by Init() alone and never shown. The tests ask isHidden() because
        // isVisible() is false for every child of a window that is not on the screen, whatever the
        // layout says.
        TfmPatient f;
        f.Init(c.kind);
        // The casts give the list one element type; labels and edits have no common pointer type
        // that the compiler would work out by itself.
        for (QWidget* w : {static_cast<QWidget*>(f.lbHName), static_cast<QWidget*>(f.lbTiername),
                           static_cast<QWidget*>(f.lbTierArt)})
            EXPECT_EQ(!w->isHidden(), c.vet) << c.kind << " " << w->objectName().toStdString();
        for (QWidget* w :
             {static_cast<QWidget*>(f.lbName), static_cast<QWidget*>(f.edIDEp),
              static_cast<QWidget*>(f.edDiabetikerTyp), static_cast<QWidget*>(f.edKassenNr)})
            EXPECT_EQ(!w->isHidden(), !c.vet) << c.kind << " " << w->objectName().toStdString();
        // The two labels exclude each other: awEKGHL7 shows lbFallNr, the other three kinds show
        // lbExtID.
        EXPECT_EQ(!f.lbFallNr->isHidden(), c.fallNr) << c.kind;
        EXPECT_EQ(!f.lbExtID->isHidden(), !c.fallNr) << c.kind;
        EXPECT_EQ(!f.bbtnParameter->isHidden(), c.parameter) << c.kind;
        EXPECT_EQ(!f.sbtnErweitert->isHidden(), c.erweitert) << c.kind;
        EXPECT_EQ(!f.memDiagnostik->isHidden(), !c.vet) << c.kind;
        EXPECT_TRUE(f.cobPosition->isHidden());
    }
}

TEST_F(PatientDialog, GeneratedExternalId)
{
    // Opens the dialog, notes the external ID it shows and cancels, so nothing is taken into the
    // patient from one call to the next.
    const auto extId = [&](TPatient& p) {
        std::string shown;
        Edit(p, {[&](TfmPatient& f) {
                 shown = f.edExtID->Text();
                 Cancel(f);
             }});
        return shown;
    };
    auto p = Read(Stored());
    p->bGenExtId = true;
    // The first dialog was cancelled, yet the next one shows 13000002: a number once drawn is used
    // up even if it is never stored.
    const std::string first = extId(*p);
    EXPECT_EQ(first, "13000001");
    EXPECT_EQ(extId(*p), "13000002");  // every dialog draws its own
    // An ID the patient already has is shown as it is, even with generating switched on. With it
    // switched off, an empty ID stays empty.
    p->EsName("ExtID")->vWert = Variant("A-17");
    EXPECT_EQ(extId(*p), "A-17");
    p->bGenExtId = false;
    p->EsName("ExtID")->vWert = Variant("");
    EXPECT_EQ(extId(*p), "");
    EXPECT_TRUE(boxes_.Boxes().empty());
}

// Runs on a database made from the base schema alone, where drawing a number for the external ID
// fails.
class PatientDialogBaseOnly : public PatientDBTest {
protected:
    PatientDialogBaseOnly() : PatientDBTest(testdb::Schema::BaseOnly) { RegisterRecordDialogs(); }
    TModalRunner dialogs_;
};

TEST_F(PatientDialogBaseOnly, FailingGeneratorGeneratesNothing)
{
    TPatient p(awEKG, &Dm(), true);
    // Starts with a mark that the dialog would not show, so that the empty text expected below
    // proves the action has run.
    std::string shown = "?";
    dialogs_.On<TfmPatient>([&](TfmPatient& f) {
        shown = f.edExtID->Text();
        f.bbtnCancel->click();
    });
    p.Edit();
    EXPECT_EQ(shown, "");
    // The failure is told in a single box and does not keep the dialog from opening, with the ID
    // left empty.
    ASSERT_EQ(boxes_.Count(), 1u);
    EXPECT_EQ(boxes_.Last().Caption, "");
}

TEST_F(PatientDialog, ExtendedViewIsKeptPerWorkstation)
{
    {
        TRegistry reg(HKEY_LOCAL_MACHINE);
        reg.OpenKey(kZuzOVKey, true);
        // The name written here comes back as a part of the key under which the view is stored, so
        // each workstation has its own setting.
        reg.WriteString("SysPar", "PLATZ3");
    }
    auto p = NewPatient();
    int breite = 0;
    Edit(*p, {[&](TfmPatient& f) {
        // Taken on opening, before the click changes it: 420 is the compact width and 888 the
        // extended one.
        breite = f.width();
        f.sbtnErweitert->click();
        EXPECT_EQ(f.width(), 888);
        Cancel(f);
    }});
    EXPECT_EQ(breite, 420);
    // The view is stored although the dialog was cancelled; it does not depend on the patient
    // being saved.
    EXPECT_EQ(facade_->sysParInt.at("Dlg|Patient|Erweitert|PLATZ3|"), 1);
    Edit(*p, {[&](TfmPatient& f) {
        breite = f.width();
        EXPECT_TRUE(f.sbtnErweitert->isChecked());
        Cancel(f);
    }});
    // The second dialog opens extended by itself, from the stored value and with its button
    // already down.
    EXPECT_EQ(breite, 888);
    // The key that begins with "Frame" is a different one and must not be written by the dialog.
    EXPECT_EQ(facade_->sysParInt.count("Frame|Patient|Erweitert|PLATZ3|"), 0u);
}

TEST_F(PatientDialog, WithoutFacadeTheViewIsCompactAndNotStored)
{
    // A trap: if the dialog got to this facade, it would find the extended view here and open 888
    // wide. The entry goes straight into the map, so it does not count as a write below.
    facade_->sysParInt["Dlg|Patient|Erweitert||"] = 1;
    // Without a data module the patient has no way to the facade, so the dialog must manage
    // without stored settings.
    TPatient p(awEKG, nullptr, false);
    int breite = 0;
    Edit(p, {[&](TfmPatient& f) {
             breite = f.width();
             EXPECT_TRUE(f.pnTrevik->isHidden());
             f.sbtnErweitert->click();
             Cancel(f);
         }});
    EXPECT_EQ(breite, 420);
    // The click on the button has switched the view for this dialog alone and stored nothing.
    EXPECT_EQ(facade_->sysParIntWrites, 0);
}

TEST_F(PatientDialog, UndoEmptiesANewPatientAndRefillsAStoredOne)
{
    auto neu = NewPatient();
    Edit(*neu, {[](TfmPatient& f) {
        f.cedZuweiser->SetText("Dr. Weiß");
        f.edZwSur->SetText("QS77");
        f.jvdedAufnahme->SetText("01.01.2021");
        f.memBemerkung->SetText("Allergie");
        // Undo empties the fields bound to the record. The admission date, which is not bound in
        // the dialog, keeps 01.01.2021, and cedZuweiser keeps its name while the bound edZwSur is
        // emptied.
        f.bbtnUndo->click();
        EXPECT_EQ(f.edName->Text(), "");
        EXPECT_EQ(f.edAktGewicht->Text(), "");
        EXPECT_EQ(f.memBemerkung->Text(), "");
        EXPECT_EQ(f.edZwSur->Text(), "");
        EXPECT_EQ(f.cedZuweiser->Text(), "Dr. Weiß");
        // Empty means something else for each control: the sex goes to entry 0, the rhythm to no
        // entry at all and the birth date to today.
        EXPECT_EQ(f.cbxGeschlecht->ItemIndex(), 0);
        EXPECT_EQ(f.cbxRhythmus->ItemIndex(), -1);
        EXPECT_EQ(f.jvdedGebDatum->Text(), DateToStr(Date()));
        EXPECT_EQ(f.jvdedAufnahme->Text(), "01.01.2021");
        Cancel(f);
    }});
    auto stored = Read(Stored());
    // For a patient read from the database, undo brings back the values of the row instead of
    // emptying the fields.
    Edit(*stored, {[](TfmPatient& f) {
        f.edName->SetText("Anders");
        f.cbxGeschlecht->SetItemIndex(1);
        f.bbtnUndo->click();
        EXPECT_EQ(f.edName->Text(), "Muster");
        EXPECT_EQ(f.cbxGeschlecht->ItemIndex(), 2);
        Cancel(f);
    }});
}

TEST_F(PatientDialog, OkNeedsTheRequiredFields)
{
    auto p = NewPatient();
    bool offen = false;
    EXPECT_EQ(Edit(*p, {[&](TfmPatient& f) {
                  f.edName->SetText("");
                  Ok(f);
                  // Asked between OK and Cancel, inside one action: the required-field check
                  // leaves the dialog open, so it is not shown a second time. The Cancel is then
                  // needed to end it.
                  offen = f.isVisible();
                  Cancel(f);
              }}),
              mrAbort);
    EXPECT_TRUE(offen);
    EXPECT_EQ(Texts(), std::vector<std::string>{"Das Feld [Name] darf nicht leer sein!"});
}

TEST_F(PatientDialog, BirthDateExitShowsTheAge)
{
    auto p = NewPatient();
    Edit(*p, {[&](TfmPatient& f) {
        // 12 * 30 = 360 months back, which makes today the 30th birthday; the age must count that
        // day as reached.
        f.jvdedGebDatum->SetText(DateToStr(IncMonth(Date(), -12 * 30)));
        // Called directly, because setting the text moves no focus and so would not set off the
        // exit by itself.
        f.jvdedGebDatum->OnExit();
        EXPECT_EQ(f.edAktAlter->Text(), "30");
        // Neither the day nor the month exists. The age worked out from the last valid date stays,
        // and one box tells of the error.
        f.jvdedGebDatum->SetText("32.13.1950");
        f.jvdedGebDatum->OnExit();
        EXPECT_EQ(f.edAktAlter->Text(), "30");
        Cancel(f);
    }});
    EXPECT_EQ(Texts(), std::vector<std::string>{kDatumUngueltig});
}

// Two workstations, two dialogs on one patient: while this one's dialog is
// open, the other's dialog stores. Different fields both stay; the same
// field tells this one, whose dialog shows its values again until the user
// decides: OK stores them, Cancel keeps the other's.
TEST_F(PatientDialog, TwoWorkstationsEditingOnePatient)
{
    // seinFeld is the field the other workstation changes; this one always changes the telephone.
    // nochmalOk is the answer to the second showing and also the expected result of saving, which
    // is why it is true in the case without a conflict.
    const struct {
        const char* label;
        const char* seinFeld;
        bool nochmalOk;
        const char* zeile;  // Strasse|Telefon at the end
        std::size_t boxen;
    } cases[] = {
        {"different fields", "Strasse", true, "Weg 2|111", 0},
        {"same field, OK again", "Telefon", true, "|111", 1},
        {"same field, cancelled", "Telefon", false, "|222", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        boxes_.Clear();
        const std::string key = Stored();
        auto hier = NewPatient();
        hier->ePK->vWert = Variant(key);
        auto dort = std::make_unique<TPatient>(awEKG, &Dm(), false);
        dort->ePK->vWert = Variant(key);
        // A connection of its own makes the second patient a real other workstation: it reads and
        // stores apart from Db().
        TIBDatabase& andere = OtherConnection();
        ASSERT_TRUE(hier->ReadFromDB(&Db(), nullptr));
        ASSERT_TRUE(dort->ReadFromDB(&andere, nullptr));
        const std::string seinFeld = c.seinFeld;
        // The queue is shared by both patients, so the order matters. This action opens the
        // other's dialog from inside this one's, and that dialog takes the action queued next. The
        // third action is left for this dialog's second showing.
        dialogs_.On<TfmPatient>([&](TfmPatient& f) {
            f.edTelefon->SetText("111");
            EXPECT_TRUE(dort->EditAndSaveToDB(&andere, nullptr, nullptr, false));
            Ok(f);
        });
        dialogs_.On<TfmPatient>([&](TfmPatient& f) {
            (seinFeld == "Strasse" ? f.edStrasse : f.edTelefon)
                ->SetText(seinFeld == "Strasse" ? "Weg 2" : "222");
            Ok(f);
        });
        // Needed just where both changed the telephone. The check of Pending() below would find an
        // action that no dialog had used.
        if (c.boxen)
            dialogs_.On<TfmPatient>([&](TfmPatient& f) {
                EXPECT_EQ(f.edTelefon->Text(), "111");
                c.nochmalOk ? Ok(f) : Cancel(f);
            });
        // A second OK stores "111" over the other's "222" without asking again, so the number of
        // boxes stays at one.
        EXPECT_EQ(hier->EditAndSaveToDB(&Db(), nullptr, nullptr, false), c.nochmalOk);
        EXPECT_EQ(dialogs_.Pending(), 0u);
        ASSERT_EQ(boxes_.Count(), c.boxen);
        if (c.boxen)
            EXPECT_NE(boxes_.Last().Text.find("Der Patient wurde inzwischen an einem anderen "
                                              "Arbeitsplatz geändert:\nTelefon: dort „222“, "
                                              "hier „111“\n"),
                      std::string::npos)
                << boxes_.Last().Text;
        // Each case stores another patient in the same table, so the row is picked by its key.
        // coalesce keeps an empty street from making the whole line null.
        EXPECT_EQ(Seen("select coalesce(vcStrasse_, '') || '|' || vcTelefon_ from tbPatient_ "
                       "where vcSurrogat_ = '" +
                       key + "'"),
                  c.zeile);
        // After the cancel the patient in memory holds the other's "222" too, so it agrees with
        // the row and does not keep the entry that was given up.
        EXPECT_EQ(VarToStr(hier->EsName("Telefon")->vWert), c.nochmalOk ? "111" : "222");
    }
}

// Every field of the patient dialog changed at both workstations: the box
// names each as the dialog does and shows each value as the dialog shows
// it (the sex as "weiblich", not "W"); shown, it stays on the screen with
// its buttons, the lines in a part of their own that scrolls.
TEST_F(PatientDialog, AllFieldsChangedAtBothGiveABoxWithinTheScreen)
{
    // The weight must appear in the box as "82,1", which depends on this setting.
    const DecimalSeparatorGuard komma(',');
    // A row names the record's field, the control that shows it, the value set at the other
    // workstation and the text typed here. The two values differ in each row, since equal ones
    // would not make a conflict.
    const struct {
        const char* name;
        const char* control;
        Variant dort;
        const char* hier;  // typed
    } felder[] = {
        {"ExtID", "edExtID", Variant("E-DORT"), "E-HIER"},
        {"IntID", "edIntID", Variant("I-DORT"), "I-HIER"},
        {"Name", "edName", Variant("Dortmann"), "Hiermann"},
        {"Vorname", "edVorname", Variant("Dora"), "Hilde"},
        {"GebName", "edGebName", Variant("Geb-Dort"), "Geb-Hier"},
        {"GebDatum", "jvdedGebDatum", Variant(EncodeDate(1951, 2, 3)), "04.05.1952"},
        {"Geburtsort", "edGeburtsort", Variant("Dortmund"), "Hildesheim"},
        {"Strasse", "edStrasse", Variant("Bahnhofstraße 9"), "Hauptstraße 1"},
        {"PLZ", "edPLZ", Variant("44135"), "31134"},
        {"Wohnort", "edWohnort", Variant("Dortmund"), "Hildesheim"},
        {"Telefon", "edTelefon", Variant("0231 1"), "05121 2"},
        {"Fax", "edFax", Variant("0231 3"), "05121 4"},
        {"AktGewicht", "edAktGewicht", Variant(82.1), "81,2"},
        {"AktGroesse", "edAktGroesse", Variant(170.0), "172"},
        {"Diabetikertyp", "edDiabetikerTyp", Variant("2"), "1"},
        {"IDEP", "edIDEp", Variant(1.5f), "2,5"},
        {"KassenNr", "edKassenNr", Variant("Station 1"), "Station 2"},
        {"Aufnahme", "jvdedAufnahme", Variant(EncodeDate(2024, 1, 2)), "03.01.2024"},
        {"Entlassung", "jvdedEntlassung", Variant(EncodeDate(2024, 1, 9)), "10.01.2024"},
        {"Auftragsnummer", "edAuftragsNummer", Variant("A-1"), "A-2"},
        {"VersicherungsNr", "edVersicherungsNr", Variant("V-1"), "V-2"},
        {"Kasse", "edKasse", Variant("AOK"), "TK"},
        {"VStatus", "edVStatus", Variant("1000"), "3000"},
        {"Ethnik", "edEthnik", Variant("dort"), "hier"},
        {"Muttersprache", "edMuttersprache", Variant("Deutsch"), "Türkisch"},
        {"Bemerkung", "memBemerkung", Variant("Bemerkung von dort"), "Bemerkung von hier"},
        {"Bemerkung2", "memBemerkung2", Variant("Zweite von dort"), "Zweite von hier"},
    };
    const std::string key = Stored();
    // The row gets a third value for the sex, so that "W" there and "M" here are both changes. If
    // the row held one of them already, that side would have changed nothing and the line would be
    // missing from the box.
    Exec("update tbPatient_ set vcGeschlecht_ = 'U' where vcSurrogat_ = '" + key + "'");
    auto hier = NewPatient();
    hier->ePK->vWert = Variant(key);
    auto dort = std::make_unique<TPatient>(awEKG, &Dm(), false);
    dort->ePK->vWert = Variant(key);
    ASSERT_TRUE(hier->ReadFromDB(&Db(), nullptr));
    ASSERT_TRUE(dort->ReadFromDB(&OtherConnection(), nullptr));
    for (const auto& feld : felder)
        dort->EsName(feld.name)->vWert = feld.dort;
    // Set apart from the table, because the dialog shows it in a combo box and not in a text
    // control. It is the one extra line counted below.
    dort->EsName("Geschlecht")->vWert = Variant("W");
    ASSERT_TRUE(dort->UpdateInDB(&OtherConnection(), nullptr, nullptr));
    ASSERT_EQ(boxes_.Count(), 0u) << boxes_.Last().Text;
    dialogs_.On<TfmPatient>([&](TfmPatient& f) {
        for (const auto& feld : felder) {
            // The kind of control decides how the text is set. Whatever is neither memo nor date
            // is cast to TEdit unchecked, so a new row with another kind of control needs a branch
            // of its own.
            QWidget& c = FindDialogControl(f, feld.control);
            if (auto* memo = dynamic_cast<TMemo*>(&c))
                memo->SetText(feld.hier);
            else if (auto* datum = dynamic_cast<TDateEdit*>(&c))
                datum->SetText(feld.hier);
            else
                static_cast<TEdit&>(c).SetText(feld.hier);
        }
        f.cbxGeschlecht->SetItemIndex(1);
        Ok(f);
    });
    // The conflict brings the dialog up again; the cancel then makes saving return false.
    dialogs_.On<TfmPatient>(Cancel);
    EXPECT_FALSE(hier->EditAndSaveToDB(&Db(), nullptr, nullptr, false));
    EXPECT_EQ(dialogs_.Pending(), 0u);
    ASSERT_EQ(boxes_.Count(), 1u);
    const TMessageBoxRequest box = boxes_.Last();
    // The line breaks around the text make sure that the whole line is compared, label and both
    // values.
    EXPECT_NE(box.Text.find("\nGeschlecht: dort „weiblich“, hier „männlich“\n"), std::string::npos)
        << box.Text;
    EXPECT_NE(box.Text.find("\nAkt. Gewicht: dort „82,1“, hier „81,2“\n"), std::string::npos)
        << box.Text;
    EXPECT_NE(box.Text.find("\nAufnahmedatum: dort „02.01.2024"), std::string::npos) << box.Text;
    std::size_t zeilen = 0;
    // Each conflict has one line with ": dort ". The colon and the blank keep values such as
    // "Bemerkung von dort" from being counted. The 27 rows of the table and the sex make 28.
    for (std::size_t at = box.Text.find(": dort "); at != std::string::npos;
         at = box.Text.find(": dort ", at + 1))
        ++zeilen;
    EXPECT_EQ(zeilen, std::size(felder) + 1) << box.Text;

    // Shown as the program shows it.
    bool gesehen = false;
    // Set up before the box is opened, because DefaultMessageBoxHandler() returns only when the
    // box has been closed. The timer fires once the box runs its own event loop.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<TMessageDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        const QRect frei = dialog->screen()->availableGeometry();
        const QPushButton& ok = *dialog->Button(IDOK);
        // The button's place is turned into screen coordinates and must lie wholly in the free
        // area, so the user can reach it however many lines there are. The height below includes
        // the window's frame.
        EXPECT_TRUE(frei.contains(QRect(ok.mapToGlobal(QPoint(0, 0)), ok.size())));
        EXPECT_LE(dialog->frameGeometry().height(), frei.height());
        gesehen = true;
        // Ends the box; without this click the call below would not come back. gesehen is set
        // before it and proves that the checks were reached.
        dialog->Button(IDOK)->click();
    });
    EXPECT_EQ(DefaultMessageBoxHandler(box), IDOK);
    EXPECT_TRUE(gesehen);
}

// Fields left as they were shown give back what the row holds, in its
// stored form: OK after changing the telephone alone writes no other
// field, so what another workstation stored meanwhile in any of them stays,
// without a box; with no other change, the row keeps each stored form.
TEST_F(PatientDialog, FieldsLeftAsShownKeepTheirStoredForm)
{
    // Each stored value has something the dialog's display may lose: a bare line feed, blanks at
    // the end, a time after the birth date, a null date. Writing back the text as shown would
    // change the row. Nulls and the blob are turned into plain text for the comparison.
    const struct {
        const char* spalte;
        const char* gespeichert;  // SQL
        const char* dort;         // SQL: what the other workstation stores
        const char* gelesen;      // SQL to read the column back as text
    } cases[] = {
        {"vcBemerkung_", "'Zeile 1' || ascii_char(10) || 'Zeile 2 '", "'von B'", "vcBemerkung_"},
        {"vcName_", "'Muster  '", "'Muster B'", "vcName_"},
        {"fAktGewicht_", "82.1", "90", "fAktGewicht_"},
        {"dtGebDatum_", "'1950-05-15 10:30:00'", "'1951-01-01'", "dtGebDatum_"},
        {"dtAufnahme_", "null", "'2024-01-02 08:00:00'", "coalesce(dtAufnahme_, 'null')"},
        {"dtEntlassung_", "null", "'2024-01-09 08:00:00'", "coalesce(dtEntlassung_, 'null')"},
        {"blDiagnose_", "'Diagnose A'", "'Diagnose B'", "cast(blDiagnose_ as varchar(40))"},
    };
    // The first pass checks that the row keeps its form, the second that a value stored elsewhere
    // meanwhile stays: 14 runs for the seven columns.
    for (const bool anderswo : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.spalte) + (anderswo ? ", changed elsewhere" : ""));
            boxes_.Clear();
            const std::string key = Stored();
            const std::string wo = " where vcSurrogat_ = '" + key + "'";
            // Written by SQL after the patient was stored and before it is read, so that hier
            // starts from exactly this form.
            Exec(std::string("update tbPatient_ set ") + c.spalte + " = " + c.gespeichert + wo);
            const std::string gelesen =
                std::string("select ") + c.gelesen + " from tbPatient_" + wo;
            const std::string vorher = Seen(gelesen);
            std::string erwartet = vorher;
            auto hier = NewPatient();
            hier->ePK->vWert = Variant(key);
            ASSERT_TRUE(hier->ReadFromDB(&Db(), nullptr));
            dialogs_.On<TfmPatient>([&](TfmPatient& f) {
                // The other workstation stores while this dialog is open, after hier has read the
                // old value. The value to expect is therefore read again here.
                if (anderswo) {
                    ExecSql(OtherConnection(),
                            std::string("update tbPatient_ set ") + c.spalte + " = " + c.dort + wo);
                    erwartet = Seen(gelesen);
                    // Makes sure the other's update really changed the column; otherwise the
                    // comparison at the end would prove nothing.
                    EXPECT_NE(erwartet, vorher);
                }
                f.edTelefon->SetText("hier");
                Ok(f);
            });
            EXPECT_TRUE(hier->EditAndSaveToDB(&Db(), nullptr, nullptr, false));
            EXPECT_EQ(dialogs_.Pending(), 0u);
            EXPECT_EQ(boxes_.Count(), 0u) << boxes_.Last().Text;
            EXPECT_EQ(Seen(gelesen), erwartet);
            // Shows that OK did write the row. Without it, an unchanged column could also mean
            // that nothing was saved at all.
            EXPECT_EQ(Seen("select vcTelefon_ from tbPatient_" + wo), "hier");
        }
    }
}

// A weight read from its float column shows as the column keeps it, 82,1
// (not 82,0999984741211); shown and left as it was, or typed again in any
// form the column keeps alike, it is no change of the user's: the weight
// another workstation stored meanwhile stays, no box.
TEST_F(PatientDialog, FloatWeightShownToItsDigitsAndLeftAsItWasIsNoChange)
{
    const DecimalSeparatorGuard komma(',');
    // The empty text stands for leaving the field alone; the others replace it with the same
    // weight in another spelling, one of them with a point under the comma setting.
    for (const char* getippt : {"", "82,1", "82,10", "82.1"}) {
        SCOPED_TRACE(std::string("typed: ") + getippt);
        boxes_.Clear();
        const std::string key = Stored();
        // 82.1 has no exact form in a float column, so the value read differs slightly from the
        // number typed. Comparing the two directly would make a change out of nothing.
        Exec("update tbPatient_ set fAktGewicht_ = 82.1 where vcSurrogat_ = '" + key + "'");
        auto hier = Read(key);
        auto dort = std::make_unique<TPatient>(awEKG, &Dm(), false);
        dort->ePK->vWert = Variant(key);
        TIBDatabase& andere = OtherConnection();
        ASSERT_TRUE(dort->ReadFromDB(&andere, nullptr));
        dialogs_.On<TfmPatient>([&](TfmPatient& f) {
            EXPECT_EQ(f.edAktGewicht->Text(), "82,1");
            // The other workstation stores 83.5 while this dialog still shows 82,1. If the
            // untouched weight counted as a change here, there would be a conflict and a box.
            dort->EsName("AktGewicht")->vWert = Variant(83.5);
            EXPECT_TRUE(dort->UpdateInDB(&andere, nullptr, nullptr));
            if (*getippt) {
                f.edAktGewicht->selectAll();
                TypeText(f.edAktGewicht, QString::fromUtf8(getippt));
            }
            f.edTelefon->SetText("111");
            Ok(f);
        });
        EXPECT_TRUE(hier->EditAndSaveToDB(&Db(), nullptr, nullptr, false));
        EXPECT_EQ(boxes_.Count(), 0u) << boxes_.Last().Text;
        // Both stay side by side: the other's weight and this dialog's telephone number.
        EXPECT_EQ(Seen("select cast(fAktGewicht_ as numeric(9, 2)) || '|' || vcTelefon_ from "
                       "tbPatient_ where vcSurrogat_ = '" +
                       key + "'"),
                  "83.50|111");
        // Opened again without reading the row anew: saving has already brought the other's 83.5
        // into this patient.
        dialogs_.On<TfmPatient>([](TfmPatient& f) {
            EXPECT_EQ(f.edAktGewicht->Text(), "83,5");
            Cancel(f);
        });
        hier->Edit();
    }
}

// The patient deleted at another workstation while the dialog is open: one
// box in words, no key and no table.
TEST_F(PatientDialog, PatientDeletedWhileItsDialogIsOpen)
{
    const std::string key = Stored();
    auto p = NewPatient();
    p->ePK->vWert = Variant(key);
    ASSERT_TRUE(p->ReadFromDB(&Db(), nullptr));
    dialogs_.On<TfmPatient>([&](TfmPatient& f) {
        TIBDatabase& andere = OtherConnection();
        // The rows that refer to the patient by its key go first, then the patient itself.
        for (const char* table : {"tbPatTrADat_", "tbPatTrKDat_"})
            ExecSql(andere,
                    std::string("delete from ") + table + " where vcPatSur_ = '" + key + "'");
        ExecSql(andere, "delete from tbPatient_ where vcSurrogat_ = '" + key + "'");
        f.edTelefon->SetText("111");
        Ok(f);
    });
    // The failed save brings the dialog up again. There is no row left to store into, so the
    // action cancels and saving returns false.
    dialogs_.On<TfmPatient>(Cancel);
    EXPECT_FALSE(p->EditAndSaveToDB(&Db(), nullptr, nullptr, false));
    EXPECT_EQ(Texts(), std::vector<std::string>{
                           "Der Patient wurde inzwischen an einem anderen Arbeitsplatz "
                           "gelöscht; die Änderungen können nicht gespeichert werden."});
}
