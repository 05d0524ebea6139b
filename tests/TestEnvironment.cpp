// Linked into every test binary: points the process at the build's private
// Firebird root, the source and build folders, the offscreen Qt platform,
// the fonts the forms are checked with (DejaVu Sans as the default
// sans-serif font, whichever the machine's is) and a settings folder of its
// own (removed when the process ends), unless the caller has set them
// already. A test that forgets its settings fixture so never reads or
// writes the user's settings.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

struct TestEnvironment {
    TestEnvironment()
    {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        setenv("ORVANO_SOURCE_DIR", ORVANO_TEST_SOURCE_DIR, 0);
        setenv("ORVANO_BINARY_DIR", ORVANO_TEST_BINARY_DIR, 0);
        setenv("FIREBIRD", ORVANO_TEST_FIREBIRD_ROOT, 0);
        setenv("FONTCONFIG_FILE", ORVANO_TEST_FONTCONFIG, 0);
        if (std::getenv("ORVANO_CONFIG_DIR"))
            return;
        std::error_code ec;
        std::string folder =
            (std::filesystem::temp_directory_path(ec) / "orvano-settings-XXXXXX").string();
        if (!ec && mkdtemp(folder.data())) {
            settings = folder;
            owner = getpid();
            setenv("ORVANO_CONFIG_DIR", settings.c_str(), 1);
        }
    }
    ~TestEnvironment()
    {
        // A forked child leaves its parent's folder alone.
        std::error_code ec;
        if (!settings.empty() && getpid() == owner)
            std::filesystem::remove_all(settings, ec);
    }

    std::string settings;
    pid_t owner = 0;
};

const TestEnvironment environment;

}  // namespace
