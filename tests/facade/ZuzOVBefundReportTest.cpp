// The findings report through the facade: every kind with a report printed
// into a PDF file and read back, the Holter caption and span, the version
// line, a blob without stream, the kinds without a report, and a host
// storing a resting ECG and printing its findings.
#include <gtest/gtest.h>

#include "LZEKGErzeugung.h"
#include "UntersuchungFixture.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "abpm_fitness/edcIPN.h"
#include "abpm_fitness/edcIPNParAufn.h"
#include "abpm_fitness/edcIPNParAusw.h"
#include "abpm_fitness/edcLBDM.h"
#include "abpm_fitness/edclbdmParAusw.h"
#include "controls/VEviveer.h"
#include "dialogs/edfPatient.h"
#include "dialogs/edfmRepBefund.h"
#include "holter/edcEreignisListList.h"
#include "holter/edcLZEKG.h"
#include "holter/edclzekgParAusw.h"
#include "platform/rtl/DateTime.h"
#include "platform/sys/Files.h"
#include "platform/sys/Registry.h"
#include "platform/ui/DecimalSeparator.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/StdCtrls.h"
#include "records/edcArchivUntersuchung.h"
#include "records/edcBelastungsEKG.h"
#include "records/edcRhythmusEKG.h"
#include "records/edcRuheEKG.h"
#include "records/edcRuheEKGNK.h"
#include "records/edcSpirometrie.h"
#include "records/edclaktat.h"
#include "rehab/edcRTAuswPar.h"
#include "rehab/edcRTAuswertung.h"
#include "training/edcRTAuswBef.h"
#include "training/edcRehaTraining.h"
#include "training/edcUTrEDat.h"
#include "training/edcUTrKDat.h"
#include "support/NumberedParagraphs.h"
#include "support/PdfPages.h"
#include "support/TempDir.h"

