/*
 * Draws new surrogate keys by running a stored procedure in the caller's database and transaction.
 * ProcBinding lends the procedure that binding for one call and restores the former one on return
 * and on an exception alike.
 */
#include "db/SurrogateKeys.h"

#include "platform/ib/IBStoredProc.h"
#include "platform/rtl/Exception.h"

namespace {

// Gives a procedure its database and transaction back when it goes.
class ProcBinding {
public:
    // The initialisers save the old binding before the body replaces it.
    ProcBinding(TIBStoredProc& proc, TIBDatabase* db, TIBTransaction* tr)
        : proc_(proc), db_(proc.Database()), tr_(proc.Transaction())
    {
        proc_.SetDatabase(db);
        proc_.SetTransaction(tr);
    }
    ~ProcBinding()
    {
        try {
            proc_.SetDatabase(db_);
            proc_.SetTransaction(tr_);
        } catch (...) {
            // Rebinding only closes statements; nothing to report.
        }
    }
    ProcBinding(const ProcBinding&) = delete;
    ProcBinding& operator=(const ProcBinding&) = delete;

private:
    TIBStoredProc& proc_;
    TIBDatabase* db_;
    TIBTransaction* tr_;
};

}  // namespace

std::vector<std::string> DrawSurrogateKeys(TIBStoredProc& proc, TIBDatabase* db,
                                           TIBTransaction* tr, int count)
{
    // Checked before the procedure is rebound, so a refused count leaves it untouched.
    if (count < 1 || count > 10)
        throw Exception("Anzahl neuer Schlüssel außerhalb 1 bis 10: " + std::to_string(count));
    ProcBinding binding(proc, db, tr);
    proc.ParamByName("NANZAHL_")->SetAsInteger(count);
    proc.ExecProc();
    std::vector<std::string> keys;
    // The keys come back in numbered parameters: a count of 3 reads VCNEWSUR0_ to VCNEWSUR2_.
    for (int i = 0; i < count; ++i)
        keys.push_back(proc.ParamByName("VCNEWSUR" + std::to_string(i) + "_")->AsString());
    return keys;
}
