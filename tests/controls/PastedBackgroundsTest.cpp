// Backgrounds of HTML pasted into a findings editor that name no colour
// ("inherit", "initial", "unset", "currentcolor": Qt's reader makes each a
// brush of no valid colour) on words and on table cells: the editor's
// document holds none, the editor shows none, the stored text names none
// and the paper prints none; a real colour is kept throughout.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QMimeData>
#include <QTextDocument>
#include <QTextTable>

#include <regex>
#include <string>

#include "paper/PaperTablesFixture.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/RichEdit.h"
#include "platform/ui/rtf/RtfCharFormat.h"
#include "support/PdfRendered.h"

#ifdef ORVANO_HAVE_POPPLER

namespace {

// Words and a row of cells with `background` (none where empty), beside
// words and a cell of a real colour.
QString Html(const QString& background)
{
    const QString style = background.isEmpty()
                              ? QString()
                              : QString(" style=\"background-color: %1\"").arg(background);
    const QString shorthand =
        background.isEmpty() ? QString() : QString(" style=\"background: %1\"").arg(background);
    const QString attribute =
        background.isEmpty() ? QString() : QString(" bgcolor=\"%1\"").arg(background);
    return QString(
               "<p><span%1>Sinusrhythmus</span> <span%2>normofrequent</span> "
               "<span style=\"background-color: #ffff00\">gelb</span></p>"
               "<table%3><tr><td%1>Natrium</td><td%2>139</td><td%3>mmol/l</td>"
               "<td bgcolor=\"#00ffff\">blau</td></tr></table><p%1>Ende</p>")
        .arg(style, shorthand, attribute);
}

// The HTML pasted with Ctrl+V into an editor shown 900 x 300 px.
std::unique_ptr<TRichEdit> Pasted(const QString& html)
{
    auto edit = std::make_unique<TRichEdit>();
    edit->resize(900, 300);
    edit->show();
    auto mime = std::make_unique<QMimeData>();
    mime->setHtml(html);
    QApplication::clipboard()->setMimeData(mime.release());
    PressKey(edit.get(), Qt::Key_V, Qt::ControlModifier);
    edit->setReadOnly(true);  // shown without the caret, which blinks
    return edit;
}

QColor BackgroundOf(const QTextDocument& doc, const QString& word)
{
    return QTextCursor(doc.find(word)).charFormat().background().color();
}

// The colours the stored text's \highlight and \clcbpat name.
std::vector<std::string> BackgroundColours(const std::string& rtf)
{
    std::vector<std::string> table;
    const std::regex entry("\\\\red([0-9]+)\\\\green([0-9]+)\\\\blue([0-9]+);");
    const std::size_t start = rtf.find("{\\colortbl");
    if (start != std::string::npos) {
        const std::string colours = rtf.substr(start, rtf.find('}', start) - start);
        for (auto it = std::sregex_iterator(colours.begin(), colours.end(), entry);
             it != std::sregex_iterator(); ++it)
            table.push_back((*it)[1].str() + "," + (*it)[2].str() + "," + (*it)[3].str());
    }
    std::vector<std::string> named;
    const std::regex use("\\\\(highlight|clcbpat)([0-9]+)");
    for (auto it = std::sregex_iterator(rtf.begin(), rtf.end(), use); it != std::sregex_iterator();
         ++it) {
        const std::size_t index = std::stoul((*it)[2].str());
        named.push_back(index >= 1 && index <= table.size() ? table[index - 1] : "none");
    }
    return named;
}

// The dark pixels (of black ink) inside `area` (mm) of the page.
int DarkPixels(const QImage& page, double dpi, const QRectF& area)
{
    const double pxPerMm = dpi / 25.4;
    int dark = 0;
    const QRect within = QRect(int(area.left() * pxPerMm), int(area.top() * pxPerMm),
                               int(area.width() * pxPerMm), int(area.height() * pxPerMm))
                             .intersected(page.rect());
    for (int y = within.top(); y <= within.bottom(); ++y)
        for (int x = within.left(); x <= within.right(); ++x)
            dark += qGray(page.pixel(x, y)) < 96;
    return dark;
}

}  // namespace

TEST_F(PaperTables, PastedBackgroundsOfNoColourAreNone)
{
    constexpr int kDpi = 150;
    const std::unique_ptr<TRichEdit> plain = Pasted(Html({}));
    const QImage plainShown = plain->viewport()->grab().toImage();
    const std::string plainStored = plain->Rtf();
    Print(plainStored, kDpi);
    const QImage plainPage = RenderedPdfPage(pdf_, 0, kDpi);
    ASSERT_FALSE(plainPage.isNull());
    const int plainInk = DarkPixels(plainPage, kDpi, Box());
    const QColor yellow(255, 255, 0), cyan(0, 255, 255);

    for (const char* keyword : {"inherit", "initial", "unset", "currentcolor"}) {
        SCOPED_TRACE(keyword);
        const std::unique_ptr<TRichEdit> edit = Pasted(Html(keyword));
        const QTextDocument& doc = *edit->document();
        for (const QTextFormat& format : doc.allFormats()) {
            if (format.hasProperty(QTextFormat::BackgroundBrush)) {
                EXPECT_TRUE(PaintsBackground(format.background()))
                    << format.background().color().name().toStdString();
            }
        }
        EXPECT_EQ(BackgroundOf(doc, "gelb"), yellow);
        EXPECT_EQ(BackgroundOf(doc, "blau"), cyan);
        EXPECT_TRUE(edit->viewport()->grab().toImage() == plainShown)
            << "shown otherwise than without backgrounds";

        const std::string stored = edit->Rtf();
        EXPECT_EQ(BackgroundColours(stored), BackgroundColours(plainStored)) << stored;

        Print(stored, kDpi);
        const QImage page = RenderedPdfPage(pdf_, 0, kDpi);
        ASSERT_FALSE(page.isNull());
        EXPECT_EQ(DarkPixels(page, kDpi, Box()), plainInk);
        for (const QColor& kept : {yellow, cyan})
            EXPECT_FALSE(
                PixelBoxMm(page, kDpi, Box(), [&](QColor c) { return c == kept; }).isEmpty())
                << kept.name().toStdString();
    }
}

#endif
