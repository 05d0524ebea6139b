// What a findings text holds that the editor does not show as text, as word
// processors write it: a field's instruction (a link, a page number) with
// its result, a footnote, an annotation, a header and a footer, bookmarks.
// The result is shown and edited as text, the rest not shown; after an edit
// elsewhere each is written back where it stood.
#include <QSizeF>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RtfDocuments.h"
#include "platform/ui/ModalRunner.h"
#include "platform/ui/RichEdit.h"
#include "platform/ui/rtf/Rtf.h"
#include "support/RtfRoundTrip.h"

namespace {

const std::string kHeader = "{\\header \\pard\\plain Kopfzeile Praxis\\par}";
const std::string kFooter =
    "{\\footer \\pard\\plain Seite {\\field{\\*\\fldinst PAGE}{\\fldrslt 1}}\\par}";
const std::string kLink =
    "{\\field{\\*\\fldinst HYPERLINK \"http://leitlinie.example/khk\"}"
    "{\\fldrslt ";
const std::string kFootnote = "{\\footnote \\pard\\plain {\\super\\chftn} Fu\\'dfnote zum Befund}";
const std::string kAnnotator = "{\\*\\atnid AB}{\\*\\atnauthor Dr. B}";
const std::string kAnnotation =
    "{\\*\\annotation{\\*\\atndate 12345}\\pard\\plain Kommentar der Kollegin}";
const std::string kPageField = "{\\field{\\*\\fldinst NUMPAGES}}";

// A findings text with a header and a footer, a link, a footnote, an
// annotation, a field without result and bookmarks.
const std::string kText =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\froman Times New "
    "Roman;}}{\\colortbl ;\\red0\\green0\\blue255;}\r\n" +
    kHeader + kFooter + "\r\n\\pard\\plain Siehe " + kLink +
    "{\\ul\\cf1 Verweis}}} und {\\caps gross}.{\\super\\chftn}" + kFootnote + " Text" + kAnnotator +
    "\\chatn" + kAnnotation + kPageField +
    "{\\*\\bkmkstart Marke}Ende{\\*\\bkmkend Marke}\\par\r\n}";

using testrtf::Balanced;

std::size_t Count(const std::string& rtf, const std::string& part)
{
    std::size_t n = 0;
    for (auto at = rtf.find(part); at != std::string::npos; at = rtf.find(part, at + 1))
        ++n;
    return n;
}

}  // namespace

// Read, the link's result shown as the text it is and nothing of the
// rest; a word typed elsewhere and one into the link's result: each part
// written back where it stood, the result inside its field; read again the
// same, and so written.
TEST(RtfUnshown, IsKeptAndWrittenBackWhereItStood)
{
    TRichEdit edit;
    edit.SetRtf(kText);
    const QTextDocument& doc = *edit.document();
    EXPECT_EQ(edit.Text(), "Siehe Verweis und gross. TextEnde");
    EXPECT_EQ(Marked(doc), "##Siehe #Verweis# und gross.## Text######Ende#");
    for (const QTextImageFormat& unshown : Objects(doc))
        EXPECT_EQ(unshown.width(), 0);  // takes no room
    EXPECT_TRUE(FormatAt(doc, Find(doc, "Verweis")).fontUnderline());

    QTextCursor cursor(edit.document());
    cursor.setPosition(Find(doc, "Siehe"));
    edit.setTextCursor(cursor);
    TypeText(&edit, "Neu ");
    cursor.setPosition(Find(doc, "Verweis") + 7);
    edit.setTextCursor(cursor);
    TypeText(&edit, "e");
    const std::string written = edit.Rtf();
    for (const std::string& part : std::initializer_list<std::string>{
             "\\pard " + kHeader + kFooter + "{\\f1", "Siehe }" + kLink + "{\\plain\\f1",
             std::string("Verweise}}}{"), std::string("\\caps gross}"),
             ".}{\\f1\\fs24 \\super \\chftn}" + kFootnote + "{",
             " Text}" + kAnnotator + "{\\f1\\fs24 \\chatn}" + kAnnotation + kPageField +
                 "{\\*\\bkmkstart Marke}{",
             std::string("Ende}{\\*\\bkmkend Marke}\\par")})
        EXPECT_EQ(Count(written, part), 1u) << part << "\n" << written;

    TRichEdit loaded;
    loaded.SetRtf(written);
    EXPECT_EQ(Marked(*loaded.document()), "##Neu Siehe #Verweise# und gross.## Text######Ende#");
    TRichEdit again;
    again.SetRtf(loaded.Rtf());
    EXPECT_EQ(again.Rtf(), loaded.Rtf());
}

