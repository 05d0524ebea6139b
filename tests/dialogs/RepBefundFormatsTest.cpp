// Findings texts with lists, indents, spacing, line spacing, struck-out,
// raised, lowered and highlighted text and letters of other code pages,
// printed through the findings report: in each installed font at 1200 and
// 300 dpi, each where and as the editor shows it.
#include <gtest/gtest.h>

#include "RepBefundFixture.h"

#include <QImage>
#include <QRectF>
#include <QTextBlock>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "platform/ui/ModalRunner.h"
#include "platform/ui/RichEdit.h"
#include "support/PastedLists.h"

#ifdef ORVANO_HAVE_POPPLER

#include <poppler-page-renderer.h>

namespace {

using RepBefundFormats = RepBefund;

constexpr double kMmPerTwip = 25.4 / 1440;
// The resolution printed pages are rendered at to look at their ink.
constexpr double kRenderDpi = 300;

using Pages = std::vector<std::vector<Word>>;

// The words of each page of a PDF file.
Pages PagesWords(const std::string& file)
{
    double width = 0, height = 0;
    int count = 0;
    Pages pages{Words(file, width, height, count)};
    for (int page = 1; page < count; ++page)
        pages.push_back(Words(file, width, height, count, page));
    return pages;
}

// The words of all pages.
std::vector<Word> AllWords(const Pages& pages)
{
    std::vector<Word> all;
    for (const std::vector<Word>& page : pages)
        all.insert(all.end(), page.begin(), page.end());
    return all;
}

// `count` words numbered "<letter>w1", "<letter>w2", ... with blanks.
std::string NumberedWords(char letter, int count)
{
    std::string words;
    for (int w = 1; w <= count; ++w)
        words += std::string(1, letter) + "w" + std::to_string(w) + " ";
    return words;
}

// A printed line: its page and its words left to right.
struct Line {
    std::size_t page;
    std::vector<Word> words;
};

// The lines of the paragraph whose words are numbered with `letter`, page
// by page, each page's top to bottom.
std::vector<Line> ParagraphLines(const Pages& pages, char letter)
{
    std::vector<Line> lines;
    for (std::size_t page = 0; page < pages.size(); ++page) {
        std::vector<Word> own;
        for (const Word& w : pages[page])
            if (w.text.size() > 2 && w.text[0] == letter && w.text[1] == 'w')
                own.push_back(w);
        std::sort(own.begin(), own.end(), [](const Word& a, const Word& b) {
            return std::abs(a.top - b.top) >= 0.5 ? a.top < b.top : a.left < b.left;
        });
        for (const Word& w : own) {
            if (lines.empty() || lines.back().page != page ||
                std::abs(w.top - lines.back().words.front().top) >= 0.5)
                lines.push_back({page, {}});
            lines.back().words.push_back(w);
        }
    }
    return lines;
}

// The distances from each of the lines to the next on its page (mm).
std::vector<double> Distances(const std::vector<Line>& lines)
{
    std::vector<double> distances;
    for (std::size_t i = 1; i < lines.size(); ++i)
        if (lines[i].page == lines[i - 1].page)
            distances.push_back(lines[i].words.front().top - lines[i - 1].words.front().top);
    return distances;
}

// The printed word `text` on the line at `top` (mm) of `page`.
const Word* OnLine(const Pages& pages, const Line& line, const std::string& text)
{
    for (const Word& w : pages[line.page])
        if (w.text == text && std::abs(w.top - line.words.front().top) < 0.5)
            return &w;
    return nullptr;
}

// A character of the first page with its box (mm).
struct Glyph {
    QChar ch;
    QRectF box;
};

std::vector<Glyph> Glyphs(const std::string& file)
{
    std::unique_ptr<poppler::document> doc(poppler::document::load_from_file(file));
    std::vector<Glyph> glyphs;
    if (!doc || doc->pages() == 0)
        return glyphs;
    std::unique_ptr<poppler::page> page(doc->create_page(0));
    for (const poppler::text_box& box : page->text_list()) {
        const auto utf8 = box.text().to_utf8();
        const QString text = QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
        for (qsizetype i = 0; i < text.size(); ++i) {
            const poppler::rectf r = box.char_bbox(std::size_t(i));
            const double mm = 25.4 / 72;
            glyphs.push_back(
                {text.at(i), QRectF(r.left() * mm, r.top() * mm, r.width() * mm, r.height() * mm)});
        }
    }
    return glyphs;
}

// The first page rendered at `dpi`.
QImage Rendered(const std::string& file, double dpi)
{
    std::unique_ptr<poppler::document> doc(poppler::document::load_from_file(file));
    if (!doc || doc->pages() == 0)
        return {};
    std::unique_ptr<poppler::page> page(doc->create_page(0));
    poppler::page_renderer renderer;
    const poppler::image image = renderer.render_page(page.get(), dpi, dpi);
    return QImage(reinterpret_cast<const uchar*>(image.const_data()), image.width(), image.height(),
                  image.bytes_per_row(), QImage::Format_ARGB32)
        .copy();
}

// The pixels of `image` (at `dpi`) in `box` (mm).
template <class Each>
void EachPixel(const QImage& image, double dpi, const QRectF& box, Each each)
{
    const double px = dpi / 25.4;
    for (int y = int(box.top() * px); y < int(box.bottom() * px); ++y)
        for (int x = int(box.left() * px); x < int(box.right() * px); ++x)
            each(x, y, QColor(image.pixel(x, y)));
}

// Whether a row of the middle of the word's box is ink from end to end
// but for a tenth: the line through a struck-out word.
bool StruckThrough(const QImage& image, double dpi, const Word& w)
{
    const double px = dpi / 25.4;
    const double height = w.bottom - w.top;
    for (int y = int((w.top + height / 4) * px); y < int((w.bottom - height / 4) * px); ++y) {
        int ink = 0, all = 0;
        for (int x = int(w.left * px); x < int(w.right * px); ++x, ++all)
            ink += Ink(image, x, y);
        if (all > 0 && ink >= all * 9 / 10)
            return true;
    }
    return false;
}

// The share of the word's box that is yellow.
double YellowShare(const QImage& image, double dpi, const Word& w)
{
    int yellow = 0, all = 0;
    EachPixel(image, dpi, QRectF(QPointF(w.left, w.top), QPointF(w.right, w.bottom)),
              [&](int, int, const QColor& c) {
                  ++all;
                  yellow += c.red() > 200 && c.green() > 200 && c.blue() < 100;
              });
    return all > 0 ? double(yellow) / all : 0;
}

}  // namespace

