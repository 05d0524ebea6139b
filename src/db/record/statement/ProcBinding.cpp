/*
 * Lends a procedure component to one call: its old database and transaction are remembered before
 * they are replaced, and set again on destruction.
 */
#include "db/record/statement/ProcBinding.h"

#include "platform/ib/IBStoredProc.h"

TProcBinding::TProcBinding(TIBStoredProc& proc, TIBDatabase* db, TIBTransaction* tr)
    : proc_(proc), db_(proc.Database()), tr_(proc.Transaction())
{
    proc_.SetDatabase(db);
    proc_.SetTransaction(tr);
}

TProcBinding::~TProcBinding()
{
    try {
        proc_.SetDatabase(db_);
        proc_.SetTransaction(tr_);
    } catch (...) {
        // Rebinding only closes the procedure's statement.
    }
}
