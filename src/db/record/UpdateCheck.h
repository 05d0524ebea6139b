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
//   what it keeps apart from the values);
// - the record holds what the row holds: nothing to do;
// - otherwise both changed it: the update is refused (EAenderungskonflikt)
//   with one message naming each such field in the user's words, with the
//   value stored there and the one here. The row's values are kept as told
//   (TDBObject::toldRowValues): saved again, the record's values replace
//   them, unless the row changed once more; read again (Cancel in a
//   dialog), the record holds the other workstation's values.
// A row no longer there raises EDatensatzFehlt (MissingRow.h).

#include <memory>
#include <vector>

#include "db/record/RowImage.h"
#include "platform/rtl/Exception.h"

class TDBObject;
class TEigenschaft;
class TIBDatabase;
class TIBSQL;
class TIBTransaction;

ORVANO_DECLARE_EXCEPTION(EAenderungskonflikt, Exception);

struct TRowBeforeUpdate {
    bool read = false;                     // the row was read
    std::vector<TRowImage::TColumn> held;  // what it held then
    std::vector<TEigenschaft*> taken;      // took the row's value: bind again
};

// The row is read with the statement in slot (TUpdatedRow).
TRowBeforeUpdate CheckRowBeforeUpdate(TDBObject& record, TIBDatabase& db, TIBTransaction& tr,
                                      std::unique_ptr<TIBSQL>& slot);
