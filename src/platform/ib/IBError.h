#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/rtl/Exception.h"

// Lock conflict on a "nowait" transaction: callers retry on this SQL code.
constexpr int kSqlCodeLockConflict = -901;
// A primary or unique key that another row holds.
constexpr int kSqlCodeUniqueViolation = -803;
// Error code of "server unavailable"; also given for a refused TCP connection.
constexpr intptr_t kErrUnavailable = 335544375;

// Any error of the database client layer.
class EIBError : public Exception {
public:
    explicit EIBError(std::string msg, int sqlCode = 0, intptr_t errorCode = 0)
        : Exception(std::move(msg)), sqlCode_(sqlCode), errorCode_(errorCode)
    {
    }

    int SQLCode() const noexcept { return sqlCode_; }
    // The first Firebird error code of the status, after mapping.
    intptr_t IBErrorCode() const noexcept { return errorCode_; }

private:
    int sqlCode_;
    intptr_t errorCode_;
};

// An error reported by the database server or engine. Its message is the
// user's (IBErrorText.h); the client library's own text is kept apart.
class EIBInterBaseError : public EIBError {
public:
    EIBInterBaseError(std::string msg, std::string clientText, int sqlCode, intptr_t errorCode,
                      std::vector<intptr_t> codes)
        : EIBError(std::move(msg), sqlCode, errorCode),
          clientText_(std::move(clientText)),
          codes_(std::move(codes))
    {
    }

    // The client library's text of the status, in English.
    const std::string& ClientText() const noexcept { return clientText_; }
    // Every error code the status carried, unmapped, in order.
    const std::vector<intptr_t>& ErrorCodes() const noexcept { return codes_; }
    bool HasCode(intptr_t code) const;
    // A lock another transaction holds stood in the way (lock, update or
    // read conflict).
    bool LockConflict() const;

private:
    std::string clientText_;
    std::vector<intptr_t> codes_;
};

// An error in the engine's own words, for a tool an administrator runs: the
// client library's text where the error has one, else its message.
std::string EngineWords(const EIBError& e);

// A commit whose connection broke before the server's answer came: the
// server may have committed or not.
class EIBCommitUnknown : public EIBInterBaseError {
public:
    using EIBInterBaseError::EIBInterBaseError;
};

// A blob of a fetched row that was no longer there when it was read: another
// transaction changed or deleted the row after the fetch and the engine
// collected the old row version with its blobs. A new fetch of the row
// finds what it holds now.
class EIBBlobGone : public EIBInterBaseError {
public:
    using EIBInterBaseError::EIBInterBaseError;
};

// A misuse of the layer itself (not connected, unknown field, ...).
class EIBClientError : public EIBError {
public:
    explicit EIBClientError(std::string msg) : EIBError(std::move(msg)) {}
};
