#pragma once
// Small helpers the record tests share: blob content in and out, what
// another connection sees, another program holding rows, a connection that
// breaks, files in a folder and a scoped $TMPDIR.

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "db/record/property/edcEigenschaft.h"
#include "platform/ib/IBDatabase.h"
#include "platform/ib/IBSQL.h"
#include "platform/ib/IBTransaction.h"
#include "platform/ib/StatementFault.h"
#include "platform/rtl/Component.h"

// Replaces the blob's content by bytes.
inline void Fill(TEigenschaft& e, const std::string& bytes)
{
    e.stmAktuell->SetPosition(0);
    e.stmAktuell->WriteBuffer(bytes.data(), bytes.size());
    e.stmAktuell->SetSize(int64_t(bytes.size()));
    e.stmAktuell->SetPosition(0);
}

inline std::string Content(TEigenschaft& e)
{
    e.stmAktuell->SetPosition(0);
    std::string s = e.stmAktuell->ReadBytes(e.stmAktuell->Size());
    e.stmAktuell->SetPosition(0);
    return s;
}

// Runs one statement in a transaction of its own, hands it to read while it
// is open, and commits. Without bind the text is taken as it is (no
// parameters); bind sets the parameters the text names.
template <class Read, class Bind = std::nullptr_t>
inline void RunStatement(TIBDatabase& db, const std::string& sql, Read read, Bind bind = nullptr)
{
    auto tr = MakeComponent<TIBTransaction>();
    tr->SetDefaultDatabase(&db);
    tr->StartTransaction();
    auto q = MakeComponent<TIBSQL>();
    q->SetDatabase(&db);
    q->SetTransaction(tr.get());
    constexpr bool gebunden = !std::is_null_pointer_v<Bind>;
    q->SetParamCheck(gebunden);
    q->SQL().SetText(sql);
    if constexpr (gebunden)
        bind(*q);
    q->ExecQuery();
    read(*q);
    q.reset();
    tr->Commit();
}

// The first column of the first row as text ("" for no row), read on db in
// a transaction of its own.
inline std::string FirstValue(TIBDatabase& db, const std::string& sql)
{
    std::string value;
    RunStatement(db, sql, [&](TIBSQL& q) { value = q.Eof() ? "" : q.Fields(0)->AsString(); });
    return value;
}

// Runs one statement in a transaction of its own and commits.
inline void ExecSql(TIBDatabase& db, const std::string& sql)
{
    RunStatement(db, sql, [](TIBSQL&) {});
}

// Another program's transaction holding the rows its statements wrote
// until it commits or rolls back.
class Holder {
public:
    explicit Holder(TIBDatabase& db)
        : tr_(MakeComponent<TIBTransaction>()), q_(MakeComponent<TIBSQL>())
    {
        tr_->SetDefaultDatabase(&db);
        for (const char* p : {"read_committed", "rec_version", "nowait"})
            tr_->Params().Add(p);
        tr_->StartTransaction();
        q_->SetDatabase(&db);
        q_->SetTransaction(tr_.get());
    }
    void Run(const std::string& sql)
    {
        q_->SQL().SetText(sql);
        q_->ExecQuery();
    }
    void Commit() { tr_->Commit(); }
    void Rollback() { tr_->Rollback(); }

private:
    std::unique_ptr<TIBTransaction> tr_;
    std::unique_ptr<TIBSQL> q_;
};

// The connection breaks once, as the first statement beginning with start
// goes out while it lives (StatementFault.h).
class TVerbindungBricht {
public:
    explicit TVerbindungBricht(std::string start)
    {
        StatementFaultSeam() = [start = std::move(start),
                                armed = true](const std::string& sql) mutable {
            if (!armed || sql.rfind(start, 0) != 0)
                return false;
            armed = false;
            return true;
        };
    }
    ~TVerbindungBricht() { StatementFaultSeam() = nullptr; }
    TVerbindungBricht(const TVerbindungBricht&) = delete;
    TVerbindungBricht& operator=(const TVerbindungBricht&) = delete;
};

inline std::size_t FileCount(const std::string& dir)
{
    std::size_t n = 0;
    for (const auto& f : std::filesystem::directory_iterator(dir))
        n += f.is_regular_file();
    return n;
}

// The names in a folder, sorted; none when it cannot be read.
inline std::vector<std::string> EntryNames(const std::string& dir)
{
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(dir, ec))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Sets an environment variable while it lives, then puts back what it held.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : name_(name)
    {
        if (const char* old = std::getenv(name))
            old_ = old;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv()
    {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

// Points $TMPDIR at a folder while it lives.
class ScopedTmpDir : public ScopedEnv {
public:
    explicit ScopedTmpDir(const std::string& path) : ScopedEnv("TMPDIR", path) {}
};
