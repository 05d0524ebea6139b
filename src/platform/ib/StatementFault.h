#pragma once
// For tests, a connection that breaks as a statement goes out: when set,
// the seam is asked with the statement's text before each statement
// executes; true makes that statement fail as after a real loss: the
// server has rolled back every transaction of the connection, the
// statement raises the lost-connection error and the connection is dropped.

#include <functional>
#include <string>

class TIBDatabase;

std::function<bool(const std::string& sql)>& StatementFaultSeam();

// Raises the loss the seam asks for before sql goes out on db.
void CheckStatementFault(TIBDatabase* db, const std::string& sql);