namespace {

// Both ends differ in day, minute and second, so the expected headers can tell the formats apart:
// dates only, times to the minute, or times with seconds.
const TDateTime kBeginn = StrToDateTime("01.02.2024 08:15:30");
const TDateTime kEnde = StrToDateTime("02.02.2024 08:10:05");

// Overwrites the field's stream in place. Cutting it to zero first keeps the tail of a longer
// earlier text from surviving behind a shorter one. The field must exist and have a stream, and
// the position is left at the end of the text.
void SetzeText(TDBObject& record, const char* name, const std::string& text)
{
    TStream& s = *record.EsName(name)->stmAktuell;
    s.SetSize(0);
    s.SetPosition(0);
    s.WriteBuffer(text.data(), text.size());
}

// Three texts are RTF and Medikation is plain, so both forms go through the report. Each ends in
// its own number word, which shows up a text printed in the wrong box.
void SetzeTexte(TDBObject& befund)
{
    SetzeText(befund, "Kommentar", "{\\rtf1 Kommentar eins}");
    SetzeText(befund, "Befund", "{\\rtf1 Befund zwei}");
    SetzeText(befund, "Medikation", "Medikation drei");
    SetzeText(befund, "Diagnose", "{\\rtf1 Diagnose vier}");
}

// Fits the ECG classes that keep their start in uparAufn and their findings in uparAusw. It
// returns the base class so that its instances fit ReportFall::neu.
template <class EKG>
std::unique_ptr<TUntersuchung> NeuesEKG(TdmPat* dm)
{
    auto u = std::make_unique<EKG>("", dm);
    u->uparAufn->EsName("UBeginn")->vWert = Variant(kBeginn);
    SetzeTexte(*u->uparAusw);
    return u;
}

std::unique_ptr<TUntersuchung> NeueLBDM(TdmPat* dm)
{
    auto u = std::make_unique<TLangzeitBlutdruckMessung>("", dm);
    u->lbdmParAusw->EsName("AnfangsZeitpunkt")->vWert = Variant(kBeginn);
    u->lbdmParAusw->EsName("EndeZeitpunkt")->vWert = Variant(kEnde);
    SetzeTexte(*u->lbdmParAusw);
    return u;
}

std::unique_ptr<TUntersuchung> NeuesTraining(TdmPat* dm)
{
    auto u = std::make_unique<TRehaTraining>("", dm);
    u->TrKDaten->EsName("Trainingsbeginn")->vWert = Variant(kBeginn);
    SetzeTexte(*u->EditErgebnisDaten);
    return u;
}

// The span and the findings sit in two different child records here, RTAuswPar and RTAuswBef,
// unlike the blood pressure record, which keeps both in one.
std::unique_ptr<TUntersuchung> NeueTrainingsAuswertung(TdmPat* dm)
{
    auto u = std::make_unique<TRTAuswertung>("Muster, Eva", "", dm);
    u->RTAuswPar->EsName("ABeginn")->vWert = Variant(kBeginn);
    u->RTAuswPar->EsName("AEnde")->vWert = Variant(kEnde);
    SetzeTexte(*u->RTAuswBef);
    return u;
}

// Returns the concrete class, unlike its neighbours, because tests reach into lzekgParAusw, fill
// it anew or remove it. The table of kinds wraps it in a lambda to get the base pointer.
std::unique_ptr<TLangzeitEKG> NeuesLZEKG(TdmPat* dm)
{
    auto u = std::make_unique<TLangzeitEKG>("", dm, nullptr, false);
    u->SetdtUntersuchungsBeginn(kBeginn);
    u->SetdtUntersuchungsEnde(kEnde);
    SetzeTexte(*u->lzekgParAusw);
    return u;
}

std::unique_ptr<TUntersuchung> NeuerIPNTest(TdmPat* dm)
{
    auto u = std::make_unique<TIPNTest>("", dm);
    u->ipnParAufn->EsName("UntersuchungsBeginn")->vWert = Variant(kBeginn);
    SetzeTexte(*u->ipnParAusw);
    return u;
}

// One kind of examination with what its page must show. neu builds a fresh record on each call, so
// no print sees what an earlier one left behind.
struct ReportFall {
    const char* name;
    std::function<std::unique_ptr<TUntersuchung>(TdmPat*)> neu;
    const char* datum;
    const char* viertes;  // caption above the fourth text
};

// The order matters: the test of height and weight runs most of its values with the first entry
// only. The Holter entry expects another caption above the fourth text, although that text is
// still written to the field Diagnose.
const ReportFall kFaelle[] = {
    {"RuheEKG", NeuesEKG<TRuheEKG>, "U-Datum: 01.02.2024 08:15:30", "Diagnose"},
    {"RuheEKGNK", NeuesEKG<TRuheEKGNK>, "U-Datum: 01.02.2024 08:15:30", "Diagnose"},
    {"BelastungsEKG", NeuesEKG<TBelastungsEKG>, "U-Datum: 01.02.2024 08:15:30", "Diagnose"},
    {"RhythmusEKG", NeuesEKG<TRhythmusEKG>, "U-Datum: 01.02.2024 08:15:30", "Diagnose"},
    {"Training", NeuesTraining, "U-Datum: 01.02.2024 08:15:30", "Diagnose"},
    {"Trainingsauswertung", NeueTrainingsAuswertung, "U-Datum: 01.02.2024 - 02.02.2024",
     "Diagnose"},
    {"Blutdruck", NeueLBDM, "U-Datum: 01.02.2024 08:15 - 02.02.2024 08:10", "Diagnose"},
    {"LangzeitEKG", [](TdmPat* dm) -> std::unique_ptr<TUntersuchung> { return NeuesLZEKG(dm); },
     "U-Datum: 01.02.2024 08:15:30 - 02.02.2024 08:10:05", "Indikation"},
    {"IPNTest", NeuerIPNTest, "U-Datum: 01.02.2024 08:15:30", "Diagnose"},
};

class ZuzOVBefundReport : public FacadeExaminationTest {
protected:
    void SetUp() override
    {
        FacadeExaminationTest::SetUp();
        TRegistry reg(HKEY_CURRENT_USER);
        ASSERT_TRUE(reg.OpenKey(kVEviveKey, true));
        // DruckeBefund takes no file name; the path of the PDF reaches the print through this
        // registry value. It has to be written before the first print, or the tests would look for
        // their pages in a file that is not there.
        reg.WriteString(kVEvivePdfFile, pdf_);
        patient->EsName("Name")->vWert = Variant("Muster");
        patient->EsName("Vorname")->vWert = Variant("Eva");
        patient->EsName("GebDatum")->vWert = Variant(EncodeDate(1950, 3, 15));
        patient->EsName("ExtID")->vWert = Variant("4711");
        facade->SetbAktiv(true);
        ASSERT_TRUE(facade->bAktiv());
    }
    // The head lines are fixed, so tests can search the page for them. Only the version line
    // varies, because an empty one makes the report put in its own.
    void Drucke(TUntersuchung* u, const std::string& version = "Befundprogramm 3.10")
    {
        facade->DruckeBefund(patient.get(), u, "Klinik Nord", "Hafenstr. 5", "28195 Bremen",
                             "0421-123", version, false, -1);
    }
    // Takes ownership of the form the facade returns, which is null when there is no report. It
    // lets a test read the controls directly, without printing and without reading a PDF.
    std::unique_ptr<TfmRepBefund> Erzeuge(TUntersuchung* u)
    {
        return std::unique_ptr<TfmRepBefund>(
            facade->ErzeugeBefundReport(patient.get(), u, "Klinik Nord", "", "", "", ""));
    }
#ifdef ORVANO_HAVE_POPPLER
    // The printed pages' lines, each ending in a line break, page by page.
    std::vector<std::string> Seiten() const
    {
        std::vector<std::string> seiten;
        for (const auto& page : ReadPages(pdf_)) {
            std::string text;
            // The break added after each line lets a search for "Befund\n" find the caption that
            // ends its line, and not the text "Befund zwei".
            for (const PrintedLine& line : PageLines(page))
                text += line.text + "\n";
            seiten.push_back(text);
        }
        return seiten;
    }
    // The one printed page's lines.
    std::string Seite() const
    {
        const std::vector<std::string> seiten = Seiten();
        // ASSERT cannot be used in a function that returns a value, so a wrong page count is only
        // recorded, and with no page at all the empty string keeps the index below from running
        // out of range.
        EXPECT_EQ(seiten.size(), 1u);
        return seiten.empty() ? "" : seiten[0];
    }
#endif
    // Tells only whether the file exists, so a file from an earlier print in the same test would
    // count as well unless it was removed.
    bool Gedruckt() const
    {
        return std::filesystem::exists(pdf_);
    }

