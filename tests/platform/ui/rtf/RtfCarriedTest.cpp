// Hidden text, pictures and objects of findings texts: read as the control
// a text was written with shows them, kept through an edit and written back
// as they came, where they stood.
#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QPixmap>
#include <QTextBlock>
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
#include "platform/ui/rtf/RtfPicture.h"
#include "platform/ui/rtf/RtfTabStops.h"
#include "support/RtfPictures.h"

using testrtf::Pict;

namespace {

// The picture an object shows.
QImage Shown(const QTextDocument& doc, const QTextImageFormat& object)
{
    const QVariant value = doc.resource(QTextDocument::ImageResource, QUrl(object.name()));
    return value.userType() == QMetaType::QPixmap ? value.value<QPixmap>().toImage()
                                                  : value.value<QImage>();
}

double Twips(double px)
{
    return px * 1440 / TabPositionDpi();
}

std::string Read(const std::string& rtf, QTextDocument& doc)
{
    RtfToDocument(rtf, doc);
    return rtf;
}

// An edit elsewhere: a word typed at the text's start.
std::string EditedRtf(QTextDocument& doc)
{
    QTextCursor(&doc).insertText("Neu ");
    return DocumentToRtf(doc);
}

const std::string kRed = testrtf::Png(Qt::red, 40, 20);

}  // namespace

// Hidden text (\v) as a rich-text control keeps notes and field codes in
// it: not shown, no character of the plain text, and after an edit
// elsewhere written back hidden where it stood, the same when read again.
TEST(RtfHidden, IsKeptUnshownAndWrittenBackWhereItStood)
{
    struct Case {
        std::string rtf;
        QString marked;      // '#' where it stands
        std::string hidden;  // written back as {...\v <hidden>}
    };
    const std::string picture = Pict("\\pngblip\\picwgoal600\\pichgoal300", kRed);
    const Case cases[] = {
        {"{\\rtf1 A{\\v versteckt}B}", "A#B", "versteckt"},
        {"{\\rtf1 A\\v versteckt\\v0 B}", "A#B", "versteckt"},
        {"{\\rtf1 A{\\v Notiz\\par zweite}B\\par C}", "A#B\nC", "Notiz\\par zweite"},
        {"{\\rtf1 A\\v x{\\b y\\v0 z}\\v0 B}", "A#zB", "x{\\b y}"},
        {"{\\rtf1 A\\v x{\\b y\\v0 z}B\\v0 C}", "A#z#C", "B"},
        {"{\\rtf1 A\\v x\\plain B}", "A#B", "x"},
        {"{\\rtf1 A\\v x\\b\\v0 B}", "A#B", "x\\b"},
        {"{\\rtf1 A\\v x", "A#", "x"},
        {"{\\rtf1\\uc0 A{\\v \\u8364 x}B}", "A#B", "\\uc0 \\u8364 x"},
        {"{\\rtf1 A{\\v {\\field{\\*\\fldinst PAGE}{\\fldrslt 1}}}B}", "A#B",
         "{\\field{\\*\\fldinst PAGE}{\\fldrslt 1}}"},
        {"{\\rtf1 A{\\v " + picture + "}B}", "A#B", picture},
        {"{\\rtf1 A\\v\\b\\v0 B}", "AB", ""},  // formatting only
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rtf);
        QTextDocument doc;
        Read(c.rtf, doc);
        EXPECT_EQ(Marked(doc), c.marked);
        EXPECT_EQ(RtfToPlainText(c.rtf), QString(c.marked).remove('#'));
        for (const QTextImageFormat& hidden : Objects(doc))
            EXPECT_EQ(hidden.width(), 0);  // takes no room
        const std::string edited = EditedRtf(doc);
        if (!c.hidden.empty()) {
            EXPECT_NE(edited.find("\\v " + c.hidden + "}"), std::string::npos) << edited;
        }
        QTextDocument back;
        Read(edited, back);
        EXPECT_EQ(Marked(back), "Neu " + c.marked);
        EXPECT_EQ(DocumentToRtf(back), edited);
    }
}

