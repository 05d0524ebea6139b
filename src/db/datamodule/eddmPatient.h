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
#include <optional>
#include <string>

#include "db/datamodule/ListStatements.h"
#include "db/record/object/KeySource.h"
#include "db/record/object/ZuzOVIntf.h"
#include "platform/rtl/Component.h"
#include "platform/ui/DataSource.h"

class TDateTime;
class TIBCustomDataSet;
class TIBDatabaseInfo;
class TIBDatabaseStart;
class TIBQuery;
class TIBStoredProc;
class TIBTransaction;
class TStringList;
class TUserList;
class TdmPatTexte;

class TdmPat : public TComponent, public IKeySource {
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
    TIBStoredProc* ibspGetSur;     // ibtaSys: VCNEWSUR_
    TIBStoredProc* ibspGetSurMul;  // ibtaSys: NANZAHL_ -> VCNEWSUR0_ ... VCNEWSUR9_
    // Records draw their keys from ibspGetSurMul.
    TIBStoredProc* SurrogateKeyProcedure() const override { return ibspGetSurMul; }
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
    TIBStoredProc* ibspGetSysParSur;        // ibtaSys
    TIBStoredProc* ibspGetText;             // ibtaSys
    TIBStoredProc* ibspGetDBVersion;        // ibtaSys
    TIBStoredProc* ibspGetCreateEmergency;  // ibtaGetCreateEmergency
    TIBStoredProc* ibspChangeREKGPatient;

    // --- Selection lists (ibtaDefault) and their data sources
    TIBQuery* ibquPatList;
    TDataSource dsPatList;
    TIBQuery* ibquUList;  // params vcSelPatSur_, vcSprache_
    TDataSource dsUList;
    TIBQuery* ibquTrList;  // params vcSelPatSur_, vcSprache_
    TDataSource dsTrList;
    TIBQuery* ibquTrGrList;
    TDataSource dsTrGrList;

    // --- Counts and procedure probes
    TIBQuery* ibquUCount;   // param vcSelPatSur_
    TIBQuery* ibquTrCount;  // param vcSelPatSur_
    TIBQuery* ibquTrGrCount;
    TIBQuery* ibquFindSPUTRList;            // ibtaSys
    TIBQuery* ibquFindParSpracheSPUTrList;  // ibtaSys

    // --- Look-ups, the xDT request and the destination checks
    TIBQuery* ibquXDTPat;                 // ibtaXDT: param ExtID
    TIBQuery* ibquIntPatID;               // ibtaXDT: param IntID
    TIBQuery* ibquPatCCID;                // param nCCID
    TIBQuery* ibquCCID;                   // the next value of genCCID_
    TIBQuery* ibquTrainingPatBeginn;      // params vcPatSurFind, dtTrainingsBeginnFind
    TIBQuery* ibquFindLBDMNeu;            // ibtaSys: param vcSelPatSur_
    TIBQuery* ibquGetFreeDiscSpaceMB;     // param DBFile
    TIBQuery* ibquXDTPatUsCount;          // ibtaXDT: statement set by each request
    TIBQuery* ibquXDTPatUs;               // ibtaXDT: statement set by each request
    TIBQuery* ibquGetPatPKFallNrDest;     // destination: param ExtID
    TIBQuery* ibquUntersuchungSchonDrin;  // destination: params EREIGNIS, EXTID, CREATEDATUM

    // --- Own members
    TAnwendung awTyp = awKeine;         // host kind, written by the facade
    QColor colUAusw;                    // colour of the examination selection dialog
    std::unique_ptr<TUserList> ulUser;  // users attached to the main database
    int nTrainingsBereicheAnzahl = 0;
    TdmPatTexte* dmTexte = nullptr;  // text modules and training zones