// A numbered list and a bullet list as a rich-text control writes them,
// and a list whose hanging indent lies off the default stops, their items
// wrapping; a quoted passage indented on both sides; a value at
// a stop after an indent. In each installed font, at 1200 and 300 dpi: each
// number and bullet at its first line's indent, the item's text at the
// hanging indent, on its further lines too; the passage's lines within
// its indents; the value at its stop from the text's left edge; all within
// half a millimetre.
TEST_F(RepBefundFormats, IndentedParagraphsStandAtTheirIndentsInEachFont)
{
    form_.qrrtBefund->SetRtf("");
    const std::string rtf =
        "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f1\\fnil\\fcharset2 Symbol;}}\r\n"
        "\\pard " +
        NumberedWords('a', 5) +
        "\\par\r\n"
        "{\\pntext 1.\\tab}{\\*\\pn\\pnlvlbody\\pndec{\\pntxta.}}\\fi-360\\li720 " +
        NumberedWords('b', 70) + "\\par\r\n{\\pntext 2.\\tab}" + NumberedWords('c', 3) +
        "\\par\r\n\\pard{\\pntext\\f1\\'b7\\tab}{\\*\\pn\\pnlvlblt\\pnf1{\\pntxtb\\'b7}}"
        "\\fi-720\\li1440 " +
        NumberedWords('d', 70) + "\\par\r\n\\pard\\li1134\\ri1134 " + NumberedWords('e', 80) +
        "\\par\r\n\\pard{\\pntext 3.\\tab}{\\*\\pn\\pnlvlbody\\pndec{\\pntxta.}}\\fi-357\\li357 " +
        NumberedWords('f', 70) + "\\par\r\n\\pard\\li567\\tx3402 Kalium\\tab 4,2 mmol/l\\par\r\n}";
    form_.qrrtKommentar->SetRtf(rtf);
    const double textLeft = kLeft + form_.qrrtKommentar->Left;
    const double textRight = textLeft + form_.qrrtKommentar->Width;
    struct Paragraph {
        char letter;
        const char* mark;  // the number or bullet before its first word
        int markTwips, firstTwips, leftTwips, rightTwips;
    };
    const Paragraph paragraphs[] = {
        {'a', nullptr, 0, 0, 0, 0},          {'b', "1.", 360, 720, 720, 0},
        {'c', "2.", 360, 720, 720, 0},       {'d', "•", 720, 1440, 1440, 0},
        {'e', nullptr, 0, 1134, 1134, 1134}, {'f', "3.", 0, 357, 357, 0},
    };
    const int fonts = InEachFont(*form_.qrrtKommentar, [&](const std::string& schrift) {
        for (int dpi : {1200, 300}) {
            SCOPED_TRACE(schrift + ", " + std::to_string(dpi) + " dpi");
            PrintAt(dpi);
            const Pages pages = PagesWords(pdf_);
            for (const Paragraph& p : paragraphs) {
                SCOPED_TRACE(p.letter);
                const std::vector<Line> lines = ParagraphLines(pages, p.letter);
                ASSERT_FALSE(lines.empty());
                if (p.letter != 'a' && p.letter != 'c') {
                    EXPECT_GT(lines.size(), 1u);  // the item wraps
                }
                for (std::size_t i = 0; i < lines.size(); ++i) {
                    const int twips = i == 0 ? p.firstTwips : p.leftTwips;
                    EXPECT_NEAR(lines[i].words.front().left - textLeft, twips * kMmPerTwip, 0.5)
                        << i;
                    EXPECT_LE(lines[i].words.back().right,
                              textRight - p.rightTwips * kMmPerTwip + 0.1)
                        << i;
                }
                if (!p.mark)
                    continue;
                const Word* mark = OnLine(pages, lines[0], p.mark);
                ASSERT_NE(mark, nullptr) << p.mark;
                EXPECT_NEAR(mark->left - textLeft, p.markTwips * kMmPerTwip, 0.5);
            }
            const std::vector<Word> words = AllWords(pages);
            const Word* kalium = Find(words, "Kalium");
            ASSERT_NE(kalium, nullptr);
            const Word* value = Find(words, "4,2");
            ASSERT_NE(value, nullptr);
            EXPECT_NEAR(kalium->left - textLeft, 567 * kMmPerTwip, 0.5);
            EXPECT_NEAR(value->top, kalium->top, 0.5);
            EXPECT_NEAR(value->left - textLeft, 3402 * kMmPerTwip, 0.5);
        }
    });
    EXPECT_GT(fonts, 0);
}

