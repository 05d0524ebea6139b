#pragma once
// The data module's patient in the destination database: found by the
// external ID, or copied there from the main database's patient.

#include <memory>

class TPatient;
class TdmPat;

// The destination's patient with patAkt's external ID, read from the
// destination in its default transaction; a patient not there yet is
// inserted first with its owned records. patAkt keeps its keys, foreign keys
// and new-record flags. Null without patAkt or external ID, or after an
// error (shown, the destination's default transaction rolled back).
std::unique_ptr<TPatient> GetCreateDestPatient(TdmPat& dm, TPatient* patAkt);
