#pragma once
// What the examination kinds need of the schema update on a database that
// holds the base schema: the load-profile columns of tbULastProfil_ and the
// key-lookup procedures of the imported resting ECG and the lactate test.
// A current database has them: it is left as it is.

class TIBDatabase;

void AddKindsUpdateObjects(TIBDatabase& db);
