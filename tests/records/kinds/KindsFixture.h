#pragma once
// The examination fixture with helpers that fill, compare and list an
// examination's records of any kind.

#include <memory>
#include <string>
#include <vector>

#include "records/ExaminationFixture.h"

// Every table that holds children of an examination.
inline constexpr const char* kChildTables[] = {
    "tbUParAufn_",    "tbUParAusw_",      "tbBlobs_",        "tbUTrDat_",
    "tbULastProfil_", "tbArchivParAufn_", "tbArchivParAusw_"};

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
    // Reads the examination stored under key into u (its findings only when
    // asked) and expects success; answers u.
    template <class T>
    std::unique_ptr<T> ReadBack(std::unique_ptr<T> u, const std::string& key,
                                bool findingsOnly = false)
    {
        u->ePK->vWert = Variant(key);
        u->bNurBefund = findingsOnly;
        EXPECT_TRUE(u->ReadFromDB(&Db(), nullptr)) << (boxes_.Count() ? boxes_.Last().Text : "");
        return u;
    }

    // Writes tag into one field of the record (a blob or text column that
    // its kind keeps), or reads that field back.
    static void Mark(TDBObject& r, const std::string& tag);
    static std::string Marked(TDBObject& r);

    // The percentages reported so far, and the objects they named.
    std::vector<int> Percents();
    std::vector<std::string> Objects() const;
    // Rows of the event and its children in every child table, e.g.
    // "1 1 1 1 0 0 0 0".
    std::string ChildRows(const std::string& eventKey);
};
