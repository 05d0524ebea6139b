// Several workstations storing resting ECGs at once: worker processes over
// a Firebird server on loopback, each storing examinations (recording
// parameters, findings and a 120 KB signal, one transaction each) for one
// shared patient or for a patient of its own.
//
//   bench_concurrent_stores [--processes 4] [--patients 1|N]
//                           [--seconds S | --stores N] [--expect-no-failure]
//
// Prints stores per second and failures, per process and in all; with
// --expect-no-failure it exits 1 when any store failed (the test
// ConcurrentStores.OnePatientNoFailure runs it so, by count, not by time).
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "db/RecordProbes.h"
#include "db/datamodule/eddmPatient.h"
#include "platform/ib/IBDatabase.h"
#include "platform/ib/IBTransaction.h"
#include "platform/rtl/Component.h"
#include "platform/rtl/DateTime.h"
#include "platform/ui/MessageBox.h"
#include "records/edcRuheEKG.h"
#include "records/TestEKG.h"
#include "support/SettingsFixture.h"
#include "support/db/FirebirdServer.h"
#include "support/db/QuillstoreDatabase.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Seconds, channels, samples per second and bytes per sample: 10 * 12 * 500 * 2 = 120 000.
constexpr std::size_t kSignalBytes = 10 * 12 * 500 * 2;

// Zero in seconds or stores means the option was not given. When both are set, the count decides
// and the time is ignored, see the loop in Worker.
struct Options {
    int processes = 4;
    int patients = 1;
    int seconds = 0;
    int stores = 0;
    bool expectNoFailure = false;
};

// Run inserts the patient rows and RunWorkers addresses them through this one function, so the
// keys agree: 0 gives QSBENCH0.
std::string PatientKey(int i)
{
    return "QSBENCH" + std::to_string(i);
}

// Opens a connection with its default transaction. Both components are created under the owner, so
// the returned pointer is good only as long as the owner lives.
TIBDatabase* Connect(TComponent* owner, const std::string& name, const std::string& password)
{
    auto* db = NewComponent<TIBDatabase>(owner);
    db->SetDatabaseName(name);
    db->Params().Add("user_name=SYSDBA");
    db->Params().Add("password=" + password);
    auto* tr = NewComponent<TIBTransaction>(owner);
    tr->Params().Add("read_committed");
    tr->Params().Add("rec_version");
    // With nowait a lock conflict is reported at once instead of waiting for the other
    // transaction, so collisions between workers show up as errors. rec_version lets reads take
    // the last committed version of a row that another transaction is changing.
    tr->Params().Add("nowait");
    db->SetDefaultTransaction(tr);
    db->Open();
    return db;
}

std::unique_ptr<TRuheEKG> NewExamination(const std::string& patient, TdmPat* dm,
                                         const std::string& signal)
{
    auto u = std::make_unique<TRuheEKG>(patient, dm);
    for (TDBObject* child : u->lDBObjects) {
        child->EsName("SWName")->vWert = Variant("Bench");
        child->EsName("SWVersion")->vWert = Variant("1");
    }
    u->uparAufn->EsName("UBeginn")->vWert = Variant(Now());
    u->uparAufn->EsName("Abtastrate")->vWert = Variant(500.0);
    TStream& s = *u->bdSignal->EsName("Inhalt")->stmAktuell;
    s.WriteBuffer(signal.data(), signal.size());
    // Writing leaves the position at the end of the signal; go back to the start.
    s.SetPosition(0);
    u->FuelleBefund("Sinusrhythmus", "", "", "");
    return u;
}

// One workstation: stores until the time or count is reached and prints
// "stores failures seconds [first error]".
int Worker(const std::string& name, const std::string& password, const std::string& patient,
           const Options& o)
{
    ScopedSettingsFolder settings;
    std::string firstError;
    // Nobody is there to answer a box in a worker. The handler takes the default button so that
    // the run goes on, and keeps only the first text for the result line.
    SetMessageBoxHandler([&](const TMessageBoxRequest& r) {
        if (firstError.empty())
            firstError = r.Text;
        return r.DefaultButton();
    });
    auto owner = MakeComponent<TComponent>();
    TdmPat* dm = NewComponent<TdmPat>(owner.get());
    TIBDatabase* db = Connect(owner.get(), name, password);
    std::string signal(kSignalBytes, '\0');
    for (std::size_t i = 0; i < signal.size(); ++i)
        signal[i] = static_cast<char>((i * 7) & 0xff);

    int stores = 0, failures = 0;
    const auto start = Clock::now();
    const auto end = start + std::chrono::seconds(o.seconds);
    // A failed store counts as a store too, so a run by count ends even if every insert fails. The
    // clock is looked at only between stores, so the last one may finish after the end time.
    while (o.stores > 0 ? stores < o.stores : Clock::now() < end) {
        auto u = NewExamination(patient, dm, signal);
        if (u->InsertIntoDBSur(db, nullptr, nullptr).empty())
            ++failures;
        ++stores;
    }
    // The time really taken, not o.seconds: the last store may overrun, and a run by count has no
    // set duration.
    const double took = std::chrono::duration<double>(Clock::now() - start).count();
    // The parent reads exactly one line per worker, so line breaks inside the message must go.
    for (char& c : firstError)
        if (c == '\n' || c == '\r')
            c = '|';
    // Cutting the message at 400 characters leaves room for the three numbers in the parent's
    // buffer of 512. RunWorkers parses this format, so change both together.
    std::printf("%d %d %.3f %s\n", stores, failures, took, firstError.substr(0, 400).c_str());
    return 0;
}

struct Result {
    int stores = 0, failures = 0;
    double seconds = 0;
    std::string error;
};

