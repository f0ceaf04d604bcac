// The demo rule, from any bytes: a recording left as the tics and the end marker, or the
// marker and a DSDA-Doom footer (a PWAD of any lumps whose directory ends the file), ended
// well, however long the tics are and whatever they hold, read in chunks from the disk; one
// cut short before its marker, with no footer anywhere, did not. In memory, a tail judged
// finished ends with the marker or holds one followed by a footer's magic.
//
// The input: a byte of lumps for the footer, a byte of how many times the tics repeat (to
// cross the reading's chunks), then the tics; the footer's lumps are cut from the tics.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "app/recorded_demo.h"
#include "core/records.h"
#include "fuzz_host.h"
#include "platform/dos/files.h"
#include "platform/programs/process.h"

namespace {

constexpr char kMarker = '\x80';

std::string Le32(uint32_t value) {
    std::string bytes(4, '\0');
    for (size_t i = 0; i < 4; ++i) bytes[i] = static_cast<char>(value >> (8 * i));
    return bytes;
}

// A PWAD of `count` lumps cut from `source`, its directory last, as DSDA-Doom writes it.
std::string Footer(int count, std::string_view source) {
    std::string lumps;
    std::string directory;
    for (int i = 0; i < count; ++i) {
        const size_t size = source.empty() ? 0 : static_cast<unsigned char>(source[0]) % 48;
        const std::string_view bytes = source.substr(0, std::min(size, source.size()));
        directory += Le32(static_cast<uint32_t>(12 + lumps.size())) +
                     Le32(static_cast<uint32_t>(bytes.size())) + "LUMP" + std::to_string(i) +
                     std::string(3, '\0');
        lumps += bytes;
        source.remove_prefix(bytes.size());
    }
    return "PWAD" + Le32(static_cast<uint32_t>(count)) +
           Le32(static_cast<uint32_t>(12 + lumps.size())) + lumps + directory;
}

// Whether a recording that left `demo` behind ended well, by the exit every engine ends a
// recording with (the source ports' status 255).
bool EndedWell(std::string_view demo) {
    fuzz::WriteFile("c/GAMES/DOOM/DEMO1.LMP", demo);
    platform::ProgramOutcome outcome;
    outcome.kind = platform::ProgramOutcome::Kind::Exited;
    outcome.number = 255;
    const bool well = GameEndedWell(outcome, RecordedDemo{"DEMO1", std::nullopt});
    platform::CloseAllFiles();
    return well;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes = fuzz::AsText(data, size);
    if (EndsLikeAFinishedDemo(bytes) && !bytes.ends_with(kMarker)) {
        fuzz::Check(bytes.find(std::string(1, kMarker) + "PWAD") != std::string_view::npos,
                    "a tail judged finished ends with the marker or holds a footer after one");
    }
    if (size < 2) return 0;
    const int lumps = data[0] % 5;
    const size_t repeat = 1 + data[1] % 64;
    const std::string_view tics = bytes.substr(2);
    std::string body;
    for (size_t i = 0; i < repeat && (i == 0 || !tics.empty()); ++i) body += tics;
    if (body.size() > (1 << 21)) body.resize(1 << 21);

    fuzz::EmptyDir("c");
    fuzz::MakeDir("c/GAMES/DOOM");
    fuzz::StartHeadless("c", "c/GAMES/DOOM");
    CreateRecords();
    GameConfig.installed[Index(GameKind::Doom)] = 1;
    GameConfig.drive[Index(GameKind::Doom)] = "C";
    GameConfig.directory[Index(GameKind::Doom)] = "GAMES\\DOOM\\";
    ChooseActiveGame(GameKind::Doom);
    LaunchSettings.demoToRecord = "DEMO1";

    fuzz::Check(EndedWell(body + kMarker), "the tics and the marker ended well");
    fuzz::Check(EndedWell(body + kMarker + Footer(lumps, tics)),
                "the tics, the marker and a footer ended well");
    if (!body.empty() && body.back() != kMarker && body.find("PWAD") == std::string::npos) {
        fuzz::Check(!EndedWell(body), "tics cut short before their marker did not end well");
    }
    return 0;
}
