#pragma once
// The patient data module: the connections to the main and the destination
// database, their transactions, the key procedures and the list queries that
// records, the facade and the dialogs share.
//
// Components are owned by the module (component owner tree). Units that add
// components put them in a group of their own below.

#include <QColor>

#include <memory>
#include <string>

#include "db/ZuzOVIntf.h"
#include "platform/rtl/Component.h"

class TIBDatabaseInfo;
class TIBDatabaseStart;
class TIBQuery;
class TIBTransaction;
class TUserList;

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

    // --- Lists
    TIBQuery* ibquPatList;
    TIBQuery* ibquUList;

    // --- Own members
    TAnwendung awTyp = awKeine;     // host kind, written by the facade
    QColor colUAusw;                // colour of the examination selection dialog
    std::unique_ptr<TUserList> ulUser;  // users attached to the main database
    int nTrainingsBereicheAnzahl = 0;

    // --- Connecting
    // Connects the main database; with progress through the connect form,
    // the multi-file step and the schema update. Errors are shown in the
    // error box and give false.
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

protected:
    void dmPatCreate();
    void dmPatDestroy();

private:
    void CreateConnections();
    void CreateTransactions();
    void CreateLists();
    bool ConnectWithProgress(const std::string& DBName, const std::string& User,
                             const std::string& Password, bool bStartLocalIB, bool bMultiFile,
                             TDBMultiFile* MultiFile);
    bool ConnectDestWithProgress(const std::string& DBName, const std::string& User,
                                 const std::string& Password);
    void SetDestination(const std::string& DBName, const std::string& User,
                        const std::string& Password);
    bool FacadeFlag(bool (IZuzOV::*flag)() const) const;
};
