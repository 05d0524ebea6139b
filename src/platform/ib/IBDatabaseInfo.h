#pragma once

#include <string>

#include "platform/ib/IBLink.h"
#include "platform/rtl/Component.h"
#include "platform/rtl/StringList.h"

class TIBDatabase;

// Facts about the connected database, read fresh on every call.
class TIBDatabaseInfo : public TComponent {
public:
    explicit TIBDatabaseInfo(TComponent* owner);

    TIBDatabase* Database() const { return database_.Get(); }
    void SetDatabase(TIBDatabase* db);

    // The user name of every attachment to the database (one line each).
    // The list belongs to the component and is refilled by each call.
    TStringList& UserNames();
    int PageSize();
    // Pages allocated to the database.
    int Allocation();
    // The database's file name as the engine sees it.
    std::string DBFileName();
    // The host name of the server that holds the database.
    std::string DBSiteName();

protected:
    void Notification(TComponent* component, TOperation operation) override;

private:
    std::string Query(char item);
    int QueryInt(char item);
    // The index-th counted string of the database's identification.
    std::string DBIdString(std::size_t index);

    IBLink<TIBDatabase> database_{*this};
    TStringList userNames_;
};
