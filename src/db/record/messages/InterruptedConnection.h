#pragma once
// What a user is told once per action when a change cannot be stored
// because the connection to the database is interrupted: lost, or not to
// be made again.

#include <exception>
#include <functional>
#include <string>

class TIBDatabase;
class TIBTransaction;

// Whether the connection of db was lost and is not back.
bool ConnectionInterrupted(const TIBDatabase* db);
// The connection is interrupted, the change is not stored, save again once
// it is back.
std::string InterruptedConnectionText(const std::string& databaseName);
// Its first sentence, for a save whose outcome the text goes on to tell.
std::string InterruptedConnectionLead(const std::string& databaseName);
// The box of a change that failed with e in tr: the text above where the
// connection is interrupted, else the error's message.
std::string NotStoredText(const std::exception& e, const TIBTransaction* tr);
// Runs an action that tells its own failures in boxes and answers false
// for them; where it fails with the connection to db interrupted, one box
// with the text above stands for all of them, unless one tells what became
// of a lost commit (ErrorBox.h).
bool OneBoxIfInterrupted(TIBDatabase* db, const std::function<bool()>& action);
// The same for the writes of an action before its commit: an exception
// they raise with the connection to db interrupted is told by that one box
// as well and gives false.
bool OneBoxIfWritesInterrupted(TIBDatabase* db, const std::function<bool()>& writes);
// Runs a step no user action asked for (a view setting read or stored on
// the way): while the connection to db is interrupted its boxes go untold,
// the action's own box telling the interruption.
void QuietIfInterrupted(TIBDatabase* db, const std::function<void()>& step);