    // Must stay declared before pdf_, since members are initialised in this order and the path is
    // built from this folder.
    TempDir out_;
    std::string pdf_ = out_.File("befund.pdf");
};

#ifdef ORVANO_HAVE_POPPLER

TEST_F(ZuzOVBefundReport, EveryKindWithAReportPrintsItsHeaderDateAndFourTexts)
{
    for (const ReportFall& fall : kFaelle) {
        SCOPED_TRACE(fall.name);
        // Without this, a kind that prints nothing would be checked against the page of the kind
        // before it.
        std::filesystem::remove(pdf_);
        auto u = fall.neu(Dm());
        const std::string art = facade->GetText(VarToStr(u->EsName("Ereignis")->vWert), true, "");
        // An empty name would be found in any page, and the search for it below would prove
        // nothing.
        ASSERT_FALSE(art.empty());
        Drucke(u.get());
        const std::string seite = Seite();
        // The long Holter span wraps at the header's right edge.
        std::string fliess = seite;
        // Only the date is searched in this copy without line breaks. The captions need the
        // original, because their search strings end in a break.
        std::replace(fliess.begin(), fliess.end(), '\n', ' ');
        EXPECT_NE(fliess.find(fall.datum), std::string::npos) << seite;
        for (const std::string& text :
             {std::string("Klinik Nord"), std::string("Hafenstr. 5"), std::string("28195 Bremen"),
              std::string("0421-123"), std::string("Muster, Eva"),
              std::string("geb. am: 15.03.1950"), std::string("ID: 4711"),
              std::string("178 cm, 81 kg"), art, std::string("Kommentar\n"),
              std::string("Kommentar eins"), std::string("Befund\n"), std::string("Befund zwei"),
              std::string("Medikation\n"), std::string("Medikation drei"),
              std::string(fall.viertes) + "\n", std::string("Diagnose vier"),
              std::string("Befundprogramm 3.10")})
            EXPECT_NE(seite.find(text), std::string::npos) << text << " not in\n" << seite;
    }
}

// Height and weight stored in their FLOAT columns, read back and printed
// in the header of every kind of report as the patient dialog shows them:
// the float's own digits ("182,3", not "182,300003051758"), a whole number
// without a fraction, a value the host set that no float holds, in the
// user's decimal form.
TEST_F(ZuzOVBefundReport, HeightAndWeightPrintAsThePatientDialogShowsThem)
{
    struct Fall {
        const char* groesse;  // as the SQL stores them
        const char* gewicht;
        char trenner;
        const char* kopf;
        double gesetzt = 0;  // a weight the host sets after the read
    };
    // In the last row 82.1 is stored and read, then replaced by 82.15 in memory, so the header
    // must show "82,15 kg" while the height still comes from the database. A zero in gesetzt means
    // that nothing is replaced.
    const Fall faelle[] = {
        {"182.3", "82.1", ',', "182,3 cm, 82,1 kg"},
        {"178", "81", ',', "178 cm, 81 kg"},
        {"165.75", "0.5", ',', "165,75 cm, 0,5 kg"},
        {"199.9", "123.45", ',', "199,9 cm, 123,45 kg"},
        {"182.3", "82.1", '.', "182.3 cm, 82.1 kg"},
        {"182.3", "82.1", ',', "182,3 cm, 82,15 kg", 82.15},
    };
    // The separator outlives the test, so the destructor puts back the one found here, also when
    // an ASSERT leaves the test early. It must be constructed before the loop changes the setting
    // for the first time.
    struct Zurueck {
        char trenner = DecimalSeparator();
        ~Zurueck() { SetDecimalSeparator(trenner); }
    } zurueck;
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(std::string(fall.groesse) + " / " + fall.gewicht + " " + fall.trenner);
        SetDecimalSeparator(fall.trenner);
        // The numbers are passed as text with a point, so the statement does not depend on the
        // decimal separator just set.
        Exec(std::string("update tbPatient_ set fAktGroesse_ = ") + fall.groesse +
             ", fAktGewicht_ = " + fall.gewicht + " where vcSurrogat_ = " + Quoted(kPatient));
        std::unique_ptr<TPatient> geladen(facade->LadePatient(kPatient));
        ASSERT_NE(geladen, nullptr);
        if (fall.gesetzt != 0)
            geladen->EsName("AktGewicht")->vWert = Variant(fall.gesetzt);
        for (const ReportFall& art : kFaelle) {
            // Both comparisons are of addresses and ask whether the loop is at the first element.
            // The first values run through all nine kinds and the other five rows through the
            // resting ECG only, which makes 14 prints instead of 54.
            if (&fall != faelle && &art != kFaelle)
                continue;  // the first values in every kind, the others in one
            SCOPED_TRACE(art.name);
            std::filesystem::remove(pdf_);
            auto u = art.neu(Dm());
            facade->DruckeBefund(geladen.get(), u.get(), "Klinik Nord", "", "", "", "", false, -1);
            const std::string seite = Seite();
            EXPECT_NE(seite.find(fall.kopf), std::string::npos) << seite;
        }
        std::string gezeigt;
        TModalRunner dialoge;
        // The dialog comes after the prints, since its Cancel would put the stored 82.1 back over
        // the 82.15 the host set. The handler notes the fields before it clicks; if no dialog
        // appeared, gezeigt would stay empty and the comparison would fail.
        dialoge.On<TfmPatient>([&](TfmPatient& f) {
            gezeigt = f.edAktGroesse->Text() + " cm, " + f.edAktGewicht->Text() + " kg";
            f.bbtnCancel->click();
        });
        // Cancel reads the stored values again.
        geladen->EditAndSaveToDB(facade->GetAktibdbQuillstore(), nullptr, nullptr, false);
        EXPECT_EQ(gezeigt, fall.kopf);
    }
    EXPECT_TRUE(boxes.Boxes().empty());
}

