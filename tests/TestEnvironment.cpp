// Linked into every test binary: points the process at the build's private
// Firebird root, the source and build folders and the offscreen Qt platform,
// unless the caller has set them already.
#include <cstdlib>

namespace {

struct TestEnvironment {
    TestEnvironment()
    {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        setenv("ORVANO_SOURCE_DIR", ORVANO_TEST_SOURCE_DIR, 0);
        setenv("ORVANO_BINARY_DIR", ORVANO_TEST_BINARY_DIR, 0);
        setenv("FIREBIRD", ORVANO_TEST_FIREBIRD_ROOT, 0);
    }
};

const TestEnvironment environment;

}  // namespace
