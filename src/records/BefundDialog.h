#pragma once
// What every findings record does with the findings dialog "TfmParAusw":
// the seven bindings of its properties and the date of signing
// ("BefundetAm"), which the record writes into and reads from the edit
// edBefundetAm itself: empty for the date value 0.

#include "db/RecordDialogs.h"

class QWidget;
class TDBObject;

// The dialog and the bindings of Befund, Diagnose, Medikation, Kommentar,
// Befundet, BefundetDurch and Pathologisch.
TRecordDialogEdit BefundDialogEdit();
// Shows the date of signing in its display format; errors are shown.
void BefundetAmFuellen(TDBObject& record, QWidget& dialog);
// Reads it back; an unreadable date is shown and gives false, unchanged.
bool BefundetAmLesen(TDBObject& record, QWidget& dialog);
