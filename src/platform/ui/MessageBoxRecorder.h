#pragma once
// Test helper: records every message box and answers it without a user.
//
//   TMessageBoxRecorder boxes;          // installed until it goes out of scope
//   boxes.Answer(IDYES);                // answers for the next boxes, in order
//   ...code that calls MessageBox...
//   EXPECT_EQ(boxes.Count(), 1u);
//   EXPECT_EQ(boxes.Last().Caption, "Fehler");
//
// A box without a queued answer gets its default button (MB_DEFBUTTONn).
// The answers kReturn and kEscape stand for those keys pressed on the box:
// its default button, and the answer that changes nothing (SafeButton).

#include <deque>
#include <string>
#include <vector>

#include "platform/ui/MessageBox.h"

class TMessageBoxRecorder {
public:
    TMessageBoxRecorder();
    TMessageBoxRecorder(const TMessageBoxRecorder&) = delete;
    TMessageBoxRecorder& operator=(const TMessageBoxRecorder&) = delete;

    static constexpr int kReturn = -1;
    static constexpr int kEscape = -2;

    // Queues the answer for the next unanswered box.
    TMessageBoxRecorder& Answer(int buttonCode);

    const std::vector<TMessageBoxRequest>& Boxes() const { return boxes_; }
    std::size_t Count() const { return boxes_.size(); }
    // The last box shown; throws when none was shown.
    const TMessageBoxRequest& Last() const;
    // Each box shown, in order: "\n<caption>: <text>".
    std::string Shown() const;
    void Clear();

private:
    int Handle(const TMessageBoxRequest& request);

    std::vector<TMessageBoxRequest> boxes_;
    std::deque<int> answers_;
    TMessageBoxHandlerScope scope_;  // last: installed after, removed before the rest
};
