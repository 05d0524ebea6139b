#pragma once
// An examination of the shape of a resting ECG for tests and benchmarks:
// recording parameters, findings and a signal blob, with the resting ECG's
// key-lookup procedure and progress steps.

#include <memory>
#include <string>

#include "records/edcUParAusw.h"
#include "records/edcUntersuchung.h"
#include "records/edcblob.h"
#include "records/edcuParAufn.h"

class TdmPat;

class TTestEKG : public TUntersuchung {
public:
    TTestEKG(const AnsiString& patientKey, TdmPat* dm);
    ~TTestEKG() override;

    std::unique_ptr<TUParAufn> uparAufn;
    std::unique_ptr<TUParAusw> uparAusw;
    std::unique_ptr<TBlobDaten> bdSignal;

    AnsiString InsertIntoDBSur(TIBDatabase* db, TDataSetList* datasets,
                               TIBTransaction* tr) override;
    bool InsertIntoDB(TIBDatabase* db, TDataSetList* datasets, TIBTransaction* tr) override;
    bool ReadFromDB(TIBDatabase* db, TIBTransaction* tr) override;
    bool UpdateInDB(TIBDatabase* db, TDataSetList* datasets, TIBTransaction* tr) override;
    bool DeleteFromDB(TIBDatabase* db, TDataSetList* datasets, TIBTransaction* tr) override;
    bool ChangeCreateUserDate(TIBDatabase* db, TIBTransaction* tr) override;
};
