#pragma once
// The name a user knows a property by, for messages about its value.

#include <string>

class TEigenschaft;

// The text of its caption control or, failing that, of the label naming
// its edit (without mnemonic and colon); otherwise the name its last record
// dialog showed it under, or its designation.
std::string FieldLabel(const TEigenschaft& e);

// The message for a text longer than its column: "Der Text im Feld „Name“
// ist zu lang: höchstens 50 Zeichen."
std::string TextTooLong(const TEigenschaft& e, int characters);
// The same message for the field labelled label.
std::string TextTooLong(const std::string& label, int characters);
