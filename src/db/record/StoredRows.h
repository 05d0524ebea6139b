#pragma once
// Whether rows a store meant to write are in the database: asked where the
// store's outcome is open (its commit lost the connection, or its process
// ended before it settled its raw file). Each question runs in a
// transaction of its own; a lost connection is attached again first.
// Errors pass (EIBError when the database cannot be asked): the answer is
// then unknown.

#include <string>

class TIBDatabase;

// The examination's event row of that key is there.
bool EventRowStored(TIBDatabase& db, const std::string& eventKey);

// A Holter signal row names the raw file of that bare name.
bool RawFileNamedByRow(TIBDatabase& db, const std::string& rawFileName);
