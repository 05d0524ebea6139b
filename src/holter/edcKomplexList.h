#pragma once

#include <string>
#include <utility>

#include "holter/HolterList.h"
#include "holter/edcKomplex.h"

class TStream;

// Beats in R-position order: the examination's main list (owning, see
// THolterList), a template's list or a class list (referring).
class TEKGKomplexList : public THolterList<TEKGKomplex> {
public:
    TEKGKomplexList() = default;
    explicit TEKGKomplexList(std::string asName) : asName_(std::move(asName)) {}

    TEKGKomplex* GetEKGKomplexe(int i) const { return Item(i); }
    void SetEKGKomplexe(int i, TEKGKomplex* k) { SetItem(i, k); }

    // Inserts the beat behind the beats with an R position not above its own
    // (the list is kept in R order; it is never sorted again as a whole) and
    // makes it the representative when its flag is set. Null is ignored.
    // Callers that add many beats in order use the plain Add.
    virtual void AddEKGKomplex(TEKGKomplex* k);

    // Index of the beat, found by its R position (the list in R order), or
    // -1; a list out of order is searched from the start.
    int IndexOfKomplex(const TEKGKomplex* k) const;
    // Index of the first beat whose key is not below pos, never beyond
    // Count() - 2; 0 for an empty list, -1 after an error. Mode 0 keys by
    // R position, 1 by absolute begin, 2 by absolute end; other modes give -1.
    virtual int FindeKomplexAnPos(int pos, int mode, int unbenutzt) const;
    // The last k in from .. to - 1 with R(k) <= pos <= R(k + 1), or -1.
    virtual int FindeNaechstenKomplex(int pos, int from, int to) const;

    // Count, then every beat (nulls are left out). False on a null stream or
    // a stream error.
    virtual bool Write(TStream* stream);
    // Appends the stored beats as read. A count that the remaining bytes
    // cannot hold fails before anything is allocated; a failed read keeps
    // the beats read so far.
    virtual bool Read(TStream* stream);

    // Sets the flag of the beat at i when there is one; the index is kept
    // in any case. Other beats' flags stay (they may represent other lists).
    void SetnRepraesentant(int i);
    int GetnRepraesentant() const { return nRepraesentant_; }
    TEKGKomplex* GetekgkRepraesentant() const { return Item(nRepraesentant_); }

    const std::string& GetasName() const { return asName_; }
    int GetnStatus() const { return nStatus_; }
    void SetnStatus(int n) { nStatus_ = n; }
    int GetnAktKomplex() const { return nAktKomplex_; }
    void SetnAktKomplex(int i);  // -1 .. Count() - 1
    int GetnStartKomplex() const { return nStartKomplex_; }
    void SetnStartKomplex(int i);  // 0 .. Count() - 1
    int GetnEndeKomplex() const { return nEndeKomplex_; }
    void SetnEndeKomplex(int i);  // 0 .. Count() - 1

private:
    int nRepraesentant_ = 0;
    std::string asName_;
    int nStatus_ = 0;
    int nAktKomplex_ = 0;
    int nStartKomplex_ = 0;
    int nEndeKomplex_ = 0;
};

// The template lists of the categories N, S, V and U: template j of row i is
// item i x 55 + j. With bFreeItems set it owns its lists (not their beats).
class TEKGKomplexListList : public THolterList<TEKGKomplexList> {
public:
    static constexpr int kTemplates = 55;

    // Null unless 0 <= j < 55 and the item exists.
    TEKGKomplexList* GetEKGKomplexListen(int row, int j) const;
    // Puts a list there (the previous one is not freed); ignored outside.
    void SetEKGKomplexListen(int row, int j, TEKGKomplexList* list);
    // Beat k of that list, or null.
    TEKGKomplex* GetEKGKomplexe(int row, int j, int k) const;

private:
    static int Index(int row, int j);
};
