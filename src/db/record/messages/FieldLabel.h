#pragma once
// The name a user knows a property by, for messages about its value.

#include <span>
#include <string>

class QWidget;
class TDBObject;
class TEigenschaft;

// The text of its caption control or, failing that, the words its edit is
// known by on its form (ControlCaption.h); otherwise the name its last
// record dialog showed it under, or its designation: the words the record
// declares for it (SetFieldWords), where no resource names it.
std::string FieldLabel(const TEigenschaft& e);

// The words a user knows a field by, as its dialog shows them, for where no
// dialog does (a record saved without one, a field no dialog shows).
struct TFieldWords {
    const char* name;  // the property's
    const char* words;
};
// Gives each property of the record named in words those words as its
// designation; names it has no property of are passed over, so that one
// table serves the records sharing its fields.
void SetFieldWords(TDBObject& record, std::span<const TFieldWords> words);

// The message for a text longer than its column: "Der Text im Feld „Name“
// ist zu lang: höchstens 50 Zeichen."
std::string TextTooLong(const TEigenschaft& e, int characters);
// The same message for the field labelled label.
std::string TextTooLong(const std::string& label, int characters);
