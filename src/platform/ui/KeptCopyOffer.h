#pragma once
// How a load reads a data file that other workstations save too.

#include <optional>
#include <string>

// The file's content (ReadSavedFile). Where a save cut off while it wrote
// the file over where it is left the file bearing its mark (CutOffSave.h),
// nothing of it is loaded: where this workstation keeps the copy from
// before that save, the user is asked whether to bring it back, and taken,
// it is written back and read; elsewhere a box tells whose save was cut
// off, when, and where its copy lies. None where nothing is to be loaded
// (declined, told, or the copy could not be written back, told in an error
// box). Raises where the file cannot be read.
std::optional<std::string> LoadSavedFile(const std::string& file);
