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

}  // namespace harness
