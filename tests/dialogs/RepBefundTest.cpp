// The findings report printed into the printer component's PDF file and
// read back, and its page rendered into an image and previewed.
#include <gtest/gtest.h>

#include "RepBefundFixture.h"

#include <QAbstractTextDocumentLayout>
#include <QColor>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QImage>
#include <QLabel>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/ModalRunner.h"
#include "support/NumberedParagraphs.h"
#include "support/PdfPages.h"

#ifdef ORVANO_HAVE_POPPLER

namespace {

struct Place {
    const char* word;
    double left, top;
};

// Each word at its place: left within half a millimetre, top within topTolerance.
void ExpectInPlace(const std::vector<Word>& words, std::initializer_list<Place> places,
                   double topTolerance)
{
    for (const auto& p : places) {
        const Word* w = Find(words, p.word);
        ASSERT_NE(w, nullptr) << p.word;
        EXPECT_NEAR(w->left, p.left, 0.5) << p.word;
        EXPECT_NEAR(w->top, p.top, topTolerance) << p.word;
    }
}

}  // namespace

// The first line of the header's columns in its place, on every page.
void ExpectHeaderInPlace(const std::vector<Word>& words)
{
    ExpectInPlace(words,
                  {
                      {"Klinik", kLeft + 2.6, kHeaderTop + 1.9},
                      {"0421-123", kLeft + 54.5, kHeaderTop + 1.9},
                      {"Muster,", kLeft + 125.7, kHeaderTop + 1.9},
                  },
                  0.5);
}

// The numbers of the "ZeileN" words, in reading order.
std::vector<int> Zeilen(const std::vector<Word>& words)
{
    std::vector<int> numbers;
    for (const Word& w : words)
        if (w.text.rfind("Zeile", 0) == 0)
            numbers.push_back(std::stoi(w.text.substr(5)));
    return numbers;
}