// Pictures as rich-text controls and word processors write them: PNG and
// JPEG pictures shown at their goal size, scaled and cropped; a format not
// decoded, damaged data and a picture claiming to be too large an empty
// box of their size; an object shown by its result at the object's size;
// a picture's alternate for older readers written back with it, alone
// taking no room. After an edit each group is written back byte for byte
// where it stood, and read again shows the same.
TEST(RtfPictures, AreShownAtTheirSizeAndWrittenBackAsTheyCame)
{
    struct Case {
        std::string name;
        std::string group;
        double width, height;  // twips shown
        QColor colour;         // of the picture shown; invalid: an empty box
        QSize pixels = {};     // of the picture shown
    };
    const std::string blue = testrtf::Jpeg(Qt::blue, 32, 16);
    const std::string wmf = testrtf::Metafile();
    const std::string red = kRed;
    std::string damaged = red;
    damaged[damaged.size() / 2] ^= 0x55;
    const std::string huge = testrtf::PngClaiming(red, 100000, 100000);
    const QColor box;
    const std::string object =
        "{\\object\\objemb\\objw2268\\objh1134{\\*\\objclass Paint.Picture}"
        "{\\*\\objdata 01050000020000000e000000}{\\result ";
    const Case cases[] = {
        {"png",
         Pict("\\pngblip\\picw1058\\pich529\\picwgoal1134\\pichgoal567", red),
         1134,
         567,
         Qt::red,
         {40, 20}},
        {"scaled",
         Pict("\\picscalex50\\picscaley200\\pngblip\\picwgoal1134\\pichgoal567", red),
         567,
         1134,
         Qt::red,
         {40, 20}},
        {"pixels", Pict("\\pngblip", red), 600, 300, Qt::red, {40, 20}},
        {"cropped",
         Pict("\\pngblip\\picwgoal1200\\pichgoal600\\piccropl300\\piccropr300", red),
         600,
         600,
         Qt::red,
         {20, 20}},
        {"jpeg",
         Pict("\\jpegblip\\picwgoal1440\\pichgoal720", blue),
         1440,
         720,
         Qt::blue,
         {32, 16}},
        {"binary",
         "{\\pict\\pngblip\\picwgoal1134\\pichgoal567\\bin" + std::to_string(red.size()) + " " +
             red + "}",
         1134,
         567,
         Qt::red,
         {40, 20}},
        {"with properties",
         "{\\pict{\\*\\picprop{\\sp{\\sn wzName}{\\sv Bild 1}}}\\pngblip\\picwgoal1134\\pichgoal567"
         "{\\*\\blipuid 0123456789abcdef}" +
             testrtf::Hex(red) + "}",
         1134,
         567,
         Qt::red,
         {40, 20}},
        {"metafile", Pict("\\wmetafile8\\picw2000\\pich1000\\picwgoal1134\\pichgoal567", wmf), 1134,
         567, box},
        {"metafile sized", Pict("\\wmetafile8\\picw2540\\pich1270", wmf), 1440, 720, box},
        {"emf", Pict("\\emfblip\\picwgoal1134\\pichgoal567", wmf), 1134, 567, box},
        {"damaged", Pict("\\pngblip\\picwgoal1134\\pichgoal567", damaged), 1134, 567, box},
        {"cut", Pict("\\pngblip\\picwgoal1134\\pichgoal567", red.substr(0, 40)), 1134, 567, box},
        {"too large", Pict("\\pngblip\\picwgoal1134\\pichgoal567", huge), 1134, 567, box},
        {"shape",
         "{\\*\\shppict" + Pict("\\pngblip\\picwgoal1134\\pichgoal567", red) +
             "}\r\n{\\nonshppict" +
             Pict("\\wmetafile8\\picw2000\\pich1000\\picwgoal1134\\pichgoal567", wmf) + "}",
         1134,
         567,
         Qt::red,
         {40, 20}},
        {"alternate alone",
         "{\\nonshppict" + Pict("\\wmetafile8\\picwgoal1134\\pichgoal567", wmf) + "}", 0, 0, box},
        {"object",
         object + Pict("\\pngblip\\picwgoal1134\\pichgoal567", red) + "}}",
         2268,
         1134,
         Qt::red,
         {40, 20}},
        {"object metafile", object + Pict("\\wmetafile8\\picwgoal1134\\pichgoal567", wmf) + "}}",
         2268, 1134, box},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTextDocument doc;
        const std::string rtf = Read("{\\rtf1\\ansi Vor " + c.group + " Nach\\par}", doc);
        EXPECT_EQ(Marked(doc), "Vor # Nach");
        EXPECT_EQ(RtfToPlainText(rtf), "Vor  Nach");
        const std::vector<QTextImageFormat> objects = Objects(doc);
        ASSERT_EQ(objects.size(), 1u);
        EXPECT_NEAR(Twips(objects[0].width()), c.width, 1);
        if (c.width > 0) {
            EXPECT_NEAR(Twips(objects[0].height()), c.height, 1);
        }
        const QImage shown = Shown(doc, objects[0]);
        ASSERT_FALSE(shown.isNull());
        const QColor centre = shown.pixelColor(shown.width() / 2, shown.height() / 2);
        if (c.colour.isValid()) {
            EXPECT_EQ(shown.size(), c.pixels);
            EXPECT_LT(std::abs(centre.hue() - c.colour.hue()), 10);
            EXPECT_GT(centre.saturation(), 200);
        } else if (c.width > 0) {
            EXPECT_EQ(centre.saturation(), 0);  // an empty box, grey
        }
        const std::string edited = EditedRtf(doc);
        EXPECT_NE(edited.find("Vor }" + c.group + "{"), std::string::npos) << edited.substr(0, 300);
        QTextDocument back;
        Read(edited, back);
        EXPECT_EQ(Marked(back), "Neu Vor # Nach");
        EXPECT_EQ(DocumentToRtf(back), edited);
    }
}

