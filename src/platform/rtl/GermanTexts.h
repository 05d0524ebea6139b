#pragma once

#include <span>
#include <utility>

// The texts the runtime library itself provides for LoadStr.
std::span<const std::pair<int, const char*>> SharedGermanTexts();