// A numbered list, a bullet list and a lab table pasted into the editor as
// a word processor offers them, a fourth item added with Return, stored:
// printed at 1200 and 300 dpi, each number and the bullet on its item's
// line before it, the items' texts one below the other, each table row on
// one line with its cells in order, each column's cells one below the other.
TEST_F(RepBefundFormats, PastedListsAndTablesPrintTheirNumbersAndRows)
{
    TRichEdit edit;
    edit.resize(700, 500);
    edit.show();
    testrtf::PasteListsAndTable(edit);
    form_.qrrtKommentar->SetRtf("");
    form_.qrrtBefund->SetRtf(edit.Rtf());
    const std::pair<const char*, const char*> items[] = {{"1.", "KHK"},
                                                         {"2.", "Hypertonie"},
                                                         {"3.", "Diabetes"},
                                                         {"4.", "Adipositas"},
                                                         {"•", "ASS"}};
    const char* const rows[][3] = {{"Kalium", "mmol/l", "4,5"}, {"Natrium", "mmol/l", "140"}};
    for (int dpi : {1200, 300}) {
        SCOPED_TRACE(dpi);
        PrintAt(dpi);
        const Pages pages = PagesWords(pdf_);
        // The first printed word `text`, and its line.
        const auto find = [&](const char* text) -> std::optional<Line> {
            for (std::size_t page = 0; page < pages.size(); ++page)
                if (const Word* w = Find(pages[page], text))
                    return Line{page, {*w}};
            return std::nullopt;
        };
        std::vector<double> itemLefts;
        for (const auto& [mark, item] : items) {
            SCOPED_TRACE(item);
            const std::optional<Line> text = find(item);
            ASSERT_TRUE(text);
            const Word* number = OnLine(pages, *text, mark);
            ASSERT_NE(number, nullptr);
            EXPECT_LT(number->right, text->words[0].left);
            itemLefts.push_back(text->words[0].left);
        }
        for (double left : itemLefts)
            EXPECT_NEAR(left, itemLefts.front(), 0.1);
        std::vector<std::vector<double>> columns;
        for (const auto& row : rows) {
            SCOPED_TRACE(row[0]);
            const std::optional<Line> first = find(row[0]);
            ASSERT_TRUE(first);
            std::vector<double> lefts{first->words[0].left};
            double right = first->words[0].right;
            for (const char* cell : {row[1], row[2]}) {
                const Word* w = OnLine(pages, *first, cell);
                ASSERT_NE(w, nullptr) << cell;
                EXPECT_GT(w->left, right) << cell;
                right = w->right;
                lefts.push_back(w->left);
            }
            columns.push_back(lefts);
        }
        for (std::size_t c = 0; c < 3; ++c)
            EXPECT_NEAR(columns[0][c], columns[1][c], 0.1) << c;
    }
}

