#pragma once
// Stress ECG (bicycle or treadmill), optionally with ergospirometry and
// lactate measurement; the two flags form the event code.

#include <memory>

#include "records/edcUParAusw.h"
#include "records/edcUTrDat.h"
#include "records/edcUntersuchung.h"
#include "records/edcblob.h"
#include "records/edcuParAufn.h"
#include "records/edcUlastprofil.h"

class TdmPat;

class TBelastungsEKG : public TUntersuchung {
public:
    TBelastungsEKG(const AnsiString& patientKey, TdmPat* dm);
    ~TBelastungsEKG() override;

    std::unique_ptr<TUParAufn> uparAufn;          // "UBEKGPARAUFN"
    std::unique_ptr<TUParAusw> uparAusw;          // "UBEKGPARAUSW"
    std::unique_ptr<TBlobDaten> bdSignal;         // "UBEKGSIGN"
    std::unique_ptr<TBlobDaten> bdIKGSignal;      // "UBIKGSIGN"
    std::unique_ptr<TUTrDat> utrTrend;            // "UBEKGTREND"
    std::unique_ptr<TULastProfil> ulpLastProfil;  // "UBEKGLPROF"
    std::unique_ptr<TBlobDaten> bdVerm;           // "UBEKGVERM"
    bool bLaktatUntersuchung = false;
    bool bErgospirometrie = false;

    // Set the one flag, then the event code both flags give.
    virtual void SetbErgospirometrie(bool value);
    virtual void SetbLaktatUntersuchung(bool value);

    using TDBObject::DeleteFromDB;  // the dataset form runs the list form
    // A load form containing "SPIRO" sets the ergospirometry flag first.
    AnsiString InsertIntoDBSur(TIBDatabase* db, TDataSetList* datasets,
                               TIBTransaction* tr) override;
    bool InsertIntoDB(TIBDatabase* db, TDataSetList* datasets, TIBTransaction* tr) override;
    bool ReadFromDB(TIBDatabase* db, TIBTransaction* tr) override;
    // Findings, trend and VERM blob only.
    bool UpdateInDB(TIBDatabase* db, TDataSetList* datasets, TIBTransaction* tr) override;
    bool DeleteFromDB(TIBDatabase* db, TDataSetList* datasets, TIBTransaction* tr) override;
    bool ChangeCreateUserDate(TIBDatabase* db, TIBTransaction* tr) override;
    // Sets the flags from the stored code ("SPIRO", "LAKTAT" in any case);
    // the code stays as read.
    bool AfterRead(TIBDatabase* db, TIBTransaction* tr) override;

private:
    void SchreibeEreignis();
};
