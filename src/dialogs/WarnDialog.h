#pragma once
// What the small dialogs of copies into the destination and of the database
// choice share: their frame and the OK button that follows a choice.

#include <QString>

class QWidget;
class TButton;
class TForm;
class TLabel;
class TRadioButton;

// A label or radio button named name with its text at its place.
TLabel* NewLabel(QWidget* parent, const char* name, const char* text, int left, int top, int width,
                 bool bold = false);
TRadioButton* NewRadioButton(QWidget* parent, const char* name, const char* text, int left, int top,
                             int width);

// "MS Sans Serif" 8 pt, a fixed client area with a dialog border, centred
// on the screen.
void DialogRahmen(TForm& form, int width, int height);

// Widens each label and radio button to its text and the client area to
// hold them (an 8 pixel margin); a control centred before stays centred.
void InhaltEinpassen(TForm& form);

// OK closes with mrOk while yes is checked and with mrCancel while no is.
void OKNachWahl(TButton& ok, const TRadioButton& yes, const TRadioButton& no);
