#pragma once
// Base class of every database record: table name, key, foreign keys,
// properties and administration fields, the generated statements, child
// records, the facade link and the stream form.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "db/record/object/KeySource.h"
#include "db/record/conflict/OthersValues.h"
#include "db/record/conflict/RowImage.h"
#include "db/record/property/edcEigenschaft.h"
#include "db/record/property/edcEigenschaftsListe.h"
#include "platform/rtl/Object.h"
#include "platform/rtl/Stream.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Strings.h"

class IZuzOV;
class TIBCustomDataSet;
class TIBDatabase;
class TIBSQL;
class TIBStoredProc;
class TIBTransaction;

// Datasets a write refreshes afterwards (grids showing the table).
using TDataSetList = std::vector<TIBCustomDataSet*>;

class TDBObject : public TObject {
public:
    explicit TDBObject(IKeySource* dmPat);
    ~TDBObject() override;
    TDBObject(const TDBObject&) = delete;
    TDBObject& operator=(const TDBObject&) = delete;

    std::unique_ptr<TStringList> slUpdateSQL;
    std::unique_ptr<TStringList> slReadSQL;
    std::unique_ptr<TStringList> slInsertSQL;
    std::unique_ptr<TStringList> slDeleteSQL;
    std::unique_ptr<TStringList> slPKSQL;
    std::unique_ptr<TStringList> slVFUpdateSQL;
    IKeySource* dmPat = nullptr;        // issues keys; null: the database does
    AnsiString asTabellenname;          // "tb" + name + "_"
    std::unique_ptr<TEigenschaft> ePK;  // "Surrogat", column vcSurrogat_
    std::unique_ptr<TEigenschaftsListe> elForeignKeys;
    std::unique_ptr<TEigenschaftsListe> elEigenschaften;
    std::unique_ptr<TEigenschaftsListe> elVerwaltungsfelder;
    std::vector<TDBObject*> lDBObjects;  // child records, not owned
    int32_t nDlgLeft = -999999;          // -999999: centre the edit dialog
    int32_t nDlgTop = -999999;
    bool bNeu = true;  // not yet in the database
    // A key and the database (DatabaseMark.h) it belongs to.
    struct TDatabaseKey {
        AnsiString key;
        std::string database;
    };
    // Where the key came from: the database the record was inserted into
    // or read from under it (KeyOrigin.h); it holds while the record holds
    // that key.
    std::optional<TDatabaseKey> keyOrigin;
    // Inserts whose commit answer was lost while their row could not be
    // looked up (UnsettledInsert.h), one per database: the key each stored
    // under.
    std::vector<TDatabaseKey> unsettledInserts;
    // Those whose row a save found missing and told the user of: saved
    // again there, the record is inserted under that key. An undone attempt
    // keeps them; a new mark of their database replaces them.
    std::vector<TDatabaseKey> missingRowsTold;
    // The row as the record last read or stored it (RowImage.h): its update
    // overwrites no value another workstation stored since.
    std::optional<TRowImage> rowImage;
    // Values of the row a refused update told the user of (UpdateCheck.h):
    // saved again, the record's values replace them. An undone attempt
    // keeps them.
    std::vector<TRowImage::TColumn> toldRowValues;
    // What a refused update found another workstation alone changed
    // (OthersValues.h): a dialog shown again takes it.
    std::vector<TOthersValue> othersRowValues;
    IZuzOV* edbAkt = nullptr;  // facade for progress and call-backs
    bool bDBProgress = false;
    int32_t nLockConflictRetrySleep = 0;  // ms after a lock conflict
    int32_t nLockConflictRetries = 0;

    // Each takes ownership of e and returns its index in the list.
    virtual int AddEigenschaft(TEigenschaft* e);
    virtual int AddForeignKey(TEigenschaft* e);
    virtual int AddVerwaltungsFeld(TEigenschaft* e);
    // Writes the six statements from the declarations.
    virtual void BuildQuerySQL();
    // Lookups; EEigenschaftNichtGefunden when there is none.
    virtual TEigenschaft* EsName(const AnsiString& name);
    virtual TEigenschaft* EsNummer(int n);
    virtual TEigenschaft* FKName(const AnsiString& name);
    virtual TEigenschaft* FKNummer(int n);
    virtual TEigenschaft* VFName(const AnsiString& name);
    virtual TEigenschaft* VFNummer(int n);
    // Copies property values by position (foreign keys too when bFK); shows
    // its errors and answers false.
    virtual bool CopyFrom(TDBObject* src, bool bFK, bool bAnyClass);
    virtual bool WriteToStream(TStream* stream, bool bMitName, bool bPK, bool bFK, bool bVF,
                               bool bEigenschaften);
    virtual bool LoadFromStream(TStream* stream, bool bMitName, bool bNameCheck);
    // Prints the listing of the declarations (PropertyListing.h) on the
    // current printer; a printer error reaches the caller, the job aborted.
    virtual void PrintEigenschaften(int flags);
    // Sets the facade on this record and, recursively, its children.
    virtual void SetedbAkt(IZuzOV* facade);

