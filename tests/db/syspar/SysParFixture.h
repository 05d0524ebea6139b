#pragma once
// A facade stand-in owning a data module connected to a fresh current
// database, with its system parameters forwarded to the operations, and a
// recorder that answers the error boxes.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "db/FakeZuzOV.h"
#include "db/syspar/SysParOperations.h"
#include "db/datamodule/eddmPatient.h"
#include "platform/rtl/Component.h"
#include "platform/ui/MessageBoxRecorder.h"
#include "support/SettingsFixture.h"
#include "support/db/QuillstoreDatabase.h"

class SysParFacade : public TComponent, public FakeZuzOV {
public:
    SysParFacade() : TComponent(nullptr), dm(*NewComponent<TdmPat>(this)) {}
    TdmPat& dm;
    TSysParOperations Ops() { return TSysParOperations(dm, this); }
};

class SysParFixture : public SettingsFixture {
protected:
    void SetUp() override;
    // Runs a statement on the data module's connection and commits.
    void Exec(const std::string& sql);
    // The first column of the first row of a select, as text.
    std::string Scalar(const std::string& sql);
    int Count(const std::string& where);
    // The rows the test wrote: all rows less those the new database holds
    // (the schema update's done-marks).
    int Written() { return Count("1 = 1") - existing; }

    testdb::QuillstoreDatabase db;
    std::unique_ptr<SysParFacade> facade = std::make_unique<SysParFacade>();
    TdmPat& dm = facade->dm;
    TMessageBoxRecorder boxes;
    int existing = 0;
};
