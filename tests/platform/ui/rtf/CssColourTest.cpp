// CSS colours as pasted HTML writes them, read as their notation says:
// the comma and the space notation with and without alpha, numbers and
// percentages, the hex forms with alpha last, names; a notation not read
// here is none. A colour with alpha is shown blended over white.
#include <gtest/gtest.h>

#include <QColor>

#include <optional>
#include <string>

#include "platform/ui/rtf/CssColour.h"

namespace {

std::string Described(const std::optional<QColor>& colour)
{
    if (!colour)
        return "none";
    return QString("%1,%2,%3,%4")
        .arg(colour->red())
        .arg(colour->green())
        .arg(colour->blue())
        .arg(colour->alpha())
        .toStdString();
}

}  // namespace

TEST(CssColour, NotationsAreReadAsTheySay)
{
    struct Case {
        const char* text;
        const char* rgba;  // "none" where no colour is read
    };
    const Case cases[] = {
        {"#ff0", "255,255,0,255"},
        {"#FF08", "255,255,0,136"},
        {"#ffff00", "255,255,0,255"},
        {"#ffff0080", "255,255,0,128"},
        {"#00000000", "0,0,0,0"},
        {"Yellow", "255,255,0,255"},
        {"rebeccapurple", "102,51,153,255"},
        {"transparent", "0,0,0,0"},
        {"rgb(255, 255, 0)", "255,255,0,255"},
        {" RGB( 255 ,255, 0 ) ", "255,255,0,255"},
        {"rgba(255, 255, 0, 0.5)", "255,255,0,128"},
        {"rgba(255,255,0,50%)", "255,255,0,128"},
        {"rgb(255, 255, 0, .25)", "255,255,0,64"},
        {"rgba(255, 255, 0)", "255,255,0,255"},
        {"rgb(100%, 100%, 0%)", "255,255,0,255"},
        {"rgb(255 255 0)", "255,255,0,255"},
        {"rgb(255 255 0 / 0.5)", "255,255,0,128"},
        {"rgb(255 255 0/50%)", "255,255,0,128"},
        {"rgb(0 0 0 / 0)", "0,0,0,0"},
        {"rgb(255 255 255 / 0)", "255,255,255,0"},
        {"rgba(255 255 0 / 1)", "255,255,0,255"},
        {"rgb(100% 255 0% / 25%)", "255,255,0,64"},
        {"rgb(none 255 0)", "0,255,0,255"},
        {"rgb(127.5 0 1e2)", "128,0,100,255"},
        {"rgb(300, -5, 0)", "255,0,0,255"},
        {"rgb(0 0 0 / 2)", "0,0,0,255"},
        {"hsl(60, 100%, 50%)", "255,255,0,255"},
        {"hsla(60, 100%, 50%, 0.5)", "255,255,0,128"},
        {"hsl(60 100% 50%)", "255,255,0,255"},
        {"hsl(60 100% 50% / 0)", "255,255,0,0"},
        {"hsl(60deg 100 50)", "255,255,0,255"},
        {"hsl(420 100% 50%)", "255,255,0,255"},
        {"hsl(-300 100% 50%)", "255,255,0,255"},
        {"hsl(0.5turn 100% 25%)", "0,128,128,255"},
        {"hsl(200grad 100% 50%)", "0,255,255,255"},
        {"hsl(3.14159265rad 100% 50%)", "0,255,255,255"},
        {"hsl(0 0% 100%)", "255,255,255,255"},
        // Not read: mixed notations, missing or extra parts, other notations,
        // keywords, slips.
        {"rgb(255, 255 0)", "none"},
        {"rgb(100%, 255, 0)", "none"},
        {"rgb(255 255)", "none"},
        {"rgb(1 2 3 4)", "none"},
        {"rgb(1 2 3 / 0.5 / 1)", "none"},
        {"rgb(1 2 3 /)", "none"},
        {"rgb(none, 0, 0)", "none"},
        {"rgb(255 255 0", "none"},
        {"rgb()", "none"},
        {"rgb(1px 2 3)", "none"},
        {"hsl(60, 100, 50)", "none"},
        {"hsl(60px 100% 50%)", "none"},
        {"lab(50% 40 59)", "none"},
        {"oklch(70% 0.1 60)", "none"},
        {"color-mix(in srgb, red, blue)", "none"},
        {"var(--hintergrund)", "none"},
        {"currentcolor", "none"},
        {"inherit", "none"},
        {"Canvas", "none"},
        {"yelow", "none"},
        {"#ffff0", "none"},
        {"#ggg", "none"},
        {"ffff00", "none"},
        {"", "none"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Described(ReadCssColour(QString::fromUtf8(c.text))), c.rgba) << c.text;
}

// A text has no alpha: a partly transparent colour is shown as it looks
// over the white page; a transparent one is none.
TEST(CssColour, APartlyTransparentColourIsBlendedOverWhite)
{
    EXPECT_EQ(Described(OpaqueOverWhite(QColor(255, 255, 0))), "255,255,0,255");
    EXPECT_EQ(Described(OpaqueOverWhite(*ReadCssColour(u"rgb(255 255 0 / 0.5)"))),
              "255,255,127,255");
    EXPECT_EQ(Described(OpaqueOverWhite(*ReadCssColour(u"rgba(0, 0, 0, 0.87)"))), "33,33,33,255");
    EXPECT_EQ(Described(OpaqueOverWhite(*ReadCssColour(u"#f00a"))), "255,85,85,255");
    EXPECT_EQ(Described(OpaqueOverWhite(*ReadCssColour(u"rgb(0 0 0 / 0)"))), "none");
    EXPECT_EQ(Described(OpaqueOverWhite(*ReadCssColour(u"rgb(0 0 0 / 0.001)"))), "none");
}
