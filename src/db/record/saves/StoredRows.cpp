/*
 * Answers questions about stored rows by running selects that survive a short loss of the
 * connection. Each question hands Ask a bind and a read function that write into its local result;
 * Ask repeats AskOnce, each try with a new transaction and query, until one try completes or the
 * time is over. A try can break after some rows were read, so each result must either bear seeing
 * a row twice or be reset in bind. Errors leave as exceptions, which AnswerIfKnown turns into an
 * empty answer.
 */
#include "db/record/saves/StoredRows.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "db/record/rawfile/RawFileRef.h"
#include "db/record/statement/RecordTransaction.h"
#include "platform/ib/IBDatabase.h"
#include "platform/ib/IBError.h"
#include "platform/ib/IBSQL.h"
#include "platform/ib/IBTransaction.h"
#include "platform/ib/IBXSQLVar.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Stream.h"

namespace {

using Clock = std::chrono::steady_clock;

// A server that restarts takes a moment before it takes connections again.
constexpr std::chrono::seconds kWiederholenBis{5};
// When the tries themselves take no time, they start at 0, 0.25, 0.5 and so on up to 5 seconds, 21
// in all.
constexpr std::chrono::milliseconds kPause{250};

Clock::time_point Jetzt()
{
    // The seam is looked up at each call, so a clock set or removed between two tries takes effect
    // at once.
    const auto& seam = StoredRowsClockSeam();
    return seam.now ? seam.now() : Clock::now();
}

void Warten(Clock::duration dauer)
{
    if (const auto& seam = StoredRowsClockSeam(); seam.pause)
        seam.pause(dauer);
    else
        std::this_thread::sleep_for(dauer);
}

// Waits before the next try; false when the time for tries is over.
bool NochEinmal(Clock::time_point bis)
{
    const Clock::time_point jetzt = Jetzt();
    if (jetzt >= bis)
        return false;
    // The last pause is cut to the time left: 4.9 seconds after the start it lasts 100 ms, not
    // 250, so a final try still starts at the limit.
    Warten(std::min<Clock::duration>(kPause, bis - jetzt));
    return true;
}

void AskOnce(TIBDatabase& db, const char* sql, const std::function<void(TIBSQL&)>& bind,
             const std::function<void(TIBSQL&)>& read)
{
    db.ReconnectIfLost();
    db.CheckActive();
    // Declared before the guard and the query, so it is destroyed after both, which refer to it.
    const std::unique_ptr<TIBTransaction> tr = NewRecordReadTransaction(db, true);
    TIBTransactionGuard guard(*tr);
    const auto q = MakeComponent<TIBSQL>();
    q->SetDatabase(&db);
    q->SetTransaction(tr.get());
    q->SQL().SetText(sql);
    bind(*q);
    for (q->ExecQuery(); !q->Eof(); q->Next())
        read(*q);
    q->Close();
}

// Runs the select with its parameters bound by bind; read gets each row.
// While the connection is lost and cannot be made again the select is
// tried again (read may then see a row twice); an error of a connected
// database passes at once.
void Ask(TIBDatabase& db, const char* sql, const std::function<void(TIBSQL&)>& bind,
         const std::function<void(TIBSQL&)>& read)
{
    // The limit is fixed before the first try and includes the time the tries take: if the first
    // one needs six seconds to fail, there is no second.
    const Clock::time_point bis = Jetzt() + kWiederholenBis;
    for (;;) {
        try {
            AskOnce(db, sql, bind, read);
            return;
        } catch (const EIBError&) {
            // The order matters: NochEinmal does the waiting, so an error on a live connection is
            // rethrown without a pause. When the time is over, the error of the last try is the
            // one that passes.
            if (!db.ConnectionLost() || !NochEinmal(bis))
                throw;
        }
    }
}

}  // namespace

