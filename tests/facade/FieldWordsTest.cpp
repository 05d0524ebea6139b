// Every field of a record a user edits is named in messages by the words
// the user knows it by, also where the record is saved without a dialog:
// never by its code name.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>

#include <functional>
#include <memory>
#include <set>
#include <string>

#include "abpm_fitness/edcIPNParAufn.h"
#include "abpm_fitness/edcIPNParAusw.h"
#include "abpm_fitness/edclbdmParAufn.h"
#include "abpm_fitness/edclbdmParAusw.h"
#include "db/edit/RecordDialogs.h"
#include "db/record/messages/FieldLabel.h"
#include "platform/ui/ControlCaption.h"
#include "db/record/messages/ValueText.h"
#include "db/record/conflict/RowImage.h"
#include "dialogs/DialogRegistry.h"
#include "dialogs/edfPatient.h"
#include "dialogs/edfmParAusw.h"
#include "holter/edclzEKGParAufn.h"
#include "holter/edclzekgParAusw.h"
#include "platform/ui/MessageBoxRecorder.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/StdCtrls.h"
#include "records/edcArchivParAufn.h"
#include "records/edcArchivParAusw.h"
#include "records/edcPatADat.h"
#include "records/edcPatient.h"
#include "records/edcUParAusw.h"
#include "records/edcUTrDat.h"
#include "records/edcUlastprofil.h"
#include "records/edcuParAufn.h"
#include "rehab/edcTrGruppe.h"
#include "support/SettingsFixture.h"
#include "training/edcLastprofil.h"
#include "training/edcRTAuswBef.h"
#include "training/edcUTrEDat.h"
#include "training/edcUTrKDat.h"
#include "training/edcUTrTrDat.h"
#include "training/edcpattrkdat.h"
#include "training/edfPatTrKDatNeu.h"

