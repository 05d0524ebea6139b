#pragma once
// Registers the record dialogs of this library with the record layer's
// dialog registry (db/RecordDialogs.h) and fills the data module's
// examination choice of the xDT request. Called by the facade's constructor
// and by tests; calling it again changes nothing.

void RegisterRecordDialogs();
