// The services file (GetFbPortFromServices, ResolveServiceName,
// SetFbPortToServices) over a file of the input's bytes.
// A port set must be the port read back and the one a database name with
// the service resolves to; setting it again leaves the file as it is. A
// file a save cut off that keeps nothing from before it takes no port and
// stays as it is.
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "db/setup/ServicesFile.h"
#include "db/record/object/ZuzOVRegistry.h"
#include "platform/rtl/files/FileState.h"
#include "platform/sys/Files.h"
#include "platform/sys/Registry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::QuietEnvironment();
    const std::string datei = fuzz::TempFile("services", fuzz::Bytes(data, size));
    static const bool gesetzt = [&datei] {
        TRegistry reg(HKEY_LOCAL_MACHINE);
        return reg.OpenKey(kZuzOVKey, true) && (reg.WriteString("ServicesFile", datei), true);
    }();
    (void)gesetzt;
    GetFbPortFromServices();
    ResolveServiceName("server/" + std::string(kFbServiceName) + ":/daten/praxis.cdb");
    ResolveServiceName("server/gds_db:/daten/praxis.cdb");

    const int port = 1 + int(size % 65535);
    if (const TFileState state = FileStateOf(fuzz::Bytes(data, size));
        state.CutOff() && !state.keptWhole) {
        if (SetFbPortToServices(port) || ReadFileBytes(datei) != fuzz::Bytes(data, size))
            std::abort();
        return 0;
    }
    if (!SetFbPortToServices(port) || GetFbPortFromServices() != port ||
        ResolveServiceName("server/kr_fb:/db") != "server/" + std::to_string(port) + ":/db")
        std::abort();
    const std::string einmal = ReadFileBytes(datei);
    if (!SetFbPortToServices(port) || ReadFileBytes(datei) != einmal)
        std::abort();
    return 0;
}
