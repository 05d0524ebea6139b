#pragma once
// A record's insert whose commit answer was lost (the connection broke
// before the server's answer came): settled by the record's row.

#include "platform/rtl/Exception.h"

class EIBCommitUnknown;
class TDBObject;
class TIBDatabase;
class Variant;

// The insert was not stored, or whether it was cannot be told.
ORVANO_DECLARE_EXCEPTION(EInsertUnsettled, Exception);

// After lost on the commit of record's insert, which gave it a key: passes
// when the record's row is in db once connected again. Otherwise the record
// is new again with keyBefore, the key it had before (saving it once more
// stores it), and EInsertUnsettled tells whether it was stored.
void SettleLostInsert(TIBDatabase& db, TDBObject& record, const Variant& keyBefore,
                      const EIBCommitUnknown& lost);
