#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/rtl/Exception.h"
#include "schema/QuillstoreBaseScripts.h"

// A new database could not be created; the message says why.
ORVANO_DECLARE_EXCEPTION(ESchemaError, Exception);

struct QuillstoreCreateOptions {
    // The account that creates, and so owns, every object: the privileged
    // account of the schema update. Empty: ISC_USER, else SYSDBA.
    std::string userName;
    // Empty: the client library takes ISC_PASSWORD. The embedded engine
    // checks no password. Never logged.
    std::string password;
    int pageSize = 8192;
    // Also run the schema update once, with all its done-marks set, so that
    // a new database is current. Off: the base schema alone, the state older
    // programs left (what the base-schema test fixture starts from).
    bool withUpdate = true;
};

// Creates the database file `path` (a file path for the embedded engine, or
// "server:path" / "server/port:path") with default character set UTF8 and
// runs the base schema in it (and the schema update when options ask). An existing file is never touched. When a
// script fails, the half-made database is dropped and ESchemaError names the
// script, its line and the server's message.
void CreateQuillstoreDatabase(const std::string& path, const QuillstoreCreateOptions& options = {});

class TIBDatabase;

// The same with the given scripts in place of the base schema (each runs
// with AutoDDL on, in order; a failing statement ends the creation), and
// then, when given, `then` on the open database.
void CreateDatabaseFromScripts(const std::string& path, const QuillstoreCreateOptions& options,
                               const std::vector<SchemaScript>& scripts,
                               const std::function<void(TIBDatabase&)>& then = {});
