#pragma once
// Parts the findings dialogs share: the signing controls, the buttons that
// follow the texts, and printing the findings.

#include <initializer_list>

class IZuzOV;
class QWidget;
class TDBObject;
class TEdit;
class TRichEdit;
class TUntersuchung;

// The signing controls follow the box; signed without a date gets now.
void BefundetSchalten(bool befundet, std::initializer_list<QWidget*> controls, TEdit* am);
// True when one of the edits holds text.
bool HatText(std::initializer_list<TRichEdit*> edits);
// The form's fields into the record, then the examination's findings printed
// through the facade; nothing is printed without examination or facade.
void BefundDrucken(TDBObject* record, TUntersuchung* u, IZuzOV* facade);
