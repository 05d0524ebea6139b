#pragma once
// One row of tbLZEKGParAusw_: the evaluation of a Holter examination with
// its channels, prematurity threshold, interpretation-library flag, findings
// texts and findings state ("0" to "3").

#include <memory>

#include "db/edcDBObject.h"

class TForm;
class TIBSQL;
class TUntersuchung;

class TLZEKGParAusw : public TDBObject {
public:
    TLZEKGParAusw();
    ~TLZEKGParAusw() override;

    TForm* fmParAusw = nullptr;               // findings dialog while Edit runs
    TUntersuchung* usUntersuchung = nullptr;  // owning Holter examination; not owned
    bool bZustandAnzeigen = false;            // show the state controls in the dialog

    // Reads state, physician, findings time and findings flag of the stored
    // row again; a null column leaves its property as it is, a missing row
    // changes nothing. False without database or after an error (shown).
    bool ReadZustandFromDB(TIBDatabase* db, TIBTransaction* tr);

private:
    std::unique_ptr<TIBSQL> qZustand_;
};
