#pragma once
// A facade of the ECG host on the suite's database, with patients of the
// test's own.

#include <atomic>
#include <memory>
#include <string>

#include "FacadeFixture.h"
#include "facade/zuzov.h"

class AuswahlTest : public FacadeDatabaseTest {
protected:
    void SetUp() override
    {
        FacadeDatabaseTest::SetUp();
        facade = NewFacade();
        facade->awTyp = awEKG;
        static std::atomic<int> next{0};
        n = std::to_string(++next);
    }
    // A patient named name and the test's number, first name "Erika".
    std::string NeuerPatient(const std::string& name = "Auswahl")
    {
        const std::string key = "QSPAT63_" + n + name;
        Exec("insert into tbPatient_ (vcSurrogat_, vcName_, vcVorname_) values ('" + key + "', '" +
             name + n + "', 'Erika')");
        return key;
    }

    std::unique_ptr<TZuzOV> facade;
    std::string n;
};
