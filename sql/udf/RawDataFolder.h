#pragma once
// Where the server-side functions find the raw-data folder.
//
// The environment value ORVANO_RAWDATA_DIR wins; otherwise the line
// "RawDataDir = <folder>" of the file ibtools.conf in the Firebird root
// (the folder the FIREBIRD environment value names). The folder must be an
// absolute path. Without one the raw-file delete does nothing.
#include <optional>
#include <string>

namespace orvano::udf {

std::optional<std::string> RawDataFolder();

}  // namespace orvano::udf
