#pragma once
// The navigator's button pictures, drawn here in place of bitmap resources:
// colour prefix ("BLACK", "BLUE", "RED") + button name ("FIRST", "PRIOR",
// "NEXT", "LAST", "INSERT", "DELETE", "EDIT", "POST", "CANCEL", "REFRESH").
// Each is an 8-bit picture 13 pixels high holding the enabled and the
// disabled picture side by side (14 pixels wide each, 10 for PRIOR and NEXT).

#include <QImage>

#include <string>

#include "platform/rtl/Exception.h"

ORVANO_DECLARE_EXCEPTION(EResNotFound, Exception);

// Raises EResNotFound for a name without picture.
QImage LoadNavGlyph(const std::string& name);
