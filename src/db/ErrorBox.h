#pragma once

#include <exception>
#include <string>

// Task-modal error box captioned "Fehler" with the error icon.
void ShowErrorBox(const std::string& text);
// The same box with the message of a caught exception.
void ShowErrorBox(const std::exception& e);