// Whatever single character is deleted, a field's start or end with it,
// the text written is whole RTF that reads back as the editor showed it; a
// field whose end is gone keeps its instruction, its result's text after
// it; only the deleted start of a field takes its instruction along.
TEST(RtfUnshown, FieldsStayWholeWhateverIsDeleted)
{
    TRichEdit original;
    original.SetRtf(kText);
    const QString marked = Marked(*original.document());
    const int linkStart = int(marked.indexOf("#Verweis"));
    const int pagesField = int(marked.indexOf("######Ende")) + 4;
    for (int at = 0; at < marked.size(); ++at) {
        SCOPED_TRACE(at);
        TRichEdit edit;
        edit.SetRtf(kText);
        QTextCursor cursor(edit.document());
        cursor.setPosition(at);
        cursor.deleteChar();
        const std::string written = edit.Rtf();
        ASSERT_TRUE(Balanced(written)) << written;
        TRichEdit loaded;
        loaded.SetRtf(written);
        EXPECT_EQ(loaded.Text(), edit.Text());
        EXPECT_EQ(Count(written, "HYPERLINK"), at == linkStart ? 0u : 1u);
        EXPECT_EQ(Count(written, "NUMPAGES"), at == pagesField ? 0u : 1u);
    }
}

// A field inside another's result, a field in a text of \uc2, a field not
// right after its brace (read as before: its result as text), fields cut
// off by the text's end and damaged inside: written back whole where they
// stood, and so again.
TEST(RtfUnshown, NestedAndDamagedFieldsAreWrittenBackWhole)
{
    struct Case {
        std::string rtf;
        QString marked;
        std::string written;  // a part of the text written after an edit
    };
    const Case cases[] = {
        {"{\\rtf1 A{\\field{\\*\\fldinst IF}{\\fldrslt x{\\field{\\*\\fldinst REF m}{\\fldrslt "
         "y}}z}}B}",
         "A#x#y#z#B", "{\\field{\\*\\fldinst REF m}{\\fldrslt {\\plain\\f0\\fs24 y}}}"},
        // A format the instruction's groups hold around the result is
        // cleared where the result's text has another.
        {"{\\rtf1 A{\\field{\\*\\fldinst X}{\\b {\\fldrslt b\\b0 c}}}B}", "A#bc#B",
         "{\\field{\\*\\fldinst X}{\\b {\\fldrslt {\\plain\\f0\\fs24\\b b}{\\plain\\f0\\fs24 c}}}}"},
        {"{\\rtf1 A{\\field{\\*\\fldinst IF {\\field{\\*\\fldinst X}{\\fldrslt y}}}{\\fldrslt z}}B}",
         "A#z#B",
         "{\\field{\\*\\fldinst IF {\\field{\\*\\fldinst X}{\\fldrslt y}}}{\\fldrslt {\\plain\\f0\\fs24 z}}}"},
        {"{\\rtf1\\uc2 A{\\field{\\*\\fldinst HYPERLINK \"\\u8364??\"}{\\fldrslt \\u8364??x}}B}",
         "A#€x#B", "{\\field\\uc2 {\\*\\fldinst HYPERLINK \"\\u8364??\"}{\\fldrslt \\uc1 "},
        {"{\\rtf1 A{\\b\\field{\\*\\fldinst X}{\\fldrslt y}}B}", "AyB", ""},
        {"{\\rtf1 A{\\field{\\*\\fldinst X}{\\fldrslt y", "A#y#",
         "{\\field{\\*\\fldinst X}{\\fldrslt {\\plain\\f0\\fs24 y}}}"},
        {"{\\rtf1 A{\\field{\\*\\fldinst X", "A#", "{\\field{\\*\\fldinst X}}"},
        // A \uN's fallback cut off by its group's end; a destination word
        // in a field's own group after an escaped brace.
        {"{\\rtf1 A{\\field{\\*\\fldinst X \\u83}{\\fldrslt y}}B}", "A#y#B",
         "{\\field{\\*\\fldinst X \\u83}{\\fldrslt {\\plain\\f0\\fs24 y}}}"},
        {"{\\rtf1 A{\\field{\\*\\fldinst X}z\\{\\*\\bkmkend m}B}", "A#B",
         "}{\\field{\\*\\fldinst X}z\\{\\*\\bkmkend m}{"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rtf);
        QTextDocument doc;
        RtfToDocument(c.rtf, doc);
        EXPECT_EQ(Marked(doc), c.marked);
        const std::string written = EditedAndSaved(c.rtf);
        EXPECT_TRUE(Balanced(written)) << written;
        EXPECT_NE(written.find(c.written), std::string::npos) << written;
        QTextDocument back;
        RtfToDocument(written, back);
        EXPECT_EQ(Marked(back), c.marked + " gut");
        EXPECT_EQ(DocumentToRtf(back), written);
    }
}

