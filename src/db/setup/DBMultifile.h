#pragma once
// Multi-file database: keeps a spare secondary file ahead of the data. While
// the data module connects it adds the next file once data has reached the
// file before the last one (or always, when forced).

#include <cstdint>
#include <functional>
#include <string>

#include "platform/ib/IBLink.h"
#include "platform/rtl/Component.h"
#include "platform/rtl/VersionMembers.h"

class TIBDatabase;
class TIBDatabaseStart;
class TdmMulti;

class TDBMultiFile : public TComponent, public TVersionMembers {
public:
    explicit TDBMultiFile(TComponent* owner);
    ~TDBMultiFile() override;

    // The database file as the server sees it, and as this computer reaches
    // it (local path or mounted share); the facade sets both.
    std::string asDBFile, asUNCFileName;
    // Privileged account under which files are counted and added; set in
    // code, never stored.
    std::string asUser, asPassword;

    TIBDatabase* ibdbMulti() const { return database_.Get(); }
    void SetibdbMulti(TIBDatabase* db);
    TdmMulti* dmMulti = nullptr;

    // Copies of the worker's results of the last successful GetDatabaseInfo.
    int nAttachments = 0;
    int64_t nLastFileSize = 0;
    int nPageSize = 0;
    int nFiles = 0;
    int64_t nAllocation = 0;
    int64_t nStartPage = 0;
    int nPagesPerGB = 0;
    bool bAddNeeded = false;
    // Add files on every run; read from "ForceDBContainers" after loading.
    bool bForced = false;

    virtual void SetDMPara();
    virtual bool GetDatabaseInfo();
    virtual bool AddFile();
    // The whole run: read, add when needed, read again.
    virtual bool Execute();

    void Loaded() override;

protected:
    void Notification(TComponent* component, TOperation operation) override;

private:
    IBLink<TIBDatabase> database_{*this};
};

// The data module's default multi-file step: hand over the connection, run.
std::function<void(TDBMultiFile&, TIBDatabaseStart&)> MultiFileStep();
