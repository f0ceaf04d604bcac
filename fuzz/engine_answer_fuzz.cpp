// The source-port wrapper's --engine answer, any bytes: what is shown of it is printable;
// an engine is found only when the answer, its line end dropped, is one path, with no NUL
// or line break inside that would have another path tested; an answer of nothing but line
// ends says the wrapper gave none. A real engine's path with any line end is found.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_host.h"
#include "platform/programs/setup_host.h"

namespace {

const std::string kWrapper = "/usr/games/warpdeck-source-port";
// An executable file every system here has.
const std::string kEngine = "/bin/sh";

bool Printable(std::string_view text) {
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f) return false;
    }
    return true;
}

std::string WithoutLineEnd(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(fuzz::AsText(data, size));
    for (const std::string& answer : {input, kEngine + input}) {
        const platform::EngineAnswer engine = platform::EngineAnswerOf(kWrapper, answer);
        fuzz::Check(Printable(engine.text), "what is shown of the answer is printable");
        const std::string path = WithoutLineEnd(answer);
        if (path.empty()) {
            fuzz::Check(!engine.found && engine.text == kWrapper + " --engine gave no answer",
                        "an empty answer is none");
        }
        if (path.find_first_of(std::string_view("\0\r\n", 3)) != std::string::npos) {
            fuzz::Check(!engine.found, "an answer of more than one path names no engine");
        }
    }
    if (input.find_first_not_of("\r\n") == std::string::npos) {
        fuzz::Check(platform::EngineAnswerOf(kWrapper, kEngine + input).found,
                    "an engine's path and its line end is found");
    }
    return 0;
}
