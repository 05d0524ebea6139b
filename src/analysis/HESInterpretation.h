#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/Component.h"
#include "platform/rtl/VersionMembers.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Version.h"

class TStringList;
class THESThread;

// Call blocks of the two interpretation library entries. Integers are 32-bit
// little-endian; a path slot holds at most 254 bytes and a zero byte.
inline constexpr std::size_t kHESPathSlot = 255;

struct _THESLTESteuerung {
    int32_t nReserve;
    int32_t nStart;    // 1 before each call
    int32_t nProzent;  // progress written by the library
    int32_t nPar1, nPar2, nPar3;
};

struct _THESLTEDateien {
    char asECGFile[kHESPathSlot];
    char asPMFile[kHESPathSlot];
    char acReserve[2];
    int32_t nAufnahmedauer;
};

struct _THESLTEErgebnisse {
    char asBeatTable[kHESPathSlot];   // .btf
    char asEventTable[kHESPathSlot];  // .etf
    char asQTTable[kHESPathSlot];     // .qtf
    char asSTTable[kHESPathSlot];     // .stf
    int32_t nReserve;
};

struct _THESSTASteuerung {
    int32_t anWerte[5];  // 1, 0, 0, 6, 0
};

struct _THESSTADateien {
    char asBeatTable[kHESPathSlot];     // .btf
    char asEventTable[kHESPathSlot];    // .etf
    char asQTTable[kHESPathSlot];       // .qtf
    char asUpdateBeats[kHESPathSlot];   // .ubf
    char asUpdateEvents[kHESPathSlot];  // .uef
    char acReserve[5];
    int32_t anOptionen[7];  // 1, 1, 0, 1, 1, 0, 1
    char acReserve2[8];
};

struct _THESSTAErgebnisse {
    char asSigEvents[kHESPathSlot];      // .sef
    char asNN[kHESPathSlot];             // .raf
    char asHRV[kHESPathSlot];            // .hrv
    char asFFT[kHESPathSlot];            // .fft
    char asARM[kHESPathSlot];            // .arm
    char asLomb[kHESPathSlot];           // .lmb
    char asEventsPerHour[kHESPathSlot];  // .eph
    char asSummary[kHESPathSlot];        // .smy
    int32_t nReserve;
};

static_assert(sizeof(_THESLTESteuerung) == 24);
static_assert(sizeof(_THESLTEDateien) == 516 && offsetof(_THESLTEDateien, nAufnahmedauer) == 512);
static_assert(sizeof(_THESLTEErgebnisse) == 1024 && offsetof(_THESLTEErgebnisse, nReserve) == 1020);
static_assert(sizeof(_THESSTASteuerung) == 20);
static_assert(sizeof(_THESSTADateien) == 1316 && offsetof(_THESSTADateien, anOptionen) == 1280);
static_assert(sizeof(_THESSTAErgebnisse) == 2044 && offsetof(_THESSTAErgebnisse, nReserve) == 2040);

// The six call blocks of one run; the driver and its worker each hold a set.
struct THESCallBlocks {
    _THESLTESteuerung LTESteuerung{};
    _THESLTEDateien LTEDateien{};
    _THESLTEErgebnisse LTEErgebnisse{};
    _THESSTASteuerung STASteuerung{};
    _THESSTADateien STADateien{};
    _THESSTAErgebnisse STAErgebnisse{};
};

// The 1024-byte recording header put in front of the raw data of an LTE run.
inline constexpr std::size_t kHESHeaderSize = 1024;

// Entries of libHESLTE.so ("HES_LTE") and libHESSTA.so ("HES_STA").
extern "C" {
using THESLTEEntry = int (*)(_THESLTESteuerung*, _THESLTEDateien*, _THESLTEErgebnisse*);
using THESSTAEntry = int (*)(_THESSTASteuerung*, _THESSTADateien*, _THESSTAErgebnisse*);
}

using THESProgressEvent =
    std::function<void(TObject* Sender, const std::string& asString1, const std::string& asString2,
                       const std::string& asString3, int nProzent)>;

// Drives the two interpretation libraries: fills the call blocks, writes
// RUN_LTE.CFG into the working directory and runs the calls on a worker
// thread under the system-wide lock "HESMUTEX", reporting progress meanwhile.
// All paths handed to the libraries are absolute; the current directory of
// the process is never changed.
class THESInterpretation : public TComponent, public THESCallBlocks, public TVersionMembers {
public:
    explicit THESInterpretation(TComponent* owner);
    ~THESInterpretation() override;

    // Published.
    THESProgressEvent OnHESProgress;
    bool bDebug = false;
    bool bRepCycl = false;

    // Set by the host before Execute.
    std::string asWorkingDir;
    std::string asFileName;
    std::string asECGFile;
    std::string asPMFile;
    int32_t nLTEPar1 = 0, nLTEPar2 = 0, nLTEPar3 = 0;
    int32_t nAufnahmedauer = 0;
    int32_t nLTEErgebnis = 0, nSTAErgebnis = 0;

    // Folder of libHESLTE.so and libHESSTA.so; from the settings value
    // "Bibliotheksordner" of kSettingsKey, else the program's own folder.
    static constexpr const char* kSettingsKey = "\\SOFTWARE\\Kestrel\\HESInterpretation";
    std::string asLibraryDir;

    void SetasWorkingDir(const std::string& value);
    void SetasFileName(const std::string& value);
    void SetasECGFile(const std::string& value);
    void SetasPMFile(const std::string& value);

    void BuildFileNamesAndFillStructs();
    void BuildFileNamesInStruct();
    void CopyStructures();

    // Runs the chosen steps and returns after they have ended. False, with
    // GetasLastError telling why, when the lock is not free within 2 s, a
    // library cannot be loaded, a path does not fit its slot, a call fails
    // or a result file is missing or was not renewed by the run. An error
    // writing RUN_LTE.CFG is raised.
    virtual bool Execute(bool bRunLTE, bool bRunSTA);
    // Direct calls on the caller's thread; raise when the library is missing.
    virtual int RunLTE();
    virtual int RunSTA();
    virtual bool SchreibeCFGFile();

    void HESProgress(const std::string& asString1, const std::string& asString2,
                     const std::string& asString3, int nProzent);

    void FillHeader(void* header, const std::string& asPatientId, char cSex, TDateTime dtBirth,
                    int nAge, int nWeight, int nHeight, TDateTime dtStart, bool bPacemaker,
                    char cPacemaker, short nA, short nB, short nC, short nD, unsigned int nE,
                    short nF, short nG, short nH, unsigned short nI);

    const std::string& GetasLastError() const { return asLastError_; }
    // The worker of the latest run (null before the first).
    THESThread* Worker() const { return worker_.get(); }
    // The working directory as an absolute path (the current one when empty).
    std::string AbsWorkingDir() const;

    static constexpr const char* kConfigFileName = "RUN_LTE.CFG";

private:
    class Library;
    struct TSlotPath {
        char* slot;
        std::string path;
    };
    Library& LibraryFor(bool lte);
    bool Fail(std::string message);
    // The path slots of the chosen steps with the full paths they stand for.
    std::vector<TSlotPath> SlotPaths(bool lte, bool sta, bool resultsOnly);
    // The first path of the chosen steps that does not fit a slot; "" if none.
    std::string OverlongPath(bool lte, bool sta);
    bool CheckResults(bool lte, bool sta, int64_t since);
    void RunWorker();

    std::string asLastError_;
    std::unique_ptr<THESThread> worker_;
    std::unique_ptr<Library> lteLib_, staLib_;
};
