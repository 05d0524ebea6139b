#pragma once
// Resting ECG taken over from another maker's recording device: the resting
// ECG's children under their own codes plus the device's XML, VERM and
// findings blobs, and the sample operations that bring an imported signal
// onto the target recording's rate and scale.

#include <memory>

#include "records/edcRuheEKG.h"

class TdmPat;

class TRuheEKGNK : public TRuheEKG {
public:
    TRuheEKGNK(const AnsiString& patientKey, TdmPat* dm);
    ~TRuheEKGNK() override;

    std::unique_ptr<TBlobDaten> bdXML;     // "UREKGNKXML"
    std::unique_ptr<TBlobDaten> bdVerm;    // "UREKGNKVERM"
    std::unique_ptr<TBlobDaten> bdBefund;  // "UREKGNKBEF"

    using TRuheEKG::DeleteFromDB;  // the dataset form runs the list form
    AnsiString InsertIntoDBSur(TIBDatabase* db, TDataSetList* datasets,
                               TIBTransaction* tr) override;
    bool InsertIntoDB(TIBDatabase* db, TDataSetList* datasets, TIBTransaction* tr) override;
    bool ReadFromDB(TIBDatabase* db, TIBTransaction* tr) override;
    // The resting ECG's update, then recording parameters and findings once
    // more; the blobs are never rewritten.
    bool UpdateInDB(TIBDatabase* db, TDataSetList* datasets, TIBTransaction* tr) override;
    bool DeleteFromDB(TIBDatabase* db, TDataSetList* datasets, TIBTransaction* tr) override;
    bool ChangeCreateUserDate(TIBDatabase* db, TIBTransaction* tr) override;
    void FuelleBefund(const AnsiString& Befund, const AnsiString& Kommentar,
                      const AnsiString& Medikation, const AnsiString& Diagnose) override;

    // In place: sample = targetRes * (targetOffset + (sample / sourceRes - sourceOffset)
    // * num / den), truncated toward zero and saturated to 16 bits. False, with
    // nothing changed, for a null pointer or a zero scale or resolution.
    virtual bool EKG_Rescale(short* samples, int count, double num, double den, int sourceRes,
                             int targetRes, int sourceOffset, int targetOffset);
    // Linear interpolation of interleaved channels onto destRate. destCount
    // gives the destination's room in samples per channel and receives the
    // samples per channel written. False for a null buffer; rates, channel
    // counts or source counts out of range and a destination too small are
    // shown in the error box, answer false and write nothing.
    virtual bool EKG_Resample(short* dest, int& destCount, int destRate, short* source,
                              int sourceCount, int channels, int sourceRate);
};
