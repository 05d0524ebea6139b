#pragma once
// Rhythm ECG: recording parameters, findings, ECG and IKG signals, trend
// curves and the VERM blob.

#include <memory>

#include "records/edcUParAusw.h"
#include "records/edcUTrDat.h"
#include "records/edcUntersuchung.h"
#include "records/edcblob.h"
#include "records/edcuParAufn.h"

class TdmPat;

class TRhythmusEKG : public TUntersuchung {
public:
    TRhythmusEKG(const AnsiString& patientKey, TdmPat* dm);
    ~TRhythmusEKG() override;

    std::unique_ptr<TUParAufn> uparAufn;      // "URYEKGPARAUFN"
    std::unique_ptr<TUParAusw> uparAusw;      // "URYEKGPARAUSW"
    std::unique_ptr<TBlobDaten> bdSignal;     // "URYEKGSIGN"
    std::unique_ptr<TBlobDaten> bdIKGSignal;  // "URYIKGSIGN"
    std::unique_ptr<TUTrDat> utrTrend;        // "URYEKGTREND"
    std::unique_ptr<TBlobDaten> bdVerm;       // "URYEKGVERM"

    using TDBObject::DeleteFromDB;  // the dataset form runs the list form
    AnsiString InsertIntoDBSur(TIBDatabase* db, TDataSetList* datasets,
                               TIBTransaction* tr) override;
    bool InsertIntoDB(TIBDatabase* db, TDataSetList* datasets, TIBTransaction* tr) override;
    bool ReadFromDB(TIBDatabase* db, TIBTransaction* tr) override;
    // Findings, trend and VERM blob only.
    bool UpdateInDB(TIBDatabase* db, TDataSetList* datasets, TIBTransaction* tr) override;
    bool DeleteFromDB(TIBDatabase* db, TDataSetList* datasets, TIBTransaction* tr) override;
    bool ChangeCreateUserDate(TIBDatabase* db, TIBTransaction* tr) override;
};
