#pragma once
// The line of the message refusing an update for each field this
// workstation and another both changed: the field by the words the user
// knows it by (FieldLabel.h), the other workstation's value ("dort") and
// this one's ("hier") as the dialog shows them (ValueText.h), a flag as
// "ja" or "nein", nothing as "(leer)", long values by the part where they
// differ (DifferingParts.h):
//
//   Akt. Gewicht: dort „82,1“, hier „81,2“
//   Bemerkung: dort „…llergie ja!“, hier „…llergie nein“
//
// A blob holding a text (a findings text: RTF or plain 8-bit text) of up
// to kShownTextBytes on both sides is shown by its first paragraph that
// differs, as plain text; its number is told where a text has more than
// one:
//
//   Befund, Absatz 2: dort „Belastung bis 100 W“, hier „Belastung bis 75 W“
//
// A raw file is told as another file; any other content (a picture, an
// analysis, a text too long to be read here) as changed at both.

#include <cstddef>
#include <string>

class TBlobColumnContent;
class TEigenschaft;
class Variant;

inline constexpr std::size_t kShownTextBytes = 256 * 1024;

std::string ValueConflictLine(const TEigenschaft& e, const Variant& there);
std::string BlobConflictLine(TEigenschaft& e, TBlobColumnContent& there);