// A findings text of 40 lines: its box on the first page ends with the
// continuation mark, the rest follows on the next pages with the report's
// header, and every line reaches the paper once.
TEST_F(ZuzOVBefundReport, LongFindingsTextIsContinuedOnTheNextPage)
{
    auto u = NeuesEKG<TRuheEKG>(Dm());
    std::string befund = "{\\rtf1 ";
    for (int i = 1; i <= 40; ++i)
        befund += "Befundzeile " + std::to_string(i) + "\\par ";
    // The closing brace completes the RTF group opened above. Only this text is replaced; the
    // other three stay short, so any overflow comes from the findings box.
    SetzeText(*static_cast<TRuheEKG&>(*u).uparAusw, "Befund", befund + "}");
    Drucke(u.get());
    const std::vector<std::string> seiten = Seiten();
    // An ASSERT, because the second page is indexed further down.
    ASSERT_GE(seiten.size(), 2u);
    EXPECT_NE(seiten[0].find("Fortsetzung auf der nächsten Seite"), std::string::npos) << seiten[0];
    EXPECT_NE(seiten[0].find("Diagnose vier"), std::string::npos);
    for (const std::string& seite : seiten)
        for (const char* kopf : {"Klinik Nord", "Muster, Eva", "ID: 4711", "Befundprogramm 3.10"})
            EXPECT_NE(seite.find(kopf), std::string::npos) << kopf << " not in\n" << seite;
    EXPECT_NE(seiten[1].find("Befund (Fortsetzung)\n"), std::string::npos) << seiten[1];
    for (int i = 1; i <= 40; ++i) {
        // The break at the end keeps "Befundzeile 1" from matching "Befundzeile 10" to
        // "Befundzeile 19".
        const std::string zeile = "Befundzeile " + std::to_string(i) + "\n";
        // Counts the pages that hold the line: 0 means it was lost at a page break, 2 that the
        // continuation repeated it.
        const auto mal = std::count_if(seiten.begin(), seiten.end(), [&](const std::string& seite) {
            return seite.find(zeile) != std::string::npos;
        });
        EXPECT_EQ(mal, 1) << zeile;
    }
    EXPECT_TRUE(boxes.Boxes().empty());
}

