#pragma once
// A temporary database from the base schema (with the columns the schema
// update adds to the child tables), a data module for the key procedures,
// a facade that records progress, and a test examination of the shape of
// a resting ECG: recording parameters, findings and a signal blob.

#include <memory>
#include <string>

#include "db/FakeZuzOV.h"
#include "db/eddmPatient.h"
#include "platform/ui/MessageBoxRecorder.h"
#include "records/edcUParAusw.h"
#include "records/edcUntersuchung.h"
#include "records/edcblob.h"
#include "records/edcuParAufn.h"
#include "support/SettingsFixture.h"
#include "support/db/QuillstoreDatabase.h"

class TTestEKG : public TUntersuchung {
public:
    TTestEKG(const AnsiString& patientKey, TdmPat* dm);
    ~TTestEKG() override;

    std::unique_ptr<TUParAufn> uparAufn;
    std::unique_ptr<TUParAusw> uparAusw;
    std::unique_ptr<TBlobDaten> bdSignal;

    AnsiString InsertIntoDBSur(TIBDatabase* db, TDataSetList* datasets,
                               TIBTransaction* tr) override;
    bool InsertIntoDB(TIBDatabase* db, TDataSetList* datasets, TIBTransaction* tr) override;
    bool ReadFromDB(TIBDatabase* db, TIBTransaction* tr) override;
    bool UpdateInDB(TIBDatabase* db, TDataSetList* datasets, TIBTransaction* tr) override;
    bool DeleteFromDB(TIBDatabase* db, TDataSetList* datasets, TIBTransaction* tr) override;
    bool ChangeCreateUserDate(TIBDatabase* db, TIBTransaction* tr) override;
};

class ExaminationTest : public SettingsFixture {
protected:
    ExaminationTest();
    ~ExaminationTest() override;

    TIBDatabase& Db() { return qs_.Database(); }
    TdmPat& Dm() { return *dm_; }
    // A new examination for the patient, linked to the facade.
    std::unique_ptr<TTestEKG> NewEKG();
    // An examination with values in every child.
    std::unique_ptr<TTestEKG> FilledEKG();

    // Runs one statement in a transaction of its own and commits.
    static void Exec(TIBDatabase& db, const std::string& sql);
    void Exec(const std::string& sql) { Exec(Db(), sql); }
    // The first column of the first row ("" for none), seen by a separate
    // connection: what others see.
    std::string Seen(const std::string& sql);
    // Rows of the examination's tables, e.g. "1 3 1 1 1": events, sub-events,
    // recording parameters, findings, blobs.
    std::string RowCounts();
    // A further connection to the fixture's database, connected.
    TIBDatabase& OtherConnection();
    static void Fill(TEigenschaft& e, const std::string& bytes);
    static std::string Content(TEigenschaft& e);
    // Adds what the schema update adds to the child tables.
    static void AddUpdateColumns(TIBDatabase& db);

    std::string patient_;
    FakeZuzOV facade_;
    TMessageBoxRecorder boxes_;

private:
    testdb::QuillstoreDatabase qs_;
    std::unique_ptr<TComponent> owner_;
    TdmPat* dm_ = nullptr;
    TIBDatabase* observer_ = nullptr;
};
