#pragma once
// The user names attached to a database, each with its number of attachments.

#include <cstdint>
#include <string>

#include "platform/rtl/StringList.h"

class TIBDatabaseInfo;

// Attachments of one user name.
class TCounter : public TObject {
public:
    explicit TCounter(int n) : nCount(n) {}
    int32_t nCount;
};

// One line per user name in order of first appearance; each line's object
// is its TCounter, owned by the list. Every count query reads the list anew.
class TUserList : public TStringList {
public:
    explicit TUserList(TIBDatabaseInfo* info);
    ~TUserList() override;
    TUserList(const TUserList&) = delete;
    TUserList& operator=(const TUserList&) = delete;

    // Rebuilds the list from the database (empty without a connected one).
    virtual void GetUserCounts();
    virtual void Refresh();
    // Attachments of that user (names compare without case); 0 when absent.
    int GetnCount(const std::string& user);
    // All attachments.
    int GetnCountAll();

    TIBDatabaseInfo* ibdbiInfo;

private:
    void FreeCounters();
    void AddCounter(const std::string& user);
};