// Findings texts of many paragraphs, plain lines and RTF paragraphs,
// printed through DruckeBefund for a resting ECG stored and loaded by its
// key, an exercise ECG and a Holter examination: every word of every text
// once and in order, on as many pages as the preview shows.
TEST_F(ZuzOVBefundReport, LongFindingsTextsPrintEveryParagraphOnce)
{
    // Each text has a letter of its own, so its words can be picked out again from pages on which
    // all four texts are mixed.
    const std::pair<const char*, NumberedText> texte[] = {
        {"Kommentar", MakeNumberedText('k', 20, 250, false)},
        {"Befund", MakeNumberedText('b', 60, 40, true)},
        {"Medikation", MakeNumberedText('m', 60, 40, false)},
        {"Diagnose", MakeNumberedText('d', 20, 250, true)}};
    const auto fuelle = [&](TDBObject& befund) {
        for (const auto& [name, text] : texte)
            SetzeText(befund, name, text.bytes);
    };
    TRuheEKG ekg("", Dm());
    fuelle(*ekg.uparAusw);
    // The resting ECG takes the way through the database, so its long texts must also survive
    // being stored and loaded. The other two examinations are printed straight from memory.
    const std::string key = facade->SpeichereUntersuchung(&ekg, patient.get(), nullptr);
    ASSERT_FALSE(key.empty());
    std::unique_ptr<TRuheEKG> ruhe(facade->LadeRuheEKG(key, nullptr));
    ASSERT_NE(ruhe, nullptr);
    auto belastung = std::make_unique<TBelastungsEKG>("", Dm());
    belastung->uparAufn->EsName("UBeginn")->vWert = Variant(kBeginn);
    fuelle(*belastung->uparAusw);
    auto holter = NeuesLZEKG(Dm());
    fuelle(*holter->lzekgParAusw);
    for (TUntersuchung* u :
         {static_cast<TUntersuchung*>(ruhe.get()), static_cast<TUntersuchung*>(belastung.get()),
          static_cast<TUntersuchung*>(holter.get())}) {
        SCOPED_TRACE(u->ClassName());
        std::filesystem::remove(pdf_);
        Drucke(u);
        // Built with the same head lines and version as Drucke passes, so that the preview and the
        // printed file can be compared page for page.
        const std::unique_ptr<TfmRepBefund> form(
            facade->ErzeugeBefundReport(patient.get(), u, "Klinik Nord", "Hafenstr. 5",
                                        "28195 Bremen", "0421-123", "Befundprogramm 3.10"));
        ASSERT_NE(form, nullptr);
        const auto seiten = ReadPages(pdf_);
        EXPECT_EQ(seiten.size(), form->qrBefund.PageImages(96).size());
        for (const auto& [name, text] : texte) {
            // The first letter of the text's first word selects its words from all pages in
            // printed order, so a lost, doubled or misplaced word makes the two lists differ.
            const std::vector<std::string> gedruckt = PrintedWords(seiten, text.words[0][0]);
            // Comparing inside EXPECT_TRUE keeps a failure short: it reports how many paragraphs
            // were printed, not two long lists of words.
            EXPECT_TRUE(gedruckt == text.words)
                << name << ": paragraphs printed " << ParagraphsPrinted(text, gedruckt) << "/"
                << text.paragraphs;
        }
    }
    EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(ZuzOVBefundReport, EmptyVersionLineGivesSoftwareNameAndFacadeVersion)
{
    auto u = NeuesEKG<TRuheEKG>(Dm());
    // With an empty version, the search below would be satisfied by the bare word
    // "Speicherprogramm".
    ASSERT_FALSE(facade->GetasVersion().empty());
    Drucke(u.get(), "");
    EXPECT_NE(Seite().find("Speicherprogramm " + facade->GetasVersion()), std::string::npos);
}

TEST_F(ZuzOVBefundReport, BlobWithoutStreamLeavesItsBoxEmpty)
{
    auto u = NeuesEKG<TRuheEKG>(Dm());
    auto& ekg = static_cast<TRuheEKG&>(*u);
    // The stream already holds "Befund zwei" from NeuesEKG. Once it is detached, the box must be
    // empty and that text must not reach the page, while Kommentar, whose stream stays, is still
    // shown.
    ekg.uparAusw->EsName("Befund")->stmAktuell = nullptr;
    ekg.uparAusw->EsName("Diagnose")->stmAktuell = nullptr;
    auto form = Erzeuge(u.get());
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->qrrtBefund->Text(), "");
    EXPECT_EQ(form->qrrtDiagnose->Text(), "");
    EXPECT_EQ(form->qrrtKommentar->Text(), "Kommentar eins");
    Drucke(u.get());
    const std::string seite = Seite();
    EXPECT_NE(seite.find("Kommentar eins"), std::string::npos);
    EXPECT_EQ(seite.find("Befund zwei"), std::string::npos);
}

