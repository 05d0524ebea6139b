#pragma once
// Spirometry examination of the lung-function programs: the event row
// alone, its code chosen by the device program's programme.

#include "records/edcUntersuchung.h"

class TdmPat;

// Programmes of the lung-function device; other values count as spirometry.
enum _TPowerCubeProgramm : int {
    pcpSpirometrie = 3,
    pcpMVV = 4,
    pcpBGA = 8,
    pcpSmoker = 9,
};

class TSpirometrie : public TUntersuchung {
public:
    TSpirometrie(const AnsiString& patientKey, TdmPat* dm, _TPowerCubeProgramm programm);

    _TPowerCubeProgramm pcpPowerCubeProgramm = pcpSpirometrie;
    AnsiString asProgrammName;

    // Programme, event code and display name.
    virtual void SetpcpPowerCubeProgramm(_TPowerCubeProgramm programm);

    using TDBObject::DeleteFromDB;  // the dataset form runs the list form
    AnsiString InsertIntoDBSur(TIBDatabase* db, TDataSetList* datasets,
                               TIBTransaction* tr) override;
    bool InsertIntoDB(TIBDatabase* db, TDataSetList* datasets, TIBTransaction* tr) override;
    // False also when no row has the key.
    bool ReadFromDB(TIBDatabase* db, TIBTransaction* tr) override;
    // A stored spirometry is never rewritten: answers true.
    bool UpdateInDB(TIBDatabase* db, TDataSetList* datasets, TIBTransaction* tr) override;
    bool DeleteFromDB(TIBDatabase* db, TDataSetList* datasets, TIBTransaction* tr) override;
    bool ChangeCreateUserDate(TIBDatabase* db, TIBTransaction* tr) override;
    // The programme from the stored code.
    bool AfterRead(TIBDatabase* db, TIBTransaction* tr) override;
};

// The programme a stored event code stands for; also the short codes
// "UMVV", "UBGA" and "USMOKER" of older databases.
_TPowerCubeProgramm SpiroProgrammAusCode(const AnsiString& code);
