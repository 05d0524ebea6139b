// What other programs put on the clipboard, pasted into a findings editor
// with Ctrl+V: RTF read by the project's own reader before HTML and plain
// text.
#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "RtfDocuments.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/RichEdit.h"
#include "platform/ui/Rtf.h"
#include "support/RtfPictures.h"

namespace {

// Offered on the clipboard and pasted with Ctrl+V at the end of a text.
void PasteWithCtrlV(TRichEdit& edit, std::unique_ptr<QMimeData> mime)
{
    QApplication::clipboard()->setMimeData(mime.release());
    edit.moveCursor(QTextCursor::End);
    PressKey(&edit, Qt::Key_V, Qt::ControlModifier);
}

}  // namespace

// "10⁹/l" with its raised 9, a struck-out drug and a picture offered as RTF
// (in each of the formats programs offer it in) and as plain text, with
// and without HTML: pasted as the RTF is, kept when saved; RTF alone pastes
// too.
TEST(RichEditPaste, RtfOnTheClipboardIsReadBeforeHtmlAndPlainText)
{
    const std::string picture =
        testrtf::Pict("\\pngblip\\picwgoal600\\pichgoal300", testrtf::Png(Qt::red, 40, 20));
    const std::string rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0 Leukozyten 7,2 x "
                            "10{\\super 9}/l {\\strike Marcumar} " +
                            picture + "\\par}";
    struct Case {
        const char* type;
        bool html, text;
    };
    const Case cases[] = {
        {"text/rtf", false, true},        {"text/rtf", true, true},
        {"application/rtf", false, true}, {"text/richtext", true, true},
        {"text/rtf", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + (c.html ? " HTML" : "") + (c.text ? " Text" : ""));
        auto mime = std::make_unique<QMimeData>();
        mime->setData(c.type, QByteArray::fromStdString(rtf));
        if (c.html)
            mime->setHtml("<p>Leukozyten 7,2 x 10<b>9</b>/l Marcumar</p>");
        if (c.text)
            mime->setText("Leukozyten 7,2 x 109/l Marcumar");
        TRichEdit edit;
        edit.SetRtf("{\\rtf1\\ansi Befund: }");
        PasteWithCtrlV(edit, std::move(mime));
        const QTextDocument& doc = *edit.document();
        EXPECT_EQ(edit.Text(), "Befund: Leukozyten 7,2 x 109/l Marcumar ");
        EXPECT_EQ(FormatAt(doc, Find(doc, "9/l")).verticalAlignment(),
                  QTextCharFormat::AlignSuperScript);
        EXPECT_EQ(FormatAt(doc, Find(doc, "/l")).verticalAlignment(),
                  QTextCharFormat::AlignNormal);
        EXPECT_TRUE(FormatAt(doc, Find(doc, "Marcumar")).fontStrikeOut());
        const std::string saved = edit.Rtf();
        EXPECT_NE(saved.find(picture), std::string::npos) << saved;
        EXPECT_EQ(RtfToPlainText(saved), "Befund: Leukozyten 7,2 x 109/l Marcumar ");
    }
    // Offered as RTF alone, the paste is offered at all.
    QApplication::clipboard()->setMimeData(new QMimeData);
    TRichEdit edit;
    EXPECT_FALSE(edit.canPaste());
    auto mime = std::make_unique<QMimeData>();
    mime->setData("text/rtf", QByteArray::fromStdString(rtf));
    QApplication::clipboard()->setMimeData(mime.release());
    EXPECT_TRUE(edit.canPaste());
}

// A format named as RTF that holds none, and an RTF document the reader
// refuses, leave the paste to the HTML or text beside them.
TEST(RichEditPaste, FormatsHoldingNoReadableRtfPasteTheTextBesideThem)
{
    const std::string tooDeep = "{\\rtf1 " + std::string(2000, '{') + "x";
    for (const std::string& content : {std::string("Fettdruck <bold>x</bold>"), tooDeep}) {
        auto mime = std::make_unique<QMimeData>();
        mime->setData("text/richtext", QByteArray::fromStdString(content));
        mime->setText("als Text");
        TRichEdit edit;
        PasteWithCtrlV(edit, std::move(mime));
        EXPECT_EQ(edit.Text(), "als Text");
    }
}
