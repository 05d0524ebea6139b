/*
 * Runs two dynamically loaded interpretation libraries on ECG files and checks the files they
 * leave behind. Execute takes a named lock, fills the call blocks, loads the entries, writes the
 * configuration file and lets a THESThread make the calls on its own copies, while RunWorker polls
 * it for progress. SlotPaths is the shared table of file names: slots are filled, path lengths
 * tested and results checked from it. The configuration file must be written before the worker
 * starts, because its modification time separates fresh results from old ones. FillHeader stands
 * apart and builds the recording header from its arguments.
 */
#include "analysis/HESInterpretation.h"

#include <cstring>
#include <dlfcn.h>
#include <filesystem>
#include <sys/stat.h>

#include "analysis/HESThread.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Resources.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/Utf8.h"
#include "platform/sys/Files.h"
#include "platform/sys/NamedMutex.h"
#include "platform/sys/Registry.h"
#include "platform/sys/System.h"

namespace {
const StringTable kTexts{{11101, "HES-Analyse"}};

constexpr const char* kMutexName = "HESMUTEX";
constexpr int kMutexWaitMs = 2000;
constexpr int kPollMs = 2000;
// Counts characters, not bytes, so a name of 250 umlauts takes 500 bytes and is still turned away
// by OverlongPath.
constexpr std::size_t kMaxNameChars = 250;

// The order matches slotNames in SlotPaths, which pairs the two lists by index.
const char* const kLTEResults[] = {".btf", ".etf", ".qtf", ".stf"};
// The first three are also LTE results, so an STA run without LTE reads the tables an earlier run
// left under the same name.
const char* const kSTAInputs[] = {".btf", ".etf", ".qtf", ".ubf", ".uef"};
const char* const kSTAResults[] = {".sef", ".raf", ".hrv", ".fft", ".arm", ".lmb", ".eph", ".smy"};

// The first maxChars characters of a UTF-8 text.
std::string CutChars(const std::string& value, std::size_t maxChars)
{
    std::size_t i = 0;
    for (std::size_t n = 0; n < maxChars && i < value.size(); ++n)
        orvano_utf8::DecodeUtf8(value, i);
    return value.substr(0, i);
}

void SetCut(std::string& member, const std::string& value)
{
    if (member != value)
        member = CutChars(value, kMaxNameChars);
}

// Copies at most 254 bytes and a zero byte; the slot is zero-filled before.
void CopySlot(char* slot, const std::string& path)
{
    std::memcpy(slot, path.data(), std::min(path.size(), kHESPathSlot - 1));
}

// A missing key, an empty value or an Exception while reading leads to the program's folder, so a
// bad setting does not stop the constructor that calls this.
std::string DefaultLibraryDir()
{
    try {
        TRegistry reg(HKEY_LOCAL_MACHINE);
        if (reg.OpenKeyReadOnly(THESInterpretation::kSettingsKey)) {
            std::string dir = reg.ReadString("Bibliotheksordner");
            if (!dir.empty())
                return dir;
        }
    } catch (const Exception&) {
        // An unreadable settings file leaves the default.
    }
    return ProgramDir();
}

// Modification time in nanoseconds; -1 when the file is missing.
int64_t ModifiedNs(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return -1;
    return int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

// A longer text is cut to width; a shorter one leaves the rest of the field as it was, which in
// FillHeader means blanks.
void PutText(uint8_t* header, std::size_t offset, const std::string& text, std::size_t width)
{
    std::memcpy(header + offset, text.data(), std::min(text.size(), width));
}

void PutLE(uint8_t* header, std::size_t offset, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        header[offset + i] = uint8_t(value >> (8 * i));
}
}  // namespace

// One loaded interpretation library with its entry.
class THESInterpretation::Library {
public:
    Library(std::string path, const char* entry) : path_(std::move(path))
    {
        // RTLD_NOW resolves the symbols here, so an incomplete library fails at loading and not in
        // the middle of a run; RTLD_LOCAL keeps its symbols out of the lookup for libraries loaded
        // later.
        handle_ = ::dlopen(path_.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle_)
            throw EOSError(Format("HES-Bibliothek %s kann nicht geladen werden: %s", path_.c_str(),
                                  ::dlerror()));
        entry_ = ::dlsym(handle_, entry);
        // The destructor does not run for a constructor that throws, so the handle is closed by
        // hand.
        if (!entry_) {
            ::dlclose(handle_);
            throw EOSError(
                Format("HES-Bibliothek %s hat keinen Einsprung %s", path_.c_str(), entry));
        }
    }
    // Entry pointers handed out before are dead after this, so the Library must outlive the calls
    // made through them.
    ~Library() { ::dlclose(handle_); }
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;

