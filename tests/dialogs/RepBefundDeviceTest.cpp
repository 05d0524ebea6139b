// The findings report on devices of other resolutions than the paper's:
// printers of 300 and 600 dpi and the preview at 96 dpi draw the one layout
// at their own scale.
#include <gtest/gtest.h>

#include "RepBefundFixture.h"

#include <QColor>
#include <QFontDatabase>
#include <QImage>

#include <algorithm>
#include <cctype>
#include <climits>
#include <map>
#include <random>
#include <set>
#include <cmath>
#include <string>
#include <vector>

#include "support/GeneratedTexts.h"
#include "support/NumberedParagraphs.h"
#include "support/PdfPages.h"

#ifdef ORVANO_HAVE_POPPLER

namespace {

class RepBefundGeraete : public RepBefund {
protected:
    void ExpectGeneratedTextsPrintedWhole(const TextGenerator& generator, int count,
                                          const std::vector<GeneratedText>& first);
};

// The words of every page of a PDF file, page by page.
std::vector<std::vector<Word>> AllWords(const std::string& file, double& widthMm, double& heightMm)
{
    int pages = 0;
    std::vector<std::vector<Word>> all{Words(file, widthMm, heightMm, pages)};
    for (int page = 1; page < pages; ++page)
        all.push_back(Words(file, widthMm, heightMm, pages, page));
    return all;
}

// A word of at least two letters or digits: its ink fills its box.
bool Inked(const Word& w)
{
    return std::count_if(w.text.begin(), w.text.end(),
                         [](unsigned char c) { return std::isalnum(c) || c >= 0x80; }) >= 2;
}

}  // namespace

// Every label, the header's, the footer's and the texts' headings, and
// every line of the texts and the continuation mark: printed through the
// printer component on devices of 300 and 600 dpi, each word where it is
// and as high as it is at the paper's 1200 dpi, on pages of 297 x 210 mm;
// previewed at 96 dpi, each word's ink filling its box of 1200 dpi.
TEST_F(RepBefundGeraete, EveryWordKeepsItsPlaceAndHeightOnEveryDevice)
{
    form_.qrlbKlinikStrasse->Caption = "Hauptstraße 12";
    form_.qrlbKlinikOrt->Caption = "01900 Großröhrsdorf";
    form_.qrlbPatientenGeburtsdatum->Caption = "geb. am: 31.12.1930";
    form_.qrlbGroesse->Caption = "178 cm, 81 kg";
    form_.qrlbUDatum->Caption = "U-Datum: 01.02.2024 08:15:30";
    form_.qrlbUArt->Caption = "Langzeit-EKG";
    form_.qrBefund.Print();
    double width = 0, height = 0;
    const std::vector<std::vector<Word>> paper = AllWords(pdf_, width, height);
    ASSERT_EQ(paper.size(), 2u);  // the comment goes on on a second page
    ASSERT_NE(Find(paper[0], "Fortsetzung"), nullptr);
    ASSERT_NE(Find(paper[1], "(Fortsetzung)"), nullptr);

    for (int dpi : {300, 600}) {
        SCOPED_TRACE(std::to_string(dpi) + " dpi");
        PrintAt(dpi);
        const std::vector<std::vector<Word>> printed = AllWords(pdf_, width, height);
        EXPECT_NEAR(width, 297, 0.5);
        EXPECT_NEAR(height, 210, 0.5);
        ASSERT_EQ(printed.size(), paper.size());
        for (std::size_t page = 0; page < paper.size(); ++page) {
            ASSERT_EQ(printed[page].size(), paper[page].size()) << "page " << page + 1;
            for (std::size_t i = 0; i < paper[page].size(); ++i) {
                const Word &p = paper[page][i], &w = printed[page][i];
                EXPECT_EQ(w.text, p.text);
                EXPECT_NEAR(w.left, p.left, 0.2) << p.text;
                EXPECT_NEAR(w.right, p.right, 0.2) << p.text;
                EXPECT_NEAR(w.top, p.top, 0.2) << p.text;
                EXPECT_NEAR(w.bottom, p.bottom, 0.2) << p.text;
            }
        }
    }

    constexpr double kPreviewDpi = 96;
    const std::vector<QImage> preview = form_.qrBefund.PageImages(kPreviewDpi);
    ASSERT_EQ(preview.size(), paper.size());
    for (std::size_t page = 0; page < paper.size(); ++page) {
        for (const Word& w : paper[page]) {
            if (!Inked(w))
                continue;
            const QRectF box(QPointF(w.left, w.top), QPointF(w.right, w.bottom));
            const QRectF ink =
                InkBox(preview[page], kPreviewDpi, box.adjusted(-0.3, -0.3, 0.3, 0.3));
            SCOPED_TRACE("preview page " + std::to_string(page + 1) + ": " + w.text);
            EXPECT_NEAR(ink.left(), box.left(), 0.6);
            EXPECT_NEAR(ink.right(), box.right(), 0.6);
            EXPECT_GE(ink.top(), box.top() - 0.6);
            EXPECT_LE(ink.bottom(), box.bottom() + 0.6);
            EXPECT_GE(ink.height(), 0.3 * box.height());
        }
    }
}

