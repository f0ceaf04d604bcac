#include "harness/under_test.h"

#include <cstdlib>
#include <filesystem>

namespace harness {

namespace {

// Made absolute, as the tests start programs from directories of their own.
std::string FromEnvironment(const char* name, std::string builtIn) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') return builtIn;
    return std::filesystem::absolute(value).string();
}

}  // namespace

const std::string& WarpdeckBinary() {
    static const std::string path = FromEnvironment("WARPDECK_TEST_BINARY", WARPDECK_BINARY);
    return path;
}

const std::string& SourcePortWrapper() {
    static const std::string path = FromEnvironment(
        "WARPDECK_TEST_SOURCE_PORT", std::string(WARPDECK_SOURCE_DIR) + "/examples/source-port");
    return path;
}

std::string WithHostFaults(const std::string& faults) {
    // The sanitizers' runtime would otherwise insist on coming first.
    return std::string("LD_PRELOAD=") + WARPDECK_HOST_FAULTS +
           " ASAN_OPTIONS=verify_asan_link_order=0 " + faults;
}

}  // namespace harness
