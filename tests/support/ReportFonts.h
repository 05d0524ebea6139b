#pragma once
// The fonts a practice's desktop may give the findings report, in which
// the layout checks print its texts.

#include <QFontDatabase>

#include <string>

#include "controls/QuickRep.h"

// The fonts a practice's desktop may give the report.
inline const char* const kSchriften[] = {"DejaVu Sans", "Liberation Sans", "Noto Sans",
                                         "Nimbus Sans"};

// Calls each(font) with the text's font set to each installed one of the
// fonts a practice's desktop may give the report; how many there were.
template <class Each>
int InEachFont(TQRRichText& text, Each each)
{
    int fonts = 0;
    for (const char* schrift : kSchriften) {
        if (!QFontDatabase::hasFamily(schrift))
            continue;
        ++fonts;
        text.Font.Name = schrift;
        each(std::string(schrift));
    }
    return fonts;
}
