#pragma once
// What a record's update does with its row right before its statement runs
// in tr: the row is read once (UpdatedRow.h), for the record's image of it
// (RowImage.h) and for an update image taken for tr (UpdateImage.h).
//
// Where the record holds an image of the row, the row is locked against a
// third save until tr ends, and each column another workstation changed
// since the image is settled:
// - the record's value is unchanged since the image: the record takes the
//   row's value, so that both changes stay (AfterRead then lets it derive
//   what it keeps apart from the values), and so does its image;
// - the record holds what the row holds: nothing to do;
// - otherwise both changed it: the update is refused (EAenderungskonflikt)
//   with one message naming each such field in the user's words, with the
//   value stored there and the one here, each place where they differ
//   (ConflictText.h); the record takes nothing. The
//   row's values are kept as told (TDBObject::toldRowValues): saved again,
//   the record's values replace them, unless the row changed once more;
//   read again (Cancel in a dialog), the record holds the other
//   workstation's values.
// A row no longer there raises EDatensatzFehlt (MissingRow.h).
//
// Where the image knows the row's record version (a read gave it on the
// update's attachment), an update goes by it alone (UnchangedRowVersion): a
// row still at that version holds the image, and the row is read only where
// it is not. After a write the row is read and compared.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "db/record/conflict/RowImage.h"
#include "db/record/messages/ErrorBox.h"

class TDBObject;
class TEigenschaft;
class TIBDatabase;
class TIBSQL;
class TIBTransaction;

// Its details: the other workstation's whole texts (ConflictText.h).
ORVANO_DECLARE_EXCEPTION(EAenderungskonflikt, EMitDetails);

struct TRowBeforeUpdate {
    bool read = false;                     // the row was read, or known at its version
    std::vector<TRowImage::TColumn> held;  // what it held then
    std::vector<TEigenschaft*> taken;      // took the row's value: bind again
};

// The record version the record's update in tr may go by alone: the
// image's, where it is certain and no update image is taken for tr.
std::optional<int64_t> UnchangedRowVersion(const TDBObject& record, TIBDatabase& db,
                                           const TIBTransaction& tr);
// The line that makes the record's update statement go by that version,
// bound by BindUnchangedRowVersion.
std::string UnchangedRowVersionLine();
void BindUnchangedRowVersion(TIBSQL& q, int64_t version);
// What the row held before an update that found it at the image's version.
TRowBeforeUpdate RowAtImageVersion(const TDBObject& record);

// The row is read with the statement in slot (TUpdatedRow).
TRowBeforeUpdate CheckRowBeforeUpdate(TDBObject& record, TIBDatabase& db, TIBTransaction& tr,
                                      std::unique_ptr<TIBSQL>& slot);
