// What the tests run: the binary and the source-port wrapper of this tree, or installed
// ones named in WARPDECK_TEST_BINARY and WARPDECK_TEST_SOURCE_PORT (as a package's tests
// run them).
#pragma once

#include <string>

namespace harness {

// Warpdeck's binary: $WARPDECK_TEST_BINARY, else the one built beside the tests.
const std::string& WarpdeckBinary();
// The source-port wrapper: $WARPDECK_TEST_SOURCE_PORT, else examples/source-port.
const std::string& SourcePortWrapper();

// The assignments, for env(1), that put the host faults library in front of the C library
// of the program run, with `faults` ("HOST_FAULTS_PAUSE=fsync ...") to choose its faults.
std::string WithHostFaults(const std::string& faults);

}  // namespace harness
