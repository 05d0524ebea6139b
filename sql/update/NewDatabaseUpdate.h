#pragma once

#include <functional>

#include "schema/QuillstoreBaseScripts.h"

class TIBDatabase;

// Runs one script on the database and commits it; raises on any failure.
using TScriptRunner = std::function<void(const SchemaScript& script, bool autoDDL)>;

// Brings a database that holds the base schema to the current structure in
// one go: every sub-step whose probe asks for it, the default load profiles,
// the texts, and the done-marks of all steps, so that the update at connect
// time finds nothing left to do. The clean-ups of old data are skipped.
// The connection is reopened where the steps reconnect.
void ApplyUpdateToNewDatabase(TIBDatabase& db, const TScriptRunner& run);
