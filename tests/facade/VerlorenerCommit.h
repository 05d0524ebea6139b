#pragma once
// A store's commit reported as lost on the way back: armed once the raw file
// is published (sofort: at once), the fault hits the next commit of the
// given transaction; prepare runs just before.

#include <array>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "db/record/UnfinishedRawFile.h"
#include "platform/ib/IBTransaction.h"

class TVerlorenerCommit {
public:
    TVerlorenerCommit(const TIBTransaction* tr, TCommitFault fault, std::function<void()> prepare,
                      bool sofort = false)
        : armed_(sofort)
    {
        RawFileStepObserver() = [this](TRawFileStep step) {
            armed_ = armed_ || step == TRawFileStep::Named;
        };
        CommitFaultSeam() = [this, tr, fault, prepare](const TIBTransaction& t) {
            if (!armed_ || &t != tr)
                return TCommitFault::None;
            armed_ = false;
            prepare();
            return fault;
        };
    }
    ~TVerlorenerCommit()
    {
        CommitFaultSeam() = nullptr;
        RawFileStepObserver() = nullptr;
    }
    TVerlorenerCommit(const TVerlorenerCommit&) = delete;
    TVerlorenerCommit& operator=(const TVerlorenerCommit&) = delete;

private:
    bool armed_ = false;
};

// The outcomes of a lost commit a store must tell apart.
struct TVerlorenerCommitFall {
    const char* was;
    TCommitFault fehler;
    bool datenbankWeg;  // the database cannot be reached after the commit
    bool gespeichert;
    const char* grund;  // the failure's words, "" when the store succeeds
};

// unbekannt: the words of a store whose database cannot be asked.
inline std::array<TVerlorenerCommitFall, 3> VerlorenerCommitFaelle(const char* unbekannt)
{
    return {{{"committed, answer lost", TCommitFault::LostAfterCommit, false, true, ""},
             {"not committed, answer lost", TCommitFault::LostBeforeCommit, false, false,
              "nicht gespeichert"},
             {"committed, database away", TCommitFault::LostAfterCommit, true, true, unbekannt}}};
}

// A stored file whose outcome could not be told keeps both names: a row
// names the final one, and the unfinished one lets a later sweep settle it.
inline void ErwarteBeideNamen(const std::vector<std::string>& namen, const std::string& finalName)
{
    ASSERT_EQ(namen.size(), 2u);
    const auto unfertig = ParseUnfinishedRawFileName(namen[1]);
    ASSERT_TRUE(unfertig) << namen[1];
    EXPECT_EQ(unfertig->finalName, finalName);
    EXPECT_EQ(namen[0], finalName);
}
