/*
 * Tests the worker thread alone, with small functions in place of the library entries. Each case
 * sets the step flags and entries, starts the worker, waits for it, and then compares call counts,
 * return codes and the error text.
 */
#include <stdexcept>

#include <gtest/gtest.h>

#include "analysis/HESThread.h"

namespace {

// Written on the worker's thread by the functions below. They are reset before Start and read
// after WaitFor, so the two threads do not touch them at the same time.
int lteCalls = 0, staCalls = 0;

int CountingLTE(_THESLTESteuerung* c, _THESLTEDateien*, _THESLTEErgebnisse*)
{
    ++lteCalls;
    c->nProzent = 42;
    // Gives 7 only if the worker has set nStart to 1, so the check for 7 covers that as well.
    return c->nStart == 1 ? 7 : -1;
}

int ThrowingLTE(_THESLTESteuerung*, _THESLTEDateien*, _THESLTEErgebnisse*)
{
    ++lteCalls;
    // The worker has to catch this and keep the text for Error.
    throw std::runtime_error("Absturz");
}

int CountingSTA(_THESSTASteuerung*, _THESSTADateien*, _THESSTAErgebnisse*)
{
    ++staCalls;
    return 9;
}

// One run: the flags and the entry to use, then the expected calls and error text.
struct Case {
    const char* name;
    bool runLTE, runSTA;
    THESLTEEntry lte;
    int lteCalls, staCalls;
    std::string error;
};

TEST(HESThreadTest, StepsAndDoneFlag)
{
    const Case cases[] = {
        {"both", true, true, CountingLTE, 1, 1, ""},
        {"sta only", false, true, CountingLTE, 0, 1, ""},
        {"none", false, false, CountingLTE, 0, 0, ""},
        {"lte raises", true, true, ThrowingLTE, 1, 0, "Absturz"},
    };
    for (const Case& c : cases) {
        lteCalls = staCalls = 0;
        THESThread worker(nullptr);
        worker.bRunLTE = c.runLTE;
        worker.bRunSTA = c.runSTA;
        worker.LTEEntry = c.lte;
        worker.STAEntry = CountingSTA;
        EXPECT_FALSE(worker.Done()) << c.name;
        worker.Start();
        EXPECT_TRUE(worker.WaitDone(5000)) << c.name;
        worker.WaitFor();
        EXPECT_EQ(lteCalls, c.lteCalls) << c.name;
        EXPECT_EQ(staCalls, c.staCalls) << c.name;
        EXPECT_EQ(worker.Error(), c.error) << c.name;
        if (c.lte == CountingLTE && c.runLTE) {
            EXPECT_EQ(worker.nLTEErgebnis, 7);
            EXPECT_EQ(worker.Progress(), 42);
        }
        if (c.staCalls) {
            EXPECT_EQ(worker.nSTAErgebnis, 9) << c.name;
        }
    }
}

TEST(HESThreadTest, MissingEntryEndsTheRunWithAnError)
{
    THESThread worker(nullptr);
    worker.bRunLTE = true;
    // No entry was assigned, and the worker has to report that instead of calling a null pointer.
    worker.Start();
    worker.WaitFor();
    EXPECT_TRUE(worker.Done());
    EXPECT_FALSE(worker.Error().empty());
}

}  // namespace
