#pragma once
// Description of the workstation, taken once when the component is created:
// memory, operating system, processors, drives and printers. Execute shows
// it in its dialog.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/Component.h"
#include "platform/rtl/VersionMembers.h"

class TStringList;

struct TSysInfoPrinter {
    std::string Name;
    int Dpi = 0;  // 0: the printer names no resolution
    bool Landscape = false;
};

struct TSysInfoPrinters {
    std::vector<TSysInfoPrinter> Printers;
    std::string DefaultName;
};

using TPrinterReader = std::function<TSysInfoPrinters()>;

// The printers of the system's print service.
TSysInfoPrinters ReadSystemPrinters();

// The texts the dialog shows.
struct TSysInfoTexts {
    std::string TotalPhys, AvailPhys, TotalPageFile, AvailPageFile, TotalVirtual, AvailVirtual;
    std::string OS, Version, Build;
    std::string CPUCount, Architecture, Model, VendorID;
    std::string DefaultPrinter;
};

class TMHSysInf : public TComponent, public TVersionMembers {
public:
    explicit TMHSysInf(TComponent* owner);
    // Reads the system's files under root and the printers through printers.
    TMHSysInf(TComponent* owner, std::string root, TPrinterReader printers);
    ~TMHSysInf() override;

    // Adds to the lists without emptying them; raises nothing.
    void GetSysInfo();
    void Execute();
    static long double BytesToMegaBytes(uint64_t bytes);

    const TSysInfoTexts& Texts() const { return texts_; }
    // Mount point and kind; size and free space in the same order.
    const TStringList& Drives() const { return *drives_; }
    const TStringList& DriveTotals() const { return *driveTotals_; }
    const TStringList& DriveFrees() const { return *driveFrees_; }
    const TStringList& Printers() const { return *printers_; }
    const TStringList& Resolutions() const { return *resolutions_; }
    const TStringList& Orientations() const { return *orientations_; }

private:
    void ReadMemory();
    void ReadOS();
    void ReadProcessors();
    void ReadDriveList();
    void ReadPrinterList();

    std::string root_;
    TPrinterReader readPrinters_;
    TSysInfoTexts texts_;
    std::unique_ptr<TStringList> drives_, driveTotals_, driveFrees_;
    std::unique_ptr<TStringList> printers_, resolutions_, orientations_;
};

// A byte count as "1234,57 Mb" with the user's decimal separator.
std::string MegaBytesText(uint64_t bytes);
