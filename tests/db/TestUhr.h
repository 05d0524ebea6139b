#pragma once
// The clock of the lookups after a lost commit, for tests: time moves only
// when a lookup pauses, by the pause it asks for, so the lookups' own timing
// runs without waiting. A lookup that never stops fails the test instead of
// hanging it.

#include <chrono>
#include <functional>

#include <gtest/gtest.h>

#include "db/record/saves/StoredRows.h"

class TTestUhr {
public:
    using Clock = std::chrono::steady_clock;
    // Thrown where a lookup would go on for ever; no std::exception, so
    // that no "answer unknown" swallows it.
    struct TEndlos {};
    static constexpr int kHoechstens = 10000;

    // beiPause runs after each pause with the time waited so far; beiZeit
    // on each reading of the clock.
    explicit TTestUhr(std::function<void(Clock::duration)> beiPause = {},
                      std::function<void(Clock::duration)> beiZeit = {})
        : beiPause_(std::move(beiPause)), beiZeit_(std::move(beiZeit))
    {
        StoredRowsClockSeam() = {[this] { return Jetzt(); },
                                 [this](Clock::duration d) { Pause(d); }};
    }
    ~TTestUhr() { StoredRowsClockSeam() = {}; }
    TTestUhr(const TTestUhr&) = delete;
    TTestUhr& operator=(const TTestUhr&) = delete;

    int Pausen() const { return pausen_; }
    Clock::duration Gewartet() const { return gewartet_; }

private:
    Clock::time_point Jetzt()
    {
        if (++ablesungen_ > 4 * kHoechstens)
            Endlos("reads the clock");
        if (beiZeit_)
            beiZeit_(gewartet_);
        return beginn_ + gewartet_;
    }
    void Pause(Clock::duration d)
    {
        EXPECT_GT(d.count(), 0) << "a pause of no time";
        if (++pausen_ > kHoechstens)
            Endlos("pauses");
        gewartet_ += d;
        if (beiPause_)
            beiPause_(gewartet_);
    }
    [[noreturn]] static void Endlos(const char* was)
    {
        ADD_FAILURE() << "a lookup " << was << " without end";
        throw TEndlos{};
    }

    const Clock::time_point beginn_ = Clock::now();
    Clock::duration gewartet_{};
    int pausen_ = 0;
    int ablesungen_ = 0;
    std::function<void(Clock::duration)> beiPause_, beiZeit_;
};
