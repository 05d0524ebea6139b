#pragma once
// One row of tbBlobs_: a piece of bulk data of an examination (signal,
// raw data, XML, PDF, ...), named by its child code.

#include "db/record/object/edcDBObject.h"

class TUntersuchung;

class TBlobDaten : public TDBObject {
public:
    TBlobDaten();
    // Presets FKUEreignis, FKPatEreignis and FKPatient in this order.
    TBlobDaten(const AnsiString& ueKey, const AnsiString& eventKey, const AnsiString& patientKey);
    ~TBlobDaten() override;

    TUntersuchung* usUntersuchung = nullptr;  // owning examination; not owned

    // A blob record has no edit dialog: answers 0.
    virtual int Edit();
};
