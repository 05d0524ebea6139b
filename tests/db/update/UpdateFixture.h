#pragma once
// A facade stand-in whose system parameters go through a data module on the
// test database, and databases in the states the update meets: the base
// schema alone, or a new database (base schema plus the update).

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "db/FakeZuzOV.h"
#include "db/datamodule/eddmPatient.h"
#include "db/update/eddmUpdate.h"
#include "platform/rtl/Component.h"
#include "platform/ui/MessageBoxRecorder.h"
#include "support/SettingsFixture.h"
#include "support/TempDir.h"

class UpdateFacade : public TComponent, public FakeZuzOV {
public:
    UpdateFacade();
    TdmPat& dm;
    std::vector<std::string> calls;  // "PatRecordInserted:<key>", ...

    int GetSysParInt(const std::string& k1, const std::string& k2, const std::string& k3,
                     const std::string& k4, const std::string& k5, int def) override;
    void SetSysParInt(const std::string& k1, const std::string& k2, const std::string& k3,
                      const std::string& k4, const std::string& k5, int value) override;
    void PatRecordInserted(const std::string& key) override
    {
        calls.push_back("PatRecordInserted:" + key);
    }
    void PatRecordUpdated(const std::string& key) override
    {
        calls.push_back("PatRecordUpdated:" + key);
    }
    void PatRecordDeleted(const std::string& key) override
    {
        calls.push_back("PatRecordDeleted:" + key);
    }
    void PatTrKDatRecordInserted(const std::string& key) override
    {
        calls.push_back("PatTrKDatRecordInserted:" + key);
    }
    void PatTrKDatRecordUpdated(const std::string& key) override
    {
        calls.push_back("PatTrKDatRecordUpdated:" + key);
    }
    void PatTrKDatRecordDeleted(const std::string& key) override
    {
        calls.push_back("PatTrKDatRecordDeleted:" + key);
    }
    std::string GetasSoftwareName() const override { return "UpdateTest"; }
};

class UpdateFixture : public ::testing::Test {
protected:
    enum class TStart { BaseSchema, NewDatabase };
    // Copies a database of that kind into this test's folder and points the
    // facade's data module (closed) at it.
    void UseDatabase(TStart start);
    // A new update module owned by the facade, aimed at the test database.
    std::unique_ptr<TdmUpdate> NewUpdate();

    // Statements on a connection of the test's own, closed afterwards.
    void Exec(const std::string& sql);
    std::string Scalar(const std::string& sql);
    int Count(const std::string& sql) { return std::stoi(Scalar(sql)); }
    // Whether the done-mark of a structural step (Key2 label) is set.
    bool Marked(const std::string& label);
    void Unmark(const std::string& label);
    // The change-log settings: create its objects (metaDaten), keep its
    // triggers active (active).
    void SetChangeLogFlags(bool metaDaten, bool active);
    // Tables and inactive triggers of the change log.
    int LogTables();
    int InactiveLogTriggers();

    ScopedSettingsFolder settings;
    TempDir folder;
    std::string path;
    std::unique_ptr<UpdateFacade> facade = std::make_unique<UpdateFacade>();
    TMessageBoxRecorder boxes;
};
