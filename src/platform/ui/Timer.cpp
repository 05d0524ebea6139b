/*
 * Each setter stores its value, then starts or stops the QTimer from all three settings together;
 * a start while it runs begins the interval anew.
 */
#include "platform/ui/Timer.h"

TTimer::TTimer()
{
    QObject::connect(&timer_, &QTimer::timeout, [this] {
        if (onTimer_)
            onTimer_();
    });
}

void TTimer::SetEnabled(bool enabled)
{
    enabled_ = enabled;
    Update();
}

void TTimer::SetInterval(int milliseconds)
{
    interval_ = milliseconds;
    Update();
}

void TTimer::SetOnTimer(std::function<void()> handler)
{
    onTimer_ = std::move(handler);
    Update();
}

void TTimer::Update()
{
    if (enabled_ && interval_ > 0 && onTimer_)
        timer_.start(interval_);
    else
        timer_.stop();
}
