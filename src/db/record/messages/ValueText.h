#pragma once
// The text a dialog's text control shows for a property's value, also where
// a message tells of the value: whole numbers as they are, other numbers in
// the user's form (DecimalSeparator.h), a value a float column gave back
// in the shortest form that reads back as that float ("82,1", not
// "82,0999984741211"), dates in the property's format (asFormat) or as
// "dd.mm.yyyy", texts as they are; "" for a kind a text control does not
// show (a flag, no value).

#include <string>

class TEigenschaft;
class Variant;

std::string ValueText(const TEigenschaft& e, const Variant& v);
