/*
 * Keeps a tree in which an owner deletes its components, and links between components that want to
 * hear of each other's end. Both relations are stored on both sides, owner_ with components_ and
 * freeNotifies_ with its counterpart in the other object, so whichever side goes first can take
 * itself out of the other.
 */
#include "platform/rtl/Component.h"

#include <algorithm>

#include "platform/rtl/Exception.h"
#include "platform/rtl/Strings.h"

TComponent::TComponent(TComponent* owner)
{
    if (owner)
        owner->InsertComponent(this);
}

TComponent::~TComponent()
{
    // Tell those who asked, then drop our own requests at others.
    std::vector<TComponent*> notify;
    // Swapped out before the loop, because Notification leads to RemoveFreeNotification, which
    // erases from freeNotifies_ and would invalidate the iteration.
    notify.swap(freeNotifies_);
    for (TComponent* c : notify) {
        c->Notification(this, opRemove);
        // Erased here as well, since an override of Notification may not call the base method.
        auto& back = c->freeNotifies_;
        back.erase(std::remove(back.begin(), back.end(), this), back.end());
    }
    DestroyComponents();
    if (owner_)
        owner_->RemoveComponent(this);
}

void TComponent::DestroyComponents()
{
    while (!components_.empty()) {
        TComponent* c = components_.back();
        components_.pop_back();
        // Unlinked before the delete, so the child's destructor finds no owner to call back. The
        // loop takes the newest child first and looks at the list afresh each time, as a
        // destructor may change it.
        c->owner_ = nullptr;
        delete c;
    }
}

void TComponent::SetName(std::string name)
{
    // The search ignores case, so "Edit1" and "edit1" clash under one owner. Changing only the
    // case of its own name passes, and empty names may repeat.
    if (owner_ && !name.empty()) {
        TComponent* other = owner_->FindComponent(name);
        if (other && other != this)
            throw EComponentError("Eine Komponente mit der Bezeichnung " + name +
                                  " existiert bereits");
    }
    name_ = std::move(name);
}

TComponent* TComponent::Components(int index) const
{
    if (index < 0 || index >= ComponentCount())
        throw EListError(Format("Listenindex überschreitet das Maximum (%d)", index));
    return components_[index];
}

TComponent* TComponent::FindComponent(std::string_view name) const
{
    if (name.empty())
        return nullptr;
    for (TComponent* c : components_)
        if (SameText(c->name_, name))
            return c;
    return nullptr;
}

void TComponent::InsertComponent(TComponent* component)
{
    // Leaving the old owner first keeps a component in one list only; in two it would be deleted
    // twice.
    if (component->owner_)
        component->owner_->RemoveComponent(component);
    components_.push_back(component);
    component->owner_ = this;
}

void TComponent::RemoveComponent(TComponent* component)
{
    auto it = std::find(components_.begin(), components_.end(), component);
    if (it != components_.end()) {
        components_.erase(it);
        component->owner_ = nullptr;
    }
}

void TComponent::FreeNotification(TComponent* component)
{
    if (!component || component == this)
        return;
    auto add = [](std::vector<TComponent*>& v, TComponent* c) {
        if (std::find(v.begin(), v.end(), c) == v.end())
            v.push_back(c);
    };
    // The entry at the other object brings us its notice; ours lets our destructor remove us
    // there, and also means that it is told when we go first. Repeated requests add nothing.
    add(component->freeNotifies_, this);
    add(freeNotifies_, component);
}

void TComponent::RemoveFreeNotification(TComponent* component)
{
    if (!component)
        return;
    auto& theirs = component->freeNotifies_;
    theirs.erase(std::remove(theirs.begin(), theirs.end(), this), theirs.end());
    freeNotifies_.erase(std::remove(freeNotifies_.begin(), freeNotifies_.end(), component),
                        freeNotifies_.end());
}

void TComponent::Notification(TComponent* component, TOperation operation)
{
    if (operation == opRemove)
        RemoveFreeNotification(component);
}
