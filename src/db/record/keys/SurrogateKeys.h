#pragma once
// New surrogate keys from the multi-key procedure "SPGETSURMUL_".

#include <string>
#include <vector>

class TIBDatabase;
class TIBStoredProc;
class TIBTransaction;

// Points proc at db and tr for one call, asks for count keys (1 to 10) and
// gives proc its own database and transaction back, also on failure. Returns
// "VCNEWSUR0_" .. in order.
std::vector<std::string> DrawSurrogateKeys(TIBStoredProc& proc, TIBDatabase* db, TIBTransaction* tr,
                                           int count);
