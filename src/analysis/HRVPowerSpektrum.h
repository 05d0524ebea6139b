#pragma once
// Power spectrum of the whole recording: frequency (Hz) and power (ms^2) per bin.

#include <vector>

#include "platform/rtl/Object.h"

class TStream;

struct TPowerSpektrumEintrag {
    double dFrequenz = 0;
    double dPower = 0;
};

class TPowerSpektrum : public TObject {
public:
    TPowerSpektrum(int size, int nVersion, bool bSilent);
    ~TPowerSpektrum() override;

    // n zeroed entries; false for n < 0.
    bool CreateArray(int n);
    void FreeArray();

    int Count() const { return static_cast<int>(entries_.size()); }
    TPowerSpektrumEintrag& operator[](int i) { return entries_[i]; }
    const TPowerSpektrumEintrag& operator[](int i) const { return entries_[i]; }

    virtual bool Write(TStream* stream);
    virtual bool Read(TStream* stream);
    void WriteBlock(TStream& stream) const;
    void ReadBlock(TStream& stream);

    bool bSilent;
    int nVersion;

private:
    std::vector<TPowerSpektrumEintrag> entries_;
};
