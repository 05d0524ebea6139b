#pragma once
// An interval array cut into sections of fixed length (one hour in use).

#include <memory>
#include <vector>

#include "analysis/HRVItemList.h"
#include "analysis/HRVNNArray.h"

class TStream;

class TNNArrayList : public hrv::HRVItemList<TNNArray> {
public:
    TNNArrayList(int nVersion, bool bSilent);
    ~TNNArrayList() override;

    // Appends array when not null.
    virtual void AddNNArray(TNNArray* array);
    // Takes a copy of sectionCount end indices (index of each section's last
    // entry in the source array) and the section length.
    virtual void AssignNNArray01EndeIdx(const int* endIndices, int sectionSeconds,
                                        int sectionCount);
    virtual bool Write(TStream* stream);
    virtual bool Read(TStream* stream);
    // Null when i is out of range.
    virtual TNNArray* GetNNArrays(int i);
    // -1 when p is out of range.
    virtual int GetNNArray01EndeIdx(int p);

    // Most sections a list may hold: 1000 one-hour sections are 41 days,
    // longer than any recording; each section costs a Poincare matrix.
    static constexpr int kMaxSections = 1000;

    // True when the sections fit a source array of sourceCount entries: at
    // most kMaxSections of at least one second, end indices ascending within
    // -1 ... sourceCount - 1 (an empty section repeats the previous end).
    bool FitsSource(int sourceCount) const;

    // Cuts source into the sections; false when there is no section. A
    // section whose entries lie outside source stays empty.
    bool Build(const TNNArray* source);

    int SectionSeconds() const { return sectionSeconds_; }
    int SectionCount() const { return sectionCount_; }

    void WriteBlock(TStream& stream) const;
    void ReadBlock(TStream& stream);

    bool bSilent;
    int nVersion;

private:
    std::vector<int> endIdx_;
    int sectionSeconds_ = 0;
    int sectionCount_ = 0;
};
