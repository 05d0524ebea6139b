#pragma once
// The identifiers practice systems name tests by (GDT test identifiers) and
// the event codes they stand for, in both directions. The directions are
// not inverse to each other; comparison is exact, letter case included.

#include <string>

// The event code of a test identifier; empty when no row holds it.
std::string XDTGVKNachUKuerzel(const std::string& asGVK);
// The test identifier of an event code; empty when no row holds it.
std::string UKuerzelNachXDTGVK(const std::string& asUKuerzel);
