// Pictures of findings texts decoded as finely as they are shown or
// printed, within what a reading may decode; cut as their cropping says;
// marked where they cannot be shown; decoded only where they are drawn.
#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/rtf/DrawnPictures.h"
#include "platform/ui/rtf/Rtf.h"
#include "platform/ui/rtf/RtfPicture.h"
#include "platform/ui/rtf/RtfTabStops.h"
#include "support/RtfPictures.h"

namespace {

// A picture of `data` with the control words `words` (\pngblip ...).
TRtfPicture Picture(const std::string& words, const std::string& data)
{
    TRtfPicture picture;
    for (std::size_t at = 0; (at = words.find('\\', at)) != std::string::npos;) {
        std::size_t end = words.find_first_of("\\-0123456789", at + 1);
        const std::string word = words.substr(at + 1, end - at - 1);
        const std::size_t digits = words.find('\\', end);
        const bool hasParam = end != std::string::npos && words[end] != '\\';
        picture.Word(word, hasParam, hasParam ? std::stoi(words.substr(end, digits - end)) : 0);
        at = digits;
    }
    picture.Hex(testrtf::Hex(data));
    return picture;
}

// A PNG picture, `top` in its upper half and `bottom` in its lower.
std::string TwoBands(QColor top, QColor bottom, int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(bottom);
    for (int y = 0; y < height / 2; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixelColor(x, y, top);
    return testrtf::Encoded(image, "PNG");
}

bool Near(QColor a, QColor b)
{
    return std::abs(a.red() - b.red()) < 30 && std::abs(a.green() - b.green()) < 30 &&
           std::abs(a.blue() - b.blue()) < 30;
}

// Whether every pixel of the image is of `colour`.
bool AllOf(const QImage& image, QColor colour)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (!Near(image.pixelColor(x, y), colour))
                return false;
    return true;
}

// The pictures a document shows, in their order.
std::vector<QImage> ShownImages(const QTextDocument& doc)
{
    std::vector<QImage> images;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (!format.isImageFormat() || format.toImageFormat().width() <= 0)
                continue;
            const QVariant value =
                doc.resource(QTextDocument::ImageResource, QUrl(format.toImageFormat().name()));
            images.push_back(value.userType() == QMetaType::QPixmap
                                 ? value.value<QPixmap>().toImage()
                                 : value.value<QImage>());
        }
    return images;
}

// Whether the image is the mark of a picture not shown: light grey with
// its frame, and dark words in its middle.
bool IsMark(const QImage& image)
{
    if (image.isNull() || qGray(image.pixel(image.width() / 2, 2)) < 200)
        return false;
    int words = 0;
    for (int y = image.height() / 3; y < image.height() * 2 / 3; ++y)
        for (int x = image.width() / 4; x < image.width() * 3 / 4; ++x)
            words += qGray(image.pixel(x, y)) < 170;
    return words > 20 && qGray(image.pixel(0, image.height() / 2)) < 200;
}

}  // namespace

// A picture cut at its top (\piccropt) shows its lower part only, cut at
// its bottom (\piccropb) its upper part, and cut at both the band between;
// so too where it is decoded at less than its own pixels.
TEST(RtfPictureCrop, TopAndBottomAreCutAsTheirWordsSay)
{
    struct Case {
        const char* words;
        QSize pixels;  // shown
        QColor colour;
    };
    const std::string small = TwoBands(Qt::red, Qt::blue, 40, 40);    // 600 x 600 twips
    const std::string large = TwoBands(Qt::red, Qt::blue, 400, 400);  // decoded at 40 x 40
    const Case cases[] = {
        {"\\pngblip\\piccropt300", {40, 20}, Qt::blue},
        {"\\pngblip\\piccropb300", {40, 20}, Qt::red},
        {"\\pngblip\\piccropt150\\piccropb300", {40, 10}, Qt::red},
        {"\\pngblip\\piccropt300\\piccropb150", {40, 10}, Qt::blue},
    };
    for (const Case& c : cases)
        for (const std::string* data : {&small, &large}) {
            SCOPED_TRACE(std::string(c.words) + (data == &small ? ", own size" : ", scaled"));
            const std::string words =
                c.words + std::string(data == &large ? "\\picwgoal600\\pichgoal600" : "");
            TPictureBudget budget(kJpegMaxPixels, 96);
            const TShownPicture shown = Picture(words, *data).Shown(&budget);
            EXPECT_EQ(shown.twips, QSizeF(600, c.pixels.height() * 15.0));
            EXPECT_EQ(shown.image.size(), c.pixels);
            EXPECT_TRUE(AllOf(shown.image, c.colour));
        }
}

