#pragma once
// A current test database, a data module owned by a fake facade (so the
// records and dialogs find it as TdmPat::Facade()) and connected to it, and
// patients made for it.

#include <functional>
#include <memory>
#include <string>

#include "db/FakeZuzOV.h"
#include "db/RecordProbes.h"
#include "db/datamodule/eddmPatient.h"
#include "platform/rtl/Component.h"
#include "platform/ui/MessageBoxRecorder.h"
#include "records/edcPatient.h"
#include "support/SettingsFixture.h"
#include "support/db/QuillstoreDatabase.h"

class TIBDatabase;

class PatientFacade : public TComponent, public FakeZuzOV {
public:
    PatientFacade() : TComponent(nullptr) {}
    // Runs after each integer system parameter written, with its keys.
    std::function<void(const std::string& key)> afterSetSysParInt;
    void SetSysParInt(const std::string& k1, const std::string& k2, const std::string& k3,
                      const std::string& k4, const std::string& k5, int value) override
    {
        FakeZuzOV::SetSysParInt(k1, k2, k3, k4, k5, value);
        if (afterSetSysParInt)
            afterSetSysParInt(SysParKey(k1, k2, k3, k4, k5));
    }
};

class PatientDBTest : public SettingsFixture {
protected:
    explicit PatientDBTest(testdb::Schema schema = testdb::Schema::Current);
    ~PatientDBTest() override;

    // The data module's connection.
    TIBDatabase& Db();
    TdmPat& Dm() { return *dm_; }
    // A patient of that kind with its required fields filled.
    std::unique_ptr<TPatient> NewPatient(TAnwendung kind = awEKG,
                                         const std::string& name = "Muster");
    // A new patient inserted; its key.
    std::string Stored(TAnwendung kind = awEKG, const std::string& name = "Muster");
    // A stored patient read back.
    std::unique_ptr<TPatient> Read(const std::string& key, TAnwendung kind = awEKG);
    // The last key the database issued.
    long long LastKeyNumber();
    static long long KeyNumber(const std::string& key);

    void Exec(const std::string& sql) { ExecSql(Db(), sql); }
    // What a separate connection sees.
    std::string Seen(const std::string& sql) { return FirstValue(Observer(), sql); }
    TIBDatabase& OtherConnection();
    TIBDatabase& Observer();

    testdb::QuillstoreDatabase qs_;
    std::unique_ptr<TComponent> owner_ = MakeComponent<TComponent>();
    std::unique_ptr<PatientFacade> facade_ = std::make_unique<PatientFacade>();
    TMessageBoxRecorder boxes_;

private:
    TdmPat* dm_ = nullptr;
    TIBDatabase* observer_ = nullptr;
};
