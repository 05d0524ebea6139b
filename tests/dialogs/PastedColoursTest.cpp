// Colours of web pages in the older and the newer CSS notations, on words,
// on a lab table's cells (style, bgcolor and a style element's rules) and
// as text colours, pasted as HTML with Ctrl+V into the findings editor of
// the resting-ECG, the Holter and the training dialog: each background is
// what its notation says, yellow as yellow, a half transparent one blended
// over white, a transparent one and one of a notation not read none; no
// black, nothing red. Stored (as OK stores the text) and loaded again, the
// same; printed through the findings report, the same behind each word.
#include <gtest/gtest.h>

#include "RepBefundFixture.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QMimeData>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/edfmParAusw.h"
#include "dialogs/edfmTrEDat.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/RichEdit.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/rtf/Rtf.h"
#include "support/PdfRendered.h"

#ifdef ORVANO_HAVE_POPPLER

namespace {

using PastedColours = RepBefund;

const QColor kNone(Qt::white);  // what shows where no colour is
const QColor kYellow(255, 255, 0);
const QColor kPaleYellow(255, 255, 127);  // half yellow over white

struct Notation {
    const char* css;
    QColor shown;
};

const Notation kBackgrounds[] = {
    {"rgb(0 0 0 / 0)", kNone},
    {"hsl(60 100% 50% / 0)", kNone},
    {"rgb(255 255 255 / 0)", kNone},
    {"rgba(0, 0, 0, 0)", kNone},
    {"#ffff0000", kNone},
    {"transparent", kNone},
    {"rgb(255 255 0)", kYellow},
    {"rgb(255, 255, 0)", kYellow},
    {"rgb(100% 100% 0%)", kYellow},
    {"hsl(60 100% 50%)", kYellow},
    {"hsla(60, 100%, 50%, 1)", kYellow},
    {"#ff0", kYellow},
    {"#FFFF00FF", kYellow},
    {"yellow", kYellow},
    {"rgb(255 255 0 / 0.5)", kPaleYellow},
    {"rgba(255, 255, 0, 50%)", kPaleYellow},
    {"#ffff0080", kPaleYellow},
    {"hsl(60deg 100% 50% / .5)", kPaleYellow},
    {"lab(97% -22 94)", kNone},
    {"color-mix(in srgb, yellow, white)", kNone},
};

// Text colours; none: the text's own (black).
const Notation kTexts[] = {
    {"rgb(0 0 0 / 0)", Qt::black},
    {"transparent", Qt::black},
    {"rgb(0 0 255 / 0.5)", QColor(127, 127, 255)},
    {"rgb(0 128 0)", QColor(0, 128, 0)},
    {"rgb(255 255 0 / 0.5)", kPaleYellow},
    {"#0000ff80", QColor(127, 127, 255)},
    {"hsl(240 100% 50%)", QColor(0, 0, 255)},
    {"lab(29% 68 -112)", Qt::black},
};

// The word of a notation's place: "Wort3" on words, "Zelle3" in a cell's
// style, "Feld3" in its bgcolor, "Text3" as a text colour, "Regel0" and
// "Regel1" in cells of a style element's rules.
std::string Place(const char* kind, std::size_t index)
{
    return kind + std::to_string(index);
}

QString Html()
{
    QString words, rows, texts;
    for (std::size_t i = 0; i < std::size(kBackgrounds); ++i) {
        const QString css = kBackgrounds[i].css;
        words += QString("<span style=\"%1: %2\">Wort%3</span> ")
                     .arg(i % 2 ? "background" : "background-color", css)
                     .arg(i);
        rows += QString(
                    "%1<td style=\"background-color: %2\">Zelle%3</td>"
                    "<td bgcolor=\"%2\">Feld%3</td>%4")
                    .arg(i % 2 ? "" : "<tr>", css)
                    .arg(i)
                    .arg(i % 2 ? "</tr>" : "");
    }
    for (std::size_t i = 0; i < std::size(kTexts); ++i)
        texts += QString("<span style=\"color: %1\">Text%2</span> ").arg(kTexts[i].css).arg(i);
    return "<html><head><style>td.frei { background-color: rgb(0 0 0 / 0) } "
           "td.markiert { background: rgb(255 255 0) }</style></head><body>"
           "<p>" +
           words + "</p><table border=\"1\">" + rows +
           "<tr><td class=\"frei\">Regel0</td><td class=\"markiert\">Regel1</td></tr></table><p>" +
           texts + "</p></body></html>";
}

// What each place shows: its background and its text's colour.
struct Shown {
    QColor background, text;
};

std::map<std::string, Shown> Expected()
{
    std::map<std::string, Shown> expected;
    for (std::size_t i = 0; i < std::size(kBackgrounds); ++i)
        for (const char* kind : {"Wort", "Zelle", "Feld"})
            expected[Place(kind, i)] = {kBackgrounds[i].shown, Qt::black};
    for (std::size_t i = 0; i < std::size(kTexts); ++i)
        expected[Place("Text", i)] = {kNone, kTexts[i].shown};
    expected["Regel0"] = {kNone, Qt::black};
    expected["Regel1"] = {kYellow, Qt::black};
    return expected;
}

// The colour a brush shows over white; white where it paints nothing.
QColor Over(const QBrush& brush, const QColor& nothing)
{
    if (brush.style() == Qt::NoBrush || !brush.color().isValid() || brush.color().alpha() == 0)
        return nothing;
    return brush.color();
}

// What the document shows at the word: the background of its words, else
// of its cell; its text's colour.
Shown InDocument(const QTextDocument& doc, const std::string& word)
{
    const QTextCursor found = doc.find(QString::fromStdString(word));
    if (found.isNull())
        return {Qt::red, Qt::red};
    const QTextCharFormat format = found.charFormat();
    QColor background = Over(format.background(), kNone);
    if (const QTextTable* table = found.currentTable(); table && background == kNone)
        background = Over(table->cellAt(found).format().background(), kNone);
    return {background, Over(format.foreground(), Qt::black)};
}

// The colour most pixels of the word's box on the page have: its background.
QColor BehindOnPage(const QImage& page, double dpi, const Word& word)
{
    std::map<QRgb, int> counts;
    const double pxPerMm = dpi / 25.4;
    for (int y = int(word.top * pxPerMm); y < int(word.bottom * pxPerMm); ++y)
        for (int x = int(word.left * pxPerMm); x < int(word.right * pxPerMm); ++x)
            ++counts[page.pixel(x, y) | 0xff000000];
    QRgb most = 0;
    int count = 0;
    for (const auto& [colour, n] : counts)
        if (n > count) {
            most = colour;
            count = n;
        }
    return QColor(most);
}

// Whether two colours agree to a step of rounding.
bool Near(const QColor& a, const QColor& b)
{
    return std::abs(a.red() - b.red()) <= 2 && std::abs(a.green() - b.green()) <= 2 &&
           std::abs(a.blue() - b.blue()) <= 2;
}

std::string Name(const QColor& colour)
{
    return colour.name().toStdString();
}

// The page the word is printed on and its place there; none where it is
// not.
std::pair<const PrintedPage*, const Word*> FindPrinted(const std::vector<PrintedPage>& pages,
                                                       const std::string& text)
{
    for (const PrintedPage& page : pages)
        if (const Word* word = Find(page.words, text))
            return {&page, word};
    return {nullptr, nullptr};
}

// The findings editors of the three dialogs, as each shows it.
struct Dialog {
    const char* name;
    std::function<std::unique_ptr<QWidget>(TRichEdit*&)> open;
};

const Dialog kDialogs[] = {
    {"Ruhe-EKG",
     [](TRichEdit*& edit) {
         auto dialog = std::make_unique<TfmParAusw>();
         edit = dialog->redBefund;
         return std::unique_ptr<QWidget>(std::move(dialog));
     }},
    {"Langzeit-EKG",  // the examination dialog with its state shown
     [](TRichEdit*& edit) {
         auto dialog = std::make_unique<TfmParAusw>();
         dialog->lbZustand->show();
         dialog->cbxZustand->show();
         edit = dialog->redBefund;
         return std::unique_ptr<QWidget>(std::move(dialog));
     }},
    {"Training",
     [](TRichEdit*& edit) {
         auto dialog = std::make_unique<TfmTrEDat>();
         edit = dialog->redBefund;
         return std::unique_ptr<QWidget>(std::move(dialog));
     }},
};

}  // namespace

