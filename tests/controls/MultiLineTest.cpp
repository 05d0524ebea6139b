/*
 * Checks that captions of check boxes, radio buttons and push buttons wrap when the control is
 * narrow. The tests compare the height a control asks for with the height of the text it really
 * paints, both measured in lines of its font. InkHeight gets the painted height from a grabbed
 * image.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QImage>

#include <memory>

#include "controls/MLButton.h"
#include "controls/MLCBRB.h"

namespace {

const QString kCaption = "Datenbank jetzt aktualisieren und alle Arbeitsplätze danach neu starten";

// Rows of the widget that hold text-coloured pixels, top to bottom extent.
int InkHeight(QWidget& widget)
{
    const QImage image = widget.grab().toImage();
    const QColor ink = widget.palette().color(QPalette::ButtonText);
    int top = -1, bottom = -1;
    // Columns start at a third of the width, which keeps a check or radio mark at the left out of
    // the count. One matching pixel is enough for a row, and gaps between text lines count: ink
    // from row 10 to row 45 gives 36.
    for (int y = 0; y < image.height(); ++y)
        for (int x = image.width() / 3; x < image.width(); ++x)
            if (image.pixelColor(x, y) == ink) {
                if (top < 0)
                    top = y;
                bottom = y;
                break;
            }
    return top < 0 ? 0 : bottom - top + 1;
}

// Each instance has the same function type, so the test can list them in one loop.
template <class T>
std::unique_ptr<QWidget> Make()
{
    return std::make_unique<T>(kCaption);
}

}  // namespace

TEST(MultiLine, LongCaptionsWrapInNarrowControls)
{
    for (auto make : {Make<TMultiCheckBox>, Make<TMultiRadioButton>, Make<TMultiLineBtn>}) {
        std::unique_ptr<QWidget> widget = make();
        const int line = QFontMetrics(widget->font()).height();
        // Eight lines of height leave the wrapped caption room, so its ink is not cut off.
        widget->setFixedSize(160, 8 * line);
        widget->show();
        EXPECT_TRUE(widget->hasHeightForWidth());
        EXPECT_GE(widget->heightForWidth(160), 3 * line);
        EXPECT_GT(widget->heightForWidth(160), widget->heightForWidth(600));
        EXPECT_GE(InkHeight(*widget), 2 * line) << widget->metaObject()->className();
    }
}

TEST(MultiLine, SwitchedOffTheCaptionStaysOnOneLine)
{
    TMultiCheckBox box(kCaption);
    EXPECT_TRUE(box.MultiLine());
    const int line = QFontMetrics(box.font()).height();
    box.setFixedSize(160, 8 * line);
    box.show();
    box.SetMultiLine(false);
    EXPECT_FALSE(box.hasHeightForWidth());
    // The size policy's flag has to follow the switch along with the method, in both directions.
    EXPECT_FALSE(box.sizePolicy().hasHeightForWidth());
    EXPECT_LE(InkHeight(box), line);
    box.SetMultiLine(true);
    EXPECT_TRUE(box.sizePolicy().hasHeightForWidth());
    EXPECT_GE(InkHeight(box), 2 * line);
}

TEST(MultiLine, ButtonKeepsItsModalResult)
{
    TMultiLineBtn button("&Weiter");
    button.SetModalResult(mrOk);
    EXPECT_EQ(button.ModalResult(), mrOk);
    EXPECT_EQ(button.asVersion(), "1.08.050");
}