std::optional<bool> AnswerIfKnown(const std::function<bool()>& question)
{
    // An empty result means unknown and must not be read as false, which says that the row is not
    // there.
    try {
        return question();
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

bool EventRowStored(TIBDatabase& db, const std::string& eventKey)
{
    bool found = false;
    Ask(
        db, "select 1 from tbPatEreignis_ where vcSurrogat_ = :vcSurrogat_",
        [&](TIBSQL& q) { q.ParamByName("vcSurrogat_")->SetAsString(eventKey); },
        [&](TIBSQL&) { found = true; });
    return found;
}

bool RawFileNamedByRow(TIBDatabase& db, const std::string& rawFileName)
{
    // The reference record a row naming the file holds, byte for byte.
    TMemoryStream expected;
    try {
        // Built by the same writer that makes the references, so the comparison follows its
        // format. A name it refuses is answered without asking the database.
        WriteRawFileRef(expected, rawFileName);
    } catch (const EConvertError&) {
        return false;  // no row can carry such a name
    }
    // The length lets the server leave out most other blobs; rows of equal length can still
    // differ, so the bytes are compared here.
    const std::string reference = expected.Bytes();
    bool found = false;
    Ask(
        db,
        "select blInhalt_ from tbBlobs_ where vcEreignis_ = 'ULZEKGSIGNAL' "
        "and octet_length(blInhalt_) = :nLaenge",
        [&](TIBSQL& q) { q.ParamByName("nLaenge")->SetAsInteger(int32_t(reference.size())); },
        [&](TIBSQL& q) {
            TMemoryStream content;
            q.FieldByName("blInhalt_")->SaveToStream(content);
            // Once found, a later row that differs must not reset the answer.
            found = found || content.Bytes() == reference;
        });
    return found;
}

bool RecordRowStored(TIBDatabase& db, const std::string& table, const std::string& key)
{
    bool found = false;
    // A table name cannot be bound as a parameter, so it becomes part of the statement; the key is
    // bound.
    const std::string sql = "select 1 from " + table + " where vcSurrogat_ = :vcSurrogat_";
    Ask(
        db, sql.c_str(), [&](TIBSQL& q) { q.ParamByName("vcSurrogat_")->SetAsString(key); },
        [&](TIBSQL&) { found = true; });
    return found;
}

bool EventRowMarked(TIBDatabase& db, const std::string& eventKey)
{
    // Stays false both when the row is missing and when it has another status.
    bool marked = false;
    Ask(
        db, "select 1 from tbPatEreignis_ where vcSurrogat_ = :vcSurrogat_ and vcStatus_ = 'A'",
        [&](TIBSQL& q) { q.ParamByName("vcSurrogat_")->SetAsString(eventKey); },
        [&](TIBSQL&) { marked = true; });
    return marked;
}

std::vector<std::string> CopiedEventKeys(TIBDatabase& db, const std::string& patientKey,
                                         const std::string& eventCode,
                                         const std::string& createUser,
                                         const TDateTime& createDatum)
{
    std::vector<std::string> keys;
    Ask(
        db,
        "select vcSurrogat_ from tbPatEreignis_ where vcPatSur_ = :vcPatSur_ "
        "and vcEreignis_ = :vcEreignis_ and vcCreateUser_ = :vcCreateUser_ "
        "and dtCreateDatum_ = :dtCreateDatum_ order by vcSurrogat_",
        [&](TIBSQL& q) {
            // Bind runs before each try, so keys from a broken one are dropped. Without this, a
            // try that broke after two of three keys and was then repeated would give five.
            keys.clear();
            q.ParamByName("vcPatSur_")->SetAsString(patientKey);
            q.ParamByName("vcEreignis_")->SetAsString(eventCode);
            q.ParamByName("vcCreateUser_")->SetAsString(createUser);
            q.ParamByName("dtCreateDatum_")->SetAsDateTime(createDatum);
        },
        [&](TIBSQL& q) { keys.push_back(q.FieldByName("vcSurrogat_")->AsString()); });
    return keys;
}

void AskStoredRows(TIBDatabase& db, const std::string& sql,
                   const std::function<void(TIBSQL&)>& bind,
                   const std::function<void(TIBSQL&)>& read)
{
    Ask(db, sql.c_str(), bind, read);
}

TStoredRowsClock& StoredRowsClockSeam()
{
    // One object for the whole program, with both functions empty at first, which means real time
    // and real sleep.
    static TStoredRowsClock seam;
    return seam;
}

bool SysParBlobHolds(TIBDatabase& db, const std::array<std::string, 5>& keys,
                     const std::string& bytes)
{
    bool holds = false;
    Ask(
        db,
        "select first 1 blInhalt_ from tbSystem_ where vcKey1_ = :k1 and vcKey2_ = :k2 "
        "and vcKey3_ = :k3 and vcKey4_ = :k4 and vcKey5_ = :k5 order by vcSurrogat_",
        [&](TIBSQL& q) {
            // The parameters count from 1: keys[0] goes to k1, keys[4] to k5.
            for (std::size_t i = 0; i < keys.size(); ++i)
                q.ParamByName("k" + std::to_string(i + 1))->SetAsString(keys[i]);
        },
        [&](TIBSQL& q) {
            TMemoryStream content;
            // A null blob leaves content empty and so matches only empty bytes. Without a row this
            // function does not run, and the answer is false even for empty bytes.
            if (!q.FieldByName("blInhalt_")->IsNull())
                q.FieldByName("blInhalt_")->SaveToStream(content);
            // Assigned, not combined with the earlier value: the select gives at most one row, so
            // a repeated try replaces the answer of the one before.
            holds = content.Bytes() == bytes;
        });
    return holds;
}
