#pragma once
// The kinds fixture with what the blood-pressure and fitness-test database
// tests share: reading a stored examination, its progress and its rows.

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "records/kinds/KindsFixture.h"

class UntersuchungsTest : public KindsTest {
protected:
    explicit UntersuchungsTest(std::string name) : name_(std::move(name)) {}

    // The stored examination of kind T with that key, read.
    template <class T>
    std::unique_ptr<T> Gelesen(const std::string& key, bool nurBefund = false)
    {
        auto r = Neu<T>();
        r->ePK->vWert = Variant(key);
        r->bNurBefund = nurBefund;
        EXPECT_TRUE(r->ReadFromDB(&Db(), nullptr)) << (boxes_.Count() ? boxes_.Last().Text : "");
        return r;
    }
    // The percentages reported since the last call, each with this action
    // and the kind's name.
    std::vector<int> Percents(const std::string& action)
    {
        for (const auto& p : facade_.progress) {
            EXPECT_EQ(p.action, action);
            EXPECT_EQ(p.object, name_);
        }
        std::vector<int> out = KindsTest::Percents();
        facade_.progress.clear();
        return out;
    }
    // The row counts of the tables, e.g. "1 3 1 1 1".
    std::string Zeilen(std::initializer_list<const char*> tables)
    {
        std::string out;
        for (const char* t : tables)
            out += (out.empty() ? "" : " ") + Seen(std::string("select count(*) from ") + t);
        return out;
    }

private:
    std::string name_;
};
