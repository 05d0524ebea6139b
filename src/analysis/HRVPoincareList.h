#pragma once
// One Poincare matrix per section of the RR intervals.

#include "analysis/HRVItemList.h"
#include "analysis/HRVPoincare.h"

class TNNArrayList;
class TStream;

class TPoincareList : public TObject {
public:
    TPoincareList(int nVersion, bool bSilent);
    ~TPoincareList() override;

    int Count() const { return items_.Count(); }
    bool bOwnsItems() const { return items_.bOwnsItems; }
    void SetOwnsItems(bool owns) { items_.bOwnsItems = owns; }

    virtual void FreeItems();
    virtual bool Write(TStream* stream);
    virtual bool Read(TStream* stream);
    // Null when i is out of range.
    virtual TPoincareDaten* GetPoincareDaten(int i);
    // Appends data when not null.
    void AddPoincareDaten(TPoincareDaten* data);

    // One matrix per section, class limits derived from the whole-recording
    // matrix global. A null section list leaves the list empty.
    bool Build(TNNArrayList* sections, TPoincareDaten* global);

    void WriteBlock(TStream& stream) const;
    void ReadBlock(TStream& stream);

    bool bSilent;
    int nVersion;

private:
    hrv::HRVItemList<TPoincareDaten> items_;
};
