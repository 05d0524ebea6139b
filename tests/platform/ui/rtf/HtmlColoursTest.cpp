// The colours of pasted HTML written as Qt's reader reads them right, in
// style attributes (quoted either way or not, with character references,
// !important, shorthands), style elements' rules, bgcolor and a font's
// color; everything else as it stands.
#include <gtest/gtest.h>

#include <QString>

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
         "<td style=\"background: #ffff7f; font-family: &quot;Arial&quot;\">4,5</td>"},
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
         "<TABLE BGCOLOR=\"#ffff7f\"><TR><TD BgColor=\"#ffff00\">"},
        {"<td bgcolor=\"rgb(0 0 0 / 0)\">", "<td bgcolor=\"transparent\">"},
        {"<td bgcolor=\"oklch(70% 0.1 60)\" nowrap>", "<td  nowrap>"},
        {"<font color=\"lab(50% 40 59)\" face=Arial>x</font>", "<font  face=Arial>x</font>"},
        {"<font color=#f00a>x</font>", "<font color=\"#ff5555\">x</font>"},
        {"<style>td { background-color: rgb(0 0 0 / 0) } @media print { p { color: #f00a } }"
         "/* { color: rgb(0 0 0) } */</style><td>",
         "<style>td { background-color: transparent} @media print { p { color: #ff5555} }"
         "/* { color: rgb(0 0 0) } */</style><td>"},
        // As they stand: colours already so, other attributes and text,
        // comments, scripts.
        {"<p style=\"margin: 0; color: #ff0000\" class=x title='rgb(0 0 0 / 0)'>rgb(0 0 0 / 0) "
         "bgcolor=red</p>",
         "<p style=\"margin: 0; color: #ff0000\" class=x title='rgb(0 0 0 / 0)'>rgb(0 0 0 / 0) "
         "bgcolor=red</p>"},
        {"<!-- <span style=\"color: rgb(0 0 0 / 0)\"> --><div color=\"rgb(1 2 3)\">",
         "<!-- <span style=\"color: rgb(0 0 0 / 0)\"> --><div color=\"rgb(1 2 3)\">"},
        {"<script>s = '<td style=\"color: rgb(0 0 0 / 0)\">';</script>",
         "<script>s = '<td style=\"color: rgb(0 0 0 / 0)\">';</script>"},
        {"a < b <3 <span style=\"color", "a < b <3 <span style=\"color"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WithReadableColours(QString::fromUtf8(c.html)).toStdString(), c.rewritten)
            << c.html;
}
