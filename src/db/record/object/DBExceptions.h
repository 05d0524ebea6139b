#pragma once

#include "platform/rtl/Exception.h"

// A property name or number that is not in a property list.
ORVANO_DECLARE_EXCEPTION(EEigenschaftNichtGefunden, Exception);
// A stream that does not hold what the reader expects.
ORVANO_DECLARE_EXCEPTION(EStreamReadError, Exception);
// A required field left empty in an edit dialog (string 15111).
ORVANO_DECLARE_EXCEPTION(EMussFeldLeer, Exception);
