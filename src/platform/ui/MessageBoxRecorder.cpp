/*
 * Answers message boxes from a queue. The constructor installs Handle through scope_; each request
 * is stored in boxes_ first, then takes the front of answers_. Queued button codes are returned
 * unchecked, also when the box has no such button.
 */
#include "platform/ui/MessageBoxRecorder.h"

#include <stdexcept>

TMessageBoxRecorder::TMessageBoxRecorder()
    : scope_([this](const TMessageBoxRequest& request) { return Handle(request); })
{
}

TMessageBoxRecorder& TMessageBoxRecorder::Answer(int buttonCode)
{
    answers_.push_back(buttonCode);
    return *this;
}

const TMessageBoxRequest& TMessageBoxRecorder::Last() const
{
    // The reference returned holds only until the next box or Clear changes boxes_.
    if (boxes_.empty())
        throw std::logic_error("no message box was shown");
    return boxes_.back();
}

void TMessageBoxRecorder::Clear()
{
    boxes_.clear();
    answers_.clear();
}

int TMessageBoxRecorder::Handle(const TMessageBoxRequest& request)
{
    boxes_.push_back(request);
    if (answers_.empty())
        return request.DefaultButton();
    const int answer = answers_.front();
    answers_.pop_front();
    if (answer == kReturn)
        return request.DefaultButton();
    return answer == kEscape ? request.SafeButton() : answer;
}

std::string TMessageBoxRecorder::Shown() const
{
    std::string shown;
    for (const TMessageBoxRequest& box : boxes_)
        shown += "\n" + box.Caption + ": " + box.Text;
    return shown;
}
