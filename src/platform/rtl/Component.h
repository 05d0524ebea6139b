#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/rtl/Object.h"

class TComponent;
enum TOperation { opInsert, opRemove };

// Component with a name and an owner. The owner destroys its components
// (last created first); a component destroyed earlier leaves its owner's list.
// Create components with NewComponent / MakeComponent so that Loaded() runs
// once construction is complete.
class TComponent : public TObject {
public:
    explicit TComponent(TComponent* owner);
    ~TComponent() override;
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    TComponent* Owner() const { return owner_; }
    const std::string& Name() const { return name_; }
    void SetName(std::string name);

    int ComponentCount() const { return int(components_.size()); }
    TComponent* Components(int index) const;
    // Case-insensitive search among the owned components; nullptr if none.
    TComponent* FindComponent(std::string_view name) const;

    void InsertComponent(TComponent* component);
    void RemoveComponent(TComponent* component);

    // Ask to be told (Notification opRemove) when component is destroyed.
    void FreeNotification(TComponent* component);
    void RemoveFreeNotification(TComponent* component);

    // Called after construction (and after properties are set up).
    virtual void Loaded() {}
    virtual void Notification(TComponent* component, TOperation operation);

private:
    void DestroyComponents();

    TComponent* owner_ = nullptr;
    std::string name_;
    std::vector<TComponent*> components_;
    std::vector<TComponent*> freeNotifies_;
};

// Creates a component held by owner, runs Loaded() and returns it.
template <class T, class... Args>
T* NewComponent(TComponent* owner, Args&&... args)
{
    if (!owner)
        throw std::invalid_argument("NewComponent: owner required");
    std::unique_ptr<T> c = std::make_unique<T>(owner, std::forward<Args>(args)...);
    c->Loaded();
    return c.release();
}

// Creates a component without owner, runs Loaded() and hands it over.
template <class T, class... Args>
std::unique_ptr<T> MakeComponent(Args&&... args)
{
    std::unique_ptr<T> c = std::make_unique<T>(nullptr, std::forward<Args>(args)...);
    c->Loaded();
    return c;
}
