#pragma once
// Hands the rehabilitation records to the layers below that create them
// through slots: the training-group list frame's group record. The facade
// calls it when it is created.
void RegisterRehaRecords();