TEST_F(RepBefund, TextsThatFitGiveOnePageWithItsLabelsAndLinesInPlace)
{
    form_.qrrtKommentar->SetRtf("Zeile1\r\nZeile2\r\nZeile3\r\nZeile4\r\nZeile5\r\n");
    form_.qrlbUDatum->Caption =
        "Untersuchungszeitraum: 01.02.2024 08:00 - 02.02.2024 08:00 bis über den Rand "
        "hinaus";
    form_.qrBefund.Print();
    double width = 0, height = 0;
    int pages = 0;
    const std::vector<Word> words = Words(pdf_, width, height, pages);
    ASSERT_EQ(pages, 1);
    EXPECT_NEAR(width, 297, 0.5);
    EXPECT_NEAR(height, 210, 0.5);
    ExpectHeaderInPlace(words);
    // Where the wrapped period grows the header, the detail band moves down.
    const double detailTop = form_.qrBefund.BandRect(*form_.QRBand1).top();
    ExpectInPlace(words,
                  {
                      {"Kommentar", kLeft + 2.6, detailTop + 2.1},
                      {"Zeile1", kLeft + 2.6, detailTop + 6.6},
                      {"Befund", kLeft + 2.6, detailTop + 36.0},
                      {"Diagnose", kLeft + 2.6, detailTop + 101.6},
                  },
                  1.0);
    ASSERT_NE(Find(words, "fett"), nullptr);
    EXPECT_NEAR(Find(words, "fett")->top, detailTop + 40.5, 1.0);
    EXPECT_EQ(Zeilen(words), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(Find(words, "Fortsetzung"), nullptr);
    // The version ends at the band's right edge, in the footer.
    const Word* version = Find(words, "3.10");
    ASSERT_NE(version, nullptr);
    EXPECT_NEAR(version->right, kLeft + 252.1, 0.5);
    EXPECT_NEAR(version->top, 210 - 10 - 5.3 + 0.8, 0.5);

    // The long period wraps at the band's edge: a second line, nothing
    // beyond; the ID below it moves down by the lines it adds.
    const Word* first = Find(words, "Untersuchungszeitraum:");
    const Word* last = Find(words, "hinaus");
    const Word* id = Find(words, "ID:");
    ASSERT_TRUE(first && last && id);
    EXPECT_GT(last->top, first->top + 2);
    EXPECT_GE(id->top, last->bottom - 0.2);
    EXPECT_NEAR(id->left, kLeft + 182.8, 0.5);
    for (const Word& w : words)
        EXPECT_LE(w.right, kLeft + 252.1 + 0.2) << w.text;
}

// The 50-line comment: its box on the first page ends with the mark, the
// rest follows on the next page under the header and the comment's
// heading; every line is printed once.
TEST_F(RepBefund, LongTextEndsWithTheMarkAndGoesOnOnTheNextPage)
{
    form_.qrBefund.Print();
    double width = 0, height = 0;
    int pages = 0;
    const std::vector<Word> first = Words(pdf_, width, height, pages, 0);
    ASSERT_EQ(pages, 2);
    const std::vector<Word> second = Words(pdf_, width, height, pages, 1);

    ExpectHeaderInPlace(first);
    ExpectInPlace(first, {{"ID:", kLeft + 182.8, kHeaderTop + 6.3}}, 0.5);
    const double boxBottom = kDetailTop + 6.6 + 29.9;
    for (const Word& w : first) {
        if (w.text.rfind("Zeile", 0) == 0) {
            EXPECT_LT(w.top, boxBottom - 2) << w.text;
        }
    }
    const Word* mark = Find(first, "Fortsetzung");
    ASSERT_NE(mark, nullptr);
    EXPECT_LT(mark->top, boxBottom);
    EXPECT_GT(mark->top, Find(first, "Zeile" + std::to_string(Zeilen(first).back()))->top);
    const Word* befund = Find(first, "Befund");
    ASSERT_NE(befund, nullptr);
    EXPECT_NEAR(befund->top, kDetailTop + 36.0, 0.5);  // the next heading stays in place
    // The mark ends within its box. The box reaches half a millimetre into
    // the next heading's place: the mark's line stands above the heading,
    // only its descent may reach below the heading's top.
    EXPECT_LE(mark->bottom, boxBottom);
    QFont markFont = form_.qrrtKommentar->Font.ToQFont();
    markFont.setItalic(true);
    const QFontMetricsF metrics(markFont);
    const double baseline =
        mark->bottom - (mark->bottom - mark->top) * metrics.descent() / metrics.height();
    EXPECT_LE(baseline, befund->top);

    ExpectHeaderInPlace(second);
    const Word* heading = Find(second, "Kommentar");
    ASSERT_NE(heading, nullptr);
    EXPECT_NEAR(heading->top, kDetailTop + 2.1, 0.5);
    EXPECT_NE(Find(second, "(Fortsetzung)"), nullptr);
    EXPECT_NE(Find(second, "3.10"), nullptr);
    EXPECT_EQ(Find(second, "fett"), nullptr);  // texts that fit are not repeated

    std::vector<int> all = Zeilen(first);
    const std::vector<int> rest = Zeilen(second);
    EXPECT_GT(Find(second, "Zeile" + std::to_string(rest.front()))->top, heading->top + 2);
    all.insert(all.end(), rest.begin(), rest.end());
    std::vector<int> expected(50);
    for (int i = 0; i < 50; ++i)
        expected[i] = i + 1;
    EXPECT_EQ(all, expected);
}

// One paragraph of numbered words broken across pages: each word reaches
// the PDF once and in order, none hidden under the rest's heading.
TEST_F(RepBefund, ParagraphBrokenAcrossPagesHoldsEachWordOnce)
{
    std::string absatz;
    for (int i = 1; i <= 700; ++i)
        absatz += "Wort" + std::to_string(i) + " ";
    form_.qrrtKommentar->SetRtf("{\\rtf1 " + absatz + "}");
    form_.qrBefund.Print();
    double width = 0, height = 0;
    int pages = 0;
    Words(pdf_, width, height, pages);
    ASSERT_GE(pages, 2);
    std::vector<int> numbers;
    for (int page = 0; page < pages; ++page)
        for (const Word& w : Words(pdf_, width, height, pages, page))
            if (w.text.rfind("Wort", 0) == 0)
                numbers.push_back(std::stoi(w.text.substr(4)));
    std::vector<int> expected(700);
    for (int i = 0; i < 700; ++i)
        expected[i] = i + 1;
    EXPECT_EQ(numbers, expected);
}

// Four texts a little longer than their boxes, whose rests share the
// following pages: the report ends with the last page that holds a word of
// them, the page with the end of the last text, and every word is printed
// once and in order.
TEST_F(RepBefund, ContinuedTextsSharingPagesGiveNoEmptyPage)
{
    const std::pair<char, TQRRichText*> kaesten[] = {{'k', form_.qrrtKommentar},
                                                     {'b', form_.qrrtBefund},
                                                     {'m', form_.qrrtMedikation},
                                                     {'d', form_.qrrtDiagnose}};
    std::vector<NumberedText> texte;
    for (const auto& [buchstabe, kasten] : kaesten) {
        texte.push_back(MakeNumberedText(buchstabe, 24, 40, false));
        kasten->SetRtf(texte.back().bytes);
    }
    form_.qrBefund.Print();
    const auto seiten = ReadPages(pdf_);
    ASSERT_GE(seiten.size(), 2u);
    EXPECT_EQ(int(seiten.size()), form_.qrBefund.PageCount());
    std::size_t letzte = 0;  // the last page holding a word of the texts
    for (std::size_t page = 0; page < seiten.size(); ++page)
        for (const auto& [buchstabe, kasten] : kaesten)
            if (!PrintedWords({seiten[page]}, buchstabe).empty())
                letzte = page;
    EXPECT_EQ(letzte + 1, seiten.size());
    const std::vector<std::string> amEnde = PrintedWords({seiten.back()}, 'd');
    ASSERT_FALSE(amEnde.empty());
    EXPECT_EQ(amEnde.back(), texte.back().words.back());
    for (std::size_t i = 0; i < texte.size(); ++i)
        EXPECT_TRUE(PrintedWords(seiten, kaesten[i].first) == texte[i].words)
            << kaesten[i].second->Name;
}

// Texts of many paragraphs, plain lines or RTF paragraphs, in all four
// boxes, printed to PDF by the printer component and by printers of 300
// and 600 dpi, in each installed font: every word of every box once and in
// order, on as many pages as the preview shows. Two rounds give each box
// both sizes and both forms.
TEST_F(RepBefund, LongTextsPrintEveryParagraphOnceInOrderAtEveryResolution)
{
    struct Text {
        const char* name;
        int count, chars;
        bool rtf;
    };
    const Text k250{"20 x 250", 20, 250, false}, k40{"60 x 40", 60, 40, false},
        r250{"20 x 250 RTF", 20, 250, true}, r40{"60 x 40 RTF", 60, 40, true};
    const Text runden[][4] = {{k250, k40, r250, r40}, {r40, r250, k40, k250}};
    const std::pair<char, TQRRichText*> kaesten[] = {{'k', form_.qrrtKommentar},
                                                     {'b', form_.qrrtBefund},
                                                     {'m', form_.qrrtMedikation},
                                                     {'d', form_.qrrtDiagnose}};
    int geprueft = 0;
    for (const char* schrift : kSchriften) {
        if (!QFontDatabase::hasFamily(schrift))
            continue;
        ++geprueft;
        for (const auto& runde : runden) {
            std::vector<NumberedText> texte;
            for (int i = 0; i < 4; ++i) {
                const Text& t = runde[i];
                texte.push_back(MakeNumberedText(kaesten[i].first, t.count, t.chars, t.rtf));
                kaesten[i].second->Font.Name = schrift;
                kaesten[i].second->SetRtf(texte.back().bytes);
            }
            const std::size_t vorschau = form_.qrBefund.PageImages(96).size();
            for (int dpi : {1200, 300, 600}) {
                SCOPED_TRACE(std::string(schrift) + ", " + std::to_string(dpi) + " dpi");
                PrintAt(dpi);
                const auto seiten = ReadPages(pdf_);
                EXPECT_EQ(seiten.size(), vorschau);
                for (int i = 0; i < 4; ++i) {
                    const std::vector<std::string> gedruckt =
                        PrintedWords(seiten, kaesten[i].first);
                    EXPECT_TRUE(gedruckt == texte[i].words)
                        << kaesten[i].second->Name << ", " << runde[i].name
                        << ": paragraphs printed " << ParagraphsPrinted(texte[i], gedruckt) << "/"
                        << texte[i].paragraphs << ", words " << gedruckt.size() << "/"
                        << texte[i].words.size();
                }
            }
        }
    }
    EXPECT_GT(geprueft, 0);
}

namespace {

// The header's texts of a practice and a patient whose names and places
// are long. Up to telephone `frei` of kTelefone, the practice's labels
// each take one line in their places and the header keeps its height.
struct Kopf {
    const char* name;
    const char* strasse;
    const char* ort;
    const char* patient;
    const char* datum;
    int frei;
};

const Kopf kLangeKoepfe[] = {
    {"Kardiologische Praxis Dr. Größe-Übelhör", "Hauptstraße 12", "01900 Großröhrsdorf",
     "Schwarzenberg-Hohenlohe, Maximiliane Friederike",
     "U-Datum: 31.12.2026 23:30:00 - 31.12.2026 23:32:00", -1},
    {"Gemeinschaftspraxis Dr. Müller & Dr. Weiß", "Am Markt 1", "01900 Großdorf",
     "Müller-Lüdenscheidt, Anna", "U-Datum: 01.02.2024 08:15:30 - 02.02.2024 08:10:05", -1},
    // Street and town wider than the room up to the telephone, beside its
    // blank paper.
    {"Praxis Dr. Weiß", "Kurfürstendammstraße 123a, Hinterhaus",
     "01900 Großröhrsdorf (OT Bretnig-Hauswalde)", "Muster, Eva", "U-Datum: 01.02.2024 08:15:30",
     1},
    // A name that fits beside an empty telephone.
    {"Kardiologische Gemeinschaftspraxis Dr. Jürgen Weiß", "Hauptstraße 12", "01900 Großröhrsdorf",
     "Muster, Eva", "U-Datum: 01.02.2024 08:15:30", 0},
    // A name of 80 characters, street and town of about 60 and 50; the
    // patient's name and first name at their fields' 50 characters.
    {"Kardiologische Gemeinschaftspraxis am Schlossberg Dr. med. Jürgen Weiß & Partner",
     "Kurfürstendammstraße 123a, Hinterhaus, Aufgang C, 3. Etage",
     "01900 Großröhrsdorf OT Bretnig-Hauswalde (Sachs.)",
     "Müller-Lüdenscheidt-Großkopf von Hohenzollern-Ähre, Hans-Jürgen Maximilian Friedrich "
     "Wilhelm Karl-Otto",
     "U-Datum: 01.02.2024 08:15:30 - 02.02.2024 08:10:05", -1},
    {"Praxis Dr. Weiß", "Am Markt 1", "01900 Großdorf",
     "Müller-Lüdenscheidt-Großkopf von Hohenzollern-Ähre, Hans-Jürgen Maximilian",
     "U-Datum: 01.02.2024 08:15:30", -1},
};

// An empty, a short and a long telephone.
const char* const kTelefone[] = {"", "0351 12",
                                 "0351 4711-0815, Fax 0351 4711-0816, Notfall 0172 1234567"};

bool Overlap(const Word& a, const Word& b)
{
    constexpr double kTouch = 0.05;
    return a.left < b.right - kTouch && b.left < a.right - kTouch && a.top < b.bottom - kTouch &&
           b.top < a.bottom - kTouch;
}

// Every word of the labels once among the words.
void ExpectEveryWordOnce(const std::vector<Word>& words, std::initializer_list<TQRLabel*> labels)
{
    std::vector<std::string> printed, expected;
    for (const Word& w : words)
        printed.push_back(w.text);
    for (const TQRLabel* label : labels)
        for (const std::string& w : Split(label->Caption))
            expected.push_back(w);
    std::sort(printed.begin(), printed.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(printed, expected);
}

// The label's text on one line in its place.
void ExpectOneLineInPlace(const std::vector<Word>& words, const TQRLabel& label)
{
    const std::vector<std::string> own = Split(label.Caption);
    const Word* first = Find(words, own.front());
    const Word* last = Find(words, own.back());
    ASSERT_TRUE(first && last) << label.Caption;
    EXPECT_NEAR(first->left, kLeft + label.Left, 0.5) << label.Caption;
    EXPECT_NEAR(first->top, kHeaderTop + label.Top, 0.5) << label.Caption;
    EXPECT_NEAR(last->top, first->top, 0.2) << label.Caption;
}

}  // namespace

// Long practice names, streets and places, long patient names and a Holter
// span beside an empty, a short and a long telephone: every word of the
// header once, no two of its words on each other, the first line of each
// column in its place, labels that fit beside the others' text on one line
// in their places, and a header that grows where it has no room, moving the
// detail band down; in each installed font.
TEST_F(RepBefund, LongHeaderTextsKeepEveryWordWithoutOverlapInEachFont)
{
    const std::initializer_list<TQRLabel*> kopf = {
        form_.qrlbKlinikName,    form_.qrlbKlinikStrasse, form_.qrlbKlinikOrt,
        form_.qrlbKlinikTelefon, form_.qrlbPatientenname, form_.qrlbPatientenGeburtsdatum,
        form_.qrlbGroesse,       form_.qrlbUDatum,        form_.qrlbPatientenID,
        form_.qrlbUArt};
    form_.qrrtKommentar->SetRtf("");
    int geprueft = 0;
    for (const char* schrift : kSchriften) {
        if (!QFontDatabase::hasFamily(schrift))
            continue;
        ++geprueft;
        for (TQRLabel* label : kopf)
            label->Font.Name = schrift;
        for (const Kopf& k : kLangeKoepfe) {
            for (int telefon = 0; telefon < 3; ++telefon) {
                SCOPED_TRACE(std::string(schrift) + ": " + k.name + ", " + kTelefone[telefon]);
                form_.qrlbKlinikName->Caption = k.name;
                form_.qrlbKlinikStrasse->Caption = k.strasse;
                form_.qrlbKlinikOrt->Caption = k.ort;
                form_.qrlbKlinikTelefon->Caption = kTelefone[telefon];
                form_.qrlbPatientenname->Caption = k.patient;
                form_.qrlbPatientenGeburtsdatum->Caption = "geb. am: 31.12.1930";
                form_.qrlbGroesse->Caption = "178 cm, 81 kg";
                form_.qrlbUDatum->Caption = k.datum;
                form_.qrlbPatientenID->Caption = "ID: 1234567890";
                form_.qrlbUArt->Caption = "Langzeit-EKG";
                form_.qrBefund.Print();
                const QRectF detail = form_.qrBefund.BandRect(*form_.QRBand1);
                double width = 0, height = 0;
                int pages = 0;
                std::vector<Word> words;
                const Word* heading = nullptr;
                const std::vector<Word> all = Words(pdf_, width, height, pages);
                for (const Word& w : all)
                    if (w.top < detail.top())
                        words.push_back(w);
                heading = Find(all, "Kommentar");

                ExpectEveryWordOnce(words, kopf);
                for (std::size_t i = 0; i < words.size(); ++i)
                    for (std::size_t j = i + 1; j < words.size(); ++j)
                        EXPECT_FALSE(Overlap(words[i], words[j]))
                            << words[i].text << " on " << words[j].text;
                for (const Word& w : words) {
                    EXPECT_LE(w.right, kLeft + 252.1) << w.text;
                    EXPECT_LE(w.bottom, detail.top() + 0.2) << w.text;
                }
                // The detail band below the header, down to the footer.
                ASSERT_NE(heading, nullptr);
                EXPECT_NEAR(heading->top, detail.top() + 2.1, 0.5);
                EXPECT_GE(detail.top(), kDetailTop - 0.01);
                EXPECT_LE(detail.bottom(), kFooterTop + 0.01);
                const std::string name = Split(k.name)[0], patient = Split(k.patient)[0];
                ExpectInPlace(words,
                              {{name.c_str(), kLeft + 2.6, kHeaderTop + 1.9},
                               {patient.c_str(), kLeft + 125.7, kHeaderTop + 1.9},
                               {"U-Datum:", kLeft + 182.8, kHeaderTop + 1.9}},
                              0.5);
                if (telefon > 0)
                    ExpectInPlace(words, {{"0351", kLeft + 54.5, kHeaderTop + 1.9}}, 0.5);
                if (telefon <= k.frei) {
                    for (const TQRLabel* label :
                         {form_.qrlbKlinikName, form_.qrlbKlinikStrasse, form_.qrlbKlinikOrt})
                        ExpectOneLineInPlace(words, *label);
                    EXPECT_NEAR(detail.top(), kDetailTop, 0.01);
                }
            }
        }
    }
    EXPECT_GT(geprueft, 0);
}

// Header labels of narrow words that wrap where they meet the column to
// their right, in each installed font: on every line the text of a label
// ends at least the column gap before the text beside it.
TEST_F(RepBefund, HeaderLabelsKeepTheColumnGapBeforeTheTextBeside)
{
    // Left to right; each of its own word, narrower than the gap.
    const std::pair<TQRLabel*, const char*> spalten[] = {{form_.qrlbKlinikName, "I"},
                                                         {form_.qrlbKlinikTelefon, "1"},
                                                         {form_.qrlbPatientenname, "l"},
                                                         {form_.qrlbUDatum, "i"}};
    constexpr double kGap = 2.0;
    int geprueft = 0;
    for (const char* schrift : kSchriften) {
        if (!QFontDatabase::hasFamily(schrift))
            continue;
        ++geprueft;
        for (const auto& [label, wort] : spalten) {
            std::string caption = wort;
            for (int i = 1; i < 60; ++i)
                caption += std::string(" ") + wort;
            label->Caption = caption;
            label->Font.Name = schrift;
        }
        form_.qrBefund.Print();
        double width = 0, height = 0;
        int pages = 0;
        const std::vector<Word> words = Words(pdf_, width, height, pages);
        const double detailTop = form_.qrBefund.BandRect(*form_.QRBand1).top();
        int paare = 0;
        for (std::size_t s = 0; s + 1 < std::size(spalten); ++s) {
            for (const Word& links : words) {
                if (links.text != spalten[s].second || links.top >= detailTop)
                    continue;
                for (const Word& rechts : words)
                    if (rechts.text == spalten[s + 1].second &&
                        std::abs(rechts.top - links.top) < 0.5) {
                        ++paare;
                        EXPECT_GE(rechts.left - links.right, kGap - 0.05)
                            << schrift << ": " << links.text << " before " << rechts.text << " at "
                            << links.top << " mm";
                    }
            }
        }
        EXPECT_GT(paare, 0) << schrift;
    }
    EXPECT_GT(geprueft, 0);
}

// A place longer than the page leaves the header room for: the header
// grows as far as the detail band keeps its boxes, and the place's last
// line there ends in an ellipsis, clear of the labels beside it and above
// the detail band, which still holds every box.
TEST_F(RepBefund, PlaceTooLongForThePageEndsInAnEllipsis)
{
    std::string ort = "01900 Großröhrsdorf,";
    for (int i = 1; i <= 60; ++i)
        ort += " Gewerbegebiet am Hohen Wald, Haus " + std::to_string(i) + ",";
    form_.qrlbKlinikOrt->Caption = ort + " zweites Obergeschoss links";
    form_.qrlbGroesse->Caption = "178 cm, 81 kg";
    form_.qrBefund.Print();
    double width = 0, height = 0;
    int pages = 0;
    const std::vector<Word> words = Words(pdf_, width, height, pages);
    const QRectF detail = form_.qrBefund.BandRect(*form_.QRBand1);
    const auto ellipsis = std::find_if(words.begin(), words.end(), [](const Word& w) {
        return w.text.size() >= 3 && w.text.compare(w.text.size() - 3, 3, "…") == 0;
    });
    ASSERT_NE(ellipsis, words.end());
    EXPECT_GE(ellipsis->left, kLeft + 2.6 - 0.5);
    EXPECT_LE(ellipsis->right, kLeft + 252.1);
    EXPECT_LE(ellipsis->bottom, detail.top() + 0.3);
    EXPECT_NE(Find(words, "01900"), nullptr);
    EXPECT_EQ(Find(words, "links"), nullptr);
    const Word* groesse = Find(words, "178");
    ASSERT_NE(groesse, nullptr);
    EXPECT_NEAR(groesse->top, kHeaderTop + 10.8, 0.5);
    // The detail band gave what it has below its last box, and no more.
    EXPECT_NEAR(detail.bottom(), kFooterTop, 0.01);
    EXPECT_NEAR(detail.height(), 106.1 + 29.9 + 2.1, 0.01);
    const Word* diagnose = Find(words, "Diagnose");
    ASSERT_NE(diagnose, nullptr);
    EXPECT_NEAR(diagnose->top, detail.top() + 101.6, 0.5);
}

// A header grown by more than the page's spare room, on every page of a
// continued text: the detail band below it on each page, shortened to end
// at the footer, the rest's heading in its place there, nothing of the
// text in the header or the footer, and every line printed once.
TEST_F(RepBefund, GrownHeaderMovesTheDetailBandDownOnEveryPage)
{
    const Kopf& k = kLangeKoepfe[4];
    const std::initializer_list<TQRLabel*> kopf = {
        form_.qrlbKlinikName,    form_.qrlbKlinikStrasse, form_.qrlbKlinikOrt,
        form_.qrlbKlinikTelefon, form_.qrlbPatientenname, form_.qrlbPatientenGeburtsdatum,
        form_.qrlbGroesse,       form_.qrlbUDatum,        form_.qrlbPatientenID,
        form_.qrlbUArt};
    form_.qrlbKlinikName->Caption = k.name;
    form_.qrlbKlinikStrasse->Caption = k.strasse;
    form_.qrlbKlinikOrt->Caption = k.ort;
    form_.qrlbKlinikTelefon->Caption = kTelefone[2];
    form_.qrlbPatientenname->Caption = k.patient;
    form_.qrlbPatientenGeburtsdatum->Caption = "geb. am: 31.12.1930";
    form_.qrlbGroesse->Caption = "178 cm, 81 kg";
    form_.qrlbUDatum->Caption = k.datum;
    form_.qrlbUArt->Caption = "Langzeit-EKG";
    std::string lang;
    for (int i = 1; i <= 120; ++i)
        lang += "Zeile" + std::to_string(i) + "\r\n";
    form_.qrrtKommentar->SetRtf(lang);
    form_.qrBefund.Print();
    const QRectF detail = form_.qrBefund.BandRect(*form_.QRBand1);
    ASSERT_GT(detail.top(), kDetailTop + 4);
    EXPECT_NEAR(detail.bottom(), kFooterTop, 0.01);
    double width = 0, height = 0;
    int pages = 0;
    Words(pdf_, width, height, pages);
    ASSERT_GE(pages, 3);
    EXPECT_EQ(std::size_t(pages), form_.qrBefund.PageImages(96).size());
    std::vector<int> zeilen;
    for (int page = 0; page < pages; ++page) {
        SCOPED_TRACE(page);
        const std::vector<Word> words = Words(pdf_, width, height, pages, page);
        std::vector<Word> header;
        for (const Word& w : words)
            if (w.top < detail.top())
                header.push_back(w);
        ExpectEveryWordOnce(header, kopf);
        const Word* heading = Find(words, "Kommentar");
        ASSERT_NE(heading, nullptr);
        EXPECT_NEAR(heading->top, detail.top() + 2.1, 0.5);
        EXPECT_EQ(Find(words, "(Fortsetzung)") != nullptr, page > 0);
        for (const Word& w : words) {
            if (w.text.rfind("Zeile", 0) == 0 || w.text == "Fortsetzung") {
                EXPECT_GT(w.top, heading->bottom) << w.text;
                EXPECT_LE(w.bottom, detail.bottom()) << w.text;
            }
        }
        const std::vector<int> hier = Zeilen(words);
        zeilen.insert(zeilen.end(), hier.begin(), hier.end());
    }
    std::vector<int> expected(120);
    for (int i = 0; i < 120; ++i)
        expected[i] = i + 1;
    EXPECT_EQ(zeilen, expected);
}

#endif

namespace {

// The bottom (mm below the box's top) of the last line a box shows above
// the continuation mark, the text laid out on paper of 1200 dpi.
double LastShownBottom(const TQRRichText& text)
{
    constexpr double pxPerMm = 1200 / 25.4;
    QImage paper(1, 1, QImage::Format_RGB32);
    paper.setDotsPerMeterX(int(std::lround(1200 / 0.0254)));
    paper.setDotsPerMeterY(int(std::lround(1200 / 0.0254)));
    const std::unique_ptr<QTextDocument> doc(text.Document().clone());
    doc->documentLayout()->setPaintDevice(&paper);
    doc->setDefaultFont(text.Font.ToQFont());
    doc->setDocumentMargin(0);
    doc->setTextWidth(text.Width * pxPerMm);
    doc->documentLayout()->documentSize();
    QFont mark = text.Font.ToQFont();
    mark.setItalic(true);
    const double room = text.Height * pxPerMm - QFontMetricsF(mark, &paper).height();
    double bottom = 0;
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        for (int i = 0; i < block.layout()->lineCount(); ++i) {
            const double y =
                block.layout()->position().y() + block.layout()->lineAt(i).rect().bottom();
            if (y <= room)
                bottom = y;
        }
    }
    return bottom / pxPerMm;
}

std::string GleicheZeilen(int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += "belastungsabhängige Vorgänge\r\n";
    return text;
}

}  // namespace

// The preview of a box that ends with the continuation mark shows its last
// line whole: its pixels are those the same lines show in a box tall
// enough for more of them.
TEST_F(RepBefund, PreviewShowsTheLastLineAboveTheMarkWhole)
{
    constexpr double dpi = 96, pxPerMm = dpi / 25.4;
    TQRRichText& box = *form_.qrrtDiagnose;  // nothing below it in the band
    box.SetRtf(GleicheZeilen(40));
    const double height = box.Height;
    for (double size : {8.0, 9.0, 10.0, 11.0}) {
        SCOPED_TRACE(size);
        box.Font.Size = size;
        box.Height = height;
        const QImage continued = form_.qrBefund.PageImage(dpi);
        const double shownBottom = LastShownBottom(box) * pxPerMm;
        box.Height = 158.8 - box.Top;
        const QImage tall = form_.qrBefund.PageImage(dpi);
        const int top = int((kDetailTop + box.Top) * pxPerMm);
        const int left = int((kLeft + box.Left) * pxPerMm);
        const int right = int((kLeft + box.Left + box.Width) * pxPerMm);
        int ink = 0, missing = 0;
        for (int y = top; y < int(std::ceil((kDetailTop + box.Top) * pxPerMm + shownBottom)); ++y) {
            for (int x = left; x < right; ++x) {
                if (tall.pixel(x, y) == qRgb(255, 255, 255))
                    continue;
                ++ink;
                if (continued.pixel(x, y) != tall.pixel(x, y))
                    ++missing;
            }
        }
        EXPECT_GT(ink, 0);
        EXPECT_EQ(missing, 0);
    }
}

// Every page has the header's and the detail band's frame; the footer has none.
TEST_F(RepBefund, FrameLinesOfTheBands)
{
    const double dpi = 100;
    const std::vector<QImage> pages = form_.qrBefund.PageImages(dpi);
    ASSERT_EQ(pages.size(), 2u);
    const double right = kLeft + 252.1, detailBottom = kDetailTop + 158.8;
    for (const QImage& page : pages) {
        ASSERT_EQ(page.width(), 1169);
        const auto dark = [&](double xMm, double yMm) {
            return qGray(page.pixel(int(xMm * dpi / 25.4), int(yMm * dpi / 25.4))) < 128;
        };
        EXPECT_TRUE(dark(kLeft, kHeaderTop + 8));  // header: left
        EXPECT_TRUE(dark(right, kHeaderTop + 8));  // header: right
        EXPECT_TRUE(dark(150, kHeaderTop));        // header: top
        EXPECT_TRUE(dark(kLeft, 120));             // detail: left
        EXPECT_TRUE(dark(right, 120));             // detail: right
        EXPECT_TRUE(dark(150, detailBottom));      // detail: bottom
        EXPECT_FALSE(dark(150, 210 - 10 - 5.3));   // the footer has none
        EXPECT_FALSE(dark(kLeft, 210 - 10 - 2.5));
        EXPECT_FALSE(dark(kLeft - 2, 120));
    }
}

TEST_F(RepBefund, PreviewShowsThePageAndAnUnknownPrinterRaises)
{
    TModalRunner dialogs;
    dialogs.On<TQRPreview>([](TQRPreview& preview) {
        EXPECT_EQ(preview.imgSeite->pixmap().width(), 1123);  // 297 mm at 96 dpi
        EXPECT_EQ(preview.imgSeite->pixmap().height(),
                  2 * 794 + 10);  // both pages, one below the other
    });
    form_.qrBefund.Preview();
    EXPECT_EQ(dialogs.Shown().size(), 1u);

    form_.qrBefund.PrinterIndex = 5;
    EXPECT_THROW(form_.qrBefund.Print(), EPrinter);
}
