#pragma once
// Worker of the multi-file component: counts the database's files under a
// configured account and adds the next secondary file.

#include <cstdint>
#include <string>

#include "platform/ib/IBLink.h"
#include "platform/rtl/Component.h"

class TIBDatabase;
class TIBDatabaseInfo;
class TIBQuery;
class TIBSQL;
class TIBTransaction;

class TdmMulti : public TComponent {
public:
    explicit TdmMulti(TComponent* owner);
    ~TdmMulti() override;

    TIBDatabaseInfo* ibdbiFiles;
    TIBQuery* ibquFiles;  // secondary files that are not shadows: COUNT
    TIBTransaction* ibtaFiles;
    TIBSQL* ibsqlFiles;

    // Switches the four components to db (and to ibtaFiles).
    void SetDatabase(TIBDatabase* db);
    TIBDatabase* Database() const { return database_.Get(); }

    // Set by the component before each step; the account is never stored.
    std::string asDBFile, asUNCFileName, asUser, asPassword;

    // Results of the last ReadDatabaseInfo.
    int nAttachments = 0;
    int64_t nLastFileSize = -1;  // file before the last; -1 below 3 files
    int nPageSize = 0;
    int nFiles = 0;
    int64_t nAllocation = 0;
    int64_t nStartPage = 0;  // first page of the next file
    int nPagesPerGB = 0;
    bool bAddNeeded = false;

    // Remembers the connection state and account, then connects under
    // asUser. Errors are shown (30006 box); false then.
    virtual bool ConnectAsUser();
    // Disconnects and puts the remembered account and state back.
    virtual void RestoreConnection();
    virtual bool ReadDatabaseInfo();
    // Adds one file; a database in one file gets its spare file as well.
    virtual bool AddFiles();
    virtual bool AddOneFile();
    // name without its last 4 characters + "_" + nr + name's extension.
    virtual std::string FileNameNr(const std::string& name, int nr);

protected:
    void Notification(TComponent* component, TOperation operation) override;

private:
    class TAccountScope;
    void ReadCounts();
    int Attachments();
    // The add-file statement, or "" when no file name is configured.
    std::string AddFileStatement();

    IBLink<TIBDatabase> database_{*this};
    bool wasConnected_ = false;
    std::string savedUser_, savedPassword_;
    bool hadUser_ = false, hadPassword_ = false;
};

// Where the next file starts and whether it is needed, from the page size,
// the number of files and the size of the file before the last one.
struct TNextFile {
    int nPagesPerGB = 0;
    int64_t nStartPage = 0;
    bool bAddNeeded = false;
};
TNextFile NextFile(int pageSize, int files, int64_t lastFileSize);

// The statement text of a file name for DDL: quotes doubled. EConvertError
// for control characters (they cannot be part of a file name here).
std::string QuotedDDLFileName(const std::string& name);