// A justified paragraph with a tab after every 13th word, long enough to go
// on over the following pages, and a plain paragraph with one tab after
// lines of words with ligatures: printed at 1200, 300 and 600 dpi, in each
// installed font, every word inside its box, once and in order; previewed,
// no ink between the boxes and the detail band's right frame line.
TEST_F(RepBefundGeraete, TabLinesEndInsideTheirBoxesInEachFontOnEveryDevice)
{
    NumberedText blocksatz{"{\\rtf1\\qj ", {}, 1};
    for (int w = 1; w <= 700; ++w) {
        blocksatz.words.push_back("k1w" + std::to_string(w) + "abcde");
        blocksatz.bytes += blocksatz.words.back() + (w % 13 == 0 ? " \\tab " : " ");
    }
    blocksatz.bytes += "\\par }";
    NumberedText schlicht{"", {}, 1};
    for (int w = 1; w <= 100; ++w) {
        schlicht.words.push_back("b1w" + std::to_string(w));
        schlicht.bytes += schlicht.words.back() + (w == 45 ? " Griff \t" : " Griff ");
    }
    form_.qrrtKommentar->SetRtf(blocksatz.bytes);
    form_.qrrtBefund->SetRtf(schlicht.bytes);
    const double boxLeft = kLeft + form_.qrrtKommentar->Left;
    const double boxRight = boxLeft + form_.qrrtKommentar->Width;
    int geprueft = 0;
    for (const char* schrift : kSchriften) {
        if (!QFontDatabase::hasFamily(schrift))
            continue;
        ++geprueft;
        form_.qrrtKommentar->Font.Name = form_.qrrtBefund->Font.Name = schrift;
        for (int dpi : {1200, 300, 600}) {
            SCOPED_TRACE(std::string(schrift) + ", " + std::to_string(dpi) + " dpi");
            PrintAt(dpi);
            double width = 0, height = 0;
            int outside = 0;
            for (const std::vector<Word>& page : AllWords(pdf_, width, height))
                for (const Word& w : page)
                    if ((w.text.rfind("k1w", 0) == 0 || w.text.rfind("b1w", 0) == 0 ||
                         w.text.rfind("Gri", 0) == 0) &&
                        (w.left < boxLeft - 0.05 || w.right > boxRight + 0.05) && ++outside <= 5)
                        ADD_FAILURE() << w.text << " from " << w.left << " to " << w.right
                                      << " mm, the box from " << boxLeft << " to " << boxRight;
            EXPECT_EQ(outside, 0);
            const auto seiten = ReadPages(pdf_);
            EXPECT_TRUE(PrintedWords(seiten, 'k') == blocksatz.words);
            EXPECT_TRUE(PrintedWords(seiten, 'b') == schlicht.words);
        }
        constexpr double kPreviewDpi = 96;
        const double frame = kLeft + form_.qrBefund.BandWidth;
        const QRectF detail = form_.qrBefund.BandRect(*form_.QRBand1);
        const QRectF gap(QPointF(boxRight + 0.5, detail.top() + 0.5),
                         QPointF(frame - 0.5, detail.bottom() - 0.5));
        const std::vector<QImage> preview = form_.qrBefund.PageImages(kPreviewDpi);
        for (std::size_t page = 0; page < preview.size(); ++page)
            EXPECT_TRUE(InkBox(preview[page], kPreviewDpi, gap).isEmpty())
                << schrift << ", preview page " << page + 1;
    }
    EXPECT_GT(geprueft, 0);
}

