#pragma once
// What a facade call tells its user when the database fails it: one box in
// the program's language; the database client's own words go to the debug
// trace, never to the user.

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/sys/DebugTrace.h"
#include "platform/ui/MessageBoxRecorder.h"

// Debug trace lines written while it lives.
class TraceCapture {
public:
    TraceCapture()
    {
        ::setenv("ORVANO_DEBUG_TRACE", "1", 1);
        ResetDebugTrace();
        testing::internal::CaptureStderr();
    }
    std::string Text()
    {
        if (!done_) {
            text_ = testing::internal::GetCapturedStderr();
            done_ = true;
        }
        return text_;
    }
    ~TraceCapture()
    {
        Text();
        ::unsetenv("ORVANO_DEBUG_TRACE");
        ResetDebugTrace();
    }

private:
    std::string text_;
    bool done_ = false;
};

// The lines of the client's own text that the trace holds.
inline std::vector<std::string> ClientTexte(const std::string& trace)
{
    static const std::string kMarke = "Datenbank-Client: ";
    std::vector<std::string> texte;
    std::istringstream in(trace);
    for (std::string zeile; std::getline(in, zeile);)
        if (const std::size_t i = zeile.find(kMarke); i != std::string::npos)
            texte.push_back(zeile.substr(i + kMarke.size()));
    return texte;
}

// A message that holds none of the client's words the trace holds.
inline void ErwarteOhneClientText(const std::string& meldung, TraceCapture& trace)
{
    for (const std::string& zeile : ClientTexte(trace.Text()))
        EXPECT_EQ(meldung.find(zeile), std::string::npos) << meldung;
}

// One box whose text holds grund and none of the client's words, which the
// trace holds.
inline void ErwarteEineMeldung(const TMessageBoxRecorder& boxes, TraceCapture& trace,
                               const std::string& grund)
{
    ASSERT_EQ(boxes.Count(), 1u) << (boxes.Count() ? boxes.Last().Text : "");
    const std::string& text = boxes.Last().Text;
    EXPECT_NE(text.find(grund), std::string::npos) << text;
    EXPECT_FALSE(ClientTexte(trace.Text()).empty()) << "the client's words are not in the trace";
    ErwarteOhneClientText(text, trace);
}
