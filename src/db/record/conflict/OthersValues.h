#pragma once
// The values an update refused for a conflict (UpdateCheck.h) found another
// workstation alone changed: the record takes none of them then. A dialog
// shown again after the refusal does: it shows, for each such field, the
// value its next OK stores, and stores nothing before.

#include <memory>
#include <vector>

#include "db/record/conflict/RowImage.h"

class TDBObject;
class TEigenschaft;
class TIBDatabase;
class TIBTransaction;
class TUpdatedRow;

struct TOthersValue {
    TRowImage::TColumn column;           // as the image notes it
    std::shared_ptr<TEigenschaft> blob;  // a blob column's bytes as stored
};

// Notes, in place of what an earlier update noted, what the columns others
// of the row hold (held: the row's columns, in the image's form).
void NoteOthersValues(TDBObject& record, TUpdatedRow& row, const std::vector<std::size_t>& others,
                      const std::vector<TRowImage::TColumn>& held);

// Forgets what the record's last refused update found.
void ForgetOthersValues(TDBObject& record);
// The record takes what its last refused update found, as a read of those
// columns in tr would (its values and its image of the row); false when
// there was nothing.
bool TakeOthersValues(TDBObject& record, TIBDatabase* db, TIBTransaction* tr);
