#pragma once

#include <exception>
#include <string>

// Base of every exception the library raises; the message is UTF-8.
class Exception : public std::exception {
public:
    explicit Exception(std::string msg) : msg_(std::move(msg)) {}

    const std::string& Message() const noexcept { return msg_; }
    void SetMessage(std::string msg) { msg_ = std::move(msg); }
    const char* what() const noexcept override { return msg_.c_str(); }

private:
    std::string msg_;
};

// Declares an exception class derived from a base with the base's constructors.
#define ORVANO_DECLARE_EXCEPTION(Name, Base) \
    class Name : public Base {               \
    public:                                  \
        using Base::Base;                    \
    }

ORVANO_DECLARE_EXCEPTION(EConvertError, Exception);
ORVANO_DECLARE_EXCEPTION(EStreamError, Exception);
ORVANO_DECLARE_EXCEPTION(EReadError, EStreamError);
ORVANO_DECLARE_EXCEPTION(EWriteError, EStreamError);
ORVANO_DECLARE_EXCEPTION(EFOpenError, EStreamError);
ORVANO_DECLARE_EXCEPTION(EFCreateError, EStreamError);
ORVANO_DECLARE_EXCEPTION(EListError, Exception);
ORVANO_DECLARE_EXCEPTION(EStringListError, EListError);
ORVANO_DECLARE_EXCEPTION(EComponentError, Exception);
ORVANO_DECLARE_EXCEPTION(EOSError, Exception);
