#pragma once
// One row of tbUTrKDat_: the training parameters as one stored training
// used them, copied from the patient's prescription, with the training's
// times, ECG settings, ergometer and its load profile ("Ergometrie").

#include <memory>

#include "db/record/object/edcDBObject.h"

class TLastProfil;
class TPatient;
class TUntersuchung;

class TUTrKDat : public TDBObject {
public:
    TUTrKDat();
    ~TUTrKDat() override;

    std::unique_ptr<TLastProfil> lpErgometrie;  // stored in blob "Ergometrie"
    TUntersuchung* usUntersuchung = nullptr;    // owning training; not owned
    // Loaded from a stream or to be stored as delivered: not refilled.
    bool bFromStream = false;

    // The patient's values and those of the prescription; false without
    // patient or prescription, after a stream load, or when the copying
    // failed (shown; what was copied stays).
    virtual bool FillFromPatPara(TPatient* patient);

    // The load profile's image into "Ergometrie" and out of it.
    bool BeforeWrite(TIBDatabase* db, TIBTransaction* tr) override;
    bool AfterRead(TIBDatabase* db, TIBTransaction* tr) override;
    bool LoadFromStream(TStream* stream, bool bMitName, bool bNameCheck) override;
};
