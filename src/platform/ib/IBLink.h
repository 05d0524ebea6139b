#pragma once

#include "platform/ib/IBClient.h"
#include "platform/rtl/Component.h"

// A component's reference to a connection or transaction. The component
// hears of the target's destruction (it calls Forget from Notification);
// a client, when given, is told by the target before it closes or ends.
template <class T>
class IBLink {
public:
    explicit IBLink(TComponent& self, IBClient* client = nullptr) : self_(self), client_(client) {}
    ~IBLink() { Set(nullptr); }
    IBLink(const IBLink&) = delete;
    IBLink& operator=(const IBLink&) = delete;

    T* Get() const { return target_; }

    void Set(T* target)
    {
        if (target == target_)
            return;
        if (target_) {
            if (client_)
                target_->RemoveClient(client_);
            self_.RemoveFreeNotification(target_);
        }
        target_ = target;
        if (target_) {
            if (client_)
                target_->AddClient(client_);
            target_->FreeNotification(&self_);
        }
    }

    // True when the component going away was the target, now forgotten.
    bool Forget(const TComponent* gone)
    {
        if (!gone || gone != static_cast<const TComponent*>(target_))
            return false;
        target_ = nullptr;
        return true;
    }

private:
    TComponent& self_;
    IBClient* client_;
    T* target_ = nullptr;
};
