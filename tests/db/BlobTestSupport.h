#pragma once
// Fixture for blob tests: a settings folder, a private temporary folder
// ($TMPDIR) and a raw-data folder, plus column round trips without a database.

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "FakeZuzOV.h"
#include "db/BlobColumn.h"
#include "db/edcDBObject.h"
#include "db/edcEigenschaft.h"
#include "platform/sys/Files.h"
#include "support/SettingsFixture.h"
#include "support/TempDir.h"

class BlobTest : public SettingsFixture {
protected:
    BlobTest()
    {
        if (const char* old = std::getenv("TMPDIR"))
            oldTmp_ = old;
        setenv("TMPDIR", tmp_.Path().c_str(), 1);
        std::filesystem::create_directories(raw_.Path());
    }
    ~BlobTest() override
    {
        if (oldTmp_)
            setenv("TMPDIR", oldTmp_->c_str(), 1);
        else
            unsetenv("TMPDIR");
    }

    static std::unique_ptr<TEigenschaft> Blob()
    {
        return std::make_unique<TEigenschaft>("Inhalt", "blInhalt_", "", false, true, -1, 0,
                                              nullptr, nullptr, false);
    }
    static void Fill(TEigenschaft& e, const std::string& bytes)
    {
        e.stmAktuell->SetPosition(0);
        e.stmAktuell->WriteBuffer(bytes.data(), bytes.size());
        e.stmAktuell->SetSize(int64_t(bytes.size()));
        e.stmAktuell->SetPosition(0);
    }
    static std::string Content(TEigenschaft& e)
    {
        e.stmAktuell->SetPosition(0);
        std::string s = e.stmAktuell->ReadBytes(e.stmAktuell->Size());
        e.stmAktuell->SetPosition(0);
        return s;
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
    std::size_t TempFileCount() const
    {
        std::size_t n = 0;
        for (const auto& f : std::filesystem::directory_iterator(tmp_.Path()))
            n += f.is_regular_file();
        return n;
    }
    std::string RawDir() const { return raw_.Path() + "/"; }

    TempDir tmp_;
    TempDir raw_;
    FakeZuzOV facade_;

private:
    std::optional<std::string> oldTmp_;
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
