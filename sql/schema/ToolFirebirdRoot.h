#pragma once
// The Firebird root of the database tool. The engine loads our function
// library only from a root whose firebird.conf allows it, and the client
// library reads the root from FIREBIRD at its first call.

#include <string>
#include <vector>

// FIREBIRD when it is set; else the first of the candidates (folders
// relative to the program's folder) that holds a firebird.conf, which is
// then put into FIREBIRD. ESchemaError says what is needed when none does.
std::string ChooseFirebirdRoot(const std::vector<std::string>& candidates);

// The message of a failed creation of database with what the root must
// allow when the engine could not use our function library: the tool's own
// root for the embedded engine, the server's firebird.conf for a server.
std::string WithRootHint(const std::string& message, const std::string& root,
                         const std::string& database);
