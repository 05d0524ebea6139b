#pragma once

#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "platform/rtl/Exception.h"

// An error whose box offers more than its message, in a part the user opens.
class EMitDetails : public Exception {
public:
    explicit EMitDetails(std::string message, std::string details = {})
        : Exception(std::move(message)), details_(std::move(details))
    {
    }
    const std::string& Details() const noexcept { return details_; }

private:
    std::string details_;
};
// The details an error's box offers: an EMitDetails's, else none.
std::string BoxDetails(const std::exception& e);

// Task-modal error box captioned "Fehler" with the error icon; details, if
// any, in the part the box offers for them.
void ShowErrorBox(const std::string& text, const std::string& details = {});
// The same box with the message and details of a caught exception. The box
// of an ECommitUnsettled tells what became of a write whose commit answer
// was lost: no box saying that nothing is stored stands in for it.
void ShowErrorBox(const std::exception& e);
// The box with an empty caption, as the data module's lists and look-ups show it.
void ShowPlainErrorBox(const std::exception& e);
// Runs a step; an error is shown in the error box and gives false.
bool ShownErrors(const std::function<void()>& step);

// While it lives, this thread's error boxes are collected, not shown: an
// operation that tells its failure in one message of its own takes them in.
class TErrorBoxCollector {
public:
    TErrorBoxCollector();
    ~TErrorBoxCollector();
    TErrorBoxCollector(const TErrorBoxCollector&) = delete;
    TErrorBoxCollector& operator=(const TErrorBoxCollector&) = delete;

    const std::vector<std::string>& Texts() const { return texts_; }
    // Whether a collected box tells what became of a lost commit.
    bool TellsOutcome() const { return outcome_; }
    // Shows the collected boxes after all, in their order, and forgets them.
    void Show();

    // What a box has besides its text.
    struct TBox {
        std::string details;
        bool plain = false;  // no caption
    };

private:
    friend bool Collected(const std::string& text, const TBox& box, bool outcome);
    std::vector<std::string> texts_;
    std::vector<TBox> boxes_;
    bool outcome_ = false;
    TErrorBoxCollector* previous_;
};
