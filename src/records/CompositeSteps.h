#pragma once
// Steps shared by records that store, read and update themselves together
// with the records they own, in one transaction.

#include <exception>
#include <functional>

#include "db/record/keys/KeyState.h"
#include "db/record/object/edcDBObject.h"
#include "platform/rtl/Exception.h"

class TRecordTransaction;

// An owned record that failed and has shown its own error box.
class EKindFehler : public Exception {
public:
    EKindFehler(const TDBObject& child, const char* what);
};

// Reads one row by the record's key; a failed read, or a key that finds no
// row, is an error.
void ReadRow(TDBObject& r, const std::function<bool()>& read);

// Ends a failed operation: what it started is rolled back; the error is
// shown unless an owned record has shown its own already.
void Abandon(TRecordTransaction& t, const std::exception& e);

// Runs the steps and commits a transaction made for the operation; on an
// error Abandon, and false.
bool RunOrAbandon(TRecordTransaction& t, const std::function<void()>& steps);
