#pragma once
// Group boxes whose controls are placed by position, fitted to the font:
// their controls start beneath the title and stay inside the frame. A group
// whose controls then reach below its frame grows by the difference, and
// the controls beneath it in its parent move down with it.

class QGroupBox;
class QString;
class QWidget;

// Every group box in root (root included) without a layout of its own,
// inner groups first.
void FitGroupBoxes(QWidget& root);

// Sets the box's title, cut short with an ellipsis where the box is too
// narrow for it.
void SetFittedTitle(QGroupBox& box, const QString& title);

// Where a control designed at top in its group box lies once the group is
// fitted (code that moves controls of a fitted group places them by it).
int FittedTop(const QWidget& control, int top);
