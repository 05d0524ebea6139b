#pragma once

#include <string_view>
#include <vector>

#include "schema/QuillstoreBaseScripts.h"

// The scripts of sql/update, each named after its file without ".sql".
const std::vector<SchemaScript>& QuillstoreUpdateScripts();
// The text of one update script; throws std::out_of_range for an unknown name.
std::string_view UpdateScriptText(std::string_view name);
