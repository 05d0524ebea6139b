/*
 * Moves bytes in and out of a record's blob streams, found by field name, and builds such byte
 * strings from numbers for comparison.
 */
#pragma once
// Setting and reading the blob streams of a record in tests.

#include <initializer_list>
#include <string>

#include "db/record/object/edcDBObject.h"
#include "platform/rtl/Stream.h"

inline TStream& Blob(TDBObject& r, const char* name)
{
    return *r.EsName(name)->stmAktuell;
}

inline void SetBlob(TDBObject& r, const char* name, const std::string& bytes)
{
    TStream& s = Blob(r, name);
    // Emptied first, so a shorter value leaves no tail of the old one.
    s.SetSize(0);
    s.SetPosition(0);
    if (!bytes.empty())
        s.WriteBuffer(bytes.data(), bytes.size());
    s.SetPosition(0);
}

inline std::string BlobBytes(TDBObject& r, const char* name)
{
    TStream& s = Blob(r, name);
    s.SetPosition(0);
    std::string b = s.ReadBytes(s.Size());
    // Rewound so that the next reader starts at the first byte.
    s.SetPosition(0);
    return b;
}

inline std::string Int32s(std::initializer_list<int32_t> v)
{
    TMemoryStream m;
    for (int32_t i : v)
        m.WriteInt32(i);
    return m.Bytes();
}

inline std::string Doubles(std::initializer_list<double> v)
{
    TMemoryStream m;
    for (double d : v)
        m.WriteDouble(d);
    return m.Bytes();
}