namespace {

// What a text printed into the detail band's box from `boxLeft` to
// `boxRight` (mm) kept: its words (the detail band's, without the
// headings, the continuation mark and the band's captions) in reading
// order, pages one after the other.
struct TextBack {
    QString characters;  // the words' characters, without blanks, ligatures parted
    int pastBox = 0;     // words reaching out of the box
    std::string firstPast;
};

TextBack ReadBack(const std::string& pdf, const QRectF& detail, double boxLeft, double boxRight)
{
    // A word's box may pass the text's by the kerning of its last letter
    // with the blank after it (a "T" ending a line by 0.08 mm): the layout
    // kerns the pair, the word's box holds the letter's whole width.
    constexpr double kKerning = 0.1;
    static const std::set<std::string> foreign = {"Kommentar", "Befund",        "Medikation",
                                                  "Diagnose",  "(Fortsetzung)", "Fortsetzung",
                                                  "nächsten",  "Seite"};
    TextBack printed;
    double width = 0, height = 0;
    for (std::vector<Word> page : AllWords(pdf, width, height)) {
        std::stable_sort(page.begin(), page.end(), [](const Word& a, const Word& b) {
            return std::abs(a.top - b.top) >= 0.5 ? a.top < b.top : a.left < b.left;
        });
        for (std::size_t i = 0; i < page.size(); ++i) {
            const Word& w = page[i];
            if (w.top < detail.top() || w.bottom > detail.bottom() || foreign.count(w.text))
                continue;
            // The mark's short words beside its "Fortsetzung".
            if ((w.text == "auf" || w.text == "der") && i > 0 && page[i - 1].text == "Fortsetzung")
                continue;
            if (w.text == "der" && i > 1 && page[i - 2].text == "Fortsetzung")
                continue;
            // A ligature's glyph reads back as one character ("ﬁ").
            printed.characters +=
                QString::fromStdString(w.text).normalized(QString::NormalizationForm_KC);
            if ((w.left < boxLeft - kKerning || w.right > boxRight + kKerning) &&
                printed.pastBox++ == 0)
                printed.firstPast = w.text.substr(0, 20) + " from " + std::to_string(w.left) +
                                    " to " + std::to_string(w.right) + " mm";
        }
    }
    return printed;
}

// The characters of `expected` that `printed` lacks (counted with their
// repetitions).
int Lost(const QString& expected, const QString& printed)
{
    std::map<char16_t, int> count;
    for (QChar c : expected)
        ++count[c.unicode()];
    for (QChar c : printed)
        --count[c.unicode()];
    int lost = 0;
    for (const auto& [c, n] : count)
        lost += std::max(n, 0);
    return lost;
}

// Words of 300 letters after a tab, each of which ran past the paper's
// edge in one of the fonts (their letters' seeds chosen so) where a line
// of its paragraph ended at a text run's end inside the word: Qt's
// document layout then broke no word longer than a line in the rest of
// the paragraph.
GeneratedText LongWordsAfterATab()
{
    const QString letters = QString::fromUtf8("abcdeghiklmnoprstuwzfTWäöüßÄ");
    GeneratedText text{"{\\rtf1\\ansi\\ansicpg1252 ", {}};
    for (unsigned seed : {620u, 108u, 232u, 8178u}) {
        std::mt19937 random(seed);
        QString word;
        while (word.size() < 300)
            word += letters[random() % letters.size()];
        text.rtf += "\\pard Dosis\\tab " + RtfEscaped(word) + " Ende\\par\n";
        text.printed += "Dosis" + word + "Ende";
    }
    text.rtf += "}";
    return text;
}

// Texts `first`, then `count` texts of `generator`, printed into the
// comment's box in each installed font at 1200 dpi, the first and every
// eighth at 300 dpi too: every word inside the box and every character
// printed, in order.
void RepBefundGeraete::ExpectGeneratedTextsPrintedWhole(const TextGenerator& generator, int count,
                                                        const std::vector<GeneratedText>& first)
{
    for (TQRRichText* box : {form_.qrrtBefund, form_.qrrtMedikation, form_.qrrtDiagnose})
        box->SetRtf("");
    const double boxLeft = kLeft + form_.qrrtKommentar->Left;
    const double boxRight = boxLeft + form_.qrrtKommentar->Width;
    const QRectF band = form_.qrBefund.BandRect(*form_.QRBand1);
    int geprueft = 0;
    for (const char* schrift : kSchriften) {
        if (!QFontDatabase::hasFamily(schrift))
            continue;
        ++geprueft;
        form_.qrrtKommentar->Font.Name = schrift;
        TextGenerator texts = generator;
        int failed = 0, past = 0, lost = 0, characters = 0;
        const int all = int(first.size()) + count;
        for (int t = 0; t < all; ++t) {
            const GeneratedText text = t < int(first.size()) ? first[t] : texts.Next();
            form_.qrrtKommentar->SetRtf(text.rtf);
            for (int dpi : {1200, 300}) {
                if (dpi == 300 && t % 8 != 0)
                    continue;
                PrintAt(dpi);
                const TextBack printed = ReadBack(pdf_, band, boxLeft, boxRight);
                const int missing = Lost(text.printed, printed.characters);
                past += printed.pastBox;
                lost += missing;
                characters += int(text.printed.size());
                if ((printed.pastBox > 0 || printed.characters != text.printed) && ++failed <= 3)
                    ADD_FAILURE() << schrift << ", text " << t << ", " << dpi
                                  << " dpi: " << printed.pastBox << " words past the box ("
                                  << printed.firstPast << "), " << missing << " of "
                                  << text.printed.size() << " characters lost\n"
                                  << text.rtf.substr(0, 400);
            }
        }
        EXPECT_EQ(failed, 0) << schrift << ": " << past << " words past the box, " << lost << " of "
                             << characters << " characters lost";
    }
    EXPECT_GT(geprueft, 0);
}

}  // namespace

