/*
 * Fetches a batch of new keys in one procedure call: the count goes in as a parameter and the keys
 * come back in numbered output parameters.
 */
#include "db/record/keys/SurrogateKeys.h"

#include "db/record/statement/ProcBinding.h"
#include "platform/ib/IBStoredProc.h"
#include "platform/rtl/Exception.h"

std::vector<std::string> DrawSurrogateKeys(TIBStoredProc& proc, TIBDatabase* db, TIBTransaction* tr,
                                           int count)
{
    if (count < 1 || count > 10)
        throw Exception("Anzahl neuer Schlüssel außerhalb 1 bis 10: " + std::to_string(count));
    // Lives until the function returns, so the outputs below are read while proc still points at
    // db and tr.
    TProcBinding binding(proc, db, tr);
    proc.ParamByName("NANZAHL_")->SetAsInteger(count);
    proc.ExecProc();
    std::vector<std::string> keys;
    for (int i = 0; i < count; ++i)
        keys.push_back(proc.ParamByName("VCNEWSUR" + std::to_string(i) + "_")->AsString());
    return keys;
}
