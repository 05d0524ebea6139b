#pragma once
// What the user reads of a failed call of the client library: a German text
// chosen by the error's codes. The library's own text goes to the debug
// trace only.

#include <cstdint>
#include <string>
#include <vector>

// The connection to the database of that name (may be empty) broke.
std::string LostConnectionText(const std::string& databaseName);
// No connection to the database of that name could be made.
std::string ConnectFailedText(const std::string& databaseName);
// A blob of a row read was gone: the row changed while it was read.
std::string BlobGoneText();
// Any other error the engine reported, by its codes.
std::string EngineErrorText(const std::vector<intptr_t>& codes);
