#pragma once
// One transaction of a schema-update step.

#include <functional>

class TIBTransaction;

// Rolls tr back when it is active; a failing rollback is swallowed, since the
// error that led here is the one to report.
void RollbackWhenActive(TIBTransaction& tr);

// Runs step in tr: commits when it answers true, rolls back when it answers
// false. An exception is rolled back and shown in the error box (false).
bool RunUpdateTransaction(TIBTransaction& tr, const std::function<bool()>& step);
