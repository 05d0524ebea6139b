#pragma once

#include <ibase.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ib/IBClient.h"
#include "platform/rtl/Component.h"
#include "platform/rtl/StringList.h"

class TIBTransaction;

// A connection. DatabaseName is a plain path (embedded engine) or
// "server:path" / "server/port:path" (a server over TCP). Params lines:
// "user_name=", "password=", "sql_role_name=", "lc_ctype=" (the connection
// always uses UTF8, whatever lc_ctype says).
class TIBDatabase : public TComponent {
public:
    explicit TIBDatabase(TComponent* owner);
    ~TIBDatabase() override;

    const std::string& DatabaseName() const { return name_; }
    // EIBClientError while connected.
    void SetDatabaseName(std::string name);
    TStringList& Params() { return params_; }
    const TStringList& Params() const { return params_; }
    bool LoginPrompt() const { return loginPrompt_; }
    void SetLoginPrompt(bool on) { loginPrompt_ = on; }  // there is no login dialog
    int SQLDialect() const { return 3; }
    void SetSQLDialect(int dialect);

    bool Connected() const { return handle_ != 0; }
    void SetConnected(bool on) { on ? Open() : Close(); }
    void Open();
    // Ends active transactions with their default action, releases every
    // statement and detaches. A lost connection is dropped without error.
    void Close();
    // After a fatal connection error (the client library's network and
    // shutdown codes) on a call of this connection: statements and
    // transactions forget their handles and Connected() answers false. The
    // connection then counts as lost until the next Open or Close.
    void DropLostConnection();
    bool ConnectionLost() const { return lost_; }
    // Attaches again when the connection was lost; the next transaction
    // start does this, so the next operation after a lost connection works
    // as soon as the server answers again.
    void ReconnectIfLost();
    // Whether the connection still answers (false when it was lost).
    bool TestConnected();
    void CheckActive() const;

    TIBTransaction* DefaultTransaction() const { return defaultTransaction_; }
    void SetDefaultTransaction(TIBTransaction* tr);

    // Creates the file named by DatabaseName (default character set UTF8)
    // and stays connected to it.
    void CreateDatabase(int pageSize = 8192);
    // Drops the connected database: the file is deleted.
    void DropDatabase();

    isc_db_handle* Handle() { return &handle_; }
    // A number no other attachment of this process had, given at each
    // attach (0 while not connected): what was read on one attachment is
    // known to come from the database it reached.
    uint64_t Attachment() const { return handle_ != 0 ? attachment_ : 0; }

    void AddClient(IBClient* client);
    void RemoveClient(IBClient* client);
    void AddTransaction(TIBTransaction* tr);
    void RemoveTransaction(TIBTransaction* tr);
    // The transactions whose default database this is.
    const std::vector<TIBTransaction*>& Transactions() const { return transactions_; }

protected:
    // The attach itself; a subclass may retry (local server start).
    virtual void DoConnect();
    // The name handed to the client library; a subclass may resolve parts
    // of DatabaseName first.
    virtual std::string ConnectName() const { return name_; }
    void Notification(TComponent* component, TOperation operation) override;

private:
    std::string BuildDpb() const;
    void EndTransactions();

    std::string name_;
    TStringList params_;
    bool loginPrompt_ = false;
    isc_db_handle handle_ = 0;
    uint64_t attachment_ = 0;
    bool lost_ = false;
    TIBTransaction* defaultTransaction_ = nullptr;
    std::vector<IBClient*> clients_;
    std::vector<TIBTransaction*> transactions_;
};
