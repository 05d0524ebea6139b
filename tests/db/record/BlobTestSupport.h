#pragma once
// Fixture for blob tests: a settings folder, a private temporary folder
// ($TMPDIR) and a raw-data folder, plus column round trips without a database.

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "db/FakeZuzOV.h"
#include "db/RecordProbes.h"
#include "platform/sys/TempFiles.h"
#include "db/record/blob/BlobColumn.h"
#include "db/record/object/edcDBObject.h"
#include "db/record/property/edcEigenschaft.h"
#include "platform/sys/Files.h"
#include "support/SettingsFixture.h"
#include "support/TempDir.h"

inline std::string Pattern(std::size_t n)
{
    std::string s(n, '\0');
    for (std::size_t i = 0; i < n; ++i)
        s[i] = char((i * 7 + i / 251) & 0xFF);
    return s;
}

// Gives the property a raw file of its own, as an import makes one; its path.
inline std::string NewRawFile(TEigenschaft& raw)
{
    const std::string path = raw.NewRawFileName("LZR", "LZE");
    raw.SetasFileName(path);
    raw.SetbRawFile(true);
    raw.asRawFileName = ExtractFileName(path);
    raw.bTempFile = false;
    return path;
}

class BlobTest : public SettingsFixture {
protected:
    BlobTest() { std::filesystem::create_directories(raw_.Path()); }

    static std::unique_ptr<TEigenschaft> Blob()
    {
        return std::make_unique<TEigenschaft>("Inhalt", "blInhalt_", "", false, true, -1, 0,
                                              nullptr, nullptr, false);
    }
    // What the record would write into the column.
    static std::string Stored(TEigenschaft& e)
    {
        TStream* src = BlobColumnSource(e);
        std::string s = src->ReadBytes(src->Size());
        e.DeleteZipFile();
        return s;
    }
    // What the record does when it reads the column.
    static void Load(TEigenschaft& e, const std::string& column)
    {
        TMemoryStream col(column);
        LoadBlobColumn(e, col, int64_t(column.size()));
    }
    std::size_t TempFileCount() const { return FileCount(TempDirectory()); }
    std::string RawDir() const { return raw_.Path() + "/"; }

    TempDir tmp_;
    TempDir raw_;
    FakeZuzOV facade_;

private:
    ScopedTmpDir tmpScope_{tmp_.Path()};
};

// A property inside a record list, so that it reaches the fake facade.
class TRawHolder : public TDBObject {
public:
    explicit TRawHolder(IZuzOV* facade) : TDBObject(nullptr)
    {
        asTabellenname = "tbRaw_";
        AddEigenschaft(new TEigenschaft("Inhalt", "blInhalt_", "", false, true, -1, 0, nullptr,
                                        nullptr, false));
        BuildQuerySQL();
        SetedbAkt(facade);
    }
    TEigenschaft& Blob() { return *EsName("Inhalt"); }
};
