// The workstation description: readers on copies of the system's files,
// the texts and lists of the component, and its dialog.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <sys/statvfs.h>

#include "SysRoot.h"
#include "platform/ui/DecimalSeparator.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Strings.h"
#include "platform/sys/SystemInfo.h"
#include "platform/ui/MessageBoxRecorder.h"
#include "platform/ui/ModalRunner.h"
#include "shell/SysInfoKomp.h"
#include "shell/fsysinfo.h"

namespace fs = std::filesystem;

namespace {

// The separator outlives a single test, so it is put back at the end of the scope; otherwise later
// tests would go on formatting with a comma.
class DecimalComma {
public:
    DecimalComma() : previous_(DecimalSeparator()) { SetDecimalSeparator(','); }
    ~DecimalComma() { SetDecimalSeparator(previous_); }

private:
    char previous_;
};

TSysInfoPrinters TwoPrinters()
{
    // Each printer has a name, a resolution and a landscape flag. A resolution of 0 shows as
    // "Nicht verfügbar", and a flag of true as "Querformat".
    return {{{"Laser", 600, false}, {"Etiketten", 0, true}}, "Laser"};
}

TSysInfoPrinters NoPrinters()
{
    return {};
}

class SysInfoTest : public ::testing::Test {
protected:
    std::unique_ptr<TComponent> owner = std::make_unique<TComponent>(nullptr);
    SysRoot root;
    DecimalComma comma;

