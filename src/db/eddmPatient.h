#pragma once
// The patient data module: the connections to the main and the destination
// database, their transactions, the key procedures and the list queries that
// records, the facade and the dialogs share.
//
// Components are owned by the module (component owner tree). Units that add
// components put them in a group of their own below.

#include <QColor>

#include <cstdint>
#include <memory>
#include <string>

#include "db/ListStatements.h"
#include "db/ZuzOVIntf.h"
#include "platform/rtl/Component.h"
#include "platform/ui/DataSource.h"

class TIBCustomDataSet;
class TIBDatabaseInfo;
class TIBDatabaseStart;
class TIBQuery;
class TIBStoredProc;
class TIBTransaction;
class TStringList;
class TUserList;
class TdmPatTexte;

class TdmPat : public TComponent {
public:
    // owner: the facade (an IZuzOV); any other owner reads as a facade with
    // every flag false and empty texts.
    explicit TdmPat(TComponent* owner);
    ~TdmPat() override;

    // --- Connections
    TIBDatabaseStart* ibdbQuillstore;
    TIBDatabaseInfo* ibdbiQuillstore;
    TIBDatabaseStart* ibdbDestQuillstore;

    // --- Transactions of the main database
    TIBTransaction* ibtaDefault;
    TIBTransaction* ibtaSys;
    TIBTransaction* ibtaXDT;
    TIBTransaction* ibtaTextBausteine;
    TIBTransaction* ibtaTrainingsBereiche;
    TIBTransaction* ibtaLastLoggedPK;
    TIBTransaction* ibtaGetCreateEmergency;
    // --- Transactions of the destination database
    TIBTransaction* ibtaDestDefault;
    TIBTransaction* ibtaGetPatPKFallNrDest;
    TIBTransaction* ibtaUntersuchungSchonDrin;

    // --- Key procedures (main database)
    TIBStoredProc* ibspGetSur;             // ibtaSys: VCNEWSUR_
    TIBStoredProc* ibspGetSurMul;          // ibtaSys: NANZAHL_ -> VCNEWSUR0_ ... VCNEWSUR9_
    TIBStoredProc* ibspGetPatTrKDatSur;
    TIBStoredProc* ibspGetPatADatSur;
    TIBStoredProc* ibspGetUREKGSur;
    TIBStoredProc* ibspGetUREKGNKSur;
    TIBStoredProc* ibspGetUBEKGSur;
    TIBStoredProc* ibspGetURYEKGSur;
    TIBStoredProc* ibspGetLBDMSur;
    TIBStoredProc* ibspGetLZEKGSur;
    TIBStoredProc* ibspGetIPNSur;
    TIBStoredProc* ibspGetLaktatSur;
    TIBStoredProc* ibspGetArchivSur;
    TIBStoredProc* ibspGetURTrainSur;
    TIBStoredProc* ibspGetURTAuswSur;
    TIBStoredProc* ibspGetSysParSur;       // ibtaSys
    TIBStoredProc* ibspGetText;            // ibtaSys
    TIBStoredProc* ibspGetDBVersion;       // ibtaSys
    TIBStoredProc* ibspGetCreateEmergency; // ibtaGetCreateEmergency
    TIBStoredProc* ibspChangeREKGPatient;

    // --- Selection lists (ibtaDefault) and their data sources
    TIBQuery* ibquPatList;
    TDataSource dsPatList;
    TIBQuery* ibquUList;                   // params vcSelPatSur_, vcSprache_
    TDataSource dsUList;
    TIBQuery* ibquTrList;                  // params vcSelPatSur_, vcSprache_
    TDataSource dsTrList;
    TIBQuery* ibquTrGrList;
    TDataSource dsTrGrList;

    // --- Counts and procedure probes
    TIBQuery* ibquUCount;                  // param vcSelPatSur_
    TIBQuery* ibquTrCount;                 // param vcSelPatSur_
    TIBQuery* ibquTrGrCount;
    TIBQuery* ibquFindSPUTRList;           // ibtaSys
    TIBQuery* ibquFindParSpracheSPUTrList; // ibtaSys

    // --- Own members
    TAnwendung awTyp = awKeine;     // host kind, written by the facade
    QColor colUAusw;                // colour of the examination selection dialog
    std::unique_ptr<TUserList> ulUser;  // users attached to the main database
    int nTrainingsBereicheAnzahl = 0;
    TdmPatTexte* dmTexte = nullptr;     // text modules and training zones

    // --- List statements
    // Whether the list procedure SPGETUTRLIST_ exists / has VCSPRACHE_.
    virtual bool SPUTrListVorhanden();
    virtual bool SPUTrListSpracheVorhanden();
    // Rebuild a list's statement from sort keys sort[0..last] and reopen it
    // when it was open. The patient list raises; the examination and
    // training lists show their errors and stay closed.
    virtual void SetzePatListSQL(const TPatListSort* sort, int last, bool bFilter, uint8_t searchColumn,
                                 std::string searchText);
    virtual void SetzeUListSQL(const TUListSort* sort, int last);
    virtual void SetzeTrListSQL(const TTrListSort* sort, int last);
    virtual void SetzeTrGrListSQL(const TTrGrListSort* sort, int last);
    std::unique_ptr<TStringList> UmlautVarianten(const std::string& searchText) const;
    // Calculated fields ASCALCLETZTEUNTERSUCHUNG and VCWOCHENTAG_.
    void ibquPatListCalcFields(TIBCustomDataSet* dataSet);
    void ibquTrGrListCalcFields(TIBCustomDataSet* dataSet);

    // --- Connecting
    // Connects the main database; with progress through the connect form,
    // the multi-file step and the schema update. Errors are shown in the
    // error box and give false; ending the program in the update notice
    // raises EUpdateAbbruch with the exit code the host ends with.
    virtual bool Connect(std::string DBName, std::string User, std::string Password,
                         bool bShowConnectProgress, bool bStartLocalIB, bool bMultiFile,
                         TDBMultiFile* MultiFile);
    // Connects the destination database when the facade allows copies.
    virtual bool ConnectDest(std::string DBName, std::string User, std::string Password,
                             bool bShowConnectProgress);
    virtual void DisconnectDest();
    // Closes the lists and disconnects the main database.
    void Disconnect();

    // The owning facade, or null.
    IZuzOV* Facade() const;

    // --- Look-ups
    // The next chip-card number from the generator genCCID_ (each call uses
    // one); an error is shown in the error box and gives 0.
    virtual int GetNewCCID();
    TIBQuery* ibquCCID = nullptr;   // made at first use (ibtaDefault)

protected:
    void dmPatCreate();
    void dmPatDestroy();

private:
    void CreateConnections();
    void CreateTransactions();
    void CreateProcedures();
    void CreateLists();
    // The facade's text language, "D" when empty.
    std::string Language() const;
    bool ProbeCount(TIBQuery& probe);
    bool ConnectWithProgress(const std::string& DBName, const std::string& User,
                             const std::string& Password, bool bStartLocalIB, bool bMultiFile,
                             TDBMultiFile* MultiFile);
    bool ConnectDestWithProgress(const std::string& DBName, const std::string& User,
                                 const std::string& Password);
    void SetDestination(const std::string& DBName, const std::string& User,
                        const std::string& Password);
    bool FacadeFlag(bool (IZuzOV::*flag)() const) const;
};
