#pragma once
// Registers the record dialogs of this library with the record layer's
// dialog registry (db/RecordDialogs.h). Called by the facade's constructor
// and by tests; calling it again changes nothing.

void RegisterRecordDialogs();
