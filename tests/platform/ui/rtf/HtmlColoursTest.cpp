// The colours of pasted HTML written as Qt's reader reads them right, in
// style attributes (quoted either way or not, with character references,
// !important, shorthands), style elements' rules, bgcolor and a font's
// color, where Qt's reader finds them; everything else as it stands. What
// Qt's reader takes for a colour where none is read is not pasted.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QString>
#include <QTextCursor>
#include <QTextDocument>

#include <memory>
#include <set>

#include "platform/ui/ModalRunner.h"
#include "platform/ui/RichEdit.h"
#include "platform/ui/rtf/HtmlColours.h"

TEST(HtmlColours, ColoursAreWrittenAsQtReadsThem)
{
    struct Case {
        const char* html;
        const char* rewritten;
    };
    const Case cases[] = {
        {"<span style=\"background-color: rgb(0 0 0 / 0)\">a</span>",
         "<span style=\"background-color: transparent\">a</span>"},
        {"<td style='background: rgb(255 255 0 / 0.5); font-family: \"Arial\"'>4,5</td>",
         "<td style='background: #ffff7f; font-family: \"Arial\"'>4,5</td>"},
        {"<p style=\"color:rgb(255 255 0 / 0);font-weight:bold\">x</p>",
         "<p style=\"font-weight:bold\">x</p>"},
        {"<span style=\"font-family: &quot;Times New Roman&quot;; background: hsl(60 100% 50%)\">",
         "<span style=\"font-family: &quot;Times New Roman&quot;; background: #ffff00\">"},
        {"<td style=background:rgba(0,0,0,.5)>x</td>", "<td style=\"background: #7f7f7f\">x</td>"},
        {"<span style=\"color: RGB(0 0 255 / 0.5) !important\">",
         "<span style=\"color: #7f7fff !important\">"},
        {"<td style=\"background: url(a.png) rgb(255 255 0) no-repeat\">",
         "<td style=\"background: url(a.png) #ffff00 no-repeat\">"},
        {"<td style=\"background: lab(50% 40 59); color: var(--x)\">", "<td style=\"\">"},
        {"<td style=\"background: inherit\">", "<td style=\"\">"},
        {"<TABLE BGCOLOR=#ffff0080><TR><TD BgColor='rgb(255 255 0)'>",
         "<TABLE BGCOLOR=\"#ffff7f\"><TR><TD BgColor='#ffff00'>"},
        {"<td bgcolor=\"rgb(0 0 0 / 0)\">", "<td bgcolor=\"transparent\">"},
        {"<td bgcolor=\"oklch(70% 0.1 60)\" nowrap>", "<td bgcolor=\"\" nowrap>"},
        {"<font color=\"lab(50% 40 59)\" face=Arial>x</font>",
         "<font color=\"\" face=Arial>x</font>"},
        {"<font color=#f00a>x</font>", "<font color=\"#ff5555\">x</font>"},
        {"<style>td { background-color: rgb(0 0 0 / 0) } @media print { p { color: #f00a } }"
         "/* { color: rgb(0 0 0) } */</style><td>",
         "<style>td { background-color: transparent} @media print { p { color: #ff5555} }"
         "/* { color: rgb(0 0 0) } */</style><td>"},
        // Where Qt's reader finds them: after blanks behind "<", a quoted
        // name, a single quote after a backslash; the rules of a style
        // element up to the next tag, comments left out; a browser's
        // fragment between its marks.
        {"< span \"style\" = 'color: rgb(0 0 255); x: \\'' >",
         "< span style='color: #0000ff; x: \\'' >"},
        {"<style>td{color:<!-- x -->rgb(0 0 0 / 0.5)}</style>",
         "<style>td{color: #7f7f7f}</style>"},
        {"<style>td{color: rgb(0 0 0 / 0)}</style><!--StartFragment--><td style=\"color: "
         "rgb(0 0 255)\"><!--EndFragment--><p style=\"color: rgb(0 0 255)\">",
         "<style>td{color: rgb(0 0 0 / 0)}</style><!--StartFragment--><td style=\"color: "
         "#0000ff\"><!--EndFragment--><p style=\"color: rgb(0 0 255)\">"},
        // As they stand: colours already so, other attributes and text,
        // comments, and where Qt's reader takes no attributes.
        {"<p style=\"margin: 0; color: #ff0000\" class=x title='rgb(0 0 0 / 0)'>rgb(0 0 0 / 0) "
         "bgcolor=red</p>",
         "<p style=\"margin: 0; color: #ff0000\" class=x title='rgb(0 0 0 / 0)'>rgb(0 0 0 / 0) "
         "bgcolor=red</p>"},
        {"<!-- <span style=\"color: rgb(0 0 0 / 0)\"> --><div color=\"rgb(1 2 3)\">",
         "<!-- <span style=\"color: rgb(0 0 0 / 0)\"> --><div color=\"rgb(1 2 3)\">"},
        {"<span/style=\"color: rgb(0 0 0 / 0)\"><span x<y style=\"color: rgb(0 0 0 / 0)\">",
         "<span/style=\"color: rgb(0 0 0 / 0)\"><span x<y style=\"color: rgb(0 0 0 / 0)\">"},
        {"<style/>td { color: rgb(0 0 0 / 0) }<style>p{}<b>td { color: rgb(0 0 0 / 0) }</b>",
         "<style/>td { color: rgb(0 0 0 / 0) }<style>p{}<b>td { color: rgb(0 0 0 / 0) }</b>"},
        {"a < b <3 <span style=\"color", "a < b <3 <span style=\"color"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WithReadableColours(QString::fromUtf8(c.html)).html.toStdString(), c.rewritten)
            << c.html;
}

// The colours read are those written, as they show.
TEST(HtmlColours, TheColoursReadAreThoseWritten)
{
    const TReadableHtml readable = WithReadableColours(
        "<td style=\"background: rgb(255 255 0 / 0.5); color: hsl(240 100% 50%)\" "
        "bgcolor=\"#ffff0000\"><font color=yellow>x</font><p style=\"color: lab(1 2 3)\">");
    EXPECT_EQ(readable.colours,
              (std::set<QRgb>{qRgb(255, 255, 127), qRgb(0, 0, 255), qRgb(255, 255, 0)}));
}

// A colour Qt's reader finds where none is read (a colon written as a
// character reference): pasted, the words have no background and their
// own colour.
TEST(HtmlColours, AColourQtFindsWhereNoneIsReadIsNotPasted)
{
    TRichEdit edit;
    auto mime = std::make_unique<QMimeData>();
    mime->setHtml(
        "<p><span style=\"background-color&#58; #ffff0080\">Wort</span> "
        "<span style=\"color&#58; #ffff0080\">Text</span> <a href=\"x\">Link</a></p>");
    QApplication::clipboard()->setMimeData(mime.release());
    PressKey(&edit, Qt::Key_V, Qt::ControlModifier);
    const QTextDocument& doc = *edit.document();
    ASSERT_EQ(edit.Text(), "Wort Text Link");
    EXPECT_FALSE(
        QTextCursor(doc.find("Wort")).charFormat().hasProperty(QTextFormat::BackgroundBrush));
    EXPECT_FALSE(
        QTextCursor(doc.find("Text")).charFormat().hasProperty(QTextFormat::ForegroundBrush));
    EXPECT_EQ(QTextCursor(doc.find("Link")).charFormat().foreground().color(),
              QApplication::palette().link().color());
}