// Damaged texts as a mutation of stored ones gives them: cut off inside a
// picture, a footnote, a field or hidden text, hidden text around stray
// braces and inside groups of hidden text, closing braces lost. Each part shown and kept as it
// was read; written after an edit, the text's groups close where they
// open, each part kept whole (to where the text ends: closed there), and
// read again it is what the editor showed.
TEST(RtfUnshown, DamagedTextsAreWrittenWholeAsShown)
{
    struct Case {
        std::string rtf;
        QString marked;
        std::vector<std::string> written;  // parts of the text written
    };
    const Case cases[] = {
        {"{\\rtf1\\ansi Vor {\\pict\\pngblip\\picwgoal1134\\pichgoal567 8950",
         "Vor #",
         {"{\\pict\\pngblip\\picwgoal1134\\pichgoal567 8950}\\par"}},
        {"{\\rtf1\\ansi Text{\\footnote \\pard Fu\\'dfnote",
         "Text#",
         {"{\\footnote \\pard Fu\\'dfnote}"}},
        // A picture's raw bytes cut off: kept up to them.
        {"{\\rtf1\\ansi A{\\pict\\pngblip\\picwgoal1134\\pichgoal567\\bin900 \x89PNG{}}",
         "A#",
         {"{\\pict\\pngblip\\picwgoal1134\\pichgoal567}\\par"}},
        {"{\\rtf1\\ansi A{\\field{\\*\\fldinst HYPERLINK x}{\\fldrslt {\\ul Verweis}",
         "A#Verweis#",
         {"{\\field{\\*\\fldinst HYPERLINK x}{\\fldrslt {\\plain\\f0\\fs24\\ul Verweis}}}\\par"}},
        // Hidden text ending in a lone backslash, in raw bytes cut off.
        {"{\\rtf1\\ansi A{\\v versteckt}B \\v Notiz\\{\\", "A#B #", {"\\v Notiz\\{}"}},
        {"{\\rtf1\\ansi A\\v Notiz\\bin100 xy}}", "A#", {"\\v Notiz}"}},
        // Text after the document's closing brace is shown, hidden text
        // there kept hidden on either side of a stray brace.
        {"{\\rtf1\\ansi Befund}} Nachtrag \\v Notiz} mehr\\v0  Ende\\par}",
         "Befund Nachtrag ## Ende",
         {"\\v Notiz}", "\\v  mehr}", " Ende}\\par"}},
        // Hidden text that is a skipped part: kept all the same.
        {"{\\rtf1\\ansi A{\\v \\*\\x Notiz}B\\par}", "A#B", {"{\\f0\\fs24 \\v \\*\\x Notiz}"}},
        // Hidden text again in a group of hidden text: ends with the group,
        // goes on after it.
        {"{\\rtf1\\ansi A\\v x{\\b y\\v0 z\\v w}v\\v0  D\\par}",
         "A#z## D",
         {"\\v x{\\b y}}", "\\b \\v w}", "\\v v}"}},
        // A table or a skipped part that lost its closing brace and took
        // the text's paragraphs: read as text, so that nothing of them is
        // lost unseen (a part cut off without paragraphs stays unshown).
        {"{\\rtf1\\ansi{\\fonttbl{\\f0\\fnil Arial;}Befund: Sinusrhythmus\\par "
         "Frequenz 72/min\\par}",
         "Arial;Befund: Sinusrhythmus\nFrequenz 72/min",
         {"Arial;Befund: Sinusrhythmus}\\par", "Frequenz 72/min}\\par"}},
        {"{\\rtf1\\ansi{\\*\\generator Msftedit;\\par Befund\\par}",
         "Msftedit;\nBefund",
         {"Befund}"}},
        {"{\\rtf1\\ansi{\\*\\generator Msftedit;\\par}Befund\\par}",
         "Befund",
         {"{\\f0\\fs24 Befund}"}},
        {"{\\rtf1 A{\\field{\\*\\fldinst X}{\\fldrslt Y{\\*\\pn B\\par C", "A#YB\nC#", {"C}}}"}},
        {"{\\rtf1 A{\\field\\*\\x{\\*\\fldinst X}{\\fldrslt y\\par z}}",
         "A#y\nz#",
         {"\\x{\\*\\fldinst X}"}},
        // A paragraph ending in a field's result keeps its own properties
        // over those the field's instruction holds.
        {"{\\rtf1\\ansi A{\\field{\\*\\fldinst X}\\pard{\\fldrslt \\qc b\\par c}}\\par}",
         "A#b\nc#",
         {"{\\plain\\f0\\fs24 b}\\pard\\qc \\par"}},
        {"{\\rtf1 A{\\field{\\*\\fldinst X\\par Befund",
         "A#",
         {"{\\field{\\*\\fldinst X\\par Befund}}"}},
        // A font table in hidden text changes not the code page of the
        // text after it, as written either.
        {"{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 {\\v {\\fonttbl{\\f1\\fcharset204 X;}}}"
         "\\'e4rztlich\\par}",
         QString::fromUtf8("#ärztlich"),
         {"\\v {\\fonttbl{\\f1\\fcharset204 X;}}}"}},
        // A word processor's alternate picture after its picture, with
        // control bytes or a group of nothing between them.
        {"{\\rtf1\\ansi Bild: {\\*\\shppict{\\pict\\pngblip\\picwgoal1134\\pichgoal567 "
         "89504e47}}\r\n\x15{\\nonshppict{\\pict\\wmetafile8 0100}}\\par}",
         "Bild: #",
         {"89504e47}}\r\n\x15{\\nonshppict{\\pict\\wmetafile8 0100}}\\par"}},
        {"{\\rtf1\\ansi Bild: {\\*\\shppict{\\pict\\pngblip\\picwgoal1134\\pichgoal567 "
         "89504e47}}{\\v }{\\nonshppict{\\pict\\wmetafile8 0100}}\\par}",
         "Bild: #",
         {"89504e47}}{\\nonshppict{\\pict\\wmetafile8 0100}}\\par"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rtf);
        QTextDocument doc;
        RtfToDocument(c.rtf, doc);
        EXPECT_EQ(Marked(doc), c.marked);
        const std::string written = DocumentToRtf(doc);
        for (const std::string& part : c.written)
            EXPECT_EQ(Count(written, part), 1u) << part << "\n" << written;
        EXPECT_EQ(testrtf::RoundTripFault(c.rtf), "");
    }
}

// Shapes as word processors write them: a text box (a shape without a
// picture) kept unshown, taking no room and none of its text shown, and
// left by Backspace right after it, which deletes the blank the user sees;
// a shape whose picture is a property other than its own picture or fill
// likewise; a group of shapes shown by the first picture in it at the
// group's size, deleted by Backspace as a picture is; a shape cut off by
// the text's end shown at its size and kept, closed there. Each written
// back whole where it stood (once), and after an edit read again as the
// editor showed it.
TEST(RtfUnshown, ShapesAreKeptWholeAndShowTheirPictureAlone)
{
    const std::string png = "89504e470d0a1a0a";
    struct Case {
        std::string shape;
        QString marked;
        QSizeF shown;  // px; none: no room taken
        std::string written;
        QString backspaced;  // Backspace pressed right after it
    };
    const std::string textBox =
        "{\\shp{\\*\\shpinst\\shpleft0\\shpright2000\\shptop0\\shpbottom500"
        "{\\sp{\\sn shapeType}{\\sv 202}}{\\shptxt \\pard Textfeld\\par}}"
        "{\\shprslt{\\*\\do\\dobxcolumn}}}";
    const std::string otherPicture =
        "{\\shp{\\*\\shpinst\\shpleft0\\shpright1440\\shptop0\\shpbottom720{\\sp{\\sn lineFillBlip}"
        "{\\sv {\\pict\\pngblip " +
        png + "}}}}}";
    const std::string group =
        "{\\shpgrp{\\*\\shpinst\\shpleft0\\shpright1440\\shptop0\\shpbottom720"
        "{\\shp{\\*\\shpinst\\shpleft0\\shpright300\\shptop0\\shpbottom300{\\sp{\\sn pib}{\\sv "
        "{\\pict\\pngblip\\picwgoal300\\pichgoal300 " +
        png + "}}}}}{\\shp{\\*\\shpinst{\\sp{\\sn pib}{\\sv {\\pict\\jpegblip ffd8}}}}}}}";
    const std::string cut =
        "{\\shp{\\*\\shpinst\\shpleft0\\shpright1440\\shptop0\\shpbottom720"
        "{\\sp{\\sn pib}{\\sv {\\pict\\pngblip " +
        png;
    const Case cases[] = {
        {textBox + " Nach}", "Vor # Nach", {0, 0}, textBox, "Vor# Nach"},
        {otherPicture + " Nach}", "Vor # Nach", {0, 0}, otherPicture, "Vor# Nach"},
        {group + " Nach}", "Vor # Nach", {96, 48}, group, "Vor  Nach"},
        {cut, "Vor #", {96, 48}, cut + "}}}}}", "Vor "},
    };
    for (const Case& c : cases) {
        const std::string rtf = "{\\rtf1\\ansi Vor " + c.shape;
        SCOPED_TRACE(rtf);
        QTextDocument doc;
        RtfToDocument(rtf, doc);
        EXPECT_EQ(Marked(doc), c.marked);
        EXPECT_EQ(RtfToPlainText(rtf), QString(c.marked).remove('#'));
        const std::vector<QTextImageFormat> objects = Objects(doc);
        ASSERT_EQ(objects.size(), 1u);
        EXPECT_NEAR(objects[0].width(), c.shown.width(), 0.01);
        if (!c.shown.isEmpty())
            EXPECT_NEAR(objects[0].height(), c.shown.height(), 0.01);
        EXPECT_EQ(Count(EditedAndSaved(rtf), c.written), 1u) << EditedAndSaved(rtf);
        EXPECT_EQ(testrtf::RoundTripFault(rtf), "");
        TRichEdit edit;
        edit.SetRtf(rtf);
        QTextCursor after(edit.document());
        after.setPosition(5);
        edit.setTextCursor(after);
        PressKey(&edit, Qt::Key_Backspace);
        EXPECT_EQ(Marked(*edit.document()), c.backspaced);
    }
}

// A field's result over several paragraphs (as a table of contents has
// it): written as one field around them, each paragraph keeping its own
// format after the field's end as before it.
TEST(RtfUnshown, FieldResultOverParagraphsKeepsTheirFormats)
{
    const std::string rtf =
        "{\\rtf1\\ansi\\qc A{\\field{\\*\\fldinst REF m}{\\fldrslt b\\par\\pard c\\par d}}"
        "\\pard\\qr e\\par}";
    const std::string written = EditedAndSaved(rtf);
    EXPECT_EQ(Count(written, "REF m"), 1u) << written;
    QTextDocument doc;
    RtfToDocument(written, doc);
    EXPECT_EQ(Marked(doc), "A#b\nc\nd#e gut");
    const Qt::Alignment aligns[] = {Qt::AlignHCenter, Qt::AlignLeft, Qt::AlignRight};
    QTextBlock block = doc.begin();
    for (const Qt::Alignment align : aligns) {
        EXPECT_EQ(block.blockFormat().alignment() & Qt::AlignHorizontal_Mask, align)
            << block.text().toStdString();
        block = block.next();
    }
    EXPECT_EQ(testrtf::RoundTripFault(rtf), "");
}
