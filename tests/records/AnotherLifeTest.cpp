// A patient kept in memory while its database is restored from a backup or
// replaced by an older copy of its file: transaction numbers start again,
// the database's name stays. The other workstation stores the street in a
// transaction that bears the very number the record read with its row;
// the record's next save keeps that street all the same.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "records/PatientFixture.h"
#include "platform/ib/IBDatabase.h"
#include "platform/ib/IBTransaction.h"

extern char** environ;

namespace {

// Runs gbak with args through the embedded engine; its output when it fails.
std::string Gbak(std::vector<std::string> args, const std::string& log)
{
    args.insert(args.begin(), {"gbak", "-user", "SYSDBA"});
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, "gbak", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    if (spawned != 0 || waitpid(pid, &status, 0) != pid)
        return "gbak nicht gestartet";
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
        return "";
    std::stringstream text;
    text << std::ifstream(log).rdbuf();
    return "gbak: " + text.str();
}

// A transaction started on db, left open.
std::unique_ptr<TIBTransaction> Begun(TIBDatabase& db)
{
    auto tr = MakeComponent<TIBTransaction>();
    tr->SetDefaultDatabase(&db);
    for (const char* p : {"read_committed", "rec_version", "nowait"})
        tr->Params().Add(p);
    tr->StartTransaction();
    return tr;
}

class AnotherLife : public PatientDBTest {
protected:
    AnotherLife() : key_(Stored()) {}

    // Every connection to the file closed while f runs, then opened again.
    void AllClosed(const std::function<void()>& f)
    {
        const std::vector<TIBDatabase*> all{&Db(), &qs_.Database(), &Observer(), &b_};
        for (TIBDatabase* db : all)
            db->Close();
        f();
        for (TIBDatabase* db : all)
            db->Open();
    }
    // A transaction on db whose number is n, left open; the numbers before
    // it are used up.
    static std::unique_ptr<TIBTransaction> Numbered(TIBDatabase& db, int64_t n)
    {
        for (;;) {
            std::unique_ptr<TIBTransaction> tr = Begun(db);
            if (tr->Id() >= n) {
                EXPECT_EQ(tr->Id(), n);
                return tr;
            }
            tr->Commit();
        }
    }
    std::string Row(const std::string& columns)
    {
        return Seen("select " + columns + " from tbPatient_ where vcSurrogat_ = '" + key_ + "'");
    }
    std::string Text() const { return boxes_.Count() ? boxes_.Last().Text : ""; }

    std::string key_;
    TIBDatabase& b_ = OtherConnection();  // the other workstation
};

TEST_F(AnotherLife, TheOtherWorkstationsStreetStaysWhereTheNumbersCoincide)
{
    const std::string file = qs_.Path();
    const std::string older = file + ".alt", backup = file + ".fbk", log = file + ".log";
    const struct {
        const char* name;
        std::function<void()> before;  // with every connection closed, before the read
        std::function<void()> after;   // and after it
    } ways[] = {
        {"restored from a backup", [] {},
         [&] {
             ASSERT_EQ(Gbak({"-b", file, backup}, log), "");
             ASSERT_EQ(Gbak({"-rep", backup, file}, log), "");
         }},
        {"replaced by an older copy",
         [&] {
             std::filesystem::copy_file(file, older,
                                        std::filesystem::copy_options::overwrite_existing);
         },
         [&] { std::filesystem::rename(older, file); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        boxes_.Clear();
        AllClosed(way.before);
        // The row written well past the numbers the database starts again with.
        Numbered(Db(), std::stoll(Seen("select current_transaction from rdb$database")) + 200)
            ->Commit();
        ExecSql(Db(),
                "update tbPatient_ set vcStrasse_ = 'Hauptstraße 1', vcFax_ = null where "
                "vcSurrogat_ = '" +
                    key_ + "'");
        const int64_t version = std::stoll(Row("rdb$record_version"));
        auto a = Read(key_);

        AllClosed(way.after);
        auto b = std::make_unique<TPatient>(awEKG, &Dm(), false);
        b->ePK->vWert = Variant(key_);
        ASSERT_TRUE(b->ReadFromDB(&b_, nullptr)) << Text();
        std::unique_ptr<TIBTransaction> tr = Numbered(b_, version);
        b->EsName("Strasse")->vWert = Variant("Bahnhofstraße 9");
        ASSERT_TRUE(b->SaveToDB(&b_, nullptr, tr.get())) << Text();
        tr->Commit();
        ASSERT_EQ(Row("rdb$record_version"), std::to_string(version));

        a->EsName("Fax")->vWert = Variant("0816");
        EXPECT_TRUE(a->SaveToDB(&Db(), nullptr, nullptr)) << Text();
        EXPECT_EQ(boxes_.Count(), 0u) << Text();
        EXPECT_EQ(Row("vcStrasse_ || '|' || vcFax_"), "Bahnhofstraße 9|0816");
    }
}

}  // namespace
