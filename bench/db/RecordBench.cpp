// Stores and reads 10 000 records of a 20-column table with a small blob
// through the record layer and through hand-written statements of the ib
// layer (prepared once, parameters and columns looked up once), on the same
// database in the same run: once in one transaction and once with a
// transaction per record. The record layer's time relative to the bare
// layer's is reported as "vs_bare" (and per step as insert_ and read_vs_bare).
// A second case updates records that were read, one column changed, and
// reports the updates per second of both layers, and of the record layer
// for records that carry no image of their row (written without comparing).

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "db/record/object/edcDBObject.h"
#include "platform/ib/IBSQL.h"
#include "platform/ib/IBTransaction.h"
#include "platform/rtl/DateTime.h"
#include "support/TempDir.h"
#include "support/db/QuillstoreDatabase.h"

namespace {

constexpr int kRecords = 10000;
// Both layers write these same 200 bytes, and the checksums of the reads count their length.
const std::string kBlob(200, 'b');

// Column names of the 19 plain columns: a foreign key, then values.
const std::vector<std::string>& Columns()
{
    // The first letters of a name choose its type, both in ValueOf and in the table definition, so
    // a new column needs a prefix these two know. The foreign key has to stay at index 0:
    // BareUpdates starts at index 1 to leave it out.
    static const std::vector<std::string> cols = [] {
        std::vector<std::string> c{"vcPatSur_"};
        for (int i = 1; i <= 6; ++i)
            c.push_back("vcText" + std::to_string(i) + "_");
        for (int i = 1; i <= 4; ++i)
            c.push_back("nZahl" + std::to_string(i) + "_");
        for (int i = 1; i <= 4; ++i)
            c.push_back("dpWert" + std::to_string(i) + "_");
        for (int i = 1; i <= 4; ++i)
            c.push_back("dtZeit" + std::to_string(i) + "_");
        return c;
    }();
    return cols;
}

// The value depends on column and row alone, so both layers store the same data and an update can
// work out again what an insert wrote. Row 3 gives 21 for nZahl1_, 0.75 for dpWert1_, 45003.5 as
// date for dtZeit1_ and "vcText1_3" for vcText1_.
Variant ValueOf(const std::string& column, int row)
{
    switch (column[0]) {
    case 'n': return Variant(int32_t(row * 7));
    case 'd': return column[1] == 'p' ? Variant(row * 0.25) : Variant(TDateTime(45000.5 + row));
    default: return Variant(column + std::to_string(row));
    }
}

// The benchmark table as a record of the record layer. One object serves a whole run: Fill or a
// read replaces its contents for each row.
class TBenchRecord : public TDBObject {
public:
    TBenchRecord() : TDBObject(nullptr)
    {
        asTabellenname = "tbBench_";
        for (const std::string& c : Columns()) {
            auto* e = new TEigenschaft(c, c, "", false, false, -1, 0, nullptr, nullptr, false);
            // The foreign key is registered apart from the plain properties, which is why Fill
            // sets it through FKNummer(0) before walking elEigenschaften.
            c == "vcPatSur_" ? AddForeignKey(e) : AddEigenschaft(e);
        }
        AddEigenschaft(new TEigenschaft("Inhalt", "blInhalt_", "", false, true, -1, 0, nullptr,
                                        nullptr, false));
        // Comes last, when the table name and the full set of columns are in place.
        BuildQuerySQL();
    }
    void Fill(int row)
    {
        FKNummer(0)->vWert = ValueOf("vcPatSur_", row);
        for (int i = 0; i < elEigenschaften->Count(); ++i) {
            TEigenschaft* e = elEigenschaften->EigenschaftAt(i);
            if (e->bBlob) {
                // The stream is reused from row to row: writing starts at 0 again, and SetSize
                // cuts off whatever a longer earlier content left behind the new bytes.
                e->stmAktuell->SetPosition(0);
                e->stmAktuell->WriteBuffer(kBlob.data(), kBlob.size());
                e->stmAktuell->SetSize(int64_t(kBlob.size()));
            } else {
                e->vWert = ValueOf(e->asFeldname, row);
            }
        }
        // The trigger replaces this placeholder with a generated key. It has to be set again for
        // each row because the object is reused; bNeu is set again for the same reason.
        ePK->vWert = Variant("NEWSUR");
        bNeu = true;
    }
};

// The database and its table, shared by the benchmarks of this program. The members exist before
// the constructor body runs, so Exec can already use db there.
struct Bench {
    Bench()
    {
        std::string ddl = "create table tbBench_ (vcSurrogat_ varchar(30) not null primary key";
        for (const std::string& c : Columns())
            ddl += ", " + c +
                   (c[0] == 'n'   ? " integer"
                    : c[0] == 'd' ? (c[1] == 'p' ? " double precision" : " timestamp")
                                  : " varchar(40)");
        ddl +=
            ", blInhalt_ blob sub_type 0, vcStatus_ varchar(1), vcArchiv_ varchar(255),"
            " vcCreateUser_ varchar(31), vcUpdateUser_ varchar(31), dtCreateDatum_ timestamp,"
            " dtUpdateDatum_ timestamp)";
        Exec(ddl);
        // The trigger fires for the inserts of both layers, so key generation and the status and
        // creation columns cost both alike.
        Exec(
            "create trigger trbiBench_ for tbBench_ active before insert position 0 as begin"
            " if (new.vcSurrogat_ is null or new.vcSurrogat_ = 'NEWSUR') then"
            " new.vcSurrogat_ = UDFNEWSUR_(current_user); new.vcStatus_ = 'I';"
            " new.vcCreateUser_ = current_user; new.dtCreateDatum_ = 'NOW'; end");
    }
    // Runs one statement in a transaction of its own and commits it, so the table is there for the
    // trigger's statement and for later transactions. Parameter parsing is off, so the text goes
    // to the engine as written.
    void Exec(const std::string& sql)
    {
        TIBTransaction tr(nullptr);
        tr.SetDefaultDatabase(&db.Database());
        tr.StartTransaction();
        TIBSQL q(nullptr);
        q.SetDatabase(&db.Database());
        q.SetTransaction(&tr);
        q.SetParamCheck(false);
        q.SQL().SetText(sql);
        q.ExecQuery();
        q.Unprepare();
        tr.Commit();
    }
    // The transaction is returned idle; the caller decides when to start it. With nowait a lock
    // conflict is reported at once instead of being waited for, and read_committed lets a
    // statement see what other transactions have committed by then.
    std::unique_ptr<TIBTransaction> NewTransaction()
    {
        auto tr = MakeComponent<TIBTransaction>();
        tr->SetDefaultDatabase(&db.Database());
        for (const char* p : {"read_committed", "rec_version", "nowait"})
            tr->Params().Add(p);
        return tr;
    }

