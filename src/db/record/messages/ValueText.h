#pragma once
// The text a dialog's text control shows for a property's value, also where
// a message tells of the value: whole numbers as they are, other numbers in
// the user's form (DecimalSeparator.h), a value a float column gave back
// in the shortest form that reads back as that float ("82,1", not
// "82,0999984741211"), dates in the property's format (asFormat) or as
// "dd.mm.yyyy", texts as they are; "" for a kind a text control does not
// show (a flag, no value).

#include <functional>
#include <span>
#include <string>

class TDBObject;
class TEigenschaft;
class Variant;

std::string ValueText(const TEigenschaft& e, const Variant& v);

// The value in the words its dialog shows it by, for messages: a stored
// code as its choice's entry ("W" as "weiblich"), a flag as "ja" or
// "nein", any other value as ValueText.
std::string ValueWords(const TEigenschaft& e, const Variant& v);

// The entry a dialog's choice shows for a field's code, as ValueText
// gives the code ("W", "2").
struct TCodeWords {
    const char* name;  // the property's
    const char* code;
    const char* words;
};
// Gives each property of the record named in words the words for its
// codes; names it has no property of are passed over, so that one table
// serves the records sharing its fields.
void SetCodeWords(TDBObject& record, std::span<const TCodeWords> words);
// The words of a property whose codes are read by a rule ("" where the
// dialog shows the value as it is).
void SetCodeWords(TEigenschaft& e, std::function<std::string(const Variant&)> words);