    // The texts and lists are there without a further call, so a test writes its files below root
    // first and makes the component afterwards. The owner deletes it.
    TMHSysInf* NewSysInf(TPrinterReader printers = TwoPrinters)
    {
        return new TMHSysInf(owner.get(), root.Path(), std::move(printers));
    }
};

// Only MemAvailable leads to the expected 1234,57 Mb; MemFree would give 976,56 Mb.
const char* const kMeminfo =
    "MemTotal:       16777216 kB\nMemFree:         1000000 kB\nMemAvailable:    1264200 kB\n"
    "Buffers:          100000 kB\nSwapTotal:       2097152 kB\nSwapFree:              0 kB\n";

TEST(SysInfoNumbers, MegaBytesAreBytesOverTwiceTheKilo)
{
    DecimalComma comma;
    EXPECT_EQ(TMHSysInf::BytesToMegaBytes(1048576), 1.0L);
    EXPECT_EQ(TMHSysInf::BytesToMegaBytes(0), 0.0L);
    // Five GiB do not fit in 32 bits: 5368709120 / 1048576 = 5120 comes out only if the value
    // stays 64 bits wide.
    EXPECT_EQ(TMHSysInf::BytesToMegaBytes(uint64_t(5) << 30), 5120.0L);
    // 1264200 / 1024 = 1234.5703, shown with two decimals.
    EXPECT_EQ(MegaBytesText(uint64_t(1264200) * 1024), "1234,57 Mb");
    // The text follows the separator in force at the time of the call. 3 << 19 is 1572864 bytes,
    // one and a half times 1048576. The guard above still restores the first separator.
    SetDecimalSeparator('.');
    EXPECT_EQ(MegaBytesText(uint64_t(3) << 19), "1.50 Mb");
}

TEST_F(SysInfoTest, MemoryAbove4GBAndItsLoad)
{
    root.Memory(kMeminfo, "1048576");
    TMHSysInf* info = NewSysInf();
    const TSysInfoTexts& t = info->Texts();
    EXPECT_EQ(t.TotalPhys, "16384,00 Mb");
    EXPECT_EQ(t.AvailPhys, "1234,57 Mb");
    EXPECT_EQ(t.TotalPageFile, "2048,00 Mb");
    EXPECT_EQ(t.AvailPageFile, "0,00 Mb");
    EXPECT_EQ(t.TotalVirtual, MegaBytesText(UserAddressSpace()));
    // The 1048576 handed to Memory is in kilobytes, which makes 1 GiB, or 1 << 30 bytes, taken off
    // the address space.
    EXPECT_EQ(t.AvailVirtual, MegaBytesText(UserAddressSpace() - (uint64_t(1) << 30)));

    const TMemoryStatus m = ReadMemoryStatus(root.Path());
    EXPECT_EQ(m.TotalPhys, uint64_t(17179869184));
    EXPECT_EQ(m.MemoryLoad(), 92u);  // (16777216 - 1264200) * 100 / 16777216 = 92.46
}

TEST_F(SysInfoTest, MemoryThatCannotBeReadIsNotAvailable)
{
    // The second text has a total but no MemAvailable. One missing figure fails the whole reading,
    // so even the total shows as not available.
    for (const char* meminfo : {"", "MemTotal: 1024 kB\nSwapTotal: 0 kB\nSwapFree: 0 kB\n"}) {
        SCOPED_TRACE(meminfo);
        root.Memory(meminfo, "100");
        EXPECT_THROW(ReadMemoryStatus(root.Path()), EOSError);
        TMHSysInf* info = NewSysInf();
        EXPECT_EQ(info->Texts().TotalPhys, "Nicht verfügbar");
        EXPECT_EQ(info->Texts().AvailVirtual, "Nicht verfügbar");
    }
}

struct OSCase {
    const char* name;
    const char* osRelease;  // null: missing
    bool kernelFiles;
    const char* version;
    const char* build;
};

TEST_F(SysInfoTest, OperatingSystemFromReleaseFileElseKernel)
{
    // PRETTY_NAME wins, with double, single or no quotes. Without it the name is joined from
    // ostype and osrelease, and only when those are missing too does the error text appear. The
    // build comes from osrelease alone and is empty without it.
    const OSCase cases[] = {
        {"release file", "ID=debian\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n", true,
         "Debian GNU/Linux 12 (bookworm)", "6.1.0-18-amd64"},
        {"unquoted", "PRETTY_NAME=Alpine\n", true, "Alpine", "6.1.0-18-amd64"},
        {"release file missing", nullptr, true, "Linux 6.1.0-18-amd64", "6.1.0-18-amd64"},
        {"no pretty name", "ID=arch\n", true, "Linux 6.1.0-18-amd64", "6.1.0-18-amd64"},
        {"release file only", "PRETTY_NAME='Mint 21'\n", false, "Mint 21", ""},
        {"nothing readable", nullptr, false, "Fehler bei der Versionsabfrage", ""},
    };
    for (const OSCase& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one root, so files left from the case before would answer for the
        // missing ones.
        fs::remove_all(root.File("etc"));
        fs::remove_all(root.File("proc"));
        if (c.osRelease)
            root.Write("etc/os-release", c.osRelease);
        if (c.kernelFiles) {
            root.Write("proc/sys/kernel/ostype", "Linux\n");
            root.Write("proc/sys/kernel/osrelease", "6.1.0-18-amd64\n");
        }
        TMHSysInf* info = NewSysInf();
        EXPECT_EQ(info->Texts().Version, c.version);
        EXPECT_EQ(info->Texts().Build, c.build);
    }
}

TEST_F(SysInfoTest, ProcessorsOfX86AndArm)
{
    // The ARM text has neither a vendor_id nor a model name, which gives two empty texts. Only a
    // file that is missing puts the error text in the vendor field.
    struct {
        const char* name;
        const char* cpuinfo;  // null: missing
        const char* model;
        const char* vendor;
    } const cases[] = {
        {"x86",
         "processor\t: 0\nvendor_id\t: GenuineIntel\nmodel name\t: Intel(R) Core(TM) i5-8250U CPU @ 1.60GHz\n\n"
         "processor\t: 1\nvendor_id\t: GenuineIntel\nmodel name\t: Intel(R) Core(TM) i5-8250U CPU @ 1.60GHz\n",
         "Intel(R) Core(TM) i5-8250U CPU @ 1.60GHz", "GenuineIntel"},
        {"arm",
         "processor\t: 0\nBogoMIPS\t: 108.00\nFeatures\t: fp asimd\nCPU implementer\t: 0x41\n", "",
         ""},
        {"unreadable", nullptr, "", "Fehler Registrierung"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(root.File("proc"));
        if (c.cpuinfo)
            root.Write("proc/cpuinfo", c.cpuinfo);
        TMHSysInf* info = NewSysInf();
        EXPECT_EQ(info->Texts().Model, c.model);
        EXPECT_EQ(info->Texts().VendorID, c.vendor);
        // The expected count comes from a call without the test's root, so it does not rest on the
        // two processors of the x86 copy.
        EXPECT_EQ(info->Texts().CPUCount, IntToStr(ReadProcessorInfo().Count));
        EXPECT_FALSE(info->Texts().Architecture.empty());
    }
}

TEST_F(SysInfoTest, DrivesAreMountedDisksAndNetworkShares)
{
    // The proc, tmpfs and squashfs entries are left out, and the root, mounted twice, appears
    // once. \040 is the octal code the kernel writes for a blank in a mount path. The nfs4 entry
    // names a server instead of a device and counts as a network share.
    root.Write("proc/self/mounts",
               "/dev/sda1 / ext4 rw,relatime 0 0\n"
               "proc /proc proc rw,nosuid 0 0\n"
               "tmpfs /run tmpfs rw,nosuid 0 0\n"
               "/dev/sdb1 /media/usb\\040stick vfat rw 0 0\n"
               "server:/export /mnt/nfs nfs4 rw 0 0\n"
               "/dev/sr0 /media/cdrom iso9660 ro 0 0\n"
               "/dev/loop3 /snap/core/1 squashfs ro 0 0\n"
               "/dev/sda1 / ext4 rw,relatime 0 0\n"
               "/dev/sda2 /mnt/gone ext4 rw 0 0\n");
    // The flag says removable, and the partitions take it from their disk: sda1 is fixed because
    // sda is.
    root.Disk("sda", false, {"sda1", "sda2"});
    root.Disk("sdb", true, {"sdb1"});
    root.Disk("sr0", true);
    // sr0 is marked removable as well, yet its device type 5 decides, and it is listed as a
    // CD-ROM.
    root.Write("sys/devices/block/sr0/device/type", "5\n");
    root.Disk("loop3", false);
    // mnt/gone is not made, so asking for its size fails; the drive stays in the list, with an
    // error text in place of its figures.
    for (const char* dir : {"media/usb stick", "mnt/nfs", "media/cdrom", "snap/core/1", "run"})
        root.Dir(dir);

    TMHSysInf* info = NewSysInf();
    const std::vector<std::string> drives = {"/(Fest)", "/media/usb stick(entfernbar)",
                                             "/mnt/nfs(Netzwerk)", "/media/cdrom(CD-ROM)",
                                             "/mnt/gone(Fest)"};
    EXPECT_EQ(info->Drives().ToVector(), drives);
    ASSERT_EQ(info->DriveTotals().Count(), 5);
    ASSERT_EQ(info->DriveFrees().Count(), 5);

    struct statvfs st {};
    ASSERT_EQ(statvfs(root.Path().c_str(), &st), 0);
    // The drive "/" is measured at the test's root. Only the total is compared, since the free
    // space can change between the two calls.
    EXPECT_EQ(info->DriveTotals()[0], MegaBytesText(uint64_t(st.f_blocks) * st.f_frsize));
    for (int i = 0; i < 4; ++i)
        EXPECT_NE(info->DriveFrees()[i].find(" Mb"), std::string::npos) << i;
    EXPECT_EQ(info->DriveTotals()[4], "Fehler !!");
    EXPECT_EQ(info->DriveFrees()[4], "Fehler !!");
}

TEST_F(SysInfoTest, PrintersWithResolutionAndOrientation)
{
    TMHSysInf* info = NewSysInf();
    EXPECT_EQ(info->Printers().ToVector(), (std::vector<std::string>{"Laser", "Etiketten"}));
    EXPECT_EQ(info->Resolutions().ToVector(), (std::vector<std::string>{"600", "Nicht verfügbar"}));
    EXPECT_EQ(info->Orientations().ToVector(),
              (std::vector<std::string>{"Hochformat", "Querformat"}));
    EXPECT_EQ(info->Texts().DefaultPrinter, "Laser");
    EXPECT_EQ(info->GetasVersionString(), VersionLine("MHSysInf", "1.05.002", "22.08.2002"));

    info->GetSysInfo();  // adds to the lists
    EXPECT_EQ(info->Printers().Count(), 4);
}

TEST_F(SysInfoTest, DialogShowsTheChosenDriveAndPrinter)
{
    root.Write("proc/self/mounts",
               "/dev/sda1 / ext4 rw 0 0\n/dev/sdb1 /media/stick vfat rw 0 0\n"
               "/dev/sda2 /mnt/gone ext4 rw 0 0\n");
    root.Disk("sda", false, {"sda1", "sda2"});
    root.Disk("sdb", true, {"sdb1"});
    root.Dir("media/stick");
    root.Memory(kMeminfo, "1048576");
    TMHSysInf* info = NewSysInf();

    TModalRunner dialogs;
    dialogs.On<TfmSysInfo>([&](TfmSysInfo& f) {
        EXPECT_EQ(f.Caption(), "Systeminfo");
        EXPECT_EQ(f.size(), QSize(499, 388));
        EXPECT_EQ(f.cbDisk->count(), 3);
        EXPECT_EQ(f.cbDisk->Text(), "/(Fest)");
        EXPECT_EQ(f.edTotalBytes->Text(), info->DriveTotals()[0]);
        EXPECT_EQ(f.edFreeBytes->Text(), info->DriveFrees()[0]);
        // Index 2 is /mnt/gone, which has no folder; choosing it must refresh both edits.
        f.cbDisk->SetItemIndex(2);
        EXPECT_EQ(f.edTotalBytes->Text(), "Fehler !!");
        EXPECT_EQ(f.edFreeBytes->Text(), "Fehler !!");

        EXPECT_EQ(f.cbPrinter->Text(), "Laser");
        EXPECT_EQ(f.edAufloesung->Text(), "600");
        EXPECT_EQ(f.edAusrichtung->Text(), "Hochformat");
        f.cbPrinter->SetItemIndex(1);
        EXPECT_EQ(f.edAufloesung->Text(), "Nicht verfügbar");
        EXPECT_EQ(f.edAusrichtung->Text(), "Querformat");
        EXPECT_EQ(f.lbDefaultPrinter->Caption(), "Laser");

        EXPECT_EQ(f.edTotalPhys->Text(), "16384,00 Mb");
        EXPECT_EQ(f.edAvailPhys->Text(), "1234,57 Mb");
        EXPECT_TRUE(f.edTotalPhys->isReadOnly());
        EXPECT_FALSE(f.edVendorID->isReadOnly());
        f.bbtnOK->click();
    });
    info->Execute();
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_EQ(dialogs.Shown()[0].Result, mrOk);
}

TEST_F(SysInfoTest, DialogWithoutDrivesAndPrintersLeavesTheBoxesEmpty)
{
    TMHSysInf* info = NewSysInf(NoPrinters);
    TModalRunner dialogs;
    dialogs.On<TfmSysInfo>([](TfmSysInfo& f) {
        // With nothing to choose from, the edits that follow a choice stay empty, and opening the
        // dialog must not read a first entry from the empty lists.
        EXPECT_EQ(f.cbDisk->count(), 0);
        EXPECT_EQ(f.cbPrinter->count(), 0);
        for (TEdit* e : {f.edTotalBytes, f.edFreeBytes, f.edAufloesung, f.edAusrichtung})
            EXPECT_EQ(e->Text(), "") << e->objectName().toStdString();
        EXPECT_EQ(f.lbDefaultPrinter->Caption(), "");
    });
    info->Execute();
    EXPECT_EQ(dialogs.Shown().size(), 1u);
}

TEST_F(SysInfoTest, ADialogThatFailsIsReportedInABox)
{
    TMHSysInf* info = NewSysInf();
    TMessageBoxRecorder boxes;
    TModalRunner dialogs;
    // Fails whichever form is opened first. The box carries a fixed text, not the "kaputt" of the
    // exception, and Execute returns normally.
    dialogs.Then([](TForm&) { throw Exception("kaputt"); });
    info->Execute();
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Last().Text, "Dialog kann nicht angezeigt werden !!!!");
}

}  // namespace