    TempDir settings;
    testdb::QuillstoreDatabase db;
};

// Created on the first call, which main makes before the benchmarks run, so setting up the
// database falls into no measurement.
Bench& B()
{
    static Bench bench;
    return bench;
}

// --- record layer ----------------------------------------------------------

std::vector<std::string> RecordInsert(bool oneTransaction)
{
    // In one-transaction mode this transaction is started here and handed to each insert.
    // Otherwise it stays idle and the inserts get a null transaction. The keys come back in row
    // order, keys[i] for row i, and BareUpdates relies on that.
    auto tr = B().NewTransaction();
    if (oneTransaction)
        tr->StartTransaction();
    TBenchRecord r;
    std::vector<std::string> keys;
    for (int row = 0; row < kRecords; ++row) {
        r.Fill(row);
        keys.push_back(
            r.InsertIntoDBSur(&B().db.Database(), nullptr, oneTransaction ? tr.get() : nullptr));
        // An empty key is how a failed insert shows; the exception leaves before the commit below.
        if (keys.back().empty())
            throw std::runtime_error("insert failed");
    }
    if (oneTransaction)
        tr->Commit();
    return keys;
}

// Returns a checksum that makes the loop use a number and the blob's size from each record. For
// rows 0 to 9999 it is 7 * 49,995,000 + 10,000 * 200 = 351,965,000, the same sum BareRead forms.
int64_t RecordRead(const std::vector<std::string>& keys, bool oneTransaction)
{
    auto tr = B().NewTransaction();
    if (oneTransaction)
        tr->StartTransaction();
    TBenchRecord r;
    // Looked up once, ahead of the loop; each ReadFromDB then refills the same property objects.
    TEigenschaft* zahl = r.EsName("nZahl1_");
    TEigenschaft* inhalt = r.EsName("Inhalt");
    int64_t checksum = 0;
    for (const std::string& key : keys) {
        r.ePK->vWert = Variant(key);
        if (!r.ReadFromDB(&B().db.Database(), oneTransaction ? tr.get() : nullptr))
            throw std::runtime_error("read failed");
        checksum += zahl->vWert.AsInteger() + inhalt->stmAktuell->Size();
    }
    if (oneTransaction)
        tr->Commit();
    return checksum;
}

// --- bare ib layer ---------------------------------------------------------

std::vector<std::string> BareInsert(bool oneTransaction)
{
    // Started in both modes, because preparing the statement needs an active transaction. With a
    // transaction per record, the first row uses this one and the loop starts a new one after each
    // commit.
    auto tr = B().NewTransaction();
    tr->StartTransaction();
    TIBSQL q(nullptr);
    q.SetDatabase(&B().db.Database());
    q.SetTransaction(tr.get());
    // The two lists grow in step, "vcSurrogat_, vcPatSur_, ..." beside ":vcSurrogat_, :vcPatSur_,
    // ...", so each column meets the parameter of its own name.
    std::string cols = "vcSurrogat_", params = ":vcSurrogat_";
    for (const std::string& c : Columns())
        cols += ", " + c, params += ", :" + c;
    // The key is made by the trigger, so the statement has to return it; otherwise the caller
    // could not find the row again.
    q.SQL().SetText("insert into tbBench_ (" + cols + ", blInhalt_) values (" + params +
                    ", :blInhalt_) returning vcSurrogat_");
    q.Prepare();
    TIBXSQLParam* key = q.ParamByName("vcSurrogat_");
    // values[i] belongs to Columns()[i]; the loop below pairs them by index.
    std::vector<TIBXSQLParam*> values;
    for (const std::string& c : Columns())
        values.push_back(q.ParamByName(c));
    TIBXSQLParam* blob = q.ParamByName("blInhalt_");
    std::vector<std::string> keys;
    for (int row = 0; row < kRecords; ++row) {
        if (!tr->InTransaction())
            tr->StartTransaction();
        key->SetAsString("NEWSUR");
        for (std::size_t i = 0; i < values.size(); ++i)
            values[i]->SetValue(ValueOf(Columns()[i], row));
        blob->SetAsString(kBlob);
        q.ExecQuery();
        // Fetched before the commit, while the statement's result is still current.
        keys.push_back(q.Fields(0)->AsString());
        if (!oneTransaction)
            tr->Commit();
    }
    // Commits the whole run in one-transaction mode. With a transaction per record the last row
    // has already been committed and nothing is active here.
    if (tr->InTransaction())
        tr->Commit();
    return keys;
}

int64_t BareRead(const std::vector<std::string>& keys, bool oneTransaction)
{
    auto tr = B().NewTransaction();
    tr->StartTransaction();
    TIBSQL q(nullptr);
    q.SetDatabase(&B().db.Database());
    q.SetTransaction(tr.get());
    q.SQL().SetText("select * from tbBench_ where vcSurrogat_ = :vcSurrogat_");
    q.Prepare();
    TIBXSQLParam* param = q.ParamByName("vcSurrogat_");
    // Upper case, because the engine stores unquoted column names that way.
    const int zahl = q.FieldIndex("NZAHL1_");
    const int inhalt = q.FieldIndex("BLINHALT_");
    int64_t checksum = 0;
    std::vector<Variant> row(std::size_t(q.FieldCount()));
    for (const std::string& key : keys) {
        if (!tr->InTransaction())
            tr->StartTransaction();
        param->SetAsString(key);
        q.ExecQuery();
        // Converts each column of the row, though the checksum needs only two, so that the bare
        // layer also pays for fetching a full record including the blob.
        for (int i = 0; i < q.FieldCount(); ++i)
            row[std::size_t(i)] = q.Fields(i)->AsVariant();
        checksum += row[std::size_t(zahl)].AsInteger() +
                    int64_t(row[std::size_t(inhalt)].AsString().size());
        // The cursor is closed before the commit and before the statement is executed with the
        // next key.
        q.Close();
        if (!oneTransaction)
            tr->Commit();
    }
    if (tr->InTransaction())
        tr->Commit();
    return checksum;
}

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point a, Clock::time_point b)
{
    return std::chrono::duration<double>(b - a).count();
}

