#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "holter/edcEreignisList.h"
#include "platform/rtl/Object.h"

class TStream;

// The event lists of an examination by name (ignoring case), index or kind.
// With bFreeItems set it owns its lists: destroying it frees them, last
// first (which frees the events of an owning list with it).
class TEKGEreignisListList : public TObject {
public:
    TEKGEreignisListList() = default;
    ~TEKGEreignisListList() override;
    TEKGEreignisListList(const TEKGEreignisListList&) = delete;
    TEKGEreignisListList& operator=(const TEKGEreignisListList&) = delete;

    int Count() const { return int(items_.size()); }
    int Capacity() const { return int(items_.capacity()); }
    void SetCapacity(int n);
    bool GetbFreeItems() const { return bFreeItems_; }
    void SetbFreeItems(bool value) { bFreeItems_ = value; }
    // The name a list was added under; empty outside the range.
    std::string Strings(int i) const;

    // Adds the list under its GetasBeschreibung; null is ignored.
    void AddEKGEreignisList(TEKGEreignisList* list);
    // The first list whose name equals name ignoring case, or null.
    TEKGEreignisList* GetEKGEreignisListen(std::string_view name) const;
    // Replaces the list of that name (the previous one is not freed).
    void SetEKGEreignisListen(std::string_view name, TEKGEreignisList* list);
    TEKGEreignisList* GetEKGEreignisListenByIndex(int i) const;
    // Replaces the list at i (the previous one is not freed).
    void SetEKGEreignisListenByIndex(int i, TEKGEreignisList* list);
    // The first list of that kind, or null.
    TEKGEreignisList* GetEKGEreignisListenByType(int eArt) const;
    TEKGEreignis* GetEKGEreignisse(std::string_view name, int i) const;

    // Frees every list, last first, and removes its entry.
    virtual void FreeItems();

    // The number of lists, then each list. False on a null stream or a
    // stream error.
    virtual bool Write(TStream* stream);
    // Adds the stored lists; each owns the events it reads. A count that the
    // remaining bytes cannot hold fails before anything is allocated; a
    // failed read keeps the lists read completely.
    virtual bool Read(TStream* stream);

    // Removes every event spanning beat nKomplex (nBeginn <= beat <= nEnde)
    // from the lists of kinds 16 to 22 (V: pairs, salvos, runs, bi-, tri-,
    // quadrigeminy), from the all-events list and the strip list, and
    // destroys it. Single VES (kind 15) stay.
    void VEreignisLoeschen(int nKomplex);
    // The same for kinds 11 to 14 (S: pairs, salvos, runs); kind 10 stays.
    void SEreignisLoeschen(int nKomplex);
    // Empties the lists of these kinds, then takes every event of these
    // kinds out of the all-events list (last first) and the strip list and
    // destroys it.
    void ArtenLoeschen(const std::vector<int>& arten);

private:
    struct Eintrag {
        std::string name;
        TEKGEreignisList* list;
    };
    int IndexOf(std::string_view name) const;
    void EreignisseLoeschen(const std::vector<int>& arten, int nKomplex);
    void EreignisEntfernen(TEKGEreignis* e);

    std::vector<Eintrag> items_;
    bool bFreeItems_ = false;
};
