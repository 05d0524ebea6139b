#pragma once
// What the tests of the evaluation parameters share: the training kinds a
// form has ticked, and a record edited in a frame on a host widget.

#include <QWidget>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/ui/StdCtrls.h"
#include "rehab/RTArten.h"
#include "rehab/edcRTAuswPar.h"
#include "rehab/edfrRTAuswPar.h"

// The codes whose boxes are ticked, in the forms' order.
inline std::vector<std::string> Ticked(const TRTAuswParMaske& maske)
{
    std::vector<std::string> codes;
    for (const TRTArt& art : kRTArten)
        if (maske.CheckBox(art.code)->Checked())
            codes.push_back(art.code);
    return codes;
}

inline void TickOnly(TRTAuswParMaske& maske, const std::vector<std::string>& codes)
{
    for (const TRTArt& art : kRTArten)
        maske.CheckBox(art.code)->SetChecked(false);
    for (const std::string& code : codes)
        maske.CheckBox(code)->SetChecked(true);
}

// A record's frame on a host widget, its end codes recorded.
class TFrameEdit {
public:
    explicit TFrameEdit(TRTAuswPar& record) : record_(record)
    {
        EXPECT_TRUE(record_.EditFrameAnzeigen(
            frame, &host, 4, 6, [this](TObject*, int code) { codes.push_back(code); }));
    }

    // Starts the editing that OK saves on db (none: no save).
    void Start(TIBDatabase* db = nullptr, bool bReadFirst = false)
    {
        EXPECT_TRUE(record_.FrameEditAndSaveToDB(db, nullptr, bReadFirst, nullptr));
    }
    TfrRTAuswPar& Frame() { return *frame; }

    QWidget host;
    TRTAuswPar::TFrameRef frame;
    std::vector<int> codes;

private:
    TRTAuswPar& record_;
};