// Space after one paragraph and before the next (the larger of the two
// between them), line spacing exactly, at least and as a multiple of a
// line: printed in each installed font at 1200 and 300 dpi, the lines'
// distances those the editor shows, within 0.1 mm.
TEST_F(RepBefundFormats, SpacingAndLineSpacingPrintAsTheEditorShowsThem)
{
    form_.qrrtBefund->SetRtf("");
    const std::string rtf = "{\\rtf1\\ansi\\pard " + NumberedWords('s', 70) +
                            "\\par\\pard\\sl-567 " + NumberedWords('t', 70) +
                            "\\par\\pard\\sl480\\slmult1 " + NumberedWords('u', 70) +
                            "\\par\\pard\\sa567 vw1\\par\\pard\\sb283 xw1\\par\\pard\\sb850 zw1"
                            "\\par\\pard\\sl1000 " +
                            NumberedWords('y', 70) + "\\par}";
    form_.qrrtKommentar->SetRtf(rtf);
    // Each paragraph's distance from one line to the next (mm), in the
    // editor's and in the printed lines; 0 for "single", a line's.
    const std::map<char, double> distances = {
        {'t', 567 * kMmPerTwip}, {'u', 0}, {'y', 1000 * kMmPerTwip}};
    TRichEdit edit;
    edit.SetRtf(rtf);
    edit.resize(1000, 800);
    edit.show();
    const double editorMm = 25.4 / edit.logicalDpiY();
    for (QTextBlock block = edit.document()->begin(); block.isValid(); block = block.next()) {
        const QTextLayout* layout = block.layout();
        const auto it = distances.find(char(block.text().at(0).toLatin1()));
        if (it == distances.end() || it->second == 0 || layout->lineCount() < 2)
            continue;
        EXPECT_NEAR((layout->lineAt(1).y() - layout->lineAt(0).y()) * editorMm, it->second, 0.1)
            << block.text().left(2).toStdString();
    }
    const int fonts = InEachFont(*form_.qrrtKommentar, [&](const std::string& schrift) {
        for (int dpi : {1200, 300}) {
            SCOPED_TRACE(schrift + ", " + std::to_string(dpi) + " dpi");
            PrintAt(dpi);
            const Pages pages = PagesWords(pdf_);
            const std::vector<double> single = Distances(ParagraphLines(pages, 's'));
            ASSERT_FALSE(single.empty());
            const double line = single.front();
            for (const auto& [letter, distance] : distances) {
                const std::vector<double> found = Distances(ParagraphLines(pages, letter));
                EXPECT_FALSE(found.empty()) << letter;
                for (double d : found)
                    EXPECT_NEAR(d, distance > 0 ? distance : 2 * line, 0.1) << letter;
            }
            // One-line paragraphs: the space after the upper one, the
            // space before the lower one.
            for (const auto& [upper, lower, twips] :
                 {std::tuple{'v', 'x', 567}, std::tuple{'x', 'z', 850}}) {
                const std::vector<Line> a = ParagraphLines(pages, upper);
                const std::vector<Line> b = ParagraphLines(pages, lower);
                ASSERT_TRUE(a.size() == 1 && b.size() == 1) << lower;
                if (a[0].page == b[0].page) {
                    EXPECT_NEAR(b[0].words[0].top - a[0].words[0].top, line + twips * kMmPerTwip,
                                0.1)
                        << lower;
                }
            }
        }
    });
    EXPECT_GT(fonts, 0);
}

