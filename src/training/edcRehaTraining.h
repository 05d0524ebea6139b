#pragma once
// One supervised rehabilitation training ("URTRAIN"): the event row and six
// children, stored with one key call: the parameters used, the results and
// trend curves as recorded and as edited, and the ECG. An update writes the
// edited results and trends only.

#include <memory>

#include "records/edcUntersuchung.h"

class TBlobDaten;
class TUTrEDat;
class TUTrKDat;
class TUTrTrDat;
class TdmPat;

class TRehaTraining : public TUntersuchung {
public:
    TRehaTraining(const AnsiString& patientKey, TdmPat* dm);
    ~TRehaTraining() override;

    bool bSaveAsItIs = false;                     // written through SetbSaveAsItIs only
    std::unique_ptr<TUTrKDat> TrKDaten;           // "URTRAINKDAT"
    std::unique_ptr<TUTrEDat> ErgebnisDaten;      // "URTRAINEDAT"
    std::unique_ptr<TUTrTrDat> TrendDaten;        // "URTRAINTRDAT"
    std::unique_ptr<TUTrEDat> EditErgebnisDaten;  // "URTRAINEDEDAT"
    std::unique_ptr<TUTrTrDat> EditTrendDaten;    // "URTRAINEDTRDAT"
    std::unique_ptr<TBlobDaten> EKGDaten;         // "URTRAINEKG"
    bool bKeepEditTrendDaten = false;
    bool bKeepEditErgebnisDaten = false;

    // Any failing child fails the training: a transaction of its own is
    // rolled back and the key is empty.
    AnsiString InsertIntoDBSur(TIBDatabase* db, TDataSetList* datasets,
                               TIBTransaction* tr) override;
    bool InsertIntoDB(TIBDatabase* db, TDataSetList* datasets, TIBTransaction* tr) override;
    // A child with a stored row that cannot be read fails the read; a child
    // never stored keeps its values.
    bool ReadFromDB(TIBDatabase* db, TIBTransaction* tr) override;
    // The edited results and trends; either failing gives false.
    bool UpdateInDB(TIBDatabase* db, TDataSetList* datasets, TIBTransaction* tr) override;
    // The event row, then the children in list order; stops at a failure.
    bool ChangeCreateUserDate(TIBDatabase* db, TIBTransaction* tr) override;

    // The recorded trends (results) copied by position into the edited ones,
    // keys and foreign keys kept; false and nothing copied while kept.
    virtual bool ResetEditTrendDaten();
    virtual bool ResetEditErgebnisDaten();
    // Store as delivered: the keep flags and the parameters' bFromStream too.
    virtual void SetbSaveAsItIs(bool value);
};
