#pragma once
// The merge tag another program writes into a merged patient's "Archiv"
// field: "<PZPK>", the key of the record that replaced it, "</PZPK>".

#include <string>

// The text between the first opening and the first closing tag; empty when
// a tag is missing or nothing stands between them.
std::string MergeTagKey(const std::string& archiv);
