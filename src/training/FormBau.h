#pragma once
// Controls of the training forms, made with their object names and placed
// by position on their parent; a caption or a spin edit's range widens its
// control where the given width is too small.

#include <QRect>

#include <string>

class QGroupBox;
class QPainter;
class QWidget;
class TCheckBox;
class TCSpinEdit;
class TFloatSpinEdit;
class TJvSpinEdit;
class TLabel;
class TRadioButton;
class TSpinEdit;

namespace formbau {

QGroupBox* Gruppe(QWidget* parent, const char* name, const char* caption, const QRect& place);
// A label; named only when a name is given.
TLabel* Label(QWidget* parent, const char* caption, int x, int y, const char* name = nullptr);
TCheckBox* CheckBox(QWidget* parent, const char* name, const char* caption, int x, int y,
                    int width = 150);
TRadioButton* Radio(QWidget* parent, const char* name, const char* caption, int x, int y,
                    int width = 150);
// Whole-number spin edits with their range and step.
TCSpinEdit* CSpin(QWidget* parent, const char* name, int x, int y, int min, int max, int step = 1);
TSpinEdit* Spin(QWidget* parent, const char* name, int x, int y, int min, int max, int step = 1);
// The library's floating-point spin edit.
TFloatSpinEdit* FloatSpin(QWidget* parent, const char* name, int x, int y, double max, double step);
// A spin edit of the editor pages: whole numbers, or floats with one decimal.
TJvSpinEdit* JvSpin(QWidget* parent, const char* name, int x, int y, bool floatValue,
                    double min = 0, double max = 0, double step = 1);

// Names a number edit for messages about what is typed into it, as its
// group, its caption (without colon) and its unit read: "Aufwärmphase 1,
// Last (W)"; parts that are empty or null are left out.
void Benennen(QWidget* edit, const std::string& gruppe, const std::string& caption,
              const char* einheit = nullptr);

// The text of an owner-drawn tab: trimmed, at the rectangle's left + 4 and
// top + 2; the active tab bold in maroon, the others regular in black.
void ReiterZeichnen(QPainter& painter, const std::string& caption, const QRect& rect, bool active);

}  // namespace formbau
