#pragma once
// What the Holter benchmarks share: a settings folder, a database with one
// patient, a host with real detectors and filters, and the day's recording.

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "LZEKGAnalyseTeile.h"
#include "LZEKGTestHost.h"
#include "Tagesaufnahme.h"
#include "db/datamodule/eddmPatient.h"
#include "platform/ui/MessageBoxRecorder.h"
#include "support/SettingsFixture.h"
#include "support/TempDir.h"
#include "support/db/QuillstoreDatabase.h"

class TLangzeitEKG;

inline constexpr const char* kBenchPatient = "QSPATIENT1";

struct THolterBench {
    THolterBench();
    ~THolterBench();
    THolterBench(const THolterBench&) = delete;
    THolterBench& operator=(const THolterBench&) = delete;

    TIBDatabase& Db() { return qs.Database(); }
    // The recording's header, recording and evaluation parameters as the
    // facade sets them before the import.
    void Parameter(TLangzeitEKG& l, long bytes) const;
    // The analysis parameters over the imported signal of that size.
    void AnalyseParameter(TLangzeitEKG& l, int groesse) const;
    // Every message box shown so far, one per line.
    std::string Meldungen() const;

    ScopedSettingsFolder settings;
    testdb::QuillstoreDatabase qs;
    TempDir rohdaten;  // the raw-data folder
    std::unique_ptr<TestHost> host = std::make_unique<TestHost>();
    TdmPat* dm = nullptr;
    LZEKGAnalyseTeile teile{*host};
    TMessageBoxRecorder boxen;
};

// Every message box shown so far, one per line.
std::string Meldungen(const TMessageBoxRecorder& boxen);

// Wall seconds since a start.
class TStoppuhr {
public:
    double Sekunden() const
    {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    }

private:
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

// Adds the wall time of its scope to a sum.
class TZeitAddieren {
public:
    explicit TZeitAddieren(double& summe) : summe_(summe) {}
    ~TZeitAddieren() { summe_ += uhr_.Sekunden(); }
    TZeitAddieren(const TZeitAddieren&) = delete;
    TZeitAddieren& operator=(const TZeitAddieren&) = delete;

private:
    double& summe_;
    TStoppuhr uhr_;
};

// main of a Holter benchmark: the build's Firebird root, then the benchmarks.
int HolterBenchMain(int argc, char** argv);
