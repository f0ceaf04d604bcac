// The process id in a home's lock file, from any bytes: none (0) unless the first line is
// all digits and ends within what is read; then exactly the number they spell. The line a
// Warpdeck writes, its id and a line end, reads back as that id whatever follows.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_host.h"
#include "platform/dos/start_directory.h"

namespace {

// What is read of the file: a line end must come before this.
constexpr size_t kRead = 31;
// The largest process id Linux hands out (pid_max at most 2^22).
constexpr uint32_t kMostPid = 1u << 22;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text = fuzz::AsText(data, size);
    const pid_t holder = platform::LockHolderIn(text);
    fuzz::Check(holder >= 0, "never a negative id");
    if (holder > 0) {
        const size_t end = text.find('\n');
        fuzz::Check(end != std::string_view::npos && end < kRead, "the line ends within the read");
        std::string_view digits = text.substr(0, end);
        fuzz::Check(digits.find_first_not_of("0123456789") == std::string_view::npos,
                    "the line is digits");
        digits.remove_prefix(std::min(digits.find_first_not_of('0'), digits.size()));
        fuzz::Check(std::to_string(holder) == digits, "the id is the number the digits spell");
    }
    if (size >= 4) {
        const uint32_t pid =
            (data[0] | data[1] << 8 | data[2] << 16 | uint32_t{data[3]} << 24) % kMostPid + 1;
        const std::string written = std::to_string(pid) + "\n" + std::string(text.substr(4));
        fuzz::Check(platform::LockHolderIn(written) == static_cast<pid_t>(pid),
                    "the line a Warpdeck writes reads back");
    }
    return 0;
}