// A photograph of 4000 x 3000 pixels shown at 60 x 45 mm is decoded at the
// least eighth (JPEG) or size (PNG) that gives the resolution asked for,
// and only that is taken from the budget; a picture shown wider than the
// widest it is printed at that width's; one smaller than that whole.
TEST(RtfPictureDecoding, IsAsFineAsItIsShownOrPrinted)
{
    const std::string jpeg = testrtf::Jpeg(Qt::darkGreen, 4000, 3000);
    const std::string png = testrtf::Png(Qt::darkGreen, 4000, 3000);
    const std::string small = testrtf::Png(Qt::darkGreen, 40, 20);
    struct Case {
        std::string words;
        const std::string* data;
        double dpi, widest;
        QSize pixels;
    };
    const std::string shown = "\\picwgoal3402\\pichgoal2551";  // 60 x 45 mm
    const Case cases[] = {
        {"\\jpegblip" + shown, &jpeg, 300, 0, {1000, 750}},  // 709 x 532 wanted: 2/8
        {"\\jpegblip" + shown, &jpeg, 96, 0, {500, 375}},    // 227 x 171: 1/8
        {"\\jpegblip" + shown, &jpeg, 1200, 0, {3000, 2250}},
        {"\\pngblip" + shown, &png, 300, 0, {709, 532}},
        {"\\pngblip" + shown, &png, 96, 0, {227, 171}},
        // 200 x 150 mm, printed 100 mm wide at most: 1182 x 886 wanted.
        {"\\jpegblip\\picwgoal11339\\pichgoal8504", &jpeg, 300, 5669.5, {1500, 1125}},
        // At its pixels: 22 inches wide at most, 2112 x 1584 wanted.
        {"\\jpegblip\\picw4000\\pich3000", &jpeg, 96, 0, {2500, 1875}},
        {"\\pngblip", &small, 300, 0, {40, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words + " at " + std::to_string(int(c.dpi)) + " dpi");
        TPictureBudget budget(kJpegMaxPixels, c.dpi, c.widest);
        const TShownPicture picture = Picture(c.words, *c.data).Shown(&budget);
        EXPECT_NEAR(picture.image.width(), c.pixels.width(), 1);
        EXPECT_NEAR(picture.image.height(), c.pixels.height(), 1);
        EXPECT_TRUE(Near(picture.image.pixelColor(10, 10), Qt::darkGreen));
        EXPECT_EQ(budget.Left(), kJpegMaxPixels - picture.image.width() * picture.image.height());
    }
}

// Eight phone photographs of 4000 x 3000 pixels at 60 x 45 mm in one text
// are all decoded, on screen and for paper; a picture the budget has no
// room for, damaged data and a format the program does not decode are
// marked as not shown, in a box of their size; a text read only for its
// words decodes nothing.
TEST(RtfPictureDecoding, EveryPictureIsShownOrMarked)
{
    const std::string photo = testrtf::Pict("\\jpegblip\\picwgoal3402\\pichgoal2551",
                                            testrtf::Jpeg(Qt::darkGreen, 4000, 3000));
    std::string rtf = "{\\rtf1\\ansi ";
    for (int i = 1; i <= 8; ++i)
        rtf += "Foto " + std::to_string(i) + " " + photo + "\\par ";
    for (const TPictureBudget& budget :
         {TPictureBudget(), TPictureBudget(kJpegMaxPixels, kPrintPictureDpi, 14000)}) {
        SCOPED_TRACE(budget.Dpi());
        QTextDocument doc;
        RtfToDocument(rtf + "}", doc, budget);
        const std::vector<QImage> images = ShownImages(doc);
        ASSERT_EQ(images.size(), 8u);
        for (const QImage& image : images)
            EXPECT_TRUE(AllOf(image, Qt::darkGreen));
    }

    std::string damaged = testrtf::Png(Qt::red, 40, 20);
    damaged[damaged.size() / 2] ^= 0x55;
    const std::string box = "\\picwgoal2835\\pichgoal1417";  // 50 x 25 mm
    QTextDocument doc;
    RtfToDocument(rtf + testrtf::Pict("\\pngblip" + box, damaged) +
                      testrtf::Pict("\\wmetafile8" + box, testrtf::Metafile()) + "}",
                  doc, TPictureBudget(7 * 500 * 375 + 80000, 96));
    const std::vector<QImage> images = ShownImages(doc);
    ASSERT_EQ(images.size(), 10u);
    for (int i = 0; i < 7; ++i)
        EXPECT_TRUE(AllOf(images[i], Qt::darkGreen)) << i;
    for (int i = 7; i < 10; ++i) {
        EXPECT_TRUE(IsMark(images[i])) << i;
        EXPECT_NEAR(double(images[i].width()) / images[i].height(),
                    i == 7 ? 3402.0 / 2551 : 2835.0 / 1417, 0.05);
    }
    EXPECT_TRUE(Picture("\\wmetafile8" + box, testrtf::Metafile()).Shown(nullptr).image.isNull());
    EXPECT_EQ(RtfToPlainText(rtf + "}").count("Foto"), 8);
}

// A picture larger than 22 inches is shown scaled down to that, its
// proportions kept.
TEST(RtfPictureDecoding, AHugePictureKeepsItsProportions)
{
    const TShownPicture shown =
        Picture("\\pngblip\\picwgoal36000\\pichgoal24000", testrtf::Png(Qt::red, 30, 20))
            .Shown(nullptr);
    EXPECT_NEAR(shown.twips.width(), 22 * 1440, 0.5);
    EXPECT_NEAR(shown.twips.height(), 22 * 1440 * 2 / 3.0, 0.5);
}

namespace {

// The characters of each paragraph of the document.
std::vector<TCharacters> Paragraphs(const QTextDocument& doc)
{
    std::vector<TCharacters> paragraphs;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next())
        paragraphs.emplace_back(block.position(), block.position() + block.length());
    return paragraphs;
}

}  // namespace

