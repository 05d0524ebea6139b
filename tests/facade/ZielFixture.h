#pragma once
// The examination fixture with a destination database of the suite's own:
// the facade copies there (mini merge), the fixture's patient carries the
// external ID the destination patient is found by, and is loaded as the
// source patient.

#include <memory>
#include <string>

#include "UntersuchungFixture.h"
#include "db/RecordProbes.h"
#include "support/db/QuillstoreDatabase.h"

class FacadeDestTest : public FacadeExaminationTest {
protected:
    static void SetUpTestSuite()
    {
        FacadeExaminationTest::SetUpTestSuite();
        Exec(std::string("update tbPatient_ set vcExtID_ = 'EXT-65' where vcSurrogat_ = ") +
             Quoted(kPatient));
        dest_ = new testdb::QuillstoreDatabase;
    }
    static void TearDownTestSuite()
    {
        delete dest_;
        dest_ = nullptr;
        FacadeExaminationTest::TearDownTestSuite();
    }
    void SetUp() override
    {
        FacadeExaminationTest::SetUp();
        facade->bMiniMerge = true;
        facade->ibpDestProtocol = Local;
        facade->asDestDBFile = dest_->Path();
        facade->SetbAktiv(true);
        quelle.reset(facade->LadePatient(kPatient));
        ASSERT_NE(quelle, nullptr);
    }
    static std::string Dest(const std::string& sql) { return FirstValue(dest_->Database(), sql); }

    static inline testdb::QuillstoreDatabase* dest_ = nullptr;
    std::unique_ptr<TPatient> quelle;
};
