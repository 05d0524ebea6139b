/*
 * Collects facts about the machine as display texts while the object is being constructed and
 * shows them in a modal dialog on Execute. GetSysInfo runs the readers in turn: single values go
 * to texts_, drives and printers to lists in which the same index means the same device. Several
 * readers put a German message in place of a value they cannot get, so the dialog has something to
 * show. The root path and the printer reader are passed in, so both sources can be replaced.
 */
#include "shell/SysInfoKomp.h"

#include <QPageLayout>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>

#include "platform/ui/DecimalSeparator.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Strings.h"
#include "platform/sys/Drives.h"
#include "platform/sys/SystemInfo.h"
#include "platform/ui/Application.h"
#include "platform/ui/MessageBox.h"
#include "shell/fsysinfo.h"

namespace {

const char* const kNotAvailable = "Nicht verfügbar";

// Fixed leaves the switch, and so does a value without a case, so both give "(Fest)".
const char* KindText(TDriveKind kind)
{
    switch (kind) {
    case TDriveKind::Removable: return "(entfernbar)";
    case TDriveKind::Network: return "(Netzwerk)";
    case TDriveKind::CdRom: return "(CD-ROM)";
    case TDriveKind::Fixed: break;
    }
    return "(Fest)";
}

}  // namespace

TSysInfoPrinters ReadSystemPrinters()
{
    TSysInfoPrinters result;
    for (const QPrinterInfo& info : QPrinterInfo::availablePrinters()) {
        TSysInfoPrinter p;
        p.Name = info.printerName().toStdString();
        const QList<int> resolutions = info.supportedResolutions();
        // A printer that reports no resolution keeps the initial Dpi, and ReadPrinterList shows a
        // value of 0 or less as not available.
        if (!resolutions.isEmpty())
            p.Dpi = *std::max_element(resolutions.begin(), resolutions.end());
        p.Landscape = QPrinter(info).pageLayout().orientation() == QPageLayout::Landscape;
        result.Printers.push_back(p);
    }
    result.DefaultName = QPrinterInfo::defaultPrinterName().toStdString();
    return result;
}

// 1572864 bytes give 1.5 and, with a comma as separator, "1,50 Mb".
std::string MegaBytesText(uint64_t bytes)
{
    return FixedToText(double(TMHSysInf::BytesToMegaBytes(bytes)), 2, DecimalSeparator()) + " Mb";
}

TMHSysInf::TMHSysInf(TComponent* owner) : TMHSysInf(owner, "/", ReadSystemPrinters) {}

TMHSysInf::TMHSysInf(TComponent* owner, std::string root, TPrinterReader printers)
    : TComponent(owner),
      TVersionMembers({"MHSysInf", VersionNumber(1, 5, 2), "22.08.2002"}),
      root_(std::move(root)),
      readPrinters_(std::move(printers)),
      drives_(std::make_unique<TStringList>()),
      driveTotals_(std::make_unique<TStringList>()),
      driveFrees_(std::make_unique<TStringList>()),
      printers_(std::make_unique<TStringList>()),
      resolutions_(std::make_unique<TStringList>()),
      orientations_(std::make_unique<TStringList>())
{
    // Runs in the body, after the initialisers, because the readers append to the lists made
    // there.
    GetSysInfo();
}

TMHSysInf::~TMHSysInf() = default;

long double TMHSysInf::BytesToMegaBytes(uint64_t bytes)
{
    // The cast comes first so that fractions survive; integer division would turn 1.5 into 1.
    return (long double)bytes / 1024 / 1024;
}

void TMHSysInf::GetSysInfo()
{
    ReadMemory();
    ReadOS();
    ReadProcessors();
    ReadDriveList();
    ReadPrinterList();
}

void TMHSysInf::ReadMemory()
{
    // Same order as values below, since the loop pairs them by index; the handler overwrites all
    // six, including texts already set.
    std::string* texts[] = {&texts_.TotalPhys,     &texts_.AvailPhys,    &texts_.TotalPageFile,
                            &texts_.AvailPageFile, &texts_.TotalVirtual, &texts_.AvailVirtual};
    try {
        const TMemoryStatus m = ReadMemoryStatus(root_);
        const uint64_t values[] = {m.TotalPhys,     m.AvailPhys,    m.TotalPageFile,
                                   m.AvailPageFile, m.TotalVirtual, m.AvailVirtual};
        for (int i = 0; i < 6; ++i)
            *texts[i] = MegaBytesText(values[i]);
    } catch (const Exception&) {
        for (std::string* text : texts)
            *text = kNotAvailable;
    }
}

void TMHSysInf::ReadOS()
{
    try {
        const TOSVersion os = ReadOSVersion(root_);
        texts_.OS = texts_.Version = os.Version;
        texts_.Build = os.Build;
    } catch (const Exception&) {
        texts_.Version = "Fehler bei der Versionsabfrage";
        texts_.Build.clear();
    }
}

void TMHSysInf::ReadProcessors()
{
    const TProcessorInfo cpu = ReadProcessorInfo(root_);
    texts_.CPUCount = IntToStr(cpu.Count);
    texts_.Architecture = cpu.Architecture;
    texts_.Model = cpu.Model;
    texts_.VendorID = cpu.Identified ? cpu.Vendor : "Fehler Registrierung";
}

void TMHSysInf::ReadDriveList()
{
    for (const TDrive& drive : ReadDrives(root_)) {
        // Every drive adds one entry to each of the three lists, even with an unknown size, or the
        // indexes would drift apart.
        driveTotals_->Add(drive.SizeKnown ? MegaBytesText(drive.TotalBytes) : "Fehler !!");
        driveFrees_->Add(drive.SizeKnown ? MegaBytesText(drive.FreeBytes) : "Fehler !!");
        drives_->Add(drive.MountPoint + KindText(drive.Kind));
    }
}

void TMHSysInf::ReadPrinterList()
{
    // An empty std::function would throw when called; without a reader the printer lists and
    // DefaultPrinter stay as they are.
    if (!readPrinters_)
        return;
    const TSysInfoPrinters found = readPrinters_();
    for (const TSysInfoPrinter& p : found.Printers) {
        printers_->Add(p.Name);
        resolutions_->Add(p.Dpi > 0 ? IntToStr(p.Dpi) : kNotAvailable);
        orientations_->Add(p.Landscape ? "Querformat" : "Hochformat");
    }
    texts_.DefaultPrinter = found.DefaultName;
}

void TMHSysInf::Execute()
{
    try {
        // Building the dialog stands inside the try too, so a failure there also ends in the
        // message.
        TfmSysInfo dialog(this);
        dialog.ShowModal();
    } catch (const std::exception&) {
        MessageBox("Dialog kann nicht angezeigt werden !!!!", Application->Title(), MB_OK);
    }
}
