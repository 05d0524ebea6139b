#pragma once
// Base class of every database record: table name, key, foreign keys,
// properties and administration fields, the generated statements, child
// records, the facade link and the stream form.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "db/edcEigenschaft.h"
#include "db/edcEigenschaftsListe.h"
#include "platform/rtl/Object.h"
#include "platform/rtl/Stream.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Strings.h"

class TdmPat;
class IZuzOV;

class TDBObject : public TObject {
public:
    explicit TDBObject(TdmPat* dmPat);
    ~TDBObject() override;
    TDBObject(const TDBObject&) = delete;
    TDBObject& operator=(const TDBObject&) = delete;

    std::unique_ptr<TStringList> slUpdateSQL;
    std::unique_ptr<TStringList> slReadSQL;
    std::unique_ptr<TStringList> slInsertSQL;
    std::unique_ptr<TStringList> slDeleteSQL;
    std::unique_ptr<TStringList> slPKSQL;
    std::unique_ptr<TStringList> slVFUpdateSQL;
    TdmPat* dmPat = nullptr;               // issues keys; null: the database does
    AnsiString asTabellenname;             // "tb" + name + "_"
    std::unique_ptr<TEigenschaft> ePK;     // "Surrogat", column vcSurrogat_
    std::unique_ptr<TEigenschaftsListe> elForeignKeys;
    std::unique_ptr<TEigenschaftsListe> elEigenschaften;
    std::unique_ptr<TEigenschaftsListe> elVerwaltungsfelder;
    std::vector<TDBObject*> lDBObjects;    // child records, not owned
    int32_t nDlgLeft = -999999;            // -999999: centre the edit dialog
    int32_t nDlgTop = -999999;
    bool bNeu = true;                      // not yet in the database
    IZuzOV* edbAkt = nullptr;              // facade for progress and call-backs
    bool bDBProgress = false;
    int32_t nLockConflictRetrySleep = 0;   // ms after a lock conflict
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
    // Sets the facade on this record and, recursively, its children.
    virtual void SetedbAkt(IZuzOV* facade);

    void DBProgress(const AnsiString& s1, const AnsiString& s2, const AnsiString& s3,
                    int nProzent);
    // The record's class name, e.g. "TPatient".
    AnsiString ClassName() const;
};