// A host program on the facade: activate it, store a resting ECG with its
// findings, load it back and print its report.
TEST_F(ZuzOVBefundReport, HostStoresARestingECGAndPrintsItsFindings)
{
    TRuheEKG ekg("", Dm());
    // Plain text in a field that the other tests mostly fill with RTF; it has to come through
    // storing, loading and printing unchanged.
    SetzeText(*ekg.uparAusw, "Befund", "Sinusrhythmus, Lagetyp normal");
    const std::string key = facade->SpeichereUntersuchung(&ekg, patient.get(), nullptr);
    ASSERT_FALSE(key.empty());
    std::unique_ptr<TRuheEKG> geladen(facade->LadeRuheEKG(key, nullptr));
    ASSERT_NE(geladen, nullptr);
    facade->DruckeBefund(patient.get(), geladen.get(), "Klinik Nord", "", "", "", "", false, -1);
    EXPECT_NE(Seite().find("Sinusrhythmus, Lagetyp normal"), std::string::npos);
    EXPECT_TRUE(boxes.Boxes().empty());
}

// A Holter examination in which the analysis finds no event, loaded by its
// key as a host does before printing: a findings text corrected in the
// database is printed as stored.
TEST_F(ZuzOVBefundReport, HolterWithoutEventsLoadedByKeyPrintsItsCorrectedFindings)
{
    // With "matching" on the key, the statement updates a row that is already there instead of
    // failing on a duplicate.
    Exec(
        "update or insert into tbPatient_ (vcSurrogat_, vcName_, vcVorname_) values "
        "('QSPATHOLTER', 'Mueller', 'Juergen') matching (vcSurrogat_)");
    TPatient mueller(awKeine, nullptr, false);
    mueller.ePK->vWert = Variant("QSPATHOLTER");
    mueller.EsName("Name")->vWert = Variant("Mueller");
    mueller.EsName("Vorname")->vWert = Variant("Juergen");
    lzekgtest::TAnalyseTeile teile;
    teile.Hosten(*facade);
    const std::string datei = out_.File("rekorder.dat");
    WriteFileAtomic(datei, lzekgtest::Aufzeichnung());
    std::string key;
    {
        std::unique_ptr<TLangzeitEKG> l(
            lzekgtest::Erzeugen(*facade, &mueller, datei, false, "Treppe", false, 1, true));
        ASSERT_TRUE(l);
        // The precondition of the test: the generated recording must really have left the list of
        // all events empty.
        ASSERT_EQ(l->ekgellEreignisse->GetEKGEreignisListenByType(eaAlle)->Count(), 0);
        key = VarToStr(l->ePK->vWert);
    }
    // Each call reads the examination anew by its key, so nothing set on an earlier object can
    // reach the printed page without having been stored.
    const auto laden = [&] {
        return std::unique_ptr<TLangzeitEKG>(facade->LadeLangzeitEKG(key, nullptr));
    };
    {
        auto l = laden();
        ASSERT_TRUE(l);
        SetzeText(*l->lzekgParAusw, "Befund", "{\\rtf1 Sinusrhythmus, vom Arzt korrigiert}");
        // Saves only the child record with the findings. The object is dropped at the end of the
        // block, and the one printed is loaded afterwards.
        ASSERT_TRUE(facade->SaveToDB(l->lzekgParAusw.get()));
    }
    auto l = laden();
    ASSERT_TRUE(l);
    facade->DruckeBefund(&mueller, l.get(), "Klinik Nord", "", "", "", "", false, -1);
    const std::string seite = Seite();
    EXPECT_NE(seite.find("Sinusrhythmus, vom Arzt korrigiert"), std::string::npos) << seite;
    // The corrected text must stand alone: this search fails if a text with these words is printed
    // beside it or in its place.
    EXPECT_EQ(seite.find("Das EKG von"), std::string::npos) << seite;
    EXPECT_NE(seite.find("Mueller, Juergen"), std::string::npos) << seite;
    EXPECT_TRUE(boxes.Boxes().empty()) << boxes.Last().Text;
}