namespace {

// The box of the pixels of the editor's text that are not white; empty
// without.
QRect PaintedBox(TRichEdit& edit)
{
    const QImage image = edit.viewport()->grab().toImage();
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) != Qt::white)
                box |= QRect(x, y, 1, 1);
    return box;
}

QImage Painted(TRichEdit& edit, const std::string& rtf)
{
    edit.SetRtf(rtf);
    edit.resize(400, 200);
    edit.show();
    return edit.viewport()->grab().toImage();
}

}  // namespace

// The editor shows a picture at its goal size and an undecoded one as a
// box of its size; hidden text it shows not at all: the text paints as
// the same text without it, a paragraph of hidden text alone about as an
// empty one.
TEST(RichEditCarried, ShowsPicturesAtTheirSizeAndNoHiddenText)
{
    struct Case {
        std::string picture;
        double width, height;  // twips
        QColor centre;
    };
    const Case cases[] = {
        {Pict("\\pngblip\\picwgoal1134\\pichgoal567", kRed), 1134, 567, Qt::red},
        {Pict("\\wmetafile8\\picwgoal720\\pichgoal1440", testrtf::Metafile()), 720, 1440,
         QColor(246, 246, 246)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture.substr(0, 30));
        TRichEdit edit;
        const QImage painted = Painted(edit, "{\\rtf1 " + c.picture + "}");
        const QRect box = PaintedBox(edit);
        EXPECT_NEAR(box.width(), c.width * TabPositionDpi() / 1440, 1);
        EXPECT_NEAR(box.height(), c.height * TabPositionDpi() / 1440, 1);
        EXPECT_EQ(painted.pixelColor(box.center()), c.centre);
        EXPECT_EQ(edit.Text(), "");
    }
    TRichEdit hidden, without;
    EXPECT_EQ(
        Painted(hidden, "{\\rtf1 Befund{\\v  Notiz zum Textbaustein\\par} unauff\\'e4llig\\par}"),
        Painted(without, "{\\rtf1 Befund unauff\\'e4llig\\par}"));
    EXPECT_EQ(hidden.Text(), without.Text());
    // A paragraph of hidden text alone about as high as an empty one.
    const auto heights = [](TRichEdit& edit, const std::string& rtf) {
        Painted(edit, rtf);
        std::vector<double> heights;
        for (QTextBlock block = edit.document()->begin(); block.isValid(); block = block.next())
            heights.push_back(edit.document()->documentLayout()->blockBoundingRect(block).height());
        return heights;
    };
    const std::vector<double> alone = heights(hidden, "{\\rtf1 A\\par{\\v Notiz}\\par B\\par}");
    const std::vector<double> empty = heights(without, "{\\rtf1 A\\par\\par B\\par}");
    ASSERT_EQ(alone.size(), 3u);
    EXPECT_EQ(alone[0], empty[0]);
    EXPECT_NEAR(alone[1], empty[1], 1);
    EXPECT_EQ(alone[2], empty[2]);
}

