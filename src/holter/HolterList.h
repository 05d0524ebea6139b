#pragma once

#include <algorithm>
#include <vector>

#include "platform/rtl/Object.h"

// Base of the Holter lists: plain item pointers in list order.
//
// Ownership: a list whose bFreeItems is set owns its items. Destroying it
// frees them, last first; a list without the flag only refers to items that
// another list owns and frees nothing when it is destroyed. Exactly one list
// owns an item, and the lists that refer to it must die first. Adding an item
// to an owning list hands it over; taking it out again (Delete, Remove,
// Clear, a replacing Set) hands it back to the caller.
// Accessors answer null and setters do nothing outside 0 .. Count() - 1.
template <class T>
class THolterList : public TObject {
public:
    // Negative when a goes before b.
    using TVergleich = int (*)(const T* a, const T* b);

    THolterList() = default;
    ~THolterList() override
    {
        if (bFreeItems_)
            for (auto it = items_.rbegin(); it != items_.rend(); ++it)
                delete *it;
    }
    THolterList(const THolterList&) = delete;
    THolterList& operator=(const THolterList&) = delete;

    int Count() const { return int(items_.size()); }
    int Capacity() const { return int(items_.capacity()); }
    void SetCapacity(int n) { items_.reserve(std::size_t(std::max(n, 0))); }

    bool GetbFreeItems() const { return bFreeItems_; }
    virtual void SetbFreeItems(bool value) { bFreeItems_ = value; }

    int IndexOf(const T* item) const
    {
        auto it = std::find(items_.begin(), items_.end(), item);
        return it == items_.end() ? -1 : int(it - items_.begin());
    }
    // Plain append, nulls included; no order is applied.
    void Add(T* item)
    {
        items_.push_back(item);
        Taken(item);
    }
    // Index 0 .. Count(); ignored otherwise.
    void Insert(int i, T* item)
    {
        if (i < 0 || i > Count())
            return;
        items_.insert(items_.begin() + i, item);
        Taken(item);
    }
    // Takes the entry out without freeing the item.
    void Delete(int i)
    {
        if (!InRange(i))
            return;
        T* item = items_[std::size_t(i)];
        items_.erase(items_.begin() + i);
        Released(item);
    }
    // Takes the first entry of item out; its former index or -1.
    int Remove(const T* item)
    {
        int i = IndexOf(item);
        Delete(i);
        return i;
    }
    // Takes every entry out without freeing the items.
    void Clear()
    {
        std::vector<T*> old;
        old.swap(items_);
        for (T* item : old)
            Released(item);
    }
    // Takes out every entry whose item pred accepts, without freeing the
    // items, keeping the order of the others; the number taken out.
    template <class Pred>
    int RemoveIf(Pred pred)
    {
        auto rest = std::stable_partition(items_.begin(), items_.end(),
                                          [&pred](T* item) { return !pred(item); });
        const int n = int(items_.end() - rest);
        for (auto it = rest; it != items_.end(); ++it)
            Released(*it);
        items_.erase(rest, items_.end());
        return n;
    }
    void Sort(TVergleich vergleich)
    {
        std::sort(items_.begin(), items_.end(),
                  [vergleich](const T* a, const T* b) { return vergleich(a, b) < 0; });
    }
    // Frees every item, last first, leaving nulls in their places.
    virtual void FreeItems()
    {
        for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
            delete *it;
            *it = nullptr;
        }
    }

protected:
    bool InRange(int i) const { return i >= 0 && i < Count(); }
    T* Item(int i) const { return InRange(i) ? items_[std::size_t(i)] : nullptr; }
    void SetItem(int i, T* item)
    {
        if (!InRange(i))
            return;
        T* old = items_[std::size_t(i)];
        items_[std::size_t(i)] = item;
        if (old != item) {
            Released(old);
            Taken(item);
        }
    }

    // Called when an item enters or leaves the list without being freed.
    virtual void Taken(T*) {}
    virtual void Released(T*) {}

    std::vector<T*> items_;

private:
    bool bFreeItems_ = false;
};
