#pragma once

#include <memory>

#include "platform/ib/IBCustomDataSet.h"

// An editable dataset: SelectSQL reads, InsertSQL, ModifySQL and DeleteSQL
// write the posted or deleted row, RefreshSQL reads a posted row back.
// Their parameters are bound by field name; "OLD_" + name takes the value
// the row had before the edit.
class TIBDataSet : public TIBCustomDataSet {
public:
    explicit TIBDataSet(TComponent* owner);
    ~TIBDataSet() override;

    TStringList& SelectSQL() { return SelectText(); }
    TStringList& InsertSQL();
    TStringList& ModifySQL();
    TStringList& DeleteSQL();
    TStringList& RefreshSQL();

    bool CanModify() const override { return true; }

protected:
    void ApplyInsert(std::vector<Variant>& row) override;
    void ApplyModify(const std::vector<Variant>& old, std::vector<Variant>& row) override;
    void ApplyDelete(const std::vector<Variant>& old) override;

private:
    TIBSQL& Statement(std::unique_ptr<TIBSQL>& sql);
    void Bind(std::unique_ptr<TIBSQL>& sql, const std::vector<Variant>* old,
              const std::vector<Variant>& row);
    void Run(std::unique_ptr<TIBSQL>& sql, const std::vector<Variant>* old,
             const std::vector<Variant>& row);
    void RefreshRow(std::vector<Variant>& row, const std::vector<Variant>* old);

    std::unique_ptr<TIBSQL> insert_, modify_, delete_, refresh_;
};