// Typed into, saved, loaded again and copied into another editor: every
// picture and the hidden text stay where they stood, written back as they
// came; the plain text of a copy shows none of them.
TEST(RichEditCarried, EditsAndCopiesKeepPicturesAndHiddenText)
{
    const std::string picture = Pict("\\pngblip\\picwgoal1134\\pichgoal567", kRed);
    const std::string object =
        "{\\object\\objemb\\objw1000\\objh500{\\*\\objdata 0105}{\\result " +
        Pict("\\wmetafile8\\picwgoal1000\\pichgoal500", testrtf::Metafile()) + "}}";
    TRichEdit edit;
    edit.SetRtf("{\\rtf1\\ansi Vor " + picture + " Mitte{\\v Notiz} " + object + " Nach\\par}");
    edit.moveCursor(QTextCursor::End);
    TypeText(&edit, " getippt");
    for (const QString& after : {QString("Vor #"), QString("Mitte#")}) {
        QTextCursor cursor(edit.document());
        cursor.setPosition(int(Marked(*edit.document()).indexOf(after) + after.size()));
        edit.setTextCursor(cursor);
        TypeText(&edit, "x");  // right after a picture, right after hidden text
    }
    edit.moveCursor(QTextCursor::Start);
    TypeText(&edit, "Am Anfang ");
    const std::string saved = edit.Rtf();
    EXPECT_NE(saved.find("Vor }" + picture + "{"), std::string::npos) << saved;
    EXPECT_NE(saved.find(" Mitte}{\\f0\\fs24 \\v Notiz}"), std::string::npos) << saved;
    EXPECT_NE(saved.find(" }" + object + "{"), std::string::npos) << saved;

    TRichEdit loaded;
    loaded.SetRtf(saved);
    EXPECT_EQ(Marked(*loaded.document()), "Am Anfang Vor #x Mitte#x # Nach getippt");
    TRichEdit again;  // the same when saved and loaded once more
    again.SetRtf(loaded.Rtf());
    EXPECT_EQ(again.Rtf(), loaded.Rtf());

    loaded.selectAll();
    loaded.copy();
    const QMimeData* copied = QApplication::clipboard()->mimeData();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->text(), "Am Anfang Vor x Mittex  Nach getippt");
    TRichEdit other;
    other.SetRtf("{\\rtf1 Eingef\\'fcgt: \\par}");
    other.moveCursor(QTextCursor::End);
    other.paste();
    loaded.moveCursor(QTextCursor::End);
    loaded.paste();  // a second copy in the same text
    for (TRichEdit* target : {&other, &loaded}) {
        const std::string rtf = target->Rtf();
        const auto count = [&rtf](const std::string& part) {
            std::size_t n = 0;
            for (auto at = rtf.find(part); at != std::string::npos; at = rtf.find(part, at + 1))
                ++n;
            return n;
        };
        EXPECT_EQ(count(picture), target == &other ? 1u : 2u) << rtf;
        EXPECT_EQ(count(object), target == &other ? 1u : 2u) << rtf;
        EXPECT_EQ(count("\\v Notiz}"), target == &other ? 1u : 2u) << rtf;
    }
    EXPECT_EQ(other.Text(), "Eingefügt: Am Anfang Vor x Mittex  Nach getippt");
}

