// The source-port wrapper's answer to --engines, any bytes: what is read from it is whole
// (an engine that runs, or why none does; what chose it; names the wrapper's lists can
// hold; each text one line for the screen), or it is no answer at all; a well-formed
// answer made of the input's bytes is read back as it was given.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_host.h"
#include "platform/programs/source_port.h"

namespace {

// A text the screen shows on one line: the host's line ends never come through.
bool Shows(const std::string& text) {
    return text.find('\n') == std::string::npos && text.find('\r') == std::string::npos;
}

void CheckAnswer(const platform::WrapperEngines& answer) {
    if (!answer.answered) {
        fuzz::Check(answer.runs.empty() && answer.none.empty() && answer.can.empty(),
                    "no answer holds nothing");
        return;
    }
    fuzz::Check(answer.runs.empty() != answer.none.empty(),
                "an answer names an engine or why there is none, not both");
    fuzz::Check(answer.none.empty() || answer.can.empty(), "no engine runs, none is offered");
    fuzz::Check(Shows(answer.runs) && Shows(answer.none), "each text is one line");
    for (const auto& offer : answer.can) {
        fuzz::Check(!offer.name.empty() && !offer.path.empty() && Shows(offer.path),
                    "an offer has a name and a path to show");
        for (char c : offer.name) fuzz::Check((c >= 'a' && c <= 'z') || c == '-', "engine names");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes = fuzz::AsText(data, size);
    CheckAnswer(platform::ParseWrapperEngines(bytes));

    // The input's bytes as a path, in lines the wrapper writes.
    std::string path(bytes.substr(0, bytes.find('\n')));
    if (path.empty()) return 0;
    const std::string answer =
        "runs " + path + "\nby choice\ncan woof " + path + "\ncan dsda-doom " + path + "\n";
    const platform::WrapperEngines read = platform::ParseWrapperEngines(answer);
    CheckAnswer(read);
    fuzz::Check(read.answered && read.by == platform::EngineSource::Choice &&
                    read.can.size() == 2 && read.can[0].name == "woof" &&
                    read.can[1].name == "dsda-doom" && read.runs == read.can[0].path,
                "a well-formed answer reads back as given");
    return 0;
}