// Ten pictures of 100 x 50 pixels read undecoded, a paragraph each, drawn
// with room for three at once: before they are drawn none is decoded;
// each paragraph drawn alone has its picture decoded and every other one
// given back to its empty box; all drawn at once, no more than the room is
// held; once drawing ends all are given back.
TEST(DrawnPictures, DecodesWhatIsDrawnWithinItsRoom)
{
    std::string rtf = "{\\rtf1 ";
    for (int i = 0; i < 10; ++i)
        rtf +=
            testrtf::Pict("\\pngblip\\picwgoal1500\\pichgoal750", testrtf::Png(Qt::red, 100, 50)) +
            "\\par ";
    QTextDocument doc;
    RtfToDocument(rtf + "}", doc, TPictureBudget::None());
    const std::vector<QImage> boxes = ShownImages(doc);
    ASSERT_EQ(boxes.size(), 10u);
    for (const QImage& box : boxes)
        EXPECT_FALSE(AllOf(box, Qt::red));
    const std::vector<TCharacters> paragraphs = Paragraphs(doc);
    {
        TDrawnPictures drawn(doc, 96, 3 * 100 * 50);
        for (int i = 0; i < 10; ++i) {
            SCOPED_TRACE(i);
            drawn.Show({paragraphs[i]});
            const std::vector<QImage> images = ShownImages(doc);
            for (int j = 0; j < 10; ++j) {
                EXPECT_EQ(AllOf(images[j], Qt::red), i == j) << j;
                EXPECT_EQ(images[j].size(), i == j ? QSize(100, 50) : boxes[j].size()) << j;
            }
            EXPECT_EQ(drawn.Held(), 100 * 50);
        }
        drawn.Show(paragraphs);
        EXPECT_LE(drawn.Held(), 3 * 100 * 50);
        EXPECT_GE(drawn.Held(), 2 * 100 * 50);
    }
    const std::vector<QImage> after = ShownImages(doc);
    for (int j = 0; j < 10; ++j)
        EXPECT_EQ(after[j], boxes[j]) << j;
}

