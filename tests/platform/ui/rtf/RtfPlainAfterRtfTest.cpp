// A plain text read into a document that held an RTF text takes nothing of
// that text's settings.
#include <QTextDocument>

#include <gtest/gtest.h>

#include <string>

#include "platform/ui/rtf/Rtf.h"

TEST(RtfPlainAfterRtf, PlainTextGetsTheDefaultTabDistanceNotTheEarlierDeftab)
{
    QTextDocument fresh;
    RtfToDocument("a\tb", fresh);
    const qreal standard = fresh.defaultTextOption().tabStopDistance();
    for (const char* rtf : {"{\\rtf1\\deftab1134 a\\tab b}", "{\\rtf1\\deftab300 a\\tab b}"}) {
        SCOPED_TRACE(rtf);
        QTextDocument document;
        RtfToDocument(rtf, document);
        ASSERT_NE(document.defaultTextOption().tabStopDistance(), standard);
        RtfToDocument("a\tb", document);
        EXPECT_EQ(document.toPlainText().toStdString(), "a\tb");
        EXPECT_EQ(document.defaultTextOption().tabStopDistance(), standard);
    }
}
