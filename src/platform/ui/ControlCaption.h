#pragma once
// The words a control is known by on its form, for messages about what was
// typed into it: its accessible name, else the text of the label whose
// mnemonic moves the focus to it (of several, the one not hidden), a
// button's own text, or the title of a group box that holds it alone;
// without mnemonic and trailing colon; "" when it has none of them.

#include <QString>

#include <string>

class QWidget;

std::string ControlCaption(const QWidget& control);
// A caption's text without mnemonic ampersands and trailing colons.
std::string PlainCaption(QString text);
