// The build's paths for tests started without the environment CTest gives
// them (a test binary run by hand): set before the client library reads them.
#include <cstdlib>

namespace {

const bool kEnvironmentReady = [] {
    setenv("FIREBIRD", ORVANO_TEST_FIREBIRD_ROOT, 0);
    setenv("ORVANO_SOURCE_DIR", ORVANO_TEST_SOURCE_DIR, 0);
    return true;
}();

}  // namespace
