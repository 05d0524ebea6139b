/*
 * Holds one set of version data and reads it through virtual getters. The non-virtual accessors
 * and the report line go through these getters, so what a derived class overrides shows in both.
 */
#pragma once
// The version members every component publishes: constant values that
// assignments leave alone, and the line for the version report.

#include <string>
#include <utility>

#include "platform/rtl/Version.h"

class TStringList;

class TVersionMembers {
public:
    explicit TVersionMembers(TVersionInfo version) : version_(std::move(version)) {}
    // Virtual, so that a component deleted through a pointer to this base is destroyed whole.
    virtual ~TVersionMembers() = default;

    virtual std::string GetasVersion() const { return version_.asVersion(); }
    virtual std::string GetasVersionDate() const { return version_.asVersionDate(); }
    virtual std::string GetasVersionName() const { return version_.asVersionName(); }
    virtual std::string GetasVersionString() const
    {
        // Put together from the getters, not taken from version_ ready-made: an overridden name,
        // version or date thus reaches the line too.
        return VersionLine(GetasVersionName(), GetasVersion(), GetasVersionDate());
    }
    virtual void SetasVersion(const std::string&) {}
    virtual void SetasVersionDate(const std::string&) {}
    virtual void SetasVersionName(const std::string&) {}
    virtual void SetasVersionString(const std::string&) {}

    std::string asVersion() const { return GetasVersion(); }
    std::string asVersionDate() const { return GetasVersionDate(); }
    std::string asVersionName() const { return GetasVersionName(); }
    std::string asVersionString() const { return GetasVersionString(); }
    void EVI(TStringList* list, int level) const
    {
        // A null list is allowed: the line is still built, but added nowhere.
        AddVersionLine(list, level, GetasVersionString());
    }

private:
    TVersionInfo version_;
};