    // Reading and writing the row. db null: false (or "") at once. tr null:
    // a private read-committed, nowait transaction for the call; a caller's
    // transaction is used as it is (never started, committed or rolled back).
    // Errors are shown in the error box and give false (or "").
    virtual TIBTransaction* CheckCreateIBTransaction(TIBDatabase* db, TIBTransaction* tr,
                                                     bool& bCreated);
    virtual bool ReadFromDB(TIBDatabase* db, TIBTransaction* tr);
    virtual bool SaveToDB(TIBDatabase* db, TDataSetList* datasets, TIBTransaction* tr);
    virtual bool SaveToDB(TIBDatabase* db, TIBCustomDataSet* dataset, TIBTransaction* tr);
    bool SaveToDB(TIBDatabase* db, std::nullptr_t, TIBTransaction* tr);
    virtual bool InsertIntoDB(TIBDatabase* db, TDataSetList* datasets, TIBTransaction* tr);
    // The key the row was stored under, "" on failure.
    virtual AnsiString InsertIntoDBSur(TIBDatabase* db, TDataSetList* datasets, TIBTransaction* tr);
    // False as well when no row has the record's key.
    virtual bool UpdateInDB(TIBDatabase* db, TDataSetList* datasets, TIBTransaction* tr);
    virtual bool DeleteFromDB(TIBDatabase* db, TDataSetList* datasets, TIBTransaction* tr);
    virtual bool DeleteFromDB(TIBDatabase* db, TIBCustomDataSet* dataset, TIBTransaction* tr);
    bool DeleteFromDB(TIBDatabase* db, std::nullptr_t, TIBTransaction* tr);
    // Writes the administration fields flagged bMussfeld into the row.
    virtual bool ChangeCreateUserDate(TIBDatabase* db, TIBTransaction* tr);
    // Closes and reopens each dataset of the list.
    virtual bool UpdateOther(TDataSetList* datasets);
    // Hooks around reading and writing; their results are ignored, an
    // exception stops the operation.
    virtual bool BeforeWrite(TIBDatabase* db, TIBTransaction* tr);
    virtual bool AfterWrite(TIBDatabase* db, TIBTransaction* tr);
    virtual bool BeforeRead(TIBDatabase* db, TIBTransaction* tr);
    virtual bool AfterRead(TIBDatabase* db, TIBTransaction* tr);
    // The procedure "SPGETSURMUL_" new keys come from: the data module's, or
    // null (the insert trigger makes the key).
    virtual TIBStoredProc* GetibspGetSurMul();

    // Editing in a dialog. Edit shows the record's dialog and returns its
    // modal result; the base has none and returns 0. The copying operations
    // walk the ordinary properties that have a linked control (ctrlEdit);
    // their errors are shown in the error box and give false.
    virtual int Edit();
    virtual void EditFelderFuellen();
    virtual bool EditFelderLesen();
    // Required properties linked to an edit, label or memo must not be empty.
    virtual bool MussFelderChecken();
    // Edits until the dialog is confirmed and the record saved (true), or
    // cancelled (false, the record read again). A modal result of 6 (Yes)
    // accepts the record without saving. bReadFirst reads once, before the
    // dialog is first shown: shown again after a refused save, it holds
    // what was typed. Where tr ends with the connection while the dialog is
    // open, one box tells it, the dialog comes again, and its OK saves in a
    // transaction of the record's own (EditTransaction.h).
    virtual bool EditAndSaveToDB(TIBDatabase* db, TDataSetList* datasets, TIBTransaction* tr,
                                 bool bReadFirst);
    // One dataset to refresh, or none for null.
    virtual bool EditAndSaveToDB(TIBDatabase* db, TIBCustomDataSet* dataset, TIBTransaction* tr,
                                 bool bReadFirst);
    bool EditAndSaveToDB(TIBDatabase* db, std::nullptr_t, TIBTransaction* tr, bool bReadFirst);

    // Whether no row of the table has this key.
    virtual bool PKEinzig(TIBDatabase* db, AnsiString key, TIBTransaction* tr);
    // Makes a free key of 26 characters (stem, time stamp, ten random digits)
    // and puts it into the key property.
    bool CreatePK(TIBDatabase* db, AnsiString prefix, TIBTransaction* tr);

    void DBProgress(const AnsiString& s1, const AnsiString& s2, const AnsiString& s3, int nProzent);
    // The record's class name, e.g. "TPatient".
    AnsiString ClassName() const;

private:
    // DBProgress while bDBProgress is set.
    void ReadProgress(const AnsiString& s1, const AnsiString& s2, const AnsiString& s3,
                      int nProzent);
    void FillFromRow(TIBSQL& q);
    void BindWriteParams(TIBSQL& q, bool bInsert);

    // Statements kept prepared between calls, one per kind.
    std::unique_ptr<TIBSQL> qRead_, qInsert_, qUpdate_, qDelete_, qVFUpdate_, qPK_;
    // The update that goes by the row's record version, and the read of the
    // row before an update (UpdateCheck.h).
    std::unique_ptr<TIBSQL> qUpdateUnchanged_, qRowSelect_;
};

// Replaces the target blob's content with the whole of the source's.
void CopyBlob(TEigenschaft& target, TEigenschaft& source);
