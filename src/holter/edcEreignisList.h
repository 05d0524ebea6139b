#pragma once

#include <string>
#include <utility>

#include "holter/HolterList.h"
#include "holter/edcEreignis.h"

class TStream;

// The events of one kind, optionally kept in an order (SortCompare) and cut
// to the best nMaxEreignisse of that order.
//
// Ownership (see THolterList): in an examination the all-events list owns
// every event and the kind lists refer to them. An event that an owning list
// holds is never destroyed by another list: Shrink and FreeItems of a
// referring list only take it out. An event that no owning list holds is
// destroyed when Shrink or FreeItems drops it. Take an event out of its
// lists before destroying it.
class TEKGEreignisList : public THolterList<TEKGEreignis> {
public:
    // Kind -1, empty name; no cap, no order, not owning.
    TEKGEreignisList() = default;
    TEKGEreignisList(_TEKGEreignisArt eArt, std::string asBeschreibung)
        : eArt(eArt), asBeschreibung(std::move(asBeschreibung))
    {
    }

    // The name, or the kind's name when it is empty.
    std::string GetasBeschreibung() const;

    TEKGEreignis* GetEKGEreignisse(int i) const { return Item(i); }
    void SetEKGEreignisse(int i, TEKGEreignis* e) { SetItem(i, e); }

    // Adds the event at its place in SortCompare's order (appends without an
    // order), then cuts the list to its cap. Null is ignored.
    virtual void AddEKGEreignis(TEKGEreignis* e);

    int GetnMaxEreignisse() const { return nMaxEreignisse_; }
    // Stores the cap and cuts the list to it.
    void SetnMaxEreignisse(int n);
    // When 0 < cap < Count(), drops the events from the last index down to
    // index cap.
    void Shrink();

    TEreignisVergleich GetSortCompare() const { return SortCompare_; }
    // Stores the order; Sort() applies it.
    void SetSortCompare(TEreignisVergleich vergleich) { SortCompare_ = vergleich; }
    // Sorts by SortCompare (nothing without one), or by the given order.
    void Sort();
    using THolterList::Sort;

    // Drops every event, last first; the list is empty afterwards.
    void FreeItems() override;
    void SetbFreeItems(bool value) override;

    int GetAutoEreignisseCount() const;
    int GetManEreignisseCount() const;

    // Kind, name, cap, count and the events in list order. False on a null
    // stream or a stream error, and for a text with a character CP1252
    // cannot hold (CheckTexte finds it first).
    virtual bool Write(TStream* stream);
    // Raises EConvertError naming a character of the list's or an event's
    // text that Write cannot store.
    void CheckTexte() const;
    // Reads kind, name and cap and appends the stored events as read: no
    // order and no cap are applied, and the list has no order afterwards.
    // A count that the remaining bytes cannot hold fails before anything is
    // allocated; a failed read keeps the events read so far.
    virtual bool Read(TStream* stream);

    _TEKGEreignisArt eArt = _TEKGEreignisArt(-1);
    std::string asBeschreibung;

protected:
    void Taken(TEKGEreignis* e) override;
    void Released(TEKGEreignis* e) override;

private:
    // Takes the entry at i out and destroys its event unless an owning list
    // other than this one holds it.
    void Drop(int i);

    int nMaxEreignisse_ = 0;
    TEreignisVergleich SortCompare_ = nullptr;
};
