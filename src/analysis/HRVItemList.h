#pragma once
// Base of the HRV lists: an ordered list of objects. When it owns its items
// it deletes them with itself; FreeItems always deletes them, last first.

#include <memory>
#include <vector>

#include "platform/rtl/Object.h"

namespace hrv {

template <class T>
class HRVItemList : public TObject {
public:
    explicit HRVItemList(bool ownsItems) : bOwnsItems(ownsItems) {}
    ~HRVItemList() override
    {
        if (!bOwnsItems)
            for (auto& item : items_)
                (void)item.release();
    }
    HRVItemList(const HRVItemList&) = delete;
    HRVItemList& operator=(const HRVItemList&) = delete;

    int Count() const { return static_cast<int>(items_.size()); }
    // Null out of range.
    T* Get(int i) const { return i >= 0 && i < Count() ? items_[i].get() : nullptr; }
    // Appends item when not null.
    void Add(T* item)
    {
        if (item)
            items_.emplace_back(item);
    }
    void Add(std::unique_ptr<T> item) { Add(item.release()); }
    virtual void FreeItems()
    {
        while (!items_.empty())
            items_.pop_back();
    }

    bool bOwnsItems;

private:
    std::vector<std::unique_ptr<T>> items_;
};

}  // namespace hrv
