// The data files of a practice's share in a folder that takes no new file
// (root's, 0755; the files 0666), used by a colleague (uid 4712): a save
// there is written over the file where it is. Timed: the save of a book of
// 30,000 referrers, the settings a Holter examination writes when it is
// created, the load of the book, a settings read and the look-up of the
// database port in a services file of 12 KB, each of the last three also
// over a file a save cut off ("marked", argument 1), and the load of the
// book with none, 1, 10 and 25 copies pending, kept from saves that did
// not end, each offered and kept (Escape). Runs as root, which it leaves for the
// colleague at its start.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fcntl.h>
#include <sys/stat.h>
#include <iostream>
#include <memory>
#include <map>
#include <string>
#include <unistd.h>

#include "db/record/object/ZuzOVRegistry.h"
#include "db/setup/ServicesFile.h"
#include "holter/edcLZEKG.h"
#include "platform/rtl/files/ContentHash.h"
#include "platform/rtl/files/KeptCopy.h"
#include "platform/rtl/files/RestoredSaves.h"
#include "platform/rtl/Strings.h"
#include "platform/sys/Registry.h"
#include "platform/ui/MessageBox.h"
#include "records/ZuweiserPraxisbuch.h"
#include "records/edcZuweiserAdr.h"
#include "support/OtherUser.h"
#include "support/PracticeFolder.h"
#include "support/SaveSteps.h"
#include "support/StretchOf.h"
#include "support/TempDir.h"

namespace {

// The books measured: a practice's usual one, and a large one.
constexpr int kReferrers[] = {2000, 30000};

// Writes content over the file where it is, as its owner's editor would.
void Overwrite(const std::string& path, const std::string& content)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC);
    if (fd < 0 || ::write(fd, content.data(), content.size()) != ssize_t(content.size()))
        std::abort();
    ::close(fd);
}

// The file as a save over old leaves it where it is cut off after its mark.
std::string CutOff(const std::string& old)
{
    return TSaveSteps(old, old).Marked(true);
}

struct TShare {
    TempDir data;
    PracticeFolder folder{0755};
    std::map<int, std::string> book, bookContent;
    // Each book with referrer 1's number changed: what a pending copy
    // holds, and what the save it was kept for wrote.
    std::map<int, std::string> copyContent, savedContent;
    std::string settings, services;
    std::string settingsContent, servicesContent;

    TShare()
    {
        ::setenv("XDG_DATA_HOME", data.Path().c_str(), 1);
        ::chmod(data.Path().c_str(), 0777);
        for (const int n : kReferrers) {
            bookContent[n] = Form(*Praxisbuch(n));
            book[n] = folder.Put("zuweiser" + std::to_string(n) + ".dat", bookContent[n], 0666);
            auto other = Praxisbuch(n);
            for (const char* number : {"0228 1", "0228 2"}) {
                other->GetZuweiserAdressenBySurrogat("K1")->Telefon = number;
                other->List2MD();
                (copyContent[n].empty() ? copyContent[n] : savedContent[n]) = Form(*other);
            }
        }
        for (int i = 0; servicesContent.size() < 12000; ++i)
            servicesContent +=
                Format("dienst%04d      %5d/tcp                # Dienst %d\n", i, 20000 + i, i);
        servicesContent += "kr_fb            3050/tcp\n";
        services = folder.Put("services", servicesContent, 0666);
        settingsContent = "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_LOCAL_MACHINE" +
                          std::string(kZuzOVKey) + "]\r\n\"ServicesFile\"=\"" + services +
                          "\"\r\n\"ServerName\"=\"dbhost\"\r\n";
        settings = folder.Put("HKEY_LOCAL_MACHINE.reg", settingsContent, 0666);
        folder.Put("HKEY_CURRENT_USER.reg", "Windows Registry Editor Version 5.00\r\n\r\n", 0666);
        ::setenv("ORVANO_CONFIG_DIR", folder.Path().c_str(), 1);
        SetMessageBoxHandler([](const TMessageBoxRequest& box) { return box.SafeButton(); });
        if (!BecomeUser(praxis::kKollege))
            std::abort();
    }
};

