#pragma once
// What saves and reads note for their user, where they happen, to be told
// at the next chance a program has; any thread may note.

#include <mutex>
#include <utility>
#include <vector>

template <class T>
class TSaveNotes {
public:
    // Notes note, unless a noted one is told the same (same(noted, note)).
    template <class Same>
    void Note(T note, Same same)
    {
        std::lock_guard guard(mutex_);
        for (const T& n : noted_)
            if (same(n, note))
                return;
        noted_.push_back(std::move(note));
    }
    void Note(T note)
    {
        Note(std::move(note), [](const T&, const T&) { return false; });
    }
    // The notes since the last call, in order; the list is emptied.
    std::vector<T> Take()
    {
        std::lock_guard guard(mutex_);
        return std::exchange(noted_, {});
    }

private:
    std::mutex mutex_;
    std::vector<T> noted_;
};
