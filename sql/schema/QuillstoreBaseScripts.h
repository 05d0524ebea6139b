#pragma once

#include <string_view>
#include <vector>

// One script of the base schema: its file name under sql/base and its text.
struct SchemaScript {
    std::string_view name;
    std::string_view text;
};

// The scripts of sql/base in the order they run (built into the library).
const std::vector<SchemaScript>& QuillstoreBaseScripts();
