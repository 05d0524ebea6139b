#pragma once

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
};

// Creates the database file `path` (a file path for the embedded engine, or
// "server:path" / "server/port:path") with default character set UTF8 and
// runs the base schema in it. An existing file is never touched. When a
// script fails, the half-made database is dropped and ESchemaError names the
// script, its line and the server's message.
void CreateQuillstoreDatabase(const std::string& path, const QuillstoreCreateOptions& options = {});

// The same with the given scripts in place of the base schema (each runs
// with AutoDDL on, in order; a failing statement ends the creation).
void CreateDatabaseFromScripts(const std::string& path, const QuillstoreCreateOptions& options,
                               const std::vector<SchemaScript>& scripts);
