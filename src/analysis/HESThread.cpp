/*
 * Makes the library calls on a separate std::thread and reports their end through a flag, an error
 * text and a condition variable. Start launches Execute, which calls LTE before STA, because STA's
 * input names include LTE's result names, and ends in SetDone. The mutex guards the flag and the
 * text; apart from the progress value, the blocks and return codes belong to the thread until
 * WaitFor has joined it.
 */
#include "analysis/HESThread.h"

#include <atomic>
#include <chrono>
#include <exception>

#include "platform/rtl/Exception.h"

THESThread::THESThread(THESInterpretation* owner) : Owner(owner) {}

THESThread::~THESThread()
{
    WaitFor();
}

void THESThread::Start()
{
    if (thread_.joinable())
        throw Exception("HES-Thread läuft bereits");
    thread_ = std::thread([this] { Execute(); });
}

void THESThread::WaitFor()
{
    if (thread_.joinable())
        thread_.join();
}

bool THESThread::Done()
{
    std::lock_guard guard(lock_);
    return done_;
}

bool THESThread::WaitDone(int ms)
{
    std::unique_lock guard(lock_);
    return doneChanged_.wait_for(guard, std::chrono::milliseconds(ms), [this] { return done_; });
}

int THESThread::Progress()
{
    // Relaxed order is enough for a lone display value; nothing else is read on the strength of
    // it.
    return std::atomic_ref<int32_t>(LTESteuerung.nProzent).load(std::memory_order_relaxed);
}

std::string THESThread::Error()
{
    std::lock_guard guard(lock_);
    return error_;
}

int THESThread::RunLTE()
{
    if (!LTEEntry)
        throw Exception("HES-LTE-Bibliothek nicht geladen");
    LTESteuerung.nStart = 1;
    nLTEErgebnis = LTEEntry(&LTESteuerung, &LTEDateien, &LTEErgebnisse);
    return nLTEErgebnis;
}

int THESThread::RunSTA()
{
    if (!STAEntry)
        throw Exception("HES-STA-Bibliothek nicht geladen");
    nSTAErgebnis = STAEntry(&STASteuerung, &STADateien, &STAErgebnisse);
    return nSTAErgebnis;
}

void THESThread::Execute()
{
    std::string error;
    // An exception that left the thread body would terminate the process; one from LTE also skips
    // STA.
    try {
        if (bRunLTE)
            RunLTE();
        if (bRunSTA)
            RunSTA();
    } catch (const std::exception& e) {
        error = e.what();
        if (error.empty())
            error = "unbekannter Fehler";
    } catch (...) {
        error = "unbekannter Fehler";
    }
    SetDone(std::move(error));
}

void THESThread::SetDone(std::string error)
{
    {
        std::lock_guard guard(lock_);
        error_ = std::move(error);
        done_ = true;
    }
    doneChanged_.notify_all();
}
