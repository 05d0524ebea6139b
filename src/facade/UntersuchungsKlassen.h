#pragma once
// Which record class an examination row becomes: chosen by the host kind
// and the row's event code, exactly or by a prefix, the first match winning.

#include <functional>
#include <memory>
#include <string>

#include "db/record/object/ZuzOVIntf.h"

class TdmPat;
class TUntersuchung;

// What the created records take from the facade.
struct TUntersuchungsKontext {
    TdmPat* dm = nullptr;
    bool bLZEKGStatOrgSave = false;
    bool bLZEKGEStatOrgSave = false;
};

using TUntersuchungsFabrik =
    std::function<std::unique_ptr<TUntersuchung>(const TUntersuchungsKontext&)>;

// The factory of the row's class; empty when the code has no class.
TUntersuchungsFabrik UntersuchungsKlasse(TAnwendung awTyp, const std::string& asEreignis);

class TDBObject;

// The evaluation record holding the findings and the exported flag: that of
// resting, stress and rhythm ECG, blood-pressure measurement and Holter ECG;
// null for other kinds and for null.
TDBObject* AuswertungsRecord(TUntersuchung* u);