namespace {

// Code names that are the words their dialogs show.
const std::set<std::string> kWoerter = {
    "Abtastrate",
    "Aktiv",
    "Analysekanal",
    "Anfangslast",
    "Auftragsnummer",
    "Ausgelesen",
    "Bemerkung",
    "Befund",
    "Befundet",
    "Beschreibung",
    "Beurteilung",
    "Darstellungsparameter",
    "Diagnose",
    "Diagnosen",
    "Diastolenkurve",
    "Drehzahlkurve",
    "Elektrodenabstand",
    "Energieverbrauch",
    "Ergometertyp",
    "Ergometrie",
    "Ethnik",
    "Fax",
    "Gerätekennung",
    "Gerätetyp",
    "Geburtsort",
    "Geschlecht",
    "Hämatokrit",
    "Intensität",
    "Kanalbezeichner",
    "Kasse",
    "Kommentar",
    "Lastkurve",
    "Medikamente",
    "Medikation",
    "Muttersprache",
    "Name",
    "Nummer",
    "Pathologisch",
    "PLZ",
    "Pulskurve",
    "Referenzkanal",
    "Score",
    "Strasse",
    "Systolenkurve",
    "Telefon",
    "Trainingsart",
    "Trainingsbeginn",
    "Trainingsdauer",
    "Trainingsende",
    "Typ",
    "Vorname",
    "Vorschub",
    "Wochentag",
    "Wohnort",
    "Zustand",
    "Zuweiser",
};

using FieldWords = SettingsFixture;

// A label equal to asName means that the code name itself would stand in a message. That passes
// just for names in kWoerter, so a new field needs declared words, or an entry there if its name
// is what the dialog shows. ADD_FAILURE does not stop the loop, so one run lists all the offending
// fields.
TEST_F(FieldWords, NoCodeNameReachesAUser)
{
    // The text names the record kind in a failure; the function makes a fresh record without
    // opening a dialog, so the labels come from the declarations alone. A record class is covered
    // once it has a line here.
    const std::pair<const char*, std::function<std::unique_ptr<TDBObject>()>> kinds[] = {
        {"Patient", [] { return std::make_unique<TPatient>(awEKG, nullptr, false); }},
        {"Anamnese", [&] { return std::make_unique<TPatADat>(nullptr); }},
        {"Trainingsdaten", [] { return std::make_unique<TPatTrKDat>(nullptr); }},
        {"UTrKDat", [] { return std::make_unique<TUTrKDat>(); }},
        {"UTrEDat", [] { return std::make_unique<TUTrEDat>(); }},
        {"UTrTrDat", [] { return std::make_unique<TUTrTrDat>(); }},
        {"UTrDat", [] { return std::make_unique<TUTrDat>(); }},
        {"TrGruppe", [] { return std::make_unique<TTrGruppe>(nullptr, nullptr, awEKG); }},
        {"LastProfil", [] { return std::make_unique<TLastProfil>(); }},
        {"ULastProfil", [] { return std::make_unique<TULastProfil>(); }},
        {"UParAusw", [] { return std::make_unique<TUParAusw>(); }},
        {"UParAufn", [] { return std::make_unique<TUParAufn>(); }},
        {"ArchivParAusw", [] { return std::make_unique<TArchivParAusw>(); }},
        {"ArchivParAufn", [] { return std::make_unique<TArchivParAufn>(); }},
        {"LZEKGParAusw", [] { return std::make_unique<TLZEKGParAusw>(); }},
        {"LZEKGParAufn", [] { return std::make_unique<TLZEKGParAufn>(); }},
        {"IPNParAusw", [] { return std::make_unique<TIPNParAusw>(); }},
        {"IPNParAufn", [] { return std::make_unique<TIPNParAufn>(); }},
        {"LBDMParAusw", [] { return std::make_unique<TLBDMParAusw>(); }},
        {"LBDMParAufn", [] { return std::make_unique<TLBDMParAufn>(); }},
        {"RTAuswBef", [] { return std::make_unique<TRTAuswBef>(); }},
    };
    for (const auto& [kind, make] : kinds) {
        const std::unique_ptr<TDBObject> record = make();
        for (TEigenschaft* e : UpdatedProperties(*record))
            if (FieldLabel(*e) == e->asName && !kWoerter.count(e->asName))
                ADD_FAILURE() << kind << ": " << e->asName;
    }
}

// How a dialog shows a field it fills itself or names apart from its
// control: by the caption of control, or by the captions of the controls
// named, joined (the findings dialog's "Befundet ... durch").
struct TGezeigt {
    // Compared with the field's asName; an entry that matches no field has no effect.
    const char* name;
    // Used when beschriftung is empty, so an entry must give one of the two: with neither, the
    // lookup would run with a null name.
    const char* control = nullptr;
    // Takes precedence over control when it is not empty.
    std::vector<const char*> beschriftung = {};
};

// Joins the captions in the order of namen with one space between them. A label gives its plain
// text, another control what ControlCaption answers: {"cbxBefundet", "lbDurch"} becomes the check
// box's caption, a space and the text of lbDurch.
std::string Beschriftung(QWidget& dialog, const std::vector<const char*>& namen)
{
    std::string text;
    for (const char* name : namen) {
        QWidget& w = FindDialogControl(dialog, name);
        const auto* label = qobject_cast<QLabel*>(&w);
        text +=
            (text.empty() ? "" : " ") + (label ? label->text().toStdString() : ControlCaption(w));
    }
    return text;
}

// Every field a record dialog shows is declared with the words of its
// caption there (SetFieldWords): a record never shown names each as the
// dialog's caption reads, so that a box after a save without the dialog
// names the field the user knows.
TEST_F(FieldWords, DeclaredWordsAreTheCaptionsOfTheDialogs)
{
    RegisterRecordDialogs();
    TMessageBoxRecorder boxes;
    // Counts the fields really compared, since fields without a control are skipped silently.
    int verglichen = 0;
    // Runs while the dialog of gezeigt is open, because the captions are read from its live
    // controls. The record nie must be of the same kind and never be shown, so that its labels can
    // come from nothing but the declared words.
    const auto vergleichen = [&](TDBObject& gezeigt, TDBObject& nie, QWidget& dialog,
                                 std::initializer_list<TGezeigt> eigene) {
        // In list order, shown and never shown.
        const std::vector<TEigenschaft*> a = UpdatedProperties(gezeigt);
        const std::vector<TEigenschaft*> b = UpdatedProperties(nie);
        // The two lists are paired by index; a difference in length ends this comparison before
        // b[i] could run past its end. ASSERT leaves just the lambda, so the handler that called
        // it still goes on to cancel its dialog.
        ASSERT_EQ(a.size(), b.size());
        for (std::size_t i = 0; i < a.size(); ++i) {
            TEigenschaft* e = a[i];
            // Stays null for a field without an entry of its own, which is then looked up by its
            // bound control. With two entries of one name the later one would win.
            const TGezeigt* g = nullptr;
            for (const TGezeigt& x : eigene)
                if (e->asName == x.name)
                    g = &x;
            std::string caption;
            if (g && !g->beschriftung.empty()) {
                caption = Beschriftung(dialog, g->beschriftung);
            } else {
                // A field without an entry is compared through the edit control bound to it; with
                // no control bound the dialog offers no caption, and the field is left out.
                QWidget* control = g ? &FindDialogControl(dialog, g->control) : e->ctrlEdit.data();
                if (!control)
                    continue;
                caption = ControlCaption(*control);
            }
            EXPECT_FALSE(caption.empty()) << e->asName;
            // The label is taken from b[i], the record never shown. Asking a[i] would not prove
            // that the words are known without a dialog.
            EXPECT_EQ(FieldLabel(*b[i]), caption) << e->asName;
            ++verglichen;
        }
    };
    TModalRunner dialogs;
    // The patient dialog is compared for both kinds of application, with new records for each, as
    // the record is constructed with the kind.
    for (const TAnwendung art : {awEKG, awVetEKG}) {
        SCOPED_TRACE(art);
        TPatient p(art, nullptr, false);
        TPatient nie(art, nullptr, false);
        // The handler must be in place before Edit, which runs the dialog modally: it compares,
        // then presses Cancel so that Edit can return.
        dialogs.On<TfmPatient>([&](TfmPatient& f) {
            vergleichen(p, nie, f,
                        {{"Geschlecht", "cbxGeschlecht"},
                         {"GebDatum", "jvdedGebDatum"},
                         {"Aufnahme", "jvdedAufnahme"},
                         {"Entlassung", "jvdedEntlassung"},
                         {"Zuweiser", "cedZuweiser"},
                         {"DatumLetzteU", nullptr, {"Label27"}}});
            f.bbtnCancel->click();
        });
        p.Edit();
    }
    // Generic over the record class because both kinds of findings open the same TfmParAusw. The
    // handler refers to the two records held by this call, which live until Edit has returned.
    const auto befund = [&](auto gezeigt, auto nie, const char* diagnose) {
        dialogs.On<TfmParAusw>([&](TfmParAusw& f) {
            vergleichen(*gezeigt, *nie, f,
                        {{"BefundetDurch", nullptr, {"cbxBefundet", "lbDurch"}},
                         {"BefundetAm", nullptr, {"cbxBefundet", "lbAm"}},
                         {"Zustand", nullptr, {"lbZustand"}}});
            // The same group box carries a different title for the two record classes, so the
            // expected one is passed in.
            EXPECT_EQ(f.gbDiagnose->title().toStdString(), diagnose);
            f.bbtnCancel->click();
        });
        gezeigt->Edit();
    };
    befund(std::make_unique<TUParAusw>(), std::make_unique<TUParAusw>(), "Diagnose");
    befund(std::make_unique<TLZEKGParAusw>(), std::make_unique<TLZEKGParAusw>(), "Indikation");
    // A lower limit for the sum over the four dialogs opened above. Without it the test would
    // still pass if a dialog never opened or its fields lost their controls, as nothing would then
    // be compared.
    EXPECT_GT(verglichen, 60);
    // No message box is expected on the way; one that appeared is reported with its text.
    for (const TMessageBoxRequest& b : boxes.Boxes())
        ADD_FAILURE() << b.Text;
}

// What a dialog shows as chosen: the checked one of a group of choices.
std::string Gewaehlt(QWidget& dialog, std::initializer_list<const char*> namen)
{
    // The first checked button in the order of namen decides. The cast is unchecked, so the names
    // must be those of buttons.
    for (const char* name : namen)
        if (auto& b = static_cast<QAbstractButton&>(FindDialogControl(dialog, name)); b.isChecked())
            return ControlCaption(b);
    // With nothing checked the answer is empty, which the caller's comparison with the words of
    // the code then shows as a failure.
    return {};
}

// The name must be that of a combo box, as the cast is unchecked; a box without a selection gives
// an empty text.
std::string Eintrag(QWidget& dialog, const char* name)
{
    return static_cast<QComboBox&>(FindDialogControl(dialog, name)).currentText().toStdString();
}

// The kind of training as the editor shows it: its page's title, on the
// ergometry page the title of the ergometry shown.
std::string Trainingsart(QWidget& dialog)
{
    auto& f = static_cast<TfmPatTrKDatNeu&>(dialog);
    QWidget* seite = f.pcProgramme->ActivePage();
    // The title label is found by the page's own object name: a page called "tsX" has its title in
    // "lbTiteltsX". Renaming either one alone breaks the lookup.
    QLabel* titel = seite->findChild<QLabel*>("lbTitel" + seite->objectName());
    // The ergometry page holds several titles, of which the one not hidden replaces the page's
    // own. If all of them are hidden, the page's own title stays.
    if (seite == f.tsErgometrie)
        for (QLabel* l : seite->findChildren<QLabel*>())
            if (l->objectName().endsWith("Ergo") || l->objectName() == "lbIPN" ||
                l->objectName() == "lbOeBHLT")
                if (!l->isHidden())
                    titel = l;
    // A title may be broken over lines or padded; simplified turns each run of white space into
    // one space, so that it can be compared with the words of a message.
    return titel ? titel->text().simplified().toStdString() : std::string();
}

// Both ends are included: Zahlen(6, 20) gives 15 codes and Zahlen(0, 0) one. With von above bis
// the list is empty.
std::vector<Variant> Zahlen(int von, int bis)
{
    std::vector<Variant> codes;
    for (int i = von; i <= bis; ++i)
        codes.emplace_back(int32_t(i));
    return codes;
}

// Codes held as text. Digits stay text as well: Texte({"0"}) makes a string Variant, unlike
// Zahlen(0, 0), which makes an integer one.
std::vector<Variant> Texte(std::initializer_list<const char*> texte)
{
    std::vector<Variant> codes;
    for (const char* t : texte)
        codes.emplace_back(t);
    return codes;
}

// A field holding a code (a choice of its dialog) appears in messages as
// its dialog shows it: each code is shown in the dialog and read back from
// the choice made there.
TEST_F(FieldWords, EachCodeAsItsDialogShowsIt)
{
    RegisterRecordDialogs();
    TMessageBoxRecorder boxes;
    using TFeld = std::function<TEigenschaft&(TDBObject&)>;
    // Builds a selector instead of a field, since the record is made later, anew for each code.
    // The name must exist in the record, as the result of EsName is dereferenced unchecked.
    const auto eigen = [](const char* name) -> TFeld {
        return [name](TDBObject& r) -> TEigenschaft& { return *r.EsName(name); };
    };
    // A field of the load profile the training editor shows, the training
    // on a page of its own.
    const auto profil = [](const char* name) -> TFeld {
        // Selecting the field also changes the record: the kind of training is set first, so that
        // the editor opens with the load profile in view. The field returned belongs to the
        // profile in lpErgometrie, not to the training itself.
        return [name](TDBObject& r) -> TEigenschaft& {
            auto& t = static_cast<TPatTrKDat&>(r);
            t.EsName("Trainingsart")->vWert = Variant("TRBFPSS");
            return *t.lpErgometrie->EsName(name);
        };
    };
    const auto patient = [] { return std::make_unique<TPatient>(awEKG, nullptr, false); };
    const auto training = [] { return std::make_unique<TPatTrKDat>(nullptr); };
    // One line per coded field: name goes into the trace, make creates the record, feld picks the
    // field and may prepare the record, and gezeigt reads the choice from the open dialog.
    // Together the lines give 70 dialogs, one for each code.
    const struct {
        const char* name;
        std::function<std::unique_ptr<TDBObject>()> make;
        TFeld feld;
        std::vector<Variant> codes;
        std::function<std::string(QWidget&)> gezeigt;
    } cases[] = {
        {"sex", patient, eigen("Geschlecht"), Texte({"M", "W"}),
         [](QWidget& f) { return Eintrag(f, "cbxGeschlecht"); }},
        {"holter findings state", [] { return std::make_unique<TLZEKGParAusw>(); },
         eigen("Zustand"), Texte({"0", "1", "2", "3"}),
         [](QWidget& f) { return Eintrag(f, "cbxZustand"); }},
        {"Borg rating", [] { return std::make_unique<TUTrEDat>(); }, eigen("Borg"),
         [] {
             // Two separate ranges in one field: 6 to 20 gives 15 codes and 100 to 111 another 12,
             // so 27 dialogs are opened for this line.
             std::vector<Variant> codes = Zahlen(6, 20);
             for (const Variant& v : Zahlen(100, 111))
                 codes.push_back(v);
             return codes;
         }(),
         [](QWidget& f) {
             // The dialog has a combo box for each of two scales; the one not hidden holds the
             // choice. Reading a fixed one would miss the codes of the other scale.
             return FindDialogControl(f, "cbxBorgOrg").isHidden() ? Eintrag(f, "cbxBorgMod")
                                                                  : Eintrag(f, "cbxBorgOrg");
         }},
        {"heart rate source", training, eigen("HFBestimmung"), Zahlen(0, 2),
         [](QWidget& f) { return Eintrag(f, "cbxHFBest"); }},
        {"kind of training", training, eigen("Trainingsart"),
         Texte({"TRBFPSS", "TRBFRE", "TRBFDR", "TRBFKL", "TRBFRE2", "TRBFDR2", "TRBFLB",
                "TRBFLBPSS", "TRBFFREI", "TRBFSTKG", "TRBFIDEPTESTA", "TRBFIDEPTESTB",
                "TRBFFRERGOMETRIE", "TRBFLBERGOMETRIE", "TRBFIPN", "TRBFOEBHLT"}),
         Trainingsart},
        {"ergometry", training, profil("Typ"), Zahlen(1, 3),
         [](QWidget& f) {
             return Gewaehlt(f, {"rbFahrradErgo", "rbLaufbandErgo", "rbIPNTest"});
         }},
        {"load form", training, profil("Belastungsform"),
         Texte({"BFSTUFE", "BFRAMPE", "BFFREI", "BFSTUFE_SPIRO", "BFRAMPE_SPIRO"}),
         [](QWidget& f) {
             // One code is spread over two controls here, a radio button for the form and a check
             // box for the spirometry. The text is put together as the message words it: the
             // button's caption, followed by ", Ergospirometrie" if the box is checked.
             const bool spiro =
                 static_cast<QAbstractButton&>(FindDialogControl(f, "cbxErgospirometrie"))
                     .isChecked();
             return Gewaehlt(f, {"rbtnStufe", "rbtnRampe", "rbtnFRFrei"}) +
                    (spiro ? ", Ergospirometrie" : "");
         }},
        {"treadmill protocol", training, profil("LBProtokoll"), Zahlen(1, 6),
         [](QWidget& f) {
             // Six codes and six buttons; a code that checks none of them gives an empty text and
             // fails.
             return Gewaehlt(f, {"rbLBBruce", "rbLBModBruce", "rbLBNaughton", "rbLBEllestad",
                                 "rbLBBalke", "rbLBFrei"});
         }},
        {"blood pressure under load", training, profil("BDIntervallLast"), Zahlen(-2, 0),
         [](QWidget& f) {
             return Gewaehlt(f, {"rbtnLBDFrei", "rbtnBDLLSEnde", "rbtnKeineLBD"});
         }},
        {"blood pressure in recovery", training, profil("BDIntervallErholung"), Zahlen(0, 0),
         [](QWidget& f) { return Gewaehlt(f, {"rbtnKeineEBD"}); }},
    };
    TModalRunner dialogs;
    for (const auto& c : cases)
        for (const Variant& code : c.codes) {
            SCOPED_TRACE(std::string(c.name) + " " + VarToStr(code));
            // A new record for each code, so that nothing a dialog left behind can stand in for
            // the code under test.
            const std::unique_ptr<TDBObject> record = c.make();
            // The field is selected before the code is set, because a selector made by profil
            // first changes the kind of training.
            TEigenschaft& e = c.feld(*record);
            e.vWert = code;
            const std::string worte = ValueWords(e, code);
            // Without words for a code ValueWords could fall back to the code itself; this catches
            // that even where the dialog would show the bare code too.
            EXPECT_NE(worte, VarToStr(code));
            std::string gezeigt;
            // Queued before Edit, which blocks until the dialog closes. The choice is read while
            // the form is still open and kept in gezeigt; cancelling then ends the dialog without
            // accepting it.
            dialogs.Then([&](TForm& f) {
                gezeigt = c.gezeigt(f);
                f.SetModalResult(mrCancel);
            });
            record->Edit();
            // If no dialog opened, the step would still be waiting and would run on the dialog of
            // a later code, so it is reported here, under the right trace.
            EXPECT_EQ(dialogs.Pending(), 0u);
            EXPECT_EQ(gezeigt, worte);
        }
    for (const TMessageBoxRequest& b : boxes.Boxes())
        ADD_FAILURE() << b.Text;
}

}  // namespace