// A numbered list a browser offers starting at 3 (<ol start=3>), pasted
// into the editor and stored: printed at 1200 and 300 dpi, each item's
// number the one its source shows, before it on its line, the items' texts
// one below the other.
TEST_F(RepBefundFormats, AListStartingAt3PrintsTheNumbersItsSourceShows)
{
    TRichEdit edit;
    edit.resize(700, 300);
    edit.show();
    auto* mime = new QMimeData;
    mime->setHtml("<ol start=\"3\"><li>Hypertonie</li><li>Adipositas</li></ol>");
    mime->setText("3. Hypertonie\n4. Adipositas");
    QApplication::clipboard()->setMimeData(mime);
    PressKey(&edit, Qt::Key_V, Qt::ControlModifier);
    form_.qrrtKommentar->SetRtf("");
    form_.qrrtBefund->SetRtf(edit.Rtf());
    for (int dpi : {1200, 300}) {
        SCOPED_TRACE(dpi);
        PrintAt(dpi);
        const Pages pages = PagesWords(pdf_);
        ASSERT_FALSE(pages.empty());
        std::vector<double> lefts;
        for (const auto& [number, item] :
             {std::pair<const char*, const char*>{"3.", "Hypertonie"}, {"4.", "Adipositas"}}) {
            SCOPED_TRACE(item);
            const Word* text = Find(pages[0], item);
            ASSERT_NE(text, nullptr);
            const Word* mark = OnLine(pages, Line{0, {*text}}, number);
            ASSERT_NE(mark, nullptr);
            EXPECT_LT(mark->right, text->left);
            lefts.push_back(text->left);
        }
        EXPECT_NEAR(lefts[0], lefts[1], 0.1);
    }
}

