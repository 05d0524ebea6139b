/*
 * Gives each test a driver of its own and builds the input for it. The constructor redirects
 * XDG_RUNTIME_DIR to a temporary folder before it makes the driver, and the destructor goes the
 * opposite way. PrepareRun sets the names and calls WriteRecording, and BeatRows reads the table
 * that a run leaves behind.
 */
#include "HesFixture.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "SyntheticEcg.h"
#include "platform/sys/Files.h"

HesFixture::HesFixture()
{
    // An empty previousRuntime_ means that there is nothing to restore, and the destructor then
    // removes the variable.
    if (const char* old = std::getenv("XDG_RUNTIME_DIR"))
        previousRuntime_ = old;
    ::setenv("XDG_RUNTIME_DIR", runtime_.Path().c_str(), 1);
    hes_ = MakeComponent<THESInterpretation>();
    hes_->asLibraryDir = HES_LIBRARY_DIR;
}

HesFixture::~HesFixture()
{
    // The driver goes first, while the variable still points to the private folder.
    hes_.reset();
    if (previousRuntime_.empty())
        ::unsetenv("XDG_RUNTIME_DIR");
    else
        ::setenv("XDG_RUNTIME_DIR", previousRuntime_.c_str(), 1);
}

std::vector<long> HesFixture::WriteRecording(const std::string& path, long seconds)
{
    TSyntheticEcg ecg(seconds * TSyntheticEcg::kRate);
    // The beats start half a second in and stop 100 samples before the end.
    std::vector<long> r = ecg.AddTrain(TSyntheticEcg::kRate / 2, ecg.Length() - 100, 75);
    std::string data(kHESHeaderSize, '\0');
    hes_->FillHeader(data.data(), "PAT-1", 'M', 20000, 50, 80, 180, 45000.5, false, 0, 3, 5000,
                     4900, 12, 5000, 50, 4, 74, 0);
    // Each sample is written as three 16-bit values, low byte first, with zeros in channels two
    // and three. At 200 samples a second, 30 seconds give 6000 * 6 = 36000 bytes after the header.
    for (short s : ecg.Samples())
        for (int channel = 0; channel < 3; ++channel) {
            const short v = channel == 0 ? s : short(0);
            data += char(v & 0xFF);
            data += char((v >> 8) & 0xFF);
        }
    WriteFileAtomic(path, data);
    return r;
}

void HesFixture::PrepareRun(const std::string& dir, long seconds)
{
    hes_->SetasWorkingDir(dir);
    hes_->SetasFileName("LZH0001");
    hes_->SetasECGFile(dir + "/ecg.raw");
    hes_->SetasPMFile("Dummy.pmf");
    hes_->nLTEPar1 = 60;
    hes_->nLTEPar2 = 100;
    hes_->nLTEPar3 = 450;
    hes_->nAufnahmedauer = int32_t(seconds);
    WriteRecording(dir + "/ecg.raw", seconds);
}

std::string HesFixture::ReadText(const std::string& path)
{
    return ReadFileBytes(path);
}

std::vector<std::pair<long, int>> HesFixture::BeatRows(const std::string& path)
{
    std::istringstream in(ReadText(path));
    std::string header;
    std::getline(in, header);
    std::vector<std::pair<long, int>> rows;
    long index = 0, time = 0;
    int code = 0;
    // Ends at the end of the file or at the first row that is not three numbers.
    while (in >> index >> time >> code)
        rows.emplace_back(time, code);
    return rows;
}
