// Inserts and reads 100 000 rows (three columns and a small blob) through
// TIBSQL and through bare client-library calls on the same database. The
// layer's run reports its time relative to the bare run as "vs_bare".
#include <benchmark/benchmark.h>

#include <ibase.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/ib/IBSQL.h"
#include "platform/ib/IBStatus.h"
#include "support/db/TempDatabase.h"

namespace {

constexpr int kRows = 100000;
const std::string kBlob(64, 'b');

// Built on the first call, not at program start, because main must set FIREBIRD before the engine
// is used. All three benchmarks share this one database and its table.
testdb::TempDatabase& Db()
{
    static testdb::TempDatabase db(
        "create table T (ID integer, NAME varchar(40), VAL double precision, BL blob);");
    return db;
}

// --- bare client library -------------------------------------------------

struct BareSqlda {
    // XSQLDA ends in an array of column entries, so its size depends on n and it is carved out of
    // a zeroed byte buffer. sqln tells the library how many entries fit. da points into mem and is
    // valid only as long as this object.
    explicit BareSqlda(int n) : mem(new char[XSQLDA_LENGTH(n)]())
    {
        da = reinterpret_cast<XSQLDA*>(mem.get());
        da->version = SQLDA_VERSION1;
        da->sqln = static_cast<short>(n);
    }
    std::unique_ptr<char[]> mem;
    XSQLDA* da;
};

void Ok(IBStatus& st)
{
    st.Check();
}

// Inserts all rows, reads them back and rolls back, all in one transaction. Each row adds its ID,
// the whole part of VAL and the lengths of NAME and BL to the checksum: row 3 gives 3 + 1 + 6 + 64
// = 74. LayerRun must do the same work, or the ratio means nothing.
void BareRun(isc_db_handle* db, int64_t& checksum)
{
    IBStatus st;
    isc_tr_handle tr = 0;
    const char tpb[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed,
                        isc_tpb_rec_version, isc_tpb_nowait};
    isc_start_transaction(&st, &tr, 1, db, sizeof tpb, tpb);
    Ok(st);

    isc_stmt_handle ins = 0;
    isc_dsql_allocate_statement(&st, db, &ins);
    Ok(st);
    isc_dsql_prepare(&st, &tr, &ins, 0, "insert into T (ID, NAME, VAL, BL) values (?, ?, ?, ?)", 3,
                     nullptr);
    Ok(st);
    BareSqlda in(4);
    // Fills in the parameter count and the lengths; the lengths of ID, VAL and BL stay as
    // described here, while types and buffers are set by hand below.
    isc_dsql_describe_bind(&st, &ins, 3, in.da);
    Ok(st);
    ISC_LONG id = 0;
    char name[40];
    double val = 0;
    ISC_QUAD blobId{};
    short nulls[4] = {};
    XSQLVAR* v = in.da->sqlvar;
    // The low bit of sqltype marks the value as nullable, which makes the library look at sqlind;
    // the zeros in nulls mean "not null" for every row.
    v[0].sqltype = SQL_LONG | 1, v[0].sqldata = reinterpret_cast<char*>(&id),
    v[0].sqlind = &nulls[0];
    // SQL_TEXT carries no length prefix, so the loop sets sqllen for each row. The longest text,
    // "Name 99999", takes 10 of the 40 bytes.
    v[1].sqltype = SQL_TEXT | 1, v[1].sqldata = name, v[1].sqlind = &nulls[1];
    v[2].sqltype = SQL_DOUBLE | 1, v[2].sqldata = reinterpret_cast<char*>(&val),
    v[2].sqlind = &nulls[2];
    v[3].sqltype = SQL_BLOB | 1, v[3].sqldata = reinterpret_cast<char*>(&blobId),
    v[3].sqlind = &nulls[3];
    for (int i = 0; i < kRows; ++i) {
        id = i;
        const std::string n = "Name " + std::to_string(i);
        std::memcpy(name, n.data(), n.size());
        v[1].sqllen = static_cast<short>(n.size());
        val = i * 0.5;
        isc_blob_handle bh = 0;
        // The blob comes before its row: this call puts a new id into blobId, which the bound
        // parameter passes to the insert. The blob must be filled and closed by then.
        isc_create_blob2(&st, db, &tr, &bh, &blobId, 0, nullptr);
        Ok(st);
        isc_put_segment(&st, &bh, static_cast<unsigned short>(kBlob.size()), kBlob.data());
        Ok(st);
        isc_close_blob(&st, &bh);
        Ok(st);
        isc_dsql_execute(&st, &tr, &ins, 3, in.da);
        Ok(st);
    }
    isc_dsql_free_statement(&st, &ins, DSQL_drop);

    isc_stmt_handle sel = 0;
    isc_dsql_allocate_statement(&st, db, &sel);
    BareSqlda out(4);
    // Passing out.da makes prepare describe the result columns too, so only buffers and null
    // indicators remain to be set.
    isc_dsql_prepare(&st, &tr, &sel, 0, "select ID, NAME, VAL, BL from T", 3, out.da);
    Ok(st);
    // A varchar arrives as a two-byte length followed by its characters: 2 + 40 = 42 bytes. That
    // is why the text is read from varName + 2.
    char varName[42];
    short onulls[4];
    XSQLVAR* o = out.da->sqlvar;
    o[0].sqldata = reinterpret_cast<char*>(&id), o[0].sqlind = &onulls[0];
    o[1].sqldata = varName, o[1].sqlind = &onulls[1];
    o[2].sqldata = reinterpret_cast<char*>(&val), o[2].sqlind = &onulls[2];
    o[3].sqldata = reinterpret_cast<char*>(&blobId), o[3].sqlind = &onulls[3];
    isc_dsql_execute(&st, &tr, &sel, 3, nullptr);
    Ok(st);
    char segment[4096];
    while (isc_dsql_fetch(&st, &sel, 3, out.da) == 0) {
        checksum += id + static_cast<int64_t>(val);
        std::string text(varName + 2, *reinterpret_cast<unsigned short*>(varName));
        checksum += static_cast<int64_t>(text.size());
        isc_blob_handle bh = 0;
        isc_open_blob2(&st, db, &tr, &bh, &blobId, 0, nullptr);
        Ok(st);
        std::string bytes;
        unsigned short got = 0;
        // A return of 0 means a whole segment was read, isc_segment that the buffer was filled and
        // more of the segment follows; both leave got bytes to append. The 64-byte blobs need one
        // pass, then the end-of-blob code stops the loop.
        for (ISC_STATUS rc; (rc = isc_get_segment(&st, &bh, &got, sizeof segment, segment)) == 0 ||
                            rc == isc_segment;)
            bytes.append(segment, got);
        isc_close_blob(&st, &bh);
        checksum += static_cast<int64_t>(bytes.size());
    }
    isc_dsql_free_statement(&st, &sel, DSQL_drop);
    // Discards the inserted rows, so the next run, bare or layer, selects its own 100 000 rows and
    // no others.
    isc_rollback_transaction(&st, &tr);
    Ok(st);
}

void BM_BareClientLibrary(benchmark::State& state)
{
    TIBDatabase& tdb = Db().Database();
    int64_t checksum = 0;
    for (auto _ : state)
        BareRun(tdb.Handle(), checksum);
    benchmark::DoNotOptimize(checksum);
}

// --- our layer -----------------------------------------------------------

void LayerRun(TIBDatabase& db, TIBTransaction& tr, int64_t& checksum)
{
    tr.StartTransaction();
    auto ins = MakeComponent<TIBSQL>();
    ins->SetDatabase(&db);
    ins->SetTransaction(&tr);
    ins->SQL().SetText("insert into T (ID, NAME, VAL, BL) values (:ID, :NAME, :VAL, :BL)");
    // The parameters are looked up once and reused for all rows, so the loop does not pay for a
    // search by name each time, just as BareRun binds its buffers once.
    TIBXSQLParam* id = ins->ParamByName("ID");
    TIBXSQLParam* name = ins->ParamByName("NAME");
    TIBXSQLParam* val = ins->ParamByName("VAL");
    TIBXSQLParam* bl = ins->ParamByName("BL");
    for (int i = 0; i < kRows; ++i) {
        id->SetAsInteger(i);
        name->SetAsString("Name " + std::to_string(i));
        val->SetAsDouble(i * 0.5);
        bl->SetAsString(kBlob);
        ins->ExecQuery();
    }
    auto sel = MakeComponent<TIBSQL>();
    sel->SetDatabase(&db);
    sel->SetTransaction(&tr);
    sel->SQL().SetText("select ID, NAME, VAL, BL from T");
    for (sel->ExecQuery(); !sel->Eof(); sel->Next()) {
        // Adds up the same four amounts per row as BareRun, so both sides fetch and convert every
        // column, blob included.
        checksum += sel->Fields(0)->AsInteger() + static_cast<int64_t>(sel->Fields(2)->AsDouble());
        checksum += static_cast<int64_t>(sel->Fields(1)->AsString().size());
        checksum += static_cast<int64_t>(sel->Fields(3)->AsString().size());
    }
    // The cursor is closed while its transaction is still active; the rollback then empties the
    // table as in BareRun.
    sel->Close();
    tr.Rollback();
}

void BM_TIBSQL(benchmark::State& state)
{
    TIBTransaction& tr = Db().Transaction();
    int64_t checksum = 0;
    for (auto _ : state)
        LayerRun(Db().Database(), tr, checksum);
    benchmark::DoNotOptimize(checksum);
}

// Alternates the two so that cache and disk effects fall on both alike.
void BM_TIBSQLOverBare(benchmark::State& state)
{
    int64_t checksum = 0;
    double bare = 0, layer = 0;
    for (auto _ : state) {
        // With the single iteration registered below, the order is bare, layer, bare, layer, and
        // each sum covers two full runs.
        for (int round = 0; round < 2; ++round) {
            auto t0 = std::chrono::steady_clock::now();
            BareRun(Db().Database().Handle(), checksum);
            auto t1 = std::chrono::steady_clock::now();
            LayerRun(Db().Database(), Db().Transaction(), checksum);
            auto t2 = std::chrono::steady_clock::now();
            bare += std::chrono::duration<double>(t1 - t0).count();
            layer += std::chrono::duration<double>(t2 - t1).count();
        }
    }
    benchmark::DoNotOptimize(checksum);
    state.counters["bare_s"] = bare;
    state.counters["layer_s"] = layer;
    // Below 1 the layer is faster; 2.0 s bare and 2.4 s layer give 1.2, a fifth more time.
    state.counters["vs_bare"] = layer / bare;
}

}  // namespace

BENCHMARK(BM_BareClientLibrary)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_TIBSQL)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_TIBSQLOverBare)->Unit(benchmark::kMillisecond)->Iterations(1);

// Written out instead of BENCHMARK_MAIN because the environment has to be set before any benchmark
// calls Db(). The final 0 of setenv keeps a FIREBIRD the caller has already set.
int main(int argc, char** argv)
{
    // The embedded engine needs the build's private root before it loads.
    setenv("FIREBIRD", ORVANO_FIREBIRD_ROOT, 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