TEST_F(PastedColours, WebColoursArePastedStoredAndPrintedAsTheirNotationSays)
{
    constexpr double kDpi = 150;
    const std::map<std::string, Shown> expected = Expected();
    for (const Dialog& kind : kDialogs) {
        SCOPED_TRACE(kind.name);
        TRichEdit* edit = nullptr;
        const std::unique_ptr<QWidget> dialog = kind.open(edit);
        dialog->show();
        auto mime = std::make_unique<QMimeData>();
        mime->setHtml(Html());
        mime->setText("Wort0 Wort1");
        QApplication::clipboard()->setMimeData(mime.release());
        edit->setFocus();
        PressKey(edit, Qt::Key_V, Qt::ControlModifier);
        ASSERT_NE(edit->document()->find("Regel1").position(), -1) << edit->Text();

        const std::string stored = edit->Rtf();
        QTextDocument loaded;
        RtfToDocument(stored, loaded);
        form_.qrrtKommentar->SetRtf("");
        form_.qrrtBefund->SetRtf(stored);
        PrintAt(300);
        const std::vector<PrintedPage> pages = PrintedPages(pdf_, kDpi);
        ASSERT_FALSE(pages.empty());
        for (const auto& [place, shown] : expected) {
            SCOPED_TRACE(place);
            const Shown pasted = InDocument(*edit->document(), place);
            EXPECT_EQ(Name(pasted.background), Name(shown.background));
            EXPECT_EQ(Name(pasted.text), Name(shown.text));
            const Shown again = InDocument(loaded, place);
            EXPECT_EQ(Name(again.background), Name(shown.background));
            EXPECT_EQ(Name(again.text), Name(shown.text));
            const auto [page, printed] = FindPrinted(pages, place);
            ASSERT_NE(printed, nullptr);
            const QColor behind = BehindOnPage(page->image, kDpi, *printed);
            EXPECT_TRUE(Near(behind, shown.background)) << Name(behind);
        }
        // Nothing red on paper, no black background in the editor.
        for (const PrintedPage& page : pages)
            EXPECT_TRUE(PixelBoxMm(page.image, kDpi, QRectF(0, 0, 1000, 1000), [](QColor c) {
                            return c.red() > 180 && c.green() < 100 && c.blue() < 100;
                        }).isEmpty());
        for (const QTextFormat& format : edit->document()->allFormats()) {
            if (format.hasProperty(QTextFormat::BackgroundBrush)) {
                EXPECT_NE(Name(Over(format.background(), kNone)), Name(Qt::black));
            }
        }
    }
}

#endif
