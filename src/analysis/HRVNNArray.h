#pragma once
// Beat-to-beat intervals: row 0 the beat position in ms from the start of the
// recording, row 1 the interval in ms.

#include <vector>

#include "platform/rtl/DateTime.h"
#include "platform/rtl/Object.h"

class TStream;

class TNNArray : public TObject {
public:
    TNNArray(int size, TDateTime begin, TDateTime end, int nVersion, bool bSilent);
    ~TNNArray() override;

    // Two zeroed rows of n entries; false for n < 1 (the array is then empty).
    bool CreateArray(int n);
    void FreeArray();

    virtual bool Write(TStream* stream);
    virtual bool Read(TStream* stream);
    // Copies entries 0 ... count-1 of rows[0] and rows[1].
    virtual bool AssignNNArray(int** rows, int count, TDateTime begin, TDateTime end);
    // Copies entries start ... start+count-1 of rows[0] and rows[1].
    virtual bool AssignNNArray(int** rows, int start, int count, TDateTime begin, TDateTime end);
    // The same from another array; false when the range lies outside it.
    bool AssignNNArray(const TNNArray* source, int start, int count, TDateTime begin,
                       TDateTime end);

    void WriteBlock(TStream& stream) const;
    void ReadBlock(TStream& stream);

    int Count() const { return static_cast<int>(pos_.size()); }
    int Position(int i) const { return pos_[i]; }
    int Interval(int i) const { return nn_[i]; }
    // Row 0 (positions) or row 1 (intervals); null while the array is empty.
    const int* Row(int row) const;
    TDateTime Begin() const { return begin_; }
    TDateTime End() const { return end_; }

    bool bSilent;
    int nVersion;

private:
    template <class Copy>
    bool Assign(const char* refusal, int count, TDateTime begin, TDateTime end, Copy&& copy);

    std::vector<int> pos_;
    std::vector<int> nn_;
    TDateTime begin_;
    TDateTime end_;
};