// Paragraphs with a tab and a word of 300 letters, then texts made from a
// fixed seed (paragraphs plain, justified, right-aligned and centred, tabs
// with and without tab stops, words longer than a line, bold parts inside
// words, umlauts and ligatures): in each installed font, every word inside
// its box and every character printed, in order.
TEST_F(RepBefundGeraete, GeneratedTextsKeepEveryLineInsideItsBoxInEachFont)
{
    ExpectGeneratedTextsPrintedWhole(TextGenerator(20261214), 150, {LongWordsAfterATab()});
}

// Texts of several pages made from a fixed seed whose paragraphs have
// indents (hanging, on both sides, some past the box), space before and
// after, line spacing and list numbers, and words struck out and
// highlighted: in each installed font, every word inside its box and every
// character printed, in order.
TEST_F(RepBefundGeraete, GeneratedTextsWithParagraphFormatsKeepEveryLineInsideItsBoxInEachFont)
{
    ExpectGeneratedTextsPrintedWhole(TextGenerator(20270101, true), 60, {});
}

// Texts no practice writes, but a paste may bring: many tabs, tabs alone,
// a letter wider than the box, tab stops past the box or the page, out of
// order, many, and values wider than the room before their stop. Laid out
// and previewed without end or crash; no ink right of the band's frame,
// nor right of the text's box where its letters fit into it.
TEST_F(RepBefundGeraete, HostileTextsStayWithinTheirFrame)
{
    std::string tabs, values;
    for (int i = 0; i < 10000; ++i)
        tabs += "\\tab ";
    for (int i = 0; i < 2000; ++i)
        values += std::to_string(i % 100) + ",5\\tab ";
    std::string stops;
    for (int i = 300; i > 0; --i)
        stops += "\\tqr\\tx" + std::to_string(i * 97);
    struct Case {
        const char* name;
        std::string rtf;
        bool fitsBox;
    };
    const Case cases[] = {
        {"10000 tabs", "{\\rtf1 Anfang" + tabs + "Ende\\par}", true},
        {"tabs only", "{\\rtf1 " + tabs + "\\par" + tabs.substr(0, 500) + "\\par}", true},
        {"letter wider than the box", "{\\rtf1\\fs1500 W\\par}", false},
        {"stops past the box and page",
         "{\\rtf1\\pard\\tx99999\\tqr\\tx40000\\tx20000\\tqc\\tx31000 Name\\tab Wert\\tab "
         "Ende\\par}",
         true},
        {"stops out of order",
         "{\\rtf1\\pard\\tqdec\\tx5000\\tx1000\\tqc\\tx3000\\tqr\\tx2000 Metoprololsuccinat "
         "retard\\tab 47,5 mg\\tab 1-0-1\\tab nach dem Essen\\tab 3,5\\par}",
         true},
        {"300 right stops and 2000 values",
         "{\\rtf1\\pard" + stops + "\\tqdec\\tx1000\\tqc\\tx2000 " + values + "\\par}", true},
    };
    const double boxRight = kLeft + form_.qrrtKommentar->Left + form_.qrrtKommentar->Width;
    const double frame = kLeft + form_.qrBefund.BandWidth;
    const QRectF detail = form_.qrBefund.BandRect(*form_.QRBand1);
    constexpr double kPreviewDpi = 96;
    for (const Case& c : cases) {
        form_.qrrtKommentar->SetRtf(c.rtf);
        const std::vector<QImage> preview = form_.qrBefund.PageImages(kPreviewDpi);
        ASSERT_FALSE(preview.empty()) << c.name;
        const double from = (c.fitsBox ? boxRight : frame) + 0.5;
        const QRectF right(QPointF(from, detail.top() + 0.5), QPointF(297, detail.bottom() - 0.5));
        for (std::size_t page = 0; page < preview.size(); ++page) {
            const QRectF ink = InkBox(preview[page], kPreviewDpi, right);
            const bool onlyFrame = ink.isEmpty() || (c.fitsBox && ink.left() >= frame - 0.5 &&
                                                     ink.right() <= frame + 0.5);
            EXPECT_TRUE(onlyFrame) << c.name << ", page " << page + 1 << ": ink from " << ink.left()
                                   << " to " << ink.right() << " mm";
        }
    }
}

#endif