#endif

// Needs no PDF reader, only the form pointer and the existence of the file, and therefore stands
// outside the conditional part.
TEST_F(ZuzOVBefundReport, KindsWithoutAReportOrFindingsGiveNoneAndPrintNothing)
{
    const std::function<std::unique_ptr<TUntersuchung>()> ohne[] = {
        [&] { return std::make_unique<TLaktatTest>("", Dm()); },
        [&] { return std::make_unique<TSpirometrie>("", Dm(), pcpSpirometrie); },
        [&] { return std::make_unique<TArchivUntersuchung>("", Dm(), "UARCHIV"); },
        [&]() -> std::unique_ptr<TUntersuchung> {
            auto u = NeuesLZEKG(Dm());
            // A Holter examination normally has a report; without the record that holds its
            // findings it must be treated like the kinds that have none.
            u->lzekgParAusw.reset();
            return u;
        },
    };
    for (const auto& neu : ohne) {
        auto u = neu();
        SCOPED_TRACE(u->ClassName());
        EXPECT_EQ(Erzeuge(u.get()), nullptr);
        Drucke(u.get());
        // No pass of the loop may print, so the file must still be missing after the last one, and
        // no removal is needed in between.
        EXPECT_FALSE(Gedruckt());
    }
    auto ekg = NeuesEKG<TRuheEKG>(Dm());
    // A missing patient or a missing examination gives null without a box, even though the other
    // argument is valid.
    EXPECT_EQ(facade->ErzeugeBefundReport(nullptr, ekg.get(), "", "", "", "", ""), nullptr);
    EXPECT_EQ(facade->ErzeugeBefundReport(patient.get(), nullptr, "", "", "", "", ""), nullptr);
    EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(ZuzOVBefundReport, HolterReportCaptionsIndicationAndShowsTheSpanWithSeconds)
{
    auto u = NeuesLZEKG(Dm());
    auto form = Erzeuge(u.get());
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->QRLabel4->Caption, "Indikation");
    // The control holds the whole span in one string, so it can be compared exactly here, whereas
    // on the printed page it may wrap.
    EXPECT_EQ(form->qrlbUDatum->Caption, "U-Datum: 01.02.2024 08:15:30 - 02.02.2024 08:10:05");
    EXPECT_EQ(form->qrrtDiagnose->Text(), "Diagnose vier");
}

}  // namespace