// "x 10⁹/l", "CO₂" and text raised and lowered by half-points: printed in
// each installed font at 1200 and 300 dpi, the ink of each superscript
// smaller than the digit's before it and above its baseline, each
// subscript's smaller and below, raised and lowered text's as large as the
// text's before it and shifted by more than half a millimetre.
TEST_F(RepBefundFormats, SuperscriptsAndSubscriptsPrintRaisedOrLoweredAndSmaller)
{
    form_.qrrtKommentar->SetRtf("");
    form_.qrrtBefund->SetRtf(
        "{\\rtf1\\ansi\\fs24 Leukozyten 7,2 x 10{\\super 9}/l, CO{\\sub 2}, "
        "40{\\up6 8} 50{\\dn6 7} Ende\\par}");
    struct Pair {
        QChar base, shifted;
        std::function<void(const QRectF&, const QRectF&)> expect;
    };
    const auto smaller = [](const QRectF& base, const QRectF& s) {
        EXPECT_LT(s.height(), 0.85 * base.height());
    };
    const auto asLarge = [](const QRectF& base, const QRectF& s) {
        EXPECT_NEAR(s.height(), base.height(), 0.1 * base.height());
    };
    const Pair pairs[] = {
        {'0', '9',
         [&](const QRectF& b, const QRectF& s) {
             smaller(b, s);
             EXPECT_LT(s.bottom(), b.bottom() - 0.3);
         }},
        {'O', '2',
         [&](const QRectF& b, const QRectF& s) {
             smaller(b, s);
             EXPECT_GT(s.bottom(), b.bottom());
             EXPECT_GT(s.top(), b.top() + 0.5);
         }},
        {'0', '8',
         [&](const QRectF& b, const QRectF& s) {
             asLarge(b, s);
             EXPECT_LT(s.top(), b.top() - 0.5);
         }},
        {'0', '7',
         [&](const QRectF& b, const QRectF& s) {
             asLarge(b, s);
             EXPECT_GT(s.top(), b.top() + 0.5);
         }},
    };
    const int fonts = InEachFont(*form_.qrrtBefund, [&](const std::string& schrift) {
        for (int dpi : {1200, 300}) {
            SCOPED_TRACE(schrift + ", " + std::to_string(dpi) + " dpi");
            PrintAt(dpi);
            const std::vector<Glyph> glyphs = Glyphs(pdf_);
            const QImage page = Rendered(pdf_, kRenderDpi);
            // A character's ink: within its advance, a little above and
            // below its line (poppler gives a word's characters its height).
            const auto ink = [&](const QRectF& box) {
                const double side = box.width() / 10;
                return InkBox(page, kRenderDpi, box.adjusted(side, -2, -side, 2));
            };
            for (const Pair& p : pairs) {
                SCOPED_TRACE(QString(p.base).toStdString() + QString(p.shifted).toStdString());
                // The shifted character right after its base.
                int found = 0;
                for (const Glyph& s : glyphs)
                    for (const Glyph& b : glyphs)
                        if (s.ch == p.shifted && b.ch == p.base &&
                            std::abs(s.box.left() - b.box.right()) < 0.3 &&
                            std::abs(s.box.top() - b.box.top()) < 3) {
                            ++found;
                            p.expect(ink(b.box), ink(s.box));
                        }
                EXPECT_EQ(found, 1);
            }
        }
    });
    EXPECT_GT(fonts, 0);
}

// A struck-out medication and a highlighted finding, one highlighted as
// LibreOffice writes it (\chcbpat): printed in each installed font at 1200
// and 300 dpi, a line through the struck-out words from end to end, the
// highlighted words on yellow; the words beside them neither.
TEST_F(RepBefundFormats, StruckOutAndHighlightedWordsPrintSo)
{
    form_.qrrtKommentar->SetRtf("");
    form_.qrrtBefund->SetRtf(
        "{\\rtf1\\ansi{\\colortbl ;\\red255\\green255\\blue0;}\\fs24 Ramipril {\\strike Marcumar} "
        "Bisoprolol {\\highlight1 Tachykardie} Sinusrhythmus {\\loch\\chcbpat1\\loch\r\n"
        "Perikarderguss}{\\loch  Ende}\\par}");
    const int fonts = InEachFont(*form_.qrrtBefund, [&](const std::string& schrift) {
        for (int dpi : {1200, 300}) {
            SCOPED_TRACE(schrift + ", " + std::to_string(dpi) + " dpi");
            PrintAt(dpi);
            const std::vector<Word> words = AllWords(PagesWords(pdf_));
            const QImage page = Rendered(pdf_, kRenderDpi);
            ASSERT_FALSE(page.isNull());
            const auto word = [&](const char* text) {
                const Word* w = Find(words, text);
                EXPECT_NE(w, nullptr) << text;
                return w ? *w : Word{};
            };
            EXPECT_TRUE(StruckThrough(page, kRenderDpi, word("Marcumar")));
            EXPECT_FALSE(StruckThrough(page, kRenderDpi, word("Ramipril")));
            EXPECT_FALSE(StruckThrough(page, kRenderDpi, word("Bisoprolol")));
            EXPECT_GT(YellowShare(page, kRenderDpi, word("Tachykardie")), 0.3);
            EXPECT_GT(YellowShare(page, kRenderDpi, word("Perikarderguss")), 0.3);
            EXPECT_EQ(YellowShare(page, kRenderDpi, word("Ende")), 0);
            EXPECT_EQ(YellowShare(page, kRenderDpi, word("Sinusrhythmus")), 0);
            EXPECT_EQ(YellowShare(page, kRenderDpi, word("Marcumar")), 0);
        }
    });
    EXPECT_GT(fonts, 0);
}

