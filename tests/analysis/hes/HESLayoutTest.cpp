/*
 * Reads the driver's memory blocks, its configuration file and the recording header as raw bytes
 * at fixed offsets, because the libraries see bytes and not field names. A test sets values on the
 * fixture's hes_, calls BuildFileNamesAndFillStructs, SchreibeCFGFile or FillHeader, and compares
 * what was produced. The setters have to run before BuildFileNamesAndFillStructs, which turns
 * names into full paths and refills the blocks. Wrong lengths are tested too, since paths sit in
 * slots of 255 bytes.
 */
#include <cstring>

#include "HesFixture.h"
#include "platform/rtl/DateTime.h"
#include "platform/sys/Files.h"
#include "platform/sys/Registry.h"

namespace {

// Copies the four bytes instead of casting the pointer, so the offset needs no alignment. The
// value is read in the byte order of the machine.
int32_t IntAt(const void* block, std::size_t offset)
{
    int32_t v = 0;
    std::memcpy(&v, static_cast<const char*>(block) + offset, 4);
    return v;
}

// Stops at the first zero byte or after 255 bytes, so a slot without a terminator yields 255
// characters and does not run on into its neighbour.
std::string SlotAt(const void* block, std::size_t offset)
{
    const char* p = static_cast<const char*>(block) + offset;
    return std::string(p, strnlen(p, 255));
}

using HESLayoutTest = HesFixture;

TEST_F(HESLayoutTest, BlocksCarryValuesAndPathsAtTheirOffsets)
{
    const std::string dir = dir_.Path() + "/run";
    hes_->SetasWorkingDir(dir + "/");
    hes_->SetasFileName("LZH42");
    hes_->SetasECGFile("/data/ecg.raw");
    hes_->SetasPMFile("Dummy.pmf");
    hes_->nLTEPar1 = 60;
    hes_->nLTEPar2 = 100;
    hes_->nLTEPar3 = 450;
    hes_->nAufnahmedauer = 86399;
    hes_->BuildFileNamesAndFillStructs();

    // The setter was given the folder with a trailing slash. It drops the slash and creates the
    // folder, which did not exist before.
    EXPECT_EQ(hes_->asWorkingDir, dir);
    EXPECT_TRUE(DirectoryExists(dir));
    const auto& c = hes_->LTESteuerung;
    // The first three integers stay zero, and nLTEPar1 to nLTEPar3 follow from byte 12.
    EXPECT_EQ(IntAt(&c, 0), 0);
    EXPECT_EQ(IntAt(&c, 4), 0);
    EXPECT_EQ(IntAt(&c, 8), 0);
    EXPECT_EQ(IntAt(&c, 12), 60);
    EXPECT_EQ(IntAt(&c, 16), 100);
    EXPECT_EQ(IntAt(&c, 20), 450);

    const auto& f = hes_->LTEDateien;
    EXPECT_EQ(SlotAt(&f, 0), "/data/ecg.raw");
    // A relative name is taken from the working directory.
    EXPECT_EQ(SlotAt(&f, 255), dir + "/Dummy.pmf");
    // Two slots of 255 bytes end at 510. The integer needs a multiple of four, so it starts at 512
    // after two padding bytes.
    EXPECT_EQ(IntAt(&f, 512), 86399);

    const std::string base = dir + "/LZH42";
    const auto& r = hes_->LTEErgebnisse;
    const auto& sf = hes_->STADateien;
    const char* const lteExt[] = {".btf", ".etf", ".qtf", ".stf"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(SlotAt(&r, 255 * i), base + lteExt[i]) << i;
    const char* const staIn[] = {".btf", ".etf", ".qtf", ".ubf", ".uef"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(SlotAt(&sf, 255 * i), base + staIn[i]) << i;
    // Five slots end at 5 * 255 = 1275, and the next multiple of four is 1280. The seven options
    // therefore start at 1280, 1284 and so on up to 1304.
    const int32_t options[] = {1, 1, 0, 1, 1, 0, 1};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(IntAt(&sf, 1280 + 4 * i), options[i]) << i;
    const char* const staOut[] = {".sef", ".raf", ".hrv", ".fft", ".arm", ".lmb", ".eph", ".smy"};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(SlotAt(&hes_->STAErgebnisse, 255 * i), base + staOut[i]) << i;
    const int32_t staControl[] = {1, 0, 0, 6, 0};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(IntAt(&hes_->STASteuerung, 4 * i), staControl[i]) << i;
}

TEST_F(HESLayoutTest, EachRunRefillsTheBlocksFromZero)
{
    hes_->SetasWorkingDir(dir_.Path());
    // The long name comes first, so that the short one leaves plenty of old bytes behind if the
    // block is not cleared.
    hes_->SetasFileName(std::string(200, 'x'));
    hes_->BuildFileNamesAndFillStructs();
    hes_->SetasFileName("a");
    hes_->BuildFileNamesAndFillStructs();
    const char* slot = hes_->LTEErgebnisse.asBeatTable;
    const std::size_t len = strnlen(slot, 255);
    EXPECT_EQ(std::string(slot, len), dir_.Path() + "/a.btf");
    // Looks past the terminator up to the end of the slot, where a plain string comparison would
    // not notice leftover characters.
    for (std::size_t i = len; i < 255; ++i)
        ASSERT_EQ(slot[i], 0) << i;
}

TEST_F(HESLayoutTest, SettersCutAt250CharactersAndSlotsAt254Bytes)
{
    // Pairs a setter with the member it fills, so the same length checks run over all three names.
    struct Case {
        void (THESInterpretation::*set)(const std::string&);
        std::string THESInterpretation::*member;
    };
    const Case cases[] = {{&THESInterpretation::SetasFileName, &THESInterpretation::asFileName},
                          {&THESInterpretation::SetasECGFile, &THESInterpretation::asECGFile},
                          {&THESInterpretation::SetasPMFile, &THESInterpretation::asPMFile}};
    for (const Case& c : cases) {
        (hes_.get()->*c.set)(std::string(300, 'p'));
        EXPECT_EQ(hes_.get()->*c.member, std::string(250, 'p'));
        // Characters, not bytes: a two-byte letter stays whole.
        std::string umlauts;
        for (int i = 0; i < 300; ++i)
            umlauts += "ä";
        (hes_.get()->*c.set)(umlauts);
        // The letter takes two bytes in UTF-8, so 250 kept characters make 500 bytes. A cut by
        // bytes would give 250.
        EXPECT_EQ((hes_.get()->*c.member).size(), 500u);
    }

    hes_->SetasWorkingDir(dir_.Path());
    hes_->SetasFileName(std::string(250, 'n'));
    // One slash and 249 letters are exactly 250 characters. The setter keeps them whole and they
    // fit the slot, so only the result paths are too long.
    hes_->SetasECGFile("/" + std::string(249, 'e'));
    hes_->BuildFileNamesAndFillStructs();
    const std::string full = dir_.Path() + "/" + std::string(250, 'n') + ".btf";
    // Slash, name and extension alone are 1 + 250 + 4 = 255 bytes, so the path is too long
    // whatever the temporary folder is called.
    ASSERT_GT(full.size(), 254u);
    // Compares the whole slot: 254 bytes of path, then the terminator in the last byte.
    EXPECT_EQ(std::string(hes_->LTEErgebnisse.asBeatTable, 255),
              full.substr(0, 254) + std::string(1, '\0'));
    EXPECT_EQ(SlotAt(&hes_->LTEDateien, 0), "/" + std::string(249, 'e'));

    // A cut path would send the library to another file: the run refuses.
    EXPECT_FALSE(hes_->Execute(true, false));
    EXPECT_NE(hes_->GetasLastError().find("Pfad länger als 254"), std::string::npos)
        << hes_->GetasLastError();
}

TEST_F(HESLayoutTest, WorkingDirSetter)
{
    // An empty folder is kept as it is and not turned into a path.
    hes_->SetasWorkingDir("");
    EXPECT_EQ(hes_->asWorkingDir, "");
    const std::string deep = dir_.Path() + "/a/b/c";
    // A trailing backslash is dropped like a slash, and the missing parent folders are created as
    // well.
    hes_->SetasWorkingDir(deep + "\\");
    EXPECT_EQ(hes_->asWorkingDir, deep);
    EXPECT_TRUE(DirectoryExists(deep));
}

TEST_F(HESLayoutTest, ConfigurationFileIsOne63ByteLine)
{
    struct Case {
        bool debug, repCycl;
        std::string head;
    };
    const Case cases[] = {
        {false, false, "  0  0  0"}, {true, false, "  1  0  0"}, {false, true, "  0  1  0"}};
    hes_->SetasWorkingDir(dir_.Path());
    for (const Case& c : cases) {
        hes_->bDebug = c.debug;
        hes_->bRepCycl = c.repCycl;
        EXPECT_TRUE(hes_->SchreibeCFGFile());
        const std::string line = ReadText(dir_.File("RUN_LTE.CFG"));
        // The length is checked on each pass over the same file, so it also shows that a new line
        // replaces the old one and is not appended.
        ASSERT_EQ(line.size(), 63u);
        // Each field is three columns wide. bDebug sets the first field and bRepCycl the second.
        EXPECT_EQ(line.substr(0, 9), c.head);
        EXPECT_EQ(line.substr(54), "  00  0\r\n");
    }
    hes_->bDebug = hes_->bRepCycl = false;
    ASSERT_TRUE(hes_->SchreibeCFGFile());
    std::string expected;
    // Nineteen fields of three columns give 57 bytes, and the closing "0  0" with its line end
    // adds 6, which makes 63.
    for (int i = 0; i < 19; ++i)
        expected += "  0";
    EXPECT_EQ(ReadText(dir_.File("RUN_LTE.CFG")), expected + "0  0\r\n");
}

TEST_F(HESLayoutTest, ConfigurationWriteErrorIsRaised)
{
    // The setter creates the folder, so it is removed again below to make the write fail.
    hes_->SetasWorkingDir(dir_.Path() + "/missing");
    ::rmdir((dir_.Path() + "/missing").c_str());
    EXPECT_ANY_THROW(hes_->SchreibeCFGFile());
}

TEST_F(HESLayoutTest, HeaderFields)
{
    // Filled with question marks, so a checked byte that FillHeader leaves alone shows up.
    std::string h(kHESHeaderSize, '?');
    // A TDateTime counts days, with the time as a fraction, so date and time can be added.
    const TDateTime start = EncodeDate(2024, 3, 7) + EncodeTime(8, 5, 9, 0);
    hes_->FillHeader(h.data(), std::string(45, 'I'), 'W', 0, 1234, -100, 75, start, false, 'X', 3,
                     5000, 4900, 12, 70000, 50, 4, 74, 9);
    EXPECT_EQ(h.substr(0, 40), std::string(40, 'I'));
    EXPECT_EQ(h.substr(40, 8), "07032024");
    EXPECT_EQ(h.substr(48, 6), "080509");
    EXPECT_EQ(h.substr(54, 2), "  ");
    EXPECT_EQ(h.substr(56, 8), "30121899");  // date 0
    // Numbers are right-aligned in three columns, and one that is too long loses its last
    // characters: -100 becomes -10 and 1234 becomes 123.
    EXPECT_EQ(h.substr(96, 3), "-10");       // weight -100
    EXPECT_EQ(h.substr(99, 3), " 75");
    EXPECT_EQ(h.substr(102, 3), "123");  // age 1234
    EXPECT_EQ(h[105], 'W');
    EXPECT_EQ(h.substr(138, 3), "  H");  // no pacemaker
    EXPECT_EQ(h.substr(152, 8), "11     1");
    EXPECT_EQ(h.substr(160, 734), std::string(734, ' '));
    EXPECT_EQ(h.substr(894, 6), "zHYeWs");
    // The cast keeps bytes above 127 from turning negative where char is signed. 5000 is 0x1388,
    // stored as 0x88 then 0x13, and 0x88 would spoil the sum.
    auto u8 = [&](std::size_t o) { return uint8_t(h[o]); };
    auto u16 = [&](std::size_t o) { return int(u8(o) | (u8(o + 1) << 8)); };
    EXPECT_EQ(u8(900), 3);
    EXPECT_EQ(u8(901), 3);
    EXPECT_EQ(h.substr(902, 88), std::string(88, '\0'));
    EXPECT_EQ(h[990], 'm');
    EXPECT_EQ(h[991], '\0');
    EXPECT_EQ(u16(992), 5000);
    EXPECT_EQ(u16(994), 4900);
    EXPECT_EQ(u16(996), 4900);
    EXPECT_EQ(u16(998), 12);
    EXPECT_EQ(u16(1000), 0);
    // 70000 does not fit 16 bits. It is split into 4464 in the low word and 1 in the high word, as
    // 65536 + 4464 = 70000.
    EXPECT_EQ(u16(1002) | (u16(1004) << 16), 70000);
    EXPECT_EQ(u16(1006), 50);
    EXPECT_EQ(u16(1008), 4);
    EXPECT_EQ(u16(1010), 74);
    EXPECT_EQ(u16(1012), 9);
    EXPECT_EQ(h.substr(1014, 8), std::string(8, '\0'));
    EXPECT_EQ(h.substr(1022), "\r\n");

    // Fills the same buffer again, so the short name has to overwrite the 40 old letters with
    // blanks. With the pacemaker flag and 'V' passed, the columns from 138 read PV instead of
    // blanks.
    hes_->FillHeader(h.data(), "ABCDE", 'M', start, 50, 80, 180, start, true, 'V', 3, 0, 0, 0, 0, 0,
                     0, 0, 0);
    EXPECT_EQ(h.substr(0, 40), "ABCDE" + std::string(35, ' '));
    EXPECT_EQ(h.substr(138, 2), "PV");
}

TEST_F(HESLayoutTest, VersionAndLibraryFolderSetting)
{
    EXPECT_EQ(hes_->GetasVersion(), "1.09.000");
    // The setter has no effect, and the version stays fixed.
    hes_->SetasVersion("9.99.999");
    EXPECT_EQ(hes_->GetasVersion(), "1.09.000");
    EXPECT_EQ(hes_->GetasVersionString().size(), 60u);
    EXPECT_EQ(hes_->GetasVersionString().substr(0, 17), "HESInterpretation");

    TRegistry reg(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(reg.OpenKey(THESInterpretation::kSettingsKey, true));
    reg.WriteString("Bibliotheksordner", "/opt/hes");
    // A new component is made because the fixture has already overwritten asLibraryDir on hes_,
    // which would hide the stored setting.
    EXPECT_EQ(MakeComponent<THESInterpretation>()->asLibraryDir, "/opt/hes");
}

}  // namespace