    // --- List statements
    // Whether the list procedure SPGETUTRLIST_ exists / has VCSPRACHE_.
    virtual bool SPUTrListVorhanden();
    virtual bool SPUTrListSpracheVorhanden();
    // Rebuild a list's statement from sort keys sort[0..last] and reopen it
    // when it was open. The patient list raises; the examination and
    // training lists show their errors and stay closed.
    virtual void SetzePatListSQL(const TPatListSort* sort, int last, bool bFilter,
                                 uint8_t searchColumn, std::string searchText);
    virtual void SetzeUListSQL(const TUListSort* sort, int last);
    virtual void SetzeTrListSQL(const TTrListSort* sort, int last);
    virtual void SetzeTrGrListSQL(const TTrGrListSort* sort, int last);
    std::unique_ptr<TStringList> UmlautVarianten(const std::string& searchText) const;
    // Calculated fields ASCALCLETZTEUNTERSUCHUNG and VCWOCHENTAG_.
    void ibquPatListCalcFields(TIBCustomDataSet* dataSet);
    void ibquTrGrListCalcFields(TIBCustomDataSet* dataSet);

    // --- Connecting
    // Connects the main database; with progress through the connect form,
    // the multi-file step and the schema update. Without progress the
    // account of the last connect with progress stays; before any, a given
    // User (with Password) replaces the module's own. Errors are shown in
    // the error box and give false; ending the program in the update notice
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

    // --- Look-ups. Each opens its query, reads and closes it; errors are
    // shown in the error box with an empty caption and give "" (the look-up
    // of a new blood-pressure measurement shows nothing). An ID longer than
    // its column finds nobody.
    std::string GetPKPatientExtID(std::string ID);
    std::string GetPKPatientIntID(std::string ID);
    std::string GetPKPatientCCID(unsigned nCCID);
    // The next chip-card number from the generator genCCID_ (each call uses
    // one); an error is shown in the error box and gives 0.
    virtual int GetNewCCID();
    std::string GetPKTrainingPatBeginn(std::string PatSur, TDateTime Beginn);
    // The newest unread blood-pressure measurement of the patient into key
    // (cleared first); false when there is none.
    virtual bool FindLBDMNeu(std::string PatSur, std::string& key);
    // Free megabytes where the main database lies; -1 not connected, -2 the
    // server function failed or is not declared, -3 it answered -1.
    int GetnDBDriveFreeDiscSpaceMB();
    // The examination an xDT request means: the patient with that external
    // ID, the code (empty: every code beginning with "U") and the day of the
    // date text (with bTimeStamp: the exact time). One match fills the three
    // outputs, none empties the two keys, several let the user choose in the
    // selection dialog (XDTUntersuchungsAuswahl); a dialog closed without a
    // choice leaves the outputs as they were.
    void XDTAnforderung(std::string ExtID, std::string Ereignis, std::string Datum,
                        std::string& PatSur, std::string& USur, std::string& UEreignis,
                        bool bTimeStamp);
    // Whether the destination holds an examination of that code, created at
    // exactly that time, of a patient with that external ID. Errors are shown
    // in the error box "Fehler" and give false.
    bool UntersuchungSchonDrin(std::string ExtID, std::string Ereignis, TDateTime CreateDatum);
    // The same, with no answer after an error (shown), so that a caller can
    // tell a failed query from "no such examination".
    std::optional<bool> PruefeUntersuchungSchonDrin(const std::string& ExtID,
                                                    const std::string& Ereignis,
                                                    TDateTime CreateDatum);

protected:
    void dmPatCreate();
    void dmPatDestroy();

private:
    void CreateConnections();
    void CreateTransactions();
    void CreateProcedures();
    void CreateLists();
    void CreateLookups();
    // A query named name on tr's database in tr, shown by source when given.
    TIBQuery* NewQuery(const char* name, TIBTransaction* tr, TDataSource* source = nullptr);
    std::string PatientKeyByID(TIBQuery& q, const char* param, const std::string& ID);
    void XDTAuswahl(const std::string& ExtID, std::string& PatSur, std::string& USur,
                    std::string& UEreignis);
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

    bool bKontoVonConnect_ = false;  // a connect with progress set the account
};
