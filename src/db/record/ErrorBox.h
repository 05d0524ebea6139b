#pragma once

#include <exception>
#include <functional>
#include <string>

// Task-modal error box captioned "Fehler" with the error icon.
void ShowErrorBox(const std::string& text);
// The same box with the message of a caught exception.
void ShowErrorBox(const std::exception& e);
// The box with an empty caption, as the data module's lists and look-ups show it.
void ShowPlainErrorBox(const std::exception& e);
// Runs a step; an error is shown in the error box and gives false.
bool ShownErrors(const std::function<void()>& step);