// A picture drawn smaller than its size (as paper scales it to its line)
// is decoded at the resolution of the size it is drawn in; damaged data,
// and a picture larger than the room, are drawn marked as not shown.
TEST(DrawnPictures, DecodesAtTheSizeDrawnAndMarksWhatCannotBeShown)
{
    std::string damaged = testrtf::Png(Qt::red, 400, 200);
    damaged[damaged.size() / 2] ^= 0x55;
    QTextDocument doc;
    RtfToDocument("{\\rtf1 " +
                      testrtf::Pict("\\pngblip\\picwgoal6000\\pichgoal3000",
                                    testrtf::Png(Qt::red, 400, 200)) +
                      "\\par " + testrtf::Pict("\\pngblip\\picwgoal6000\\pichgoal3000", damaged) +
                      "\\par " +
                      testrtf::Pict("\\pngblip\\picwgoal30000\\pichgoal15000",
                                    testrtf::Png(Qt::red, 2000, 1000)) +
                      "}",
                  doc, TPictureBudget::None());
    // The first drawn at a quarter of its width, as paper scales it.
    QTextCursor cursor(&doc);
    cursor.setPosition(0);
    cursor.setPosition(1, QTextCursor::KeepAnchor);
    QTextImageFormat quarter = cursor.charFormat().toImageFormat();
    quarter.setWidth(quarter.width() / 4);
    quarter.setHeight(quarter.height() / 4);
    cursor.setCharFormat(quarter);
    TDrawnPictures drawn(doc, 96, 1000 * 1000);
    drawn.Show(Paragraphs(doc));
    const std::vector<QImage> images = ShownImages(doc);
    ASSERT_EQ(images.size(), 3u);
    EXPECT_EQ(images[0].size(), QSize(100, 50));
    EXPECT_TRUE(AllOf(images[0], Qt::red));
    EXPECT_TRUE(IsMark(images[1]));
    EXPECT_TRUE(IsMark(images[2]));
    EXPECT_LE(drawn.Held(), 1000 * 1000);
}

namespace {

// The rows of the first line of a mark's words: the first run of rows
// holding their ink (neither paper nor frame); 0 without words.
int FirstWordsLineRows(const QImage& mark, QRect& ink)
{
    int first = -1, rows = 0;
    ink = {};
    for (int y = 0; y < mark.height(); ++y) {
        bool any = false;
        for (int x = 0; x < mark.width(); ++x)
            if (qGray(mark.pixel(x, y)) < 120) {
                any = true;
                ink |= QRect(x, y, 1, 1);
            }
        if (any && first < 0)
            first = y;
        if (any && first >= 0 && y == first + rows)
            ++rows;
    }
    return rows;
}

}  // namespace

