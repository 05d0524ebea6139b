#pragma once
// Timer with the enabled/interval/event shape the forms use, on QTimer.
// It runs while enabled, with an interval above 0 and an OnTimer handler.

#include <QTimer>

#include <functional>

class TTimer {
public:
    TTimer();
    TTimer(const TTimer&) = delete;
    TTimer& operator=(const TTimer&) = delete;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    int Interval() const { return interval_; }
    void SetInterval(int milliseconds);
    void SetOnTimer(std::function<void()> handler);
    bool Running() const { return timer_.isActive(); }

private:
    void Update();

    QTimer timer_;
    bool enabled_ = true;
    int interval_ = 1000;
    std::function<void()> onTimer_;
};