TShare& Share()
{
    static TShare share;
    return share;
}

void BM_BookSave(benchmark::State& state)
{
    TShare& s = Share();
    const int n = int(state.range(0));
    auto book = Praxisbuch(n);
    for (auto _ : state)
        if (!book->SaveToFile(s.book[n]))
            state.SkipWithError("not saved");
}

void BM_BookLoad(benchmark::State& state)
{
    TShare& s = Share();
    const int n = int(state.range(1));
    for (auto _ : state) {
        state.PauseTiming();
        Overwrite(s.book[n], state.range(0) ? CutOff(s.bookContent[n]) : s.bookContent[n]);
        TZuweiserAdressen book(nullptr);
        state.ResumeTiming();
        benchmark::DoNotOptimize(book.LoadFromFile(s.book[n]));
    }
}

// The copies this workstation keeps, gone: in the colleague's data folder,
// which BecomeUser made this process's.
void RemoveCopies()
{
    std::filesystem::remove_all(std::string(std::getenv("XDG_DATA_HOME")) +
                                "/orvano/Sicherungskopien");
}

// Arguments: the copies pending, the referrers.
void BM_BookLoadOffered(benchmark::State& state)
{
    TShare& s = Share();
    const int n = int(state.range(1));
    RemoveCopies();
    Overwrite(s.book[n], s.bookContent[n]);
    const std::string& before = s.copyContent[n];
    for (int i = 0; i < state.range(0); ++i)
        const TKeptCopy kept(s.book[n], before, ContentHash(before), StretchOf(s.savedContent[n]));
    for (auto _ : state) {
        TZuweiserAdressen book(nullptr);
        benchmark::DoNotOptimize(book.LoadFromFile(s.book[n]));
    }
    RemoveCopies();
}

void BM_HolterSettingsWrites(benchmark::State& state)
{
    TShare& s = Share();
    for (auto _ : state) {
        state.PauseTiming();
        Overwrite(s.folder.File("HKEY_CURRENT_USER.reg"),
                  "Windows Registry Editor Version 5.00\r\n\r\n");
        Overwrite(s.settings, s.settingsContent);
        state.ResumeTiming();
        benchmark::DoNotOptimize(std::make_unique<TLangzeitEKG>("PAT1", nullptr, nullptr, true));
    }
}

void BM_SettingsRead(benchmark::State& state)
{
    TShare& s = Share();
    for (auto _ : state) {
        state.PauseTiming();
        Overwrite(s.settings, state.range(0) ? CutOff(s.settingsContent) : s.settingsContent);
        TakeRestoredSaves();
        state.ResumeTiming();
        try {
            benchmark::DoNotOptimize(ReadZuzOVString("ServerName", ""));
        } catch (const std::exception&) {
        }
    }
}

void BM_PortLookup(benchmark::State& state)
{
    TShare& s = Share();
    Overwrite(s.settings, s.settingsContent);
    for (auto _ : state) {
        state.PauseTiming();
        Overwrite(s.services, state.range(0) ? CutOff(s.servicesContent) : s.servicesContent);
        state.ResumeTiming();
        benchmark::DoNotOptimize(GetFbPortFromServices());
    }
}

}  // namespace

BENCHMARK(BM_BookSave)->Arg(2000)->Arg(30000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BookLoad)->ArgsProduct({{0, 1}, {2000, 30000}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BookLoadOffered)
    ->ArgsProduct({{0, 1, 10, 25}, {2000, 30000}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HolterSettingsWrites)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SettingsRead)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PortLookup)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    if (!CanActAsOtherUser()) {
        std::cerr << kNeedsRoot << "\n";
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    Share();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
