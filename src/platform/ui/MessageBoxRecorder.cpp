#include "platform/ui/MessageBoxRecorder.h"

#include <stdexcept>

TMessageBoxRecorder::TMessageBoxRecorder()
    : previous_(SetMessageBoxHandler([this](const TMessageBoxRequest& r) { return Handle(r); })) {}

TMessageBoxRecorder::~TMessageBoxRecorder() { SetMessageBoxHandler(std::move(previous_)); }

TMessageBoxRecorder& TMessageBoxRecorder::Answer(int buttonCode) {
  answers_.push_back(buttonCode);
  return *this;
}

const TMessageBoxRequest& TMessageBoxRecorder::Last() const {
  if (boxes_.empty()) throw std::logic_error("no message box was shown");
  return boxes_.back();
}

void TMessageBoxRecorder::Clear() {
  boxes_.clear();
  answers_.clear();
}

int TMessageBoxRecorder::Handle(const TMessageBoxRequest& request) {
  boxes_.push_back(request);
  if (answers_.empty()) return request.DefaultButton();
  const int answer = answers_.front();
  answers_.pop_front();
  return answer;
}