// Starts the workers as processes of this program and collects their lines.
std::vector<Result> RunWorkers(const std::string& name, const std::string& password,
                               const Options& o)
{
    // All workers are started before the first result is read; reading inside the start loop would
    // run them one after the other.
    std::vector<FILE*> pipes;
    for (int p = 0; p < o.processes; ++p) {
        // The link is resolved here because popen goes through a shell, where /proc/self would
        // mean another process. The arguments must keep the order and number that main expects
        // after --worker. Patients are dealt out in turn: 4 processes on 2 patients get 0, 1, 0,
        // 1, and with one patient all share it.
        const std::string command = "'" + fs::read_symlink("/proc/self/exe").string() +
                                    "' --worker '" + name + "' '" + password + "' " +
                                    PatientKey(p % o.patients) + " " + std::to_string(o.seconds) +
                                    " " + std::to_string(o.stores);
        pipes.push_back(popen(command.c_str(), "r"));
    }
    std::vector<Result> results;
    for (FILE* pipe : pipes) {
        Result r;
        char line[512] = {};
        // A worker that could not be started or ended without a line counts as one failure with no
        // stores, so --expect-no-failure notices it.
        if (!pipe || !std::fgets(line, sizeof line, pipe)) {
            r.error = "worker gave no result";
            r.failures = 1;
        } else {
            int used = 0;
            // %n gives the number of characters read so far, which is where the message begins: in
            // "12 1 30.002 lock conflict" it is 12. The blank before it skips white space, so a
            // line without a message leaves nothing behind.
            std::sscanf(line, "%d %d %lf %n", &r.stores, &r.failures, &r.seconds, &used);
            r.error = std::string(line + used);
            while (!r.error.empty() && r.error.back() == '\n')
                r.error.pop_back();
        }
        // pclose waits for the worker to end and returns its status. Failed stores do not make a
        // worker exit with an error, so a status other than 0 means something else went wrong; a
        // larger failure count already reported is kept.
        if (pipe && pclose(pipe) != 0 && r.error.empty()) {
            r.error = "worker ended with an error";
            r.failures = std::max(r.failures, 1);
        }
        results.push_back(r);
    }
    return results;
}

int Run(const Options& o)
{
    ScopedSettingsFolder settings;
    testdb::FirebirdServer server;
    const std::string file = server.DatabaseFolder() + "/bench.fdb";
    testdb::CopyNewQuillstore(file);
    const std::string name = server.ConnectionString(file);
    {
        // The block ends the setup connection and its components before the workers start, so they
        // compete only with each other.
        auto owner = MakeComponent<TComponent>();
        TIBDatabase* db = Connect(owner.get(), name, server.SysdbaPassword());
        for (int i = 0; i < o.patients; ++i)
            ExecSql(*db, "insert into tbPatient_ (vcSurrogat_, vcName_) values ('" + PatientKey(i) +
                             "', 'Bench')");
        db->Close();
    }
    const std::vector<Result> results = RunWorkers(name, server.SysdbaPassword(), o);
    int stores = 0, failures = 0;
    double rate = 0;
    for (std::size_t p = 0; p < results.size(); ++p) {
        const Result& r = results[p];
        std::printf("process %zu: %d stores, %d failed, %.1f stores/s%s%s\n", p + 1, r.stores,
                    r.failures, r.seconds > 0 ? r.stores / r.seconds : 0.0,
                    r.error.empty() ? "" : "; first error: ", r.error.c_str());
        stores += r.stores;
        failures += r.failures;
        // The workers run side by side, so their rates add up, each over its own time: four
        // workers with 60 stores in 30 s each give 4 * 2.0 = 8.0 stores/s. A worker without a
        // result has 0 seconds and adds nothing.
        rate += r.seconds > 0 ? r.stores / r.seconds : 0;
    }
    std::printf(
        "%d processes, %d patient(s): %d stores, %d failed (%.1f %%), %.1f stores/s in all\n",
        o.processes, o.patients, stores, failures, stores ? 100.0 * failures / stores : 0.0, rate);
    return o.expectNoFailure && failures > 0 ? 1 : 0;
}

}  // namespace

// The program plays two parts: started by a user it runs the server and the workers, started by
// RunWorkers with --worker it is one of them.
int main(int argc, char** argv)
{
    // Seven arguments: program, --worker, connection name, password, patient key, seconds and
    // stores.
    if (argc == 7 && std::strcmp(argv[1], "--worker") == 0) {
        Options o;
        o.seconds = std::atoi(argv[5]);
        o.stores = std::atoi(argv[6]);
        return Worker(argv[2], argv[3], argv[4], o);
    }
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // An option that needs a value but comes last matches no branch below and ends as an
        // unknown argument with exit code 2, apart from the 1 for failed stores.
        const bool hasValue = i + 1 < argc;
        // atoi gives 0 for text that is no number, and the lower bound turns that into 1. For
        // --patients this also keeps the modulo in RunWorkers from dividing by zero.
        if (a == "--processes" && hasValue)
            o.processes = std::max(1, std::atoi(argv[++i]));
        else if (a == "--patients" && hasValue)
            o.patients = std::max(1, std::atoi(argv[++i]));
        else if (a == "--seconds" && hasValue)
            o.seconds = std::max(1, std::atoi(argv[++i]));
        else if (a == "--stores" && hasValue)
            o.stores = std::max(1, std::atoi(argv[++i]));
        else if (a == "--expect-no-failure")
            o.expectNoFailure = true;
        else {
            std::fprintf(stderr, "unknown argument: %s\n", a.c_str());
            return 2;
        }
    }
    // Without either limit the loop in Worker would end at once, so run for 30 seconds.
    if (o.seconds == 0 && o.stores == 0)
        o.seconds = 30;
    return Run(o);
}
