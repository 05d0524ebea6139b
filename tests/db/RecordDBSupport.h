#pragma once
// Fixture for records read and written through a real database: a temporary
// database from the base schema with one extra table holding every kind of
// value, a logging key procedure, and a record class declared on that table.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "FakeZuzOV.h"
#include "RecordProbes.h"
#include "platform/sys/TempFiles.h"
#include "TestRecords.h"
#include "support/SettingsFixture.h"
#include "support/TempDir.h"
#include "platform/ib/IBSQL.h"
#include "platform/ib/IBStoredProc.h"
#include "platform/ib/IBTransaction.h"
#include "platform/ui/MessageBoxRecorder.h"
#include "support/db/QuillstoreDatabase.h"

inline TEigenschaft* BlobProperty(const char* name, const char* column)
{
    return new TEigenschaft(name, column, "", false, true, -1, 0, nullptr, nullptr, false);
}

// One column of each kind, three blobs (plain, compressed, raw file), a foreign key and a column that
// updates leave alone.
class TRwRecord : public TDBObject {
public:
    explicit TRwRecord(TIBStoredProc* keySource = nullptr)
        : TDBObject(nullptr), keySource_(keySource)
    {
        asTabellenname = "tbRwTest_";
        AddForeignKey(Plain("FKPatient", "vcPatSur_"));
        for (auto [name, column] : {std::pair{"Name", "vcName_"},
                                    {"Zahl", "nZahl_"},
                                    {"Klein", "nKlein_"},
                                    {"Gross", "nGross_"},
                                    {"FWert", "fWert_"},
                                    {"DPWert", "dpWert_"},
                                    {"Zeit", "dtZeit_"},
                                    {"Datum", "dDatum_"},
                                    {"Uhr", "tUhr_"},
                                    {"Flag", "bFlag_"}})
            AddEigenschaft(Plain(name, column));
        TEigenschaft* fest = Plain("Fest", "vcFest_", "pFest");
        fest->bNoUpdate = true;
        AddEigenschaft(fest);
        AddEigenschaft(BlobProperty("Inhalt", "blInhalt_"));
        AddEigenschaft(BlobProperty("Bild", "blBild_"));
        AddEigenschaft(BlobProperty("Roh", "blRoh_"));
        EsName("Bild")->bKomprimiert = true;  // stored as a ZIP archive
        BuildQuerySQL();
    }

    TIBStoredProc* GetibspGetSurMul() override { return keySource_; }
    bool BeforeWrite(TIBDatabase*, TIBTransaction*) override
    {
        ++beforeWrite;
        if (onBeforeWrite)
            onBeforeWrite(beforeWrite);
        return true;
    }
    bool AfterRead(TIBDatabase*, TIBTransaction*) override
    {
        ++afterRead;
        if (onAfterRead)
            onAfterRead();
        return true;
    }
    bool AfterWrite(TIBDatabase*, TIBTransaction*) override
    {
        if (failAfterWrite)
            throw Exception("AfterWrite abgebrochen");
        return true;
    }
    bool BeforeRead(TIBDatabase*, TIBTransaction*) override
    {
        if (failBeforeRead)
            throw Exception("BeforeRead abgebrochen");
        return true;
    }

    Variant& V(const char* name) { return EsName(name)->vWert; }
    TEigenschaft& B(const char* name) { return *EsName(name); }
    std::string Key() const { return VarToStr(ePK->vWert); }

    int beforeWrite = 0;
    int afterRead = 0;
    bool failAfterWrite = false;
    bool failBeforeRead = false;
    std::function<void(int)> onBeforeWrite;
    // Also called by an update that took values from its row, between the
    // row's read and the update's statement.
    std::function<void()> onAfterRead;

private:
    TIBStoredProc* keySource_;
};

// Adds the extra table, its triggers and the logging key procedure to db.
void AddRecordTestSchema(TIBDatabase& db);

class RecordDBTest : public SettingsFixture {
protected:
    RecordDBTest();

    std::size_t TempFileCount() const { return FileCount(TempDirectory()); }

    TIBDatabase& Db() { return qs_.Database(); }
    // Runs one statement in a transaction of its own on the fixture's
    // connection and commits it.
    void Exec(const std::string& sql);
    // The first column of the first row, as text ("" for no row), read on a
    // separate connection in a transaction of its own: what others see.
    std::string Seen(const std::string& sql) { return FirstValue(Observer(), sql); }
    // The key procedure component a data module would hold.
    TIBStoredProc& KeySource();
    // Number of keys the key procedure has handed out and kept.
    int KeysKept() { return std::stoi(Seen("select count(*) from tbRwKeyLog_")); }
    // A new connection to the fixture's database, connected.
    TIBDatabase& OtherConnection();
    // The separate connection Seen reads on, made at first use.
    TIBDatabase& Observer();

    testdb::QuillstoreDatabase qs_;  // before $TMPDIR moves: its template stays shared
    TempDir tmp_;
    ScopedTmpDir tmpScope_{tmp_.Path()};
    TempDir raw_;
    FakeZuzOV facade_;
    TMessageBoxRecorder boxes_;

private:
    std::unique_ptr<TComponent> owner_ = MakeComponent<TComponent>();
    TIBStoredProc* keySource_ = nullptr;
    TIBDatabase* observer_ = nullptr;
};

// A smaller record on the same table: a foreign key, a name and a blob.
class TSmallBlob : public TDBObject {
public:
    TSmallBlob() : TDBObject(nullptr)
    {
        asTabellenname = "tbRwTest_";
        AddForeignKey(Plain("FKPatient", "vcPatSur_"));
        AddEigenschaft(Plain("Name", "vcName_"));
        AddEigenschaft(BlobProperty("Inhalt", "blInhalt_"));
        BuildQuerySQL();
    }
};