// Seconds summed over the rounds, one object per layer.
struct Times {
    double insert = 0, read = 0;
};

// Reads back exactly the rows it has just inserted. Preparing the statement and the commits happen
// inside the two calls and so belong to the measured time. Nothing deletes the rows, so the table
// grows from round to round.
void BareRound(bool oneTransaction, Times& t, int64_t& checksum)
{
    auto t0 = Clock::now();
    const auto keys = BareInsert(oneTransaction);
    auto t1 = Clock::now();
    checksum += BareRead(keys, oneTransaction);
    t.insert += Seconds(t0, t1);
    t.read += Seconds(t1, Clock::now());
}

// The same steps and clock points as BareRound, which the ratios depend on; a change to one
// belongs in the other too.
void RecordRound(bool oneTransaction, Times& t, int64_t& checksum)
{
    auto t0 = Clock::now();
    const auto keys = RecordInsert(oneTransaction);
    auto t1 = Clock::now();
    checksum += RecordRead(keys, oneTransaction);
    t.insert += Seconds(t0, t1);
    t.read += Seconds(t1, Clock::now());
}

// Runs bare and record rounds in turns, each going first every other time,
// so that cache and disk effects fall on both alike.
void BM_RecordOverBare(benchmark::State& state)
{
    const bool oneTransaction = state.range(0) != 0;
    const int rounds = static_cast<int>(state.range(1));
    Times bare, record;
    int64_t checksum = 0;
    for (auto _ : state) {
        for (int round = 0; round < rounds; ++round) {
            // An even number of rounds gives both layers the first place equally often: with four,
            // bare leads in rounds 0 and 2, record in 1 and 3.
            if (round % 2 == 0) {
                BareRound(oneTransaction, bare, checksum);
                RecordRound(oneTransaction, record, checksum);
            } else {
                RecordRound(oneTransaction, record, checksum);
                BareRound(oneTransaction, bare, checksum);
            }
        }
    }
    // Keeps the checksum, and with it the values read, from being optimised away.
    benchmark::DoNotOptimize(checksum);
    // Ratios of the summed times, not averages of ratios per round: 3 s against 2 s gives 1.5. The
    // combined ratio therefore leans towards the slower step.
    state.counters["insert_vs_bare"] = record.insert / bare.insert;
    state.counters["read_vs_bare"] = record.read / bare.read;
    state.counters["vs_bare"] = (record.insert + record.read) / (bare.insert + bare.read);
    state.counters["bare_s"] = bare.insert + bare.read;
    state.counters["record_s"] = record.insert + record.read;
}

