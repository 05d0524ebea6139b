#pragma once
// What a control showed when a record's value was put into it. A control
// the user left as it was shown gives back the value it was filled with,
// not what it makes of it: the record keeps its stored form (its line ends,
// digits, time of day, a null), and a save changes nothing another
// workstation may have changed meanwhile.

#include <optional>

#include "platform/rtl/Variant.h"

class QWidget;

// Notes what the control shows now and the value it was filled with.
void NoteShown(QWidget& control, const Variant& value);
// The value the control was last filled with, while it still shows what it
// showed then; none for a control changed since, never filled, or of a
// class whose state is not known here.
std::optional<Variant> LeftAsShown(const QWidget& control);
