/*
 * Reads the memory figures and writes them into a window that the component owns and leaves hidden
 * until Show.
 */
#include "shell/Memkomp.h"

#include <string>

#include "platform/sys/SystemInfo.h"
#include "shell/msfmMemory.h"

TMemStatus::TMemStatus(TComponent* owner) : TMemStatus(owner, "/") {}

TMemStatus::TMemStatus(TComponent* owner, std::string root)
    : TComponent(owner),
      TVersionMembers({"MemStatus", VersionNumber(1, 11, 0), "30.09.2013"}),
      root_(std::move(root)),
      fmMemory_(std::make_unique<TfmMemory>())
{
}

TMemStatus::~TMemStatus() = default;

void TMemStatus::Show()
{
    // When reading fails, the exception skips show and raise, so a closed window stays closed.
    try {
        Refresh();
        fmMemory_->show();
        fmMemory_->raise();
    } catch (...) {
    }
}

void TMemStatus::Hide()
{
    try {
        fmMemory_->hide();
    } catch (...) {
    }
}

void TMemStatus::Refresh()
{
    const TMemoryStatus m = ReadMemoryStatus(root_);
    // The order fixes the grid row: the load goes to row 0, AvailVirtual to row 6.
    const uint64_t values[] = {m.MemoryLoad(),  m.TotalPhys,    m.AvailPhys,   m.TotalPageFile,
                               m.AvailPageFile, m.TotalVirtual, m.AvailVirtual};
    int row = 0;
    for (uint64_t value : values)
        fmMemory_->SetCell(1, row++, std::to_string(value));
}