// The mark of a picture that is not decoded, drawn at a share of its size
// (as paper fits it to the text's width) or at its size, on paper and on
// screen: its words lettered as high as the text around the picture is
// (the ink of their first line that of the words in that font, within a
// fifth), whatever the picture's size; in a box too small for that, smaller
// but never below 6 points, inside the box; in a box too small for that,
// none.
TEST(DrawnPictures, TheMarkOfAPictureNotShownIsLetteredAsTheTextAroundIt)
{
    std::string damaged = testrtf::Png(Qt::red, 1920, 1080);
    damaged[damaged.size() / 2] ^= 0x55;
    struct Case {
        const char* name;
        std::string pict;
        int halfPoints;
        double drawnMm;  // wide; 0 at its size
        double dpi;
        bool words;
        bool atTextSize = true;  // the box has room for it
    };
    const std::string huge = testrtf::Pict("\\dibitmap\\picw20000\\pich20000", "");
    const Case cases[] = {
        {"20000 x 20000 pixels, 150 mm wide on paper", huge, 24, 150, 300, true},
        {"20000 x 20000 pixels, 40 mm wide on paper", huge, 20, 40, 300, true},
        {"20000 x 20000 pixels, 150 mm wide on screen", huge, 24, 150, 96, true},
        {"a damaged screenshot, 150 mm wide", testrtf::Pict("\\pngblip", damaged), 40, 150, 300,
         true},
        {"a metafile of 60 x 30 mm",
         testrtf::Pict("\\wmetafile8\\picwgoal3402\\pichgoal1701", testrtf::Metafile()), 24, 0, 300,
         true},
        {"a metafile of 20 x 10 mm",
         testrtf::Pict("\\wmetafile8\\picwgoal1134\\pichgoal567", testrtf::Metafile()), 24, 0, 300,
         true, false},
        {"a metafile of 5 x 5 mm",
         testrtf::Pict("\\wmetafile8\\picwgoal283\\pichgoal283", testrtf::Metafile()), 24, 0, 300,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTextDocument doc;
        RtfToDocument(
            "{\\rtf1\\ansi\\fs" + std::to_string(c.halfPoints) + " Vor " + c.pict + " Nach}", doc,
            TPictureBudget::None());
        QTextCursor cursor(&doc);
        cursor.setPosition(4);
        cursor.setPosition(5, QTextCursor::KeepAnchor);
        QTextImageFormat format = cursor.charFormat().toImageFormat();
        ASSERT_GT(format.width(), 0);
        if (c.drawnMm > 0) {
            const double width = c.drawnMm / 25.4 * TabPositionDpi();
            format.setHeight(format.height() * width / format.width());
            format.setWidth(width);
            cursor.setCharFormat(format);
        }
        TDrawnPictures drawn(doc, c.dpi);
        drawn.Show(Paragraphs(doc));
        const std::vector<QImage> images = ShownImages(doc);
        ASSERT_EQ(images.size(), 1u);
        const QImage& mark = images[0];
        QRect ink;
        const int rows = FirstWordsLineRows(mark, ink);
        if (!c.words) {
            EXPECT_EQ(rows, 0);
            continue;
        }
        // Pixels of the mark for a point of the size it is drawn at.
        const double pxPerPoint = mark.width() / (format.width() * 72 / TabPositionDpi());
        QFont font = QGuiApplication::font();
        font.setPointSizeF(c.halfPoints / 2.0);
        const double words =
            QFontMetricsF(font).tightBoundingRect(QString::fromUtf8(kPictureNotShown)).height() *
            72 / QFontMetricsF(font).fontDpi();
        // The words' ink at 6 points is of about the same share of their size.
        EXPECT_GT(rows / pxPerPoint,
                  (c.atTextSize ? words : words * 6 / (c.halfPoints / 2.0)) * 0.8);
        EXPECT_LT(rows / pxPerPoint, words * 1.2);
        EXPECT_TRUE(mark.rect().adjusted(1, 1, -1, -1).contains(ink));
    }
}
