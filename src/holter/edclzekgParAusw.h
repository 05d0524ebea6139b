#pragma once
// One row of tbLZEKGParAusw_: the evaluation of a Holter examination with
// its channels, prematurity threshold, interpretation-library flag, findings
// texts and findings state ("0" to "3").

#include <memory>

#include "db/record/object/edcDBObject.h"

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

    // The findings dialog "TfmParAusw" with the Holter caption "Indikation",
    // the Holter summary item and, when the setting bZustandAnzeigen asks for
    // them, the state controls. Shown until its result is not OK or the
    // controls are read; errors are shown. The last modal result, 0 when
    // the dialog never closed.
    int Edit() override;
    // Besides the bound controls, "BefundetAm" in edBefundetAm (empty for
    // 0) and the state in cbxZustand ("0" for anything but 0..3).
    void EditFelderFuellen() override;
    // An unreadable date is shown and gives false.
    bool EditFelderLesen() override;

    // Reads state, physician, findings time and findings flag of the stored
    // row again; a null column leaves its property as it is, a missing row
    // changes nothing. False without database or after an error (shown).
    bool ReadZustandFromDB(TIBDatabase* db, TIBTransaction* tr);

private:
    std::unique_ptr<TIBSQL> qZustand_;
};
