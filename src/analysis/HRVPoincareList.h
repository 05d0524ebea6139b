#pragma once
// One Poincare matrix per section of the RR intervals.

#include "analysis/HRVItemList.h"
#include "analysis/HRVPoincare.h"

class TNNArrayList;
class TStream;

class TPoincareList : public hrv::HRVItemList<TPoincareDaten> {
public:
    TPoincareList(int nVersion, bool bSilent);
    ~TPoincareList() override;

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
};
