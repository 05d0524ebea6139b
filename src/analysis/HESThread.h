#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "analysis/HESInterpretation.h"

// Runs the library calls of one Execute of the driver on its own thread,
// with its own copies of the six call blocks. The done flag is raised under
// the lock whatever happened in the calls.
class THESThread : public THESCallBlocks {
public:
    // Created suspended: Start runs the thread body.
    explicit THESThread(THESInterpretation* owner);
    virtual ~THESThread();
    THESThread(const THESThread&) = delete;
    THESThread& operator=(const THESThread&) = delete;

    THESInterpretation* const Owner;
    int32_t nLTEErgebnis = 0;
    int32_t nSTAErgebnis = 0;
    bool bRunLTE = false;
    bool bRunSTA = false;
    // Entries the calls go to; set by the driver before the start.
    THESLTEEntry LTEEntry = nullptr;
    THESSTAEntry STAEntry = nullptr;

    void Start();
    // Waits for the thread's end.
    void WaitFor();
    bool Done();
    // Waits up to ms for the done flag; true when it is set.
    bool WaitDone(int ms);
    // The library's progress value, read while it may be writing it.
    int Progress();
    // Text of an error the calls raised; empty when they ended normally.
    std::string Error();

    int RunLTE();
    int RunSTA();

protected:
    // Thread body.
    virtual void Execute();

private:
    void SetDone(std::string error);

    std::mutex lock_;
    std::condition_variable doneChanged_;
    bool done_ = false;
    std::string error_;
    std::thread thread_;
};
