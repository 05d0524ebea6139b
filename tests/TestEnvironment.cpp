// Linked into every test binary: points the process at the build's private
// Firebird root, the source and build folders, the offscreen Qt platform,
// the fonts the forms are checked with (DejaVu Sans as the default
// sans-serif font, whichever the machine's is) and a settings folder of its
// own and a data folder of its own (both removed when the process ends),
// unless the caller has set them already. A test that forgets its settings fixture so never reads or
// writes the user's settings.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

// A folder of this process's own under the temporary folder, named after
// what it holds; empty where none can be made.
std::string OwnFolder(const char* what)
{
    std::error_code ec;
    std::string folder =
        (std::filesystem::temp_directory_path(ec) / (std::string("orvano-") + what + "-XXXXXX"))
            .string();
    return !ec && mkdtemp(folder.data()) ? folder : std::string();
}

struct TestEnvironment {
    TestEnvironment()
    {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        setenv("ORVANO_SOURCE_DIR", ORVANO_TEST_SOURCE_DIR, 0);
        setenv("ORVANO_BINARY_DIR", ORVANO_TEST_BINARY_DIR, 0);
        setenv("FIREBIRD", ORVANO_TEST_FIREBIRD_ROOT, 0);
        setenv("FONTCONFIG_FILE", ORVANO_TEST_FONTCONFIG, 0);
        owner = getpid();
        if (!std::getenv("ORVANO_CONFIG_DIR")) {
            settings = OwnFolder("settings");
            if (!settings.empty())
                setenv("ORVANO_CONFIG_DIR", settings.c_str(), 1);
        }
        // The user's data folder, where copies of files written over are
        // kept; other users' folders go inside it (tests/support/OtherUser).
        if (!std::getenv("XDG_DATA_HOME")) {
            data = OwnFolder("data");
            if (!data.empty() && chmod(data.c_str(), 0711) == 0)
                setenv("XDG_DATA_HOME", data.c_str(), 1);
        }
    }
    ~TestEnvironment()
    {
        // A forked child leaves its parent's folders alone.
        std::error_code ec;
        if (getpid() != owner)
            return;
        for (const std::string& folder : {settings, data})
            if (!folder.empty())
                std::filesystem::remove_all(folder, ec);
    }

    std::string settings;
    std::string data;
    pid_t owner = 0;
};

const TestEnvironment environment;

}  // namespace
