#pragma once
// Ends the test program where a step of it does not end: past `most` it
// says what did not end and aborts, so that a hang fails its test at once
// and names itself, not at the test's time-out.

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

class Watchdog {
public:
    Watchdog(std::chrono::seconds most, std::string what)
        : thread_([this, most, what = std::move(what)] {
              std::unique_lock lock(mutex_);
              if (!ended_.wait_for(lock, most, [this] { return done_; })) {
                  std::fprintf(stderr, "%s has not ended after %lld s\n", what.c_str(),
                               static_cast<long long>(most.count()));
                  std::abort();
              }
          })
    {
    }
    ~Watchdog()
    {
        {
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        ended_.notify_one();
        thread_.join();
    }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

private:
    std::mutex mutex_;
    std::condition_variable ended_;
    bool done_ = false;
    std::thread thread_;  // last: started once the others are set up
};
