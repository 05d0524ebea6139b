// System parameters, language texts, the referrer list, temporary file
// names and the newest unread blood-pressure measurement through the facade.
#include <gtest/gtest.h>

#include "FacadeFixture.h"
#include "db/eddmPatient.h"
#include "db/eddmUpdate.h"
#include "db/MLRIBDatabaseStartUnit.h"
#include "facade/zuzov.h"
#include "platform/rtl/Stream.h"
#include "support/db/QuillstoreDatabase.h"

namespace {

class ZuzOVSysPar : public FacadeDatabaseTest {
protected:
    int Rows(const std::string& key1)
    {
        return std::stoi(Value("select count(*) from tbSystem_ where vcKey1_ = '" + key1 + "'"));
    }
    void SetUp() override
    {
        FacadeDatabaseTest::SetUp();
        facade = NewFacade();
    }
    std::unique_ptr<TZuzOV> facade;
};

TEST_F(ZuzOVSysPar, ParametersLeaveTheConnectionAsTheyFoundIt)
{
    facade->SetbAktiv(true);
    facade->SetbAktiv(false);  // the data module keeps the database's name
    TIBDatabase& db = *facade->GetAktibdbQuillstore();

    EXPECT_EQ(facade->GetSysParInt("FASSADE", "A", "*", "*", "*", 5), 5);
    EXPECT_EQ(Rows("FASSADE"), 0);
    facade->SetSysParInt("FASSADE", "A", "*", "*", "*", 7);
    facade->SetSysParString("FASSADE", "A", "*", "*", "*", "Text");
    facade->SetSysParInt("FASSADE", "A", "*", "*", "*", 8);
    EXPECT_EQ(Rows("FASSADE"), 1);
    EXPECT_EQ(facade->GetSysParInt("FASSADE", "A", "*", "*", "*", 5), 8);
    EXPECT_EQ(facade->GetSysParString("FASSADE", "A", "*", "*", "*", ""), "Text");
    EXPECT_FALSE(db.Connected());

    facade->SetbAktiv(true);
    facade->SetSysParDouble("FASSADE", "A", "*", "*", "*", 1.5);
    EXPECT_DOUBLE_EQ(facade->GetSysParDouble("FASSADE", "A", "*", "*", "*", 0), 1.5);
    EXPECT_TRUE(db.Connected());
    EXPECT_EQ(boxes.Count(), 0u);
}

TEST_F(ZuzOVSysPar, BlobReaderGivesANewStreamAtItsStart)
{
    facade->SetbAktiv(true);
    TMemoryStream def(std::string("Vorgabe"));
    auto copy = facade->GetSysParBlobStream("BLOBTEST", "B", "*", "*", "*", &def);
    EXPECT_EQ(copy->Bytes(), "Vorgabe");
    EXPECT_EQ(copy->Position(), 0);
    EXPECT_EQ(facade->GetSysParBlobStream("BLOBTEST", "B", "*", "*", "*", nullptr)->Size(), 0);
    EXPECT_EQ(Rows("BLOBTEST"), 0);

    TMemoryStream stored(std::string("gespeichert"));
    facade->SetSysParBlob("BLOBTEST", "B", "*", "*", "*", &stored);
    facade->SetSysParBlob("BLOBTEST", "B", "*", "*", "*", nullptr);  // keeps the blob
    auto read = facade->GetSysParBlobStream("BLOBTEST", "B", "*", "*", "*", &def);
    EXPECT_EQ(read->Bytes(), "gespeichert");
    EXPECT_EQ(read->Position(), 0);
    EXPECT_EQ(boxes.Count(), 0u);
}

TEST_F(ZuzOVSysPar, ActivationWithTheSchemaUpdateReadsItsMarksThroughTheFacade)
{
    ConnectSteps() = TConnectSteps{nullptr, SchemaUpdateStep()};
    facade->bShowConnectProgress = true;
    const std::string marks = Value("select count(*) from tbSystem_");
    facade->SetbAktiv(true);
    EXPECT_TRUE(facade->bAktiv());
    EXPECT_EQ(Value("select count(*) from tbSystem_"), marks);
    EXPECT_EQ(boxes.Count(), 0u);
}

} // namespace
