#pragma once
// Lactate test: recording parameters, evaluation, raw data, trend and the
// load profile the test ran with. The flag bOeBHLT chooses the second
// variant of the test and its event code.

#include <memory>

#include "records/edcUParAusw.h"
#include "records/edcUTrDat.h"
#include "records/edcUntersuchung.h"
#include "records/edcblob.h"
#include "records/edcuParAufn.h"
#include "records/edcUlastprofil.h"

class TdmPat;

class TLaktatTest : public TUntersuchung {
public:
    TLaktatTest(const AnsiString& patientKey, TdmPat* dm);
    ~TLaktatTest() override;

    std::unique_ptr<TUParAufn> uparAufn;          // "ULAKTATPARAUFN"
    std::unique_ptr<TUParAusw> uparAusw;          // "ULAKTATPARAUSW"
    std::unique_ptr<TBlobDaten> bdRohdaten;       // "ULAKTATROH"
    std::unique_ptr<TUTrDat> utrTrend;            // "ULAKTATTREND"
    std::unique_ptr<TULastProfil> ulpLastProfil;  // "ULAKTATLP"
    bool bOeBHLT = false;

    // The flag and the event code "ULAKTATOEBHLT" or "ULAKTAT".
    void SetbOeBHLT(bool value);

    using TDBObject::DeleteFromDB;  // the dataset form runs the list form
    AnsiString InsertIntoDBSur(TIBDatabase* db, TDataSetList* datasets,
                               TIBTransaction* tr) override;
    bool InsertIntoDB(TIBDatabase* db, TDataSetList* datasets, TIBTransaction* tr) override;
    bool ReadFromDB(TIBDatabase* db, TIBTransaction* tr) override;
    // Evaluation, raw data and trend only.
    bool UpdateInDB(TIBDatabase* db, TDataSetList* datasets, TIBTransaction* tr) override;
    bool DeleteFromDB(TIBDatabase* db, TDataSetList* datasets, TIBTransaction* tr) override;
    bool ChangeCreateUserDate(TIBDatabase* db, TIBTransaction* tr) override;
    // bOeBHLT from the stored code, compared byte for byte.
    bool AfterRead(TIBDatabase* db, TIBTransaction* tr) override;
    bool BeforeWrite(TIBDatabase* db, TIBTransaction* tr) override;
};