// --- updates of read records ----------------------------------------------

// Reads each record, changes one column and updates it; the updates alone
// are timed. Without image, the record forgets its image of the row before
// the update, which then writes without comparing.
double RecordUpdates(const std::vector<std::string>& keys, bool oneTransaction, int pass,
                     bool image = true)
{
    auto tr = B().NewTransaction();
    if (oneTransaction)
        tr->StartTransaction();
    TBenchRecord r;
    double seconds = 0;
    for (const std::string& key : keys) {
        r.ePK->vWert = Variant(key);
        if (!r.ReadFromDB(&B().db.Database(), oneTransaction ? tr.get() : nullptr))
            throw std::runtime_error("read failed");
        // pass is a different number in each run over the rows, so this column really differs from
        // what the previous run stored and the record has a change to write.
        r.EsName("nZahl1_")->vWert = Variant(int32_t(pass));
        if (!image)
            r.rowImage.reset();
        // The read and the change of the column lie before this point. In one-transaction mode the
        // commit after the loop is not timed either, just as in BareUpdates.
        const auto t0 = Clock::now();
        if (!r.UpdateInDB(&B().db.Database(), nullptr, oneTransaction ? tr.get() : nullptr))
            throw std::runtime_error("update failed");
        seconds += Seconds(t0, Clock::now());
    }
    if (oneTransaction)
        tr->Commit();
    return seconds;
}

