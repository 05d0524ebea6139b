#pragma once
// The examination fixture with helpers that fill, compare and list an
// examination's records of any kind.

#include <memory>
#include <string>
#include <vector>

#include "records/ExaminationFixture.h"

class KindsTest : public ExaminationTest {
protected:
    // A new examination of kind T for the fixture's patient, linked to the
    // facade, its children carrying the storing program's name and version.
    template <class T, class... Args>
    std::unique_ptr<T> Neu(Args&&... args)
    {
        auto u = std::make_unique<T>(patient_, &Dm(), std::forward<Args>(args)...);
        Link(*u);
        return u;
    }
    void Link(TUntersuchung& u);

    // Writes tag into one field of the record (a blob or text column that
    // its kind keeps), or reads that field back.
    static void Mark(TDBObject& r, const std::string& tag);
    static std::string Marked(TDBObject& r);

    // The percentages reported so far, and the objects they named.
    std::vector<int> Percents();
    std::vector<std::string> Objects() const;
    // Rows of the event and its children in every child table.
    std::string ChildRows(const std::string& eventKey);
};
