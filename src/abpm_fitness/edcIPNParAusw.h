#pragma once
// One row of tbIPNParAusw_: the results of a fitness test, each as computed
// and as edited copy, exchanged with the fitness-test module as the
// 1,016-byte TIPNAuswStruct, and the findings, which are edited in the
// findings dialog "TfmParAusw".

#include "abpm_fitness/IPNAuswStruct.h"
#include "db/record/object/edcDBObject.h"

class TForm;
class TIPNTest;

class TIPNParAusw : public TDBObject {
public:
    TIPNParAusw();
    ~TIPNParAusw() override;

    TForm* fmParAusw = nullptr;   // findings dialog while Edit runs
    TIPNTest* ipnTest = nullptr;  // owning examination; not owned

    // The findings dialog, as every findings record edits it.
    int Edit() override;
    void EditFelderFuellen() override;
    bool EditFelderLesen() override;

    // Zeroes s, then both sets, the heart-rate lists (at most 100 values,
    // as many as the blob holds) and the extension values of the Frei blob.
    // A rating whose first character has no CP1252 code raises
    // EConvertError naming it, and s stays as it was.
    virtual void FillStruct(TIPNAuswStruct* s);
    // Both sets into the properties, the lists and the Frei blob (version 3);
    // a list count above 100 is lowered to 100 in s. Not stored.
    virtual void FillFields(TIPNAuswStruct* s);
    // The computed values over their edited copies; Frei and the findings stay.
    virtual void RestoreOrgWerte();
};