// Backspace and Delete next to hidden text, a field's start or end, a
// footnote and its mark delete the character the user sees, not what he
// does not; hidden text in a selection goes with it.
TEST(RichEditCarried, DeletingKeysDeleteWhatIsShown)
{
    const std::string hidden = "{\\rtf1 AB{\\v Notiz}{\\v\\b Feld}CD\\par}";
    const std::string field =
        "{\\rtf1 AB{\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt CD}}EF"
        "{\\super\\chftn}{\\footnote Fu\\'dfnote}G\\par}";
    struct Case {
        const std::string& rtf;
        QString at;  // the cursor after this text ('#' what is not shown)
        int key;
        QString marked;  // afterwards
    };
    const Case cases[] = {
        {hidden, "AB#", Qt::Key_Backspace, "A##CD"},
        {hidden, "AB##", Qt::Key_Backspace, "A##CD"},
        {hidden, "AB", Qt::Key_Delete, "AB##D"},
        {hidden, "A", Qt::Key_Delete, "A##CD"},
        {hidden, "AB#", Qt::Key_Delete, "AB##D"},
        {field, "AB#", Qt::Key_Backspace, "A#CD#EF##G"},
        {field, "AB#CD", Qt::Key_Delete, "AB#CD#F##G"},
        {field, "AB#CD#", Qt::Key_Backspace, "AB#C#EF##G"},
        {field, "AB#CD#EF", Qt::Key_Delete, "AB#CD#EF##"},
        {field, "AB#CD#EF##", Qt::Key_Backspace, "AB#CD#E##G"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rtf + " " + c.at.toStdString() + " " + std::to_string(c.key));
        TRichEdit edit;
        edit.SetRtf(c.rtf);
        QTextCursor cursor(edit.document());
        cursor.setPosition(int(c.at.size()));
        edit.setTextCursor(cursor);
        PressKey(&edit, c.key);
        EXPECT_EQ(Marked(*edit.document()), c.marked);
    }
    TRichEdit edit;
    edit.SetRtf("{\\rtf1 AB{\\v Notiz}CD\\par}");
    QTextCursor cursor(edit.document());
    cursor.setPosition(1);
    cursor.setPosition(4, QTextCursor::KeepAnchor);
    edit.setTextCursor(cursor);
    PressKey(&edit, Qt::Key_Backspace);
    EXPECT_EQ(Marked(*edit.document()), "AD");
}

// What one reading may decode is shared by its pictures: a picture beyond
// what is left is shown as a box of its size and takes nothing.
TEST(RtfPictures, AreDecodedWithinWhatTheBudgetLeaves)
{
    for (const std::string& blip : {std::string("pngblip"), std::string("jpegblip")}) {
        SCOPED_TRACE(blip);
        TRtfPicture picture;
        picture.Word(blip, false, 0);
        picture.Word("picwgoal", true, 600);
        picture.Word("pichgoal", true, 300);
        picture.Hex(testrtf::Hex(blip == "pngblip" ? kRed : testrtf::Jpeg(Qt::blue, 40, 20)));
        TPictureBudget small(40 * 20 - 1);
        const TShownPicture refused = picture.Shown(&small);
        EXPECT_TRUE(refused.image.isNull());
        EXPECT_EQ(refused.twips, QSizeF(600, 300));
        EXPECT_EQ(small.Left(), 40 * 20 - 1);
        TPictureBudget enough(40 * 20 * 2);
        EXPECT_EQ(picture.Shown(&enough).image.size(), QSize(40, 20));
        EXPECT_EQ(enough.Left(), 40 * 20);
        EXPECT_TRUE(picture.Shown(nullptr).image.isNull());  // only measured
    }
}

// A picture the editor shows that came not from a stored text (pasted into
// it as HTML, inserted as an image) is written as a PNG picture of the
// size it is shown in, and read back shows the same.
TEST(RtfPictures, OthersTheEditorShowsAreWrittenAsPng)
{
    QImage red(40, 20, QImage::Format_RGB32);
    red.fill(Qt::red);
    QTextDocument doc;
    QTextCursor cursor(&doc);
    cursor.insertText("Vor ");
    cursor.insertImage(red, "eingefuegt");  // its own size
    QTextImageFormat sized;
    sized.setName("eingefuegt");
    sized.setWidth(80);  // the height in proportion
    cursor.insertImage(sized);
    cursor.insertText(" Nach");
    const std::string rtf = DocumentToRtf(doc);
    EXPECT_NE(rtf.find("{\\pict\\pngblip\\picw40\\pich20\\picwgoal" +
                       std::to_string(std::lround(Twips(40))) + "\\pichgoal" +
                       std::to_string(std::lround(Twips(20))) + "\r\n"),
              std::string::npos)
        << rtf;
    QTextDocument back;
    Read(rtf, back);
    EXPECT_EQ(Marked(back), "Vor ## Nach");
    const std::vector<QTextImageFormat> objects = Objects(back);
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_NEAR(objects[0].width(), 40, 0.1);
    EXPECT_NEAR(objects[1].width(), 80, 0.1);
    EXPECT_NEAR(objects[1].height(), 40, 0.1);
    EXPECT_EQ(Shown(back, objects[1]).pixelColor(5, 5), QColor(Qt::red));
}
