#pragma once
// A temporary current database, a data module for the key procedures and a
// facade that records progress.

#include <memory>
#include <string>

#include "db/FakeZuzOV.h"
#include "db/RecordProbes.h"
#include "db/datamodule/eddmPatient.h"
#include "platform/ui/MessageBoxRecorder.h"
#include "records/TestEKG.h"
#include "support/SettingsFixture.h"
#include "support/db/QuillstoreDatabase.h"

class ExaminationTest : public SettingsFixture {
protected:
    ExaminationTest();
    ~ExaminationTest() override;

    TIBDatabase& Db() { return qs_.Database(); }
    TdmPat& Dm() { return *dm_; }
    // A new examination for the patient, linked to the facade.
    template <class E = TTestEKG>
    std::unique_ptr<E> NewEKG()
    {
        auto u = std::make_unique<E>(patient_, dm_);
        Link(*u);
        return u;
    }
    // An examination with values in every child.
    template <class E = TTestEKG>
    std::unique_ptr<E> FilledEKG()
    {
        auto u = NewEKG<E>();
        FillValues(*u);
        return u;
    }

    void Exec(const std::string& sql) { ExecSql(Db(), sql); }
    // The first column of the first row ("" for none), seen by a separate
    // connection: what others see.
    std::string Seen(const std::string& sql) { return FirstValue(Observer(), sql); }
    // Rows of the examination's tables, e.g. "1 3 1 1 1": events, sub-events,
    // recording parameters, findings, blobs.
    std::string RowCounts();
    // A further connection to the fixture's database, connected.
    TIBDatabase& OtherConnection();
    // The separate connection Seen reads on, made at first use.
    TIBDatabase& Observer();

    std::string patient_;
    FakeZuzOV facade_;
    TMessageBoxRecorder boxes_;

private:
    void Link(TTestEKG& u);
    void FillValues(TTestEKG& u);

    testdb::QuillstoreDatabase qs_;
    std::unique_ptr<TComponent> owner_;
    TdmPat* dm_ = nullptr;
    TIBDatabase* observer_ = nullptr;
};