// A text with a header and a footer, a link, a footnote and an annotation
// as a word processor writes them, and words in capitals: printed, the
// link's text and the capitals as the editor shows them, in order on their
// line, and nothing of the parts the editor does not show.
TEST_F(RepBefundFormats, CapitalsAndFieldResultsPrintAsShownAndUnshownPartsNot)
{
    form_.qrrtKommentar->SetRtf("");
    form_.qrrtBefund->SetRtf(
        "{\\rtf1\\ansi{\\header \\pard Kopfzeile\\par}{\\footer \\pard Seite "
        "{\\field{\\*\\fldinst PAGE}{\\fldrslt 1}}\\par}\\pard Siehe "
        "{\\field{\\*\\fldinst HYPERLINK \"http://leitlinie.example\"}{\\fldrslt Leitlinie}} "
        "{\\caps gross und auff\\'e4llig}{\\super\\chftn}{\\footnote \\pard Fu\\'dfnote} "
        "Ende{\\*\\atnid AB}\\chatn{\\*\\annotation \\pard Anmerkung}\\par}");
    for (int dpi : {1200, 300}) {
        SCOPED_TRACE(dpi);
        PrintAt(dpi);
        const std::vector<Word> words = AllWords(PagesWords(pdf_));
        const Word* previous = nullptr;
        for (const char* text : {"Siehe", "Leitlinie", "GROSS", "UND", "AUFFÄLLIG", "Ende"}) {
            const Word* w = Find(words, text);
            ASSERT_NE(w, nullptr) << text;
            if (previous) {
                EXPECT_NEAR(w->top, previous->top, 0.5) << text;
                EXPECT_GT(w->left, previous->right) << text;
            }
            previous = w;
        }
        for (const char* text : {"Kopfzeile", "Seite", "1", "Fußnote", "AB", "Anmerkung", "gross"})
            EXPECT_EQ(Find(words, text), nullptr) << text;
    }
}

// A Polish and a Cyrillic text as a rich-text control writes them: every
// word printed with its letters.
TEST_F(RepBefundFormats, TextsInOtherCodePagesPrintTheirLetters)
{
    form_.qrrtKommentar->SetRtf(
        "{\\rtf1\\ansi\\ansicpg1250\\deff0{\\fonttbl{\\f0\\fnil\\fcharset238 Arial;}}"
        "\\f0 \\'a3\\'f3d\\'9f, Prosz\\'ea\\par}");
    form_.qrrtBefund->SetRtf(
        "{\\rtf1\\ansi\\ansicpg1251\\deff0{\\fonttbl{\\f0\\fnil\\fcharset204 Arial;}}"
        "\\f0 \\'c4\\'e8\\'e0\\'e3\\'ed\\'ee\\'e7: \\'d3\\'d5\\'c2\\'c0\\'cb\\'c0\\par}");
    PrintAt(1200);
    const std::vector<Word> words = AllWords(PagesWords(pdf_));
    for (const char* text : {"Łódź,", "Proszę", "Диагноз:", "УХВАЛА"})
        EXPECT_NE(Find(words, text), nullptr) << text;
}

#endif