    const std::string& Path() const { return path_; }
    template <class T>
    T Entry() const
    {
        return reinterpret_cast<T>(entry_);
    }

private:
    std::string path_;
    void* handle_ = nullptr;
    void* entry_ = nullptr;
};

THESInterpretation::THESInterpretation(TComponent* owner)
    : TComponent(owner),
      TVersionMembers({"HESInterpretation", VersionNumber(1, 9, 0), "19.06.2007"}),
      asLibraryDir(DefaultLibraryDir())
{
}

// Defined here, where Library and THESThread are complete types, as the unique_ptr members need.
// The libraries are declared after worker_ and so close before it is destroyed, which relies on
// RunWorker having joined the thread on every path.
THESInterpretation::~THESInterpretation() = default;

void THESInterpretation::SetasWorkingDir(const std::string& value)
{
    std::string dir = value;
    if (!dir.empty() && (dir.back() == '/' || dir.back() == '\\'))
        dir.pop_back();
    if (dir != asWorkingDir)
        asWorkingDir = dir;
    if (!asWorkingDir.empty() && !DirectoryExists(asWorkingDir))
        ForceDirectories(asWorkingDir);
}

void THESInterpretation::SetasFileName(const std::string& value)
{
    SetCut(asFileName, value);
}
void THESInterpretation::SetasECGFile(const std::string& value)
{
    SetCut(asECGFile, value);
}
void THESInterpretation::SetasPMFile(const std::string& value)
{
    SetCut(asPMFile, value);
}

std::string THESInterpretation::AbsWorkingDir() const
{
    std::filesystem::path dir = asWorkingDir.empty() ? std::filesystem::current_path()
                                                     : std::filesystem::absolute(asWorkingDir);
    // Purely textual: "/data/x/../y/" becomes "/data/y/" without a look at the disk, and the slash
    // is dropped below. The size test keeps a lone "/".
    std::string s = dir.lexically_normal().string();
    if (s.size() > 1 && s.back() == '/')
        s.pop_back();
    return s;
}

void THESInterpretation::BuildFileNamesAndFillStructs()
{
    // Assigning through the base reference resets the six blocks and leaves the driver's other
    // members alone. It comes first: it clears the path slots for CopySlot and would wipe anything
    // set before.
    static_cast<THESCallBlocks&>(*this) = THESCallBlocks{};
    LTESteuerung.nPar1 = nLTEPar1;
    LTESteuerung.nPar2 = nLTEPar2;
    LTESteuerung.nPar3 = nLTEPar3;
    STASteuerung.anWerte[0] = 1;
    STASteuerung.anWerte[3] = 6;
    const int32_t options[7] = {1, 1, 0, 1, 1, 0, 1};
    std::memcpy(STADateien.anOptionen, options, sizeof options);
    BuildFileNamesInStruct();
}

std::vector<THESInterpretation::TSlotPath> THESInterpretation::SlotPaths(bool lte, bool sta,
                                                                         bool resultsOnly)
{
    // Input files named relative to the working directory are made absolute:
    // the libraries run without a changed current directory.
    const std::string base = AbsWorkingDir();
    // An empty input stays empty, so an unset asPMFile leaves its slot zero-filled instead of
    // naming the folder.
    auto input = [&](const std::string& path) {
        return path.empty() || path.front() == '/' ? path : base + "/" + path;
    };
    // With base "/data/y" and asFileName "rec1", ".btf" gives "/data/y/rec1.btf".
    auto result = [&](const char* ext) { return base + "/" + asFileName + ext; };
    std::vector<TSlotPath> paths;
    if (lte) {
        if (!resultsOnly) {
            paths.push_back({LTEDateien.asECGFile, input(asECGFile)});
            paths.push_back({LTEDateien.asPMFile, input(asPMFile)});
        }
        char* slotNames[] = {LTEErgebnisse.asBeatTable, LTEErgebnisse.asEventTable,
                             LTEErgebnisse.asQTTable, LTEErgebnisse.asSTTable};
        for (std::size_t i = 0; i < std::size(slotNames); ++i)
            paths.push_back({slotNames[i], result(kLTEResults[i])});
    }
    if (sta) {
        if (!resultsOnly) {
            char* slotNames[] = {STADateien.asBeatTable, STADateien.asEventTable,
                                 STADateien.asQTTable, STADateien.asUpdateBeats,
                                 STADateien.asUpdateEvents};
            for (std::size_t i = 0; i < std::size(slotNames); ++i)
                paths.push_back({slotNames[i], result(kSTAInputs[i])});
        }
        char* slotNames[] = {STAErgebnisse.asSigEvents,     STAErgebnisse.asNN,
                             STAErgebnisse.asHRV,           STAErgebnisse.asFFT,
                             STAErgebnisse.asARM,           STAErgebnisse.asLomb,
                             STAErgebnisse.asEventsPerHour, STAErgebnisse.asSummary};
        for (std::size_t i = 0; i < std::size(slotNames); ++i)
            paths.push_back({slotNames[i], result(kSTAResults[i])});
    }
    return paths;
}

void THESInterpretation::BuildFileNamesInStruct()
{
    // CopySlot writes no terminator, so the slots must be zero beforehand;
    // BuildFileNamesAndFillStructs sees to that before it calls this.
    for (const TSlotPath& p : SlotPaths(true, true, false))
        CopySlot(p.slot, p.path);
    LTEDateien.nAufnahmedauer = nAufnahmedauer;
}

void THESInterpretation::CopyStructures()
{
    // Later changes to the driver's blocks do not reach the worker, so this has to come after
    // filling and before Start. Without a worker it does nothing.
    if (worker_)
        static_cast<THESCallBlocks&>(*worker_) = *this;
}

THESInterpretation::Library& THESInterpretation::LibraryFor(bool lte)
{
    std::unique_ptr<Library>& lib = lte ? lteLib_ : staLib_;
    const std::string dir = asLibraryDir.empty() ? ProgramDir() : asLibraryDir;
    const std::string path =
        IncludeTrailingPathDelimiter(dir) + (lte ? "libHESLTE.so" : "libHESSTA.so");
    // The loaded library is kept between runs and replaced when asLibraryDir leads to another
    // path. The old one is released first, so a failed load leaves a null pointer and the next
    // call tries again.
    if (!lib || lib->Path() != path) {
        lib.reset();
        lib = std::make_unique<Library>(path, lte ? "HES_LTE" : "HES_STA");
    }
    return *lib;
}

int THESInterpretation::RunLTE()
{
    THESLTEEntry entry = LibraryFor(true).Entry<THESLTEEntry>();
    LTESteuerung.nStart = 1;
    nLTEErgebnis = entry(&LTESteuerung, &LTEDateien, &LTEErgebnisse);
    return nLTEErgebnis;
}

int THESInterpretation::RunSTA()
{
    THESSTAEntry entry = LibraryFor(false).Entry<THESSTAEntry>();
    nSTAErgebnis = entry(&STASteuerung, &STADateien, &STAErgebnisse);
    return nSTAErgebnis;
}

bool THESInterpretation::SchreibeCFGFile()
{
    // Nineteen fields of 3, one of 1, one of 3 and the line end add up to 63 bytes, the length
    // tested below.
    std::string line = FormatPrintf(
        "%3i%3i%3i%3i%3i%3i%3i%3i%3i%3i%3i%3i%3i%3i%3i%3i%3i%3i%3i%1i%3i\r\n", bDebug ? 1 : 0,
        bRepCycl ? 1 : 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    WriteFileAtomic(AbsWorkingDir() + "/" + kConfigFileName, line);
    return line.size() == 63;
}

void THESInterpretation::HESProgress(const std::string& asString1, const std::string& asString2,
                                     const std::string& asString3, int nProzent)
{
    if (OnHESProgress)
        OnHESProgress(this, asString1, asString2, asString3, nProzent);
}

bool THESInterpretation::Fail(std::string message)
{
    asLastError_ = std::move(message);
    return false;
}

std::string THESInterpretation::OverlongPath(bool lte, bool sta)
{
    // The limit is in bytes: 254 fit with their zero byte, 255 are reported.
    for (const TSlotPath& p : SlotPaths(lte, sta, false))
        if (p.path.size() >= kHESPathSlot)
            return p.path;
    return {};
}

bool THESInterpretation::CheckResults(bool lte, bool sta, int64_t since)
{
    for (const TSlotPath& p : SlotPaths(lte, sta, true)) {
        const int64_t modified = ModifiedNs(p.path);
        if (modified < 0)
            return Fail(Format("HES-Analyse: Ergebnisdatei %s fehlt", p.path.c_str()));
        // Equal times pass, because a coarse clock can stamp both files alike.
        if (modified < since)
            return Fail(
                Format("HES-Analyse: Ergebnisdatei %s wurde nicht erneuert", p.path.c_str()));
    }
    return true;
}

void THESInterpretation::RunWorker()
{
    worker_->Start();
    try {
        while (!worker_->Done()) {
            HESProgress(LoadStr(11101), "", "", worker_->Progress());
            worker_->WaitDone(kPollMs);
        }
    } catch (...) {
        // A failing progress handler must not free the lock under a running library.
        worker_->WaitFor();
        throw;
    }
    // The done flag is raised shortly before the thread body ends; the join makes sure the thread
    // has left before the results are read and the lock is freed.
    worker_->WaitFor();
}

bool THESInterpretation::Execute(bool bRunLTE, bool bRunSTA)
{
    asLastError_.clear();
    // Declared outside the try block so that the lock lasts until Execute returns, including the
    // check of the results.
    std::unique_ptr<TNamedMutex> mutex;
    try {
        mutex = std::make_unique<TNamedMutex>(kMutexName);
        if (!mutex->Wait(kMutexWaitMs))
            return Fail(
                "HES-Analyse: Die HES-Bibliotheken werden gerade von einem anderen "
                "Programm verwendet (Sperre HESMUTEX nicht frei)");
    } catch (const Exception& e) {
        return Fail(e.Message());
    }

    // A path too long for its slot is cut here at first; the test that follows ends the run before
    // the blocks are used.
    BuildFileNamesAndFillStructs();
    const std::string overlong = OverlongPath(bRunLTE, bRunSTA);
    if (!overlong.empty())
        return Fail(Format("HES-Analyse: Pfad länger als %i Zeichen: %s", int(kHESPathSlot - 1),
                           overlong.c_str()));

    // A worker serves one run, because its done flag is never cleared. The old one is joined and
    // destroyed before the new one exists.
    worker_.reset();
    worker_ = std::make_unique<THESThread>(this);
    worker_->bRunLTE = bRunLTE;
    worker_->bRunSTA = bRunSTA;
    CopyStructures();
    // Loading happens on the caller's thread before the configuration file is touched, so a
    // missing library ends the run with that file unchanged.
    try {
        if (bRunLTE)
            worker_->LTEEntry = LibraryFor(true).Entry<THESLTEEntry>();
        if (bRunSTA)
            worker_->STAEntry = LibraryFor(false).Entry<THESSTAEntry>();
    } catch (const EOSError& e) {
        return Fail(e.Message());
    }

    int64_t since = 0;
    try {
        SchreibeCFGFile();
        // Results must be newer than the configuration file written just now.
        since = ModifiedNs(AbsWorkingDir() + "/" + kConfigFileName);
    } catch (const Exception& e) {
        return Fail(e.Message());
    }
    RunWorker();

    // Error carries the text of an exception from the calls; the return codes are kept in the
    // worker's nLTEErgebnis and nSTAErgebnis.
    const std::string error = worker_->Error();
    if (!error.empty())
        return Fail("HES-Analyse fehlgeschlagen: " + error);
    return CheckResults(bRunLTE, bRunSTA, since);
}

void THESInterpretation::FillHeader(void* header, const std::string& asPatientId, char cSex,
                                    TDateTime dtBirth, int nAge, int nWeight, int nHeight,
                                    TDateTime dtStart, bool bPacemaker, char cPacemaker, short nA,
                                    short nB, short nC, short nD, unsigned int nE, short nF,
                                    short nG, short nH, unsigned short nI)
{
    // The caller provides at least 1024 writable bytes. The first 900 are a blank-padded text
    // area, the remaining 124 start as zeros.
    uint8_t* h = static_cast<uint8_t*>(header);
    std::memset(h, ' ', 900);
    std::memset(h + 900, 0, kHESHeaderSize - 900);
    // The library only echoes the id on its own files; a character without
    // a CP1252 code becomes "?" rather than stop the interpretation.
    PutText(h, 0, Cp1252FromUtf8(asPatientId), 40);
    PutText(h, 40, FormatDateTime("ddmmyyyy", dtStart), 8);
    PutText(h, 48, FormatDateTime("hhmmss", dtStart), 6);
    PutText(h, 56, FormatDateTime("ddmmyyyy", dtBirth), 8);
    // Right-aligned in three bytes: 75 gives " 75". PutText keeps the first three characters, so
    // these values need to stay below 1000.
    PutText(h, 96, FormatPrintf("%3i", nWeight), 3);
    PutText(h, 99, FormatPrintf("%3i", nHeight), 3);
    PutText(h, 102, FormatPrintf("%3i", nAge), 3);
    h[105] = uint8_t(cSex);
    if (bPacemaker) {
        h[138] = 'P';
        h[139] = uint8_t(cPacemaker);
    }
    h[140] = 'H';
    PutText(h, 152, "11", 2);
    h[159] = '1';
    PutText(h, 894, "zHYeWs", 6);
    h[900] = uint8_t(nA);
    h[901] = uint8_t(nA);
    h[990] = 'm';
    // The low byte goes first, and a negative short keeps its two's complement bits: -2 is stored
    // as FE FF.
    PutLE(h, 992, uint16_t(nB), 2);
    PutLE(h, 994, uint16_t(nC), 2);
    PutLE(h, 996, uint16_t(nC), 2);
    PutLE(h, 998, uint16_t(nD), 2);
    PutLE(h, 1002, nE, 4);
    PutLE(h, 1006, uint16_t(nF), 2);
    PutLE(h, 1008, uint16_t(nG), 2);
    PutLE(h, 1010, uint16_t(nH), 2);
    PutLE(h, 1012, nI, 2);
    h[1022] = '\r';
    h[1023] = '\n';
}
