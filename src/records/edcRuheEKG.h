#pragma once
// Resting ECG: the event row with recording parameters, findings and the
// signal blob.

#include <memory>

#include "records/edcUParAusw.h"
#include "records/edcUntersuchung.h"
#include "records/edcblob.h"
#include "records/edcuParAufn.h"

class TdmPat;

class TRuheEKG : public TUntersuchung {
public:
    TRuheEKG(const AnsiString& patientKey, TdmPat* dm);
    ~TRuheEKG() override;

    std::unique_ptr<TUParAufn> uparAufn;   // "UREKGPARAUFN"
    std::unique_ptr<TUParAusw> uparAusw;   // "UREKGPARAUSW"
    std::unique_ptr<TBlobDaten> bdSignal;  // "UREKGSIGN"

    using TDBObject::DeleteFromDB;  // the dataset form runs the list form
    AnsiString InsertIntoDBSur(TIBDatabase* db, TDataSetList* datasets,
                               TIBTransaction* tr) override;
    bool InsertIntoDB(TIBDatabase* db, TDataSetList* datasets, TIBTransaction* tr) override;
    bool ReadFromDB(TIBDatabase* db, TIBTransaction* tr) override;
    // Event row, recording parameters and findings; never the signal.
    bool UpdateInDB(TIBDatabase* db, TDataSetList* datasets, TIBTransaction* tr) override;
    bool DeleteFromDB(TIBDatabase* db, TDataSetList* datasets, TIBTransaction* tr) override;
    bool ChangeCreateUserDate(TIBDatabase* db, TIBTransaction* tr) override;

    // Replaces the findings texts a host program hands over: each text that
    // is not empty replaces its blob; confirmed findings stay as they are.
    // Errors end it silently.
    virtual void FuelleBefund(const AnsiString& Befund, const AnsiString& Kommentar,
                              const AnsiString& Medikation, const AnsiString& Diagnose);
};
