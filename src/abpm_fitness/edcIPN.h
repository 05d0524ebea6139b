#pragma once
// Fitness test: the examination row with its recording conditions, its
// results and findings, its raw data and its trend curves.

#include <memory>

#include "records/edcUntersuchung.h"

class TBlobDaten;
class TIPNParAufn;
class TIPNParAusw;
class TUTrDat;
class TdmPat;

class TIPNTest : public TUntersuchung {
public:
    TIPNTest(const AnsiString& patientKey, TdmPat* dm);
    ~TIPNTest() override;

    std::unique_ptr<TIPNParAufn> ipnParAufn;  // "UIPNPARAUFN"
    std::unique_ptr<TIPNParAusw> ipnParAusw;  // "UIPNPARAUSW"
    std::unique_ptr<TBlobDaten> bdRoh;        // "UIPNROH"
    std::unique_ptr<TUTrDat> utrTrend;        // "UIPNTREND"
    // Set by the host: the facade's store keeps the creators the records held.
    bool bSaveAsItIs = false;

    using TDBObject::DeleteFromDB;  // the dataset form runs the list form
    AnsiString InsertIntoDBSur(TIBDatabase* db, TDataSetList* datasets,
                               TIBTransaction* tr) override;
    bool InsertIntoDB(TIBDatabase* db, TDataSetList* datasets, TIBTransaction* tr) override;
    bool ReadFromDB(TIBDatabase* db, TIBTransaction* tr) override;
    // Recording conditions, results and trend; the examination row and the
    // raw data are written once, by the insert.
    bool UpdateInDB(TIBDatabase* db, TDataSetList* datasets, TIBTransaction* tr) override;
    bool DeleteFromDB(TIBDatabase* db, TDataSetList* datasets, TIBTransaction* tr) override;
    bool ChangeCreateUserDate(TIBDatabase* db, TIBTransaction* tr) override;
};
