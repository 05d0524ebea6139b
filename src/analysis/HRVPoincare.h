#pragma once
// Poincare matrix of consecutive interval pairs and its projections.
// Cell [a][b] counts pairs of an interval of a ms followed by one of b ms.
// The matrix is held sparse (only cells above 0); the stream form is dense.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/rtl/Object.h"

class TStream;

class TPoincareDaten : public TObject {
public:
    // Matrix side and class count of the analysis.
    static constexpr int kAnalysisSize = 3500;
    static constexpr int kAnalysisClasses = 10;
    // Largest side and class count a stream may give: a side whose dense
    // cells still fit 32-bit offsets, more classes than any display uses.
    static constexpr int kMaxSize = 46340;
    static constexpr int kMaxClasses = 1000;

    TPoincareDaten(int size, int nVersion, bool bSilent);
    ~TPoincareDaten() override;

    // A zeroed size x size matrix, its diagonal arrays and `classes` class
    // limits (10 when classes < 1); false for size < 0.
    bool CreateArrays(int size, int classes);
    bool FreeArrays();

    virtual bool Calc(bool bReference, TPoincareDaten* reference, int factor);
    virtual bool Write(TStream* stream);
    virtual bool Read(TStream* stream);
    virtual bool ClearArrays();

    int GetCell(int a, int b) const;
    // Adds one to cell [a][b] when both lie in 0 ... size-1.
    void CountPair(int a, int b);
    // Counts every consecutive pair of the intervals.
    void CountPairs(const int* intervals, int count);
    // Number of cells above 0.
    int UsedCells() const { return static_cast<int>(cells_.size()); }

    int Size() const { return size_; }
    int DiagonalCount() const { return diagCount_; }
    int ClassCount() const { return classCount_; }
    // Sums along the identity line (row + column = p).
    const std::vector<int>& AlongSums() const { return along_; }
    // Sums across the identity line (row - column = p - (size - 1)).
    const std::vector<int>& AcrossSums() const { return across_; }
    // Row sums; 2 * size - 1 entries of which the first size are used.
    const std::vector<int>& RowSums() const { return rowSums_; }
    const std::vector<int>& ClassLimits() const { return classLimits_; }

    void WriteBlock(TStream& stream) const;
    void ReadBlock(TStream& stream);

    bool bSilent;
    int nVersion;

private:
    int64_t Key(int a, int b) const { return static_cast<int64_t>(a) * size_ + b; }
    void SetLimits(int step);

    std::unordered_map<int64_t, int> cells_;
    std::vector<int> along_;
    std::vector<int> across_;
    std::vector<int> rowSums_;
    std::vector<int> classLimits_;
    int size_ = 0;
    int diagCount_ = 0;
    int classCount_ = 10;
};
