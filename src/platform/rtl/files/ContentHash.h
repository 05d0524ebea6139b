#pragma once
// The fingerprint a save writes beside a content it keeps in a file, by
// which a reader on any workstation tells the content whole from a torn
// or changed one: the first 128 bits of its SHA-256, in hex.

#include <string>
#include <string_view>

std::string ContentHash(std::string_view content);
