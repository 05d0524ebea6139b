/*
 * Connects a patient data module to a test database and makes, stores and reads back patients
 * through that connection. The constructor has to connect first, because NewPatient, Stored and
 * Read all work with the data module. Observer opens a second connection on first use and keeps
 * it, so a test can compare what the record reports with what another client sees.
 */
#include "PatientFixture.h"

#include <cstdlib>

#include "db/datamodule/MLRIBDatabaseStartUnit.h"
#include "platform/ib/IBDatabase.h"
#include "platform/rtl/DateTime.h"

PatientDBTest::PatientDBTest(testdb::Schema schema) : qs_(schema)
{
    dm_ = NewComponent<TdmPat>(facade_.get());
    // ADD_FAILURE records the error without returning, as the ASSERT macros cannot be used in a
    // constructor.
    if (!dm_->Connect(qs_.Path(), "", "", false, false, false, nullptr))
        ADD_FAILURE() << "data module not connected";
}

PatientDBTest::~PatientDBTest() = default;

TIBDatabase& PatientDBTest::Db()
{
    return *dm_->ibdbQuillstore;
}

std::unique_ptr<TPatient> PatientDBTest::NewPatient(TAnwendung kind, const std::string& name)
{
    auto p = std::make_unique<TPatient>(kind, dm_, false);
    p->SetedbAkt(facade_.get());
    p->EsName("Name")->vWert = Variant(name);
    p->EsName("Vorname")->vWert = Variant("Eva");
    p->EsName("Geschlecht")->vWert = Variant("W");
    p->EsName("GebDatum")->vWert = Variant(TDateTime(EncodeDate(1950, 5, 15)));
    p->EsName("AktGewicht")->vWert = Variant(70.5);
    p->EsName("AktGroesse")->vWert = Variant(168.0);
    return p;
}

std::string PatientDBTest::Stored(TAnwendung kind, const std::string& name)
{
    const std::string key = NewPatient(kind, name)->InsertIntoDBSur(&Db(), nullptr, nullptr);
    EXPECT_FALSE(key.empty());
    return key;
}

std::unique_ptr<TPatient> PatientDBTest::Read(const std::string& key, TAnwendung kind)
{
    auto p = std::make_unique<TPatient>(kind, dm_, false);
    p->ePK->vWert = Variant(key);
    EXPECT_TRUE(p->ReadFromDB(&Db(), nullptr));
    return p;
}

long long PatientDBTest::KeyNumber(const std::string& key)
{
    // Skips the two leading characters, so "QS17" gives 17; a shorter key gives -1.
    return key.size() > 2 ? std::atoll(key.c_str() + 2) : -1;
}

long long PatientDBTest::LastKeyNumber()
{
    // A step of 0 reads the generator without advancing it.
    return std::atoll(Seen("select gen_id(GENSURROGAT_, 0) from rdb$database").c_str());
}

TIBDatabase& PatientDBTest::OtherConnection()
{
    TIBDatabase* db = qs_.NewConnection(owner_.get());
    db->Open();
    return *db;
}

TIBDatabase& PatientDBTest::Observer()
{
    if (!observer_)
        observer_ = &OtherConnection();
    return *observer_;
}
