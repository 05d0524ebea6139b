#pragma once
// Shows the memory status in a tool window beside the program's own
// windows; the figures are read again each time it is shown or refreshed.

#include <memory>
#include <string>

#include "platform/rtl/Component.h"
#include "platform/rtl/VersionMembers.h"

class TfmMemory;

class TMemStatus : public TComponent, public TVersionMembers {
public:
    explicit TMemStatus(TComponent* owner);
    // Reads the system's files under root.
    TMemStatus(TComponent* owner, std::string root);
    ~TMemStatus() override;

    // Refresh, then the window; errors are swallowed.
    virtual void Show();
    virtual void Hide();
    // EOSError when the memory status cannot be read; the figures stay.
    virtual void Refresh();

    TfmMemory* Window() const { return fmMemory_.get(); }

private:
    std::string root_;
    std::unique_ptr<TfmMemory> fmMemory_;
};
