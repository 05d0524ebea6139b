#pragma once
// Which bound value an engine error of a statement came from.

#include <ibase.h>

#include "platform/ib/IBError.h"
#include "platform/rtl/Variant.h"

// Whether the engine's error can come from the value bound to a parameter
// of the described column: a conversion error that quotes the value (a text
// the column's type cannot read, a number in a date or time column), a text
// longer than its column, a whole number outside its integer column.
bool ParamCausedError(const XSQLVAR& column, const Variant& value, const EIBInterBaseError& error);