// The update statement of the record layer, prepared once, all columns bound.
double BareUpdates(const std::vector<std::string>& keys, bool oneTransaction, int pass)
{
    auto tr = B().NewTransaction();
    tr->StartTransaction();
    TIBSQL q(nullptr);
    q.SetDatabase(&B().db.Database());
    q.SetTransaction(tr.get());
    std::string set;
    // Starts at 1 to leave out the foreign key. Each part ends in a comma, as in "vcText1_ =
    // :vcText1_, ", because blInhalt_ follows in the statement.
    for (std::size_t i = 1; i < Columns().size(); ++i)
        set += Columns()[i] + " = :" + Columns()[i] + ", ";
    q.SQL().SetText("update tbBench_ set " + set +
                    "blInhalt_ = :blInhalt_ where vcSurrogat_ = :vcSurrogat_");
    q.Prepare();
    double seconds = 0;
    for (std::size_t row = 0; row < keys.size(); ++row) {
        // With a transaction per record, the start and commit of the transaction lie inside the
        // measured span; in one-transaction mode the final commit lies outside.
        const auto t0 = Clock::now();
        if (!tr->InTransaction())
            tr->StartTransaction();
        // row is the index in keys and also the row number at insertion, so ValueOf yields the
        // values already stored and only nZahl1_ changes.
        for (std::size_t i = 1; i < Columns().size(); ++i)
            q.ParamByName(Columns()[i])
                ->SetValue(Columns()[i] == "nZahl1_"
                               ? Variant(int32_t(pass))
                               : ValueOf(Columns()[i], static_cast<int>(row)));
        q.ParamByName("blInhalt_")->SetAsString(kBlob);
        q.ParamByName("vcSurrogat_")->SetAsString(keys[row]);
        q.ExecQuery();
        if (!oneTransaction)
            tr->Commit();
        seconds += Seconds(t0, Clock::now());
    }
    if (tr->InTransaction())
        tr->Commit();
    return seconds;
}

void BM_UpdateReadRecords(benchmark::State& state)
{
    const bool oneTransaction = state.range(0) != 0;
    const int rounds = static_cast<int>(state.range(1));
    // One set of rows, inserted before the timing, serves the three kinds of update, so they work
    // on the same records.
    const std::vector<std::string> keys = RecordInsert(true);
    double bare = 0, record = 0, noImage = 0;
    for (auto _ : state) {
        for (int round = 0; round < rounds; ++round) {
            // The order of the three changes from round to round.
            const int pass = 3 * round;
            const auto runs = std::vector<std::function<void(int)>>{
                [&](int p) { bare += BareUpdates(keys, oneTransaction, p); },
                [&](int p) { record += RecordUpdates(keys, oneTransaction, p); },
                [&](int p) { noImage += RecordUpdates(keys, oneTransaction, p, false); },
            };
            // Round 0 runs bare, record, no image with the values 0, 1, 2; round 1 runs record, no
            // image, bare with 3, 4, 5. Each place in the order thus passes from one kind to the
            // next, and no value comes twice.
            for (int i = 0; i < 3; ++i)
                runs[std::size_t((round + i) % 3)](pass + i);
        }
    }
    // Updates per kind: 10,000 keys and four rounds make 40,000, so 8 s would be 5,000 per second.
    // Iterations are not multiplied in, so this holds only with the single iteration set at the
    // registration.
    const double updates = double(keys.size()) * rounds;
    state.counters["record_updates_per_s"] = updates / record;
    state.counters["no_image_updates_per_s"] = updates / noImage;
    state.counters["bare_updates_per_s"] = updates / bare;
    // Times are divided here, not rates, so a value below 1 means that updating with the row image
    // was faster.
    state.counters["vs_no_image"] = record / noImage;
    state.counters["vs_bare"] = record / bare;
}

}  // namespace

// Repetition comes from the rounds argument; the iteration count stays at 1 because the rates are
// worked out for one pass through the loop.
BENCHMARK(BM_UpdateReadRecords)
    ->ArgNames({"one_transaction", "rounds"})
    ->Args({1, 4})
    ->Args({0, 2})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// One transaction for all records: four rounds; a transaction per record
// (a disk flush at every commit): two rounds.
BENCHMARK(BM_RecordOverBare)
    ->ArgNames({"one_transaction", "rounds"})
    ->Args({1, 4})
    ->Args({0, 2})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

int main(int argc, char** argv)
{
    // The embedded engine needs the build's private root before it loads,
    // and records read their settings from a folder of their own.
    setenv("FIREBIRD", ORVANO_FIREBIRD_ROOT, 0);
    // B() is evaluated before setenv runs, so this line also creates the database and the table.
    // It therefore has to follow the setting of FIREBIRD, which keeps a value already in the
    // environment (0), while this one replaces it (1).
    setenv("ORVANO_CONFIG_DIR", B().settings.Path().c_str(), 1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
