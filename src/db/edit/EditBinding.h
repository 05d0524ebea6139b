#pragma once
// Values between a record's properties and the controls linked to them
// (TEigenschaft::ctrlEdit). The control's class, tested in a fixed order,
// and the kind of value the property holds decide the conversion; controls
// of other classes are left alone.

#include <string>

#include "db/record/messages/ValueText.h"  // what a text control shows for a value

class QWidget;
class TEigenschaft;

// Shows the property's value in the control and notes what it shows
// (ShownState.h). A spin shows 0 for a kind it cannot show; the property
// keeps its value all the same. An edit
// (without input mask) or memo then takes no more than columnCharacters
// characters, nor more than the form allows it; 0 leaves its limit as it
// is. A longer value is shown whole all the same: the save reports it.
void FillControl(TEigenschaft& e, QWidget& control, int columnCharacters = 0);
// Reads the control back into the property: the required-field check of
// text and spin controls first (EMussFeldLeer); a control left as it was
// filled then leaves the property as it is; else the conversion by the kind
// the property held (a spin gives the kind it shows). Numbers are read as
// typed numbers are (TypedNumber.h; a blank text 0); a text that is no
// number of the field (EConvertError, see ControlNumberProblem) or no date
// raises.
void ReadControl(TEigenschaft& e, QWidget& control);
// The message for an edit's or memo's text longer than the column it was
// last filled for holds (a value that came in too long is shown whole);
// empty when it fits.
std::string ControlTextTooLong(const TEigenschaft& e, QWidget& control);
// The message for a text the property's number cannot be read from, by the
// field's label: "Akt. Gewicht: „80 kg“ ist keine Zahl.", a number past the
// range of the column (as the edit's database describes it) or of the kind
// the value is kept as, or of the spin ("… liegt außerhalb des Bereichs von
// 0 bis 900."), a spin left empty (string 15111); empty when it reads, the
// control was left as shown or shows no number.
std::string ControlNumberProblem(const TEigenschaft& e, QWidget& control);
// The required-field check of the dialogs' close query: a required property
// linked to an edit, label or memo with empty text raises EMussFeldLeer.
void CheckRequiredText(const TEigenschaft& e, QWidget& control);
// Empties a form's edits, TCSpinEdits and memos and takes the selection from
// its combo boxes; other controls keep their state.
void EditFelderLeeren(QWidget& form);
