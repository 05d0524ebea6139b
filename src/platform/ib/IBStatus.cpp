#include "platform/ib/IBStatus.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "platform/ib/IBDatabase.h"
#include "platform/ib/IBError.h"
#include "platform/ib/IBErrorText.h"
#include "platform/sys/DebugTrace.h"

namespace {

bool Contains(const std::vector<intptr_t>& codes, intptr_t code)
{
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

// A row locked elsewhere met by "select ... with lock" is a read conflict.
bool LockConflictCodes(const std::vector<intptr_t>& codes)
{
    return Contains(codes, isc_lock_conflict) || Contains(codes, isc_update_conflict) ||
           Contains(codes, isc_read_conflict);
}

}  // namespace

bool EIBInterBaseError::HasCode(intptr_t code) const
{
    return Contains(codes_, code);
}

bool EIBInterBaseError::LockConflict() const
{
    return LockConflictCodes(codes_);
}

std::string EngineWords(const EIBError& e)
{
    const auto* ib = dynamic_cast<const EIBInterBaseError*>(&e);
    return ib && !ib->ClientText().empty() ? ib->ClientText() : e.Message();
}

namespace {

std::string InterpretMessage(const ISC_STATUS* status)
{
    std::string msg;
    char buffer[1024];
    const ISC_STATUS* p = status;
    while (fb_interpret(buffer, sizeof buffer, &p) > 0) {
        if (!msg.empty())
            msg += '\n';
        msg += buffer;
    }
    return msg.empty() ? std::string("unknown database error") : msg;
}

void TraceClientText(const std::string& msg, const std::string& clientText)
{
    DebugTrace("%s", msg.c_str());
    for (std::size_t a = 0; a < clientText.size();) {
        const std::size_t e = std::min(clientText.find('\n', a), clientText.size());
        DebugTrace("Datenbank-Client: %s", clientText.substr(a, e - a).c_str());
        a = e + 1;
    }
}

// The error codes of a status vector, in order (arguments skipped).
std::vector<intptr_t> ErrorCodes(const ISC_STATUS* s)
{
    std::vector<intptr_t> codes;
    while (*s != isc_arg_end) {
        const ISC_STATUS kind = *s++;
        if (kind == isc_arg_cstring) {
            s += 2;
            continue;
        }
        if (kind == isc_arg_gds)
            codes.push_back(*s);
        ++s;
    }
    return codes;
}

// The engine could not find a blob by its id: "invalid BLOB ID", or its
// message for a blob whose row version was collected.
bool BlobNotFound(const ISC_STATUS* s)
{
    bool random = false;
    while (*s != isc_arg_end) {
        const ISC_STATUS kind = *s++;
        if (kind == isc_arg_cstring) {
            s += 2;
            continue;
        }
        if (kind == isc_arg_gds && *s == isc_bad_segstr_id)
            return true;
        if (kind == isc_arg_gds)
            random = *s == isc_random;
        else if (random && kind == isc_arg_string &&
                 std::string_view(reinterpret_cast<const char*>(*s)) == "BLOB not found")
            return true;
        ++s;
    }
    return false;
}

// The message of an exception the database's own code raised: its second
// string argument (the first is the exception's name); "" when none.
std::string ExceptionText(const ISC_STATUS* s)
{
    std::vector<std::string> texte;
    bool nachException = false;
    while (*s != isc_arg_end) {
        const ISC_STATUS kind = *s++;
        if (kind == isc_arg_cstring) {
            if (nachException)
                texte.emplace_back(reinterpret_cast<const char*>(s[1]), std::size_t(s[0]));
            s += 2;
            continue;
        }
        if (kind == isc_arg_gds && *s == isc_except)
            nachException = true;
        else if (nachException && (kind == isc_arg_string || kind == isc_arg_interpreted))
            texte.emplace_back(reinterpret_cast<const char*>(*s));
        ++s;
    }
    return texte.size() >= 2 ? texte[1] : std::string();
}

}  // namespace

void IBStatus::Check() const
{
    if (Failed())
        Raise(TCall::Other);
}

void IBStatus::CheckAttach() const
{
    if (Failed())
        Raise(TCall::Attach);
}

void IBStatus::CheckCommit() const
{
    if (Failed())
        Raise(TCall::Commit);
}

bool IBStatus::ConnectionLost() const
{
    // A dead connection handle: the client dropped the attachment already.
    static const ISC_STATUS lost[] = {isc_network_error,      isc_net_read_err, isc_net_write_err,
                                      isc_conn_lost,          isc_att_shutdown, isc_shutdown,
                                      isc_lost_db_connection, isc_bad_db_handle};
    if (!Failed())
        return false;
    const std::vector<intptr_t> codes = ErrorCodes(vec_);
    return std::any_of(std::begin(lost), std::end(lost),
                       [&](ISC_STATUS c) { return Contains(codes, c); });
}

bool IBStatus::LockConflict() const
{
    if (!Failed())
        return false;
    return LockConflictCodes(ErrorCodes(vec_));
}

void IBStatus::ReportLostConnection()
{
    vec_[0] = isc_arg_gds;
    vec_[1] = isc_net_read_err;
    vec_[2] = isc_arg_end;
}

void IBStatus::Raise(TCall call) const
{
    const bool attaching = call == TCall::Attach;
    std::vector<intptr_t> codes = ErrorCodes(vec_);
    int sqlCode = static_cast<int>(isc_sqlcode(vec_));
    intptr_t code = codes.empty() ? 0 : codes.front();
    // Firebird 3 reports a lock met by a "nowait" transaction as an update
    // conflict (-913); callers expect the classic -901 for it.
    if (LockConflict())
        sqlCode = kSqlCodeLockConflict;
    // A server that cannot be reached at connect time is "unavailable".
    if (attaching && (Contains(codes, isc_network_error) || Contains(codes, isc_net_read_err) ||
                      Contains(codes, isc_net_write_err)))
        code = kErrUnavailable;
    const std::string name = owner_ ? owner_->DatabaseName() : std::string();
    const bool lost = !attaching && ConnectionLost();
    const bool blobGone = !attaching && !lost && BlobNotFound(vec_);
    std::string msg;
    if (attaching) {
        msg = ConnectFailedText(name);
    } else if (lost) {
        if (owner_)
            owner_->DropLostConnection();
        msg = LostConnectionText(name);
    } else if (blobGone) {
        msg = BlobGoneText();
    } else {
        // The database's own words, where its code raised an exception.
        msg = Contains(codes, isc_except) ? ExceptionText(vec_) : std::string();
        if (msg.empty())
            msg = EngineErrorText(codes);
    }
    // The client's own words are for the trace, not for the user.
    std::string clientText = InterpretMessage(vec_);
    TraceClientText(msg, clientText);
    if (call == TCall::Commit && lost)
        throw EIBCommitUnknown(std::move(msg), std::move(clientText), sqlCode, code,
                               std::move(codes));
    if (blobGone)
        throw EIBBlobGone(std::move(msg), std::move(clientText), sqlCode, code, std::move(codes));
    throw EIBInterBaseError(std::move(msg), std::move(clientText), sqlCode, code, std::move(codes));
}
