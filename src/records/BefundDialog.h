#pragma once
// What every findings record does with the findings dialog "TfmParAusw":
// the seven bindings of its properties and the date of signing
// ("BefundetAm"), which the record writes into and reads from the edit
// edBefundetAm itself: empty for the date value 0.

#include "db/edit/RecordDialogs.h"

class QWidget;
class TDBObject;
class TForm;

// The findings record's Edit, EditFelderFuellen and EditFelderLesen, shared
// by every findings record; fmParAusw is the record's dialog while it runs.
// Edit answers the last modal result; a dialog that cannot be created raises.
int BefundEdit(TDBObject& record, TForm*& fmParAusw);
// The linked controls, then "BefundetAm".
void BefundFelderFuellen(TDBObject& record, TForm* fmParAusw);
// "BefundetAm" first: unreadable, it is shown and nothing is read (false).
bool BefundFelderLesen(TDBObject& record, TForm* fmParAusw);

// The dialog and the bindings of Befund, Diagnose, Medikation, Kommentar,
// Befundet, BefundetDurch and Pathologisch.
TRecordDialogEdit BefundDialogEdit();
// The same dialog showing stored findings once: texts and signer read-only,
// "Befundet" disabled, "Pathologisch" enabled; nothing is read back.
TRecordDialogEdit BefundAnzeigeEdit();
// Shows the date of signing in its display format; errors are shown.
void BefundetAmFuellen(TDBObject& record, QWidget& dialog);
// Reads it back; an unreadable date is shown and gives false, unchanged.
bool BefundetAmLesen(TDBObject& record, QWidget& dialog);
