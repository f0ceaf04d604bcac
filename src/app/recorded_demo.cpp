// The demo rule: a recording ended well when its demo is new or changed and finished,
// whatever status the engine's fatal-error exit gave.
#include "app/recorded_demo.h"

#include <string>
#include <vector>

#include "core/records.h"
#include "platform/dos/errors.h"
#include "platform/dos/files.h"
#include "platform/dos/text.h"
#include "platform/dos/wad.h"
#include "platform/shell/response_files.h"

namespace {

// The byte every engine here ends a finished demo with, after the last tic.
constexpr char kDemoEndMarker = '\x80';
constexpr size_t kDemoReadChunk = 1 << 16;
// DSDA-Doom follows the end marker with a footer of its own, a PWAD.
constexpr std::string_view kDemoFooter = "PWAD";

// The words of the parameter file in use, as the game is given them; none when it cannot
// be read so.
std::vector<std::string> ParameterFileWords() {
    const int number = platform::FreeFileNumber();
    std::string text;
    try {
        platform::FileOpen(number, GameDirectory() + LaunchSettings.parameterFile,
                           platform::FileMode::Input);
        text = platform::FileReadBytes(number, platform::kMostResponseFileBytes);
        platform::FileClose(number);
    } catch (const platform::DosError&) {
        platform::FileClose(number);
        return {};
    }
    std::string why;
    return platform::ResponseFileWords(text, why).value_or(std::vector<std::string>());
}

// The demo the game is asked to record: the menus' (which replaces the parameter file's),
// else, while the menus play none back, the one the parameter file names.
std::string DemoToRecord() {
    const LaunchSettingsRecord& s = LaunchSettings;
    if (!s.demoToRecord.empty() || !s.demoToPlay.empty() || s.useParameterFile != 1) {
        return s.demoToRecord;
    }
    const std::vector<std::string> words = ParameterFileWords();
    for (size_t i = 0; i + 1 < words.size(); ++i) {
        if (platform::EqualIgnoringCase(words[i], "-RECORD") && !platform::IsOption(words[i + 1]))
            return words[i + 1];
    }
    return {};
}

// The demos of the IWAD in force lie in its folder.
std::string RecordedDemoPath(const std::string& demo) {
    return GameDirectory() + PlayFolder() + demo + ".LMP";
}

// True when the demo being recorded was finished. A game that failed while recording
// leaves a demo cut short, or none. Only its last two chunks are kept, which holds any
// footer.
bool DemoFinished(const std::string& demo) {
    const int number = platform::FreeFileNumber();
    std::string tail;
    try {
        platform::FileOpen(number, RecordedDemoPath(demo), platform::FileMode::Input);
        while (!platform::FileAtEnd(number)) {
            const std::string chunk = platform::FileReadBytes(number, kDemoReadChunk);
            if (tail.size() > kDemoReadChunk) tail.erase(0, tail.size() - kDemoReadChunk);
            tail += chunk;
        }
        platform::FileClose(number);
    } catch (const platform::DosError&) {
        platform::FileClose(number);
        return false;
    }
    return EndsLikeAFinishedDemo(tail);
}

}  // namespace

RecordedDemo RecordedDemoStamp() {
    RecordedDemo demo{DemoToRecord(), std::nullopt};
    if (!demo.name.empty()) demo.stamp = platform::FileStamp(RecordedDemoPath(demo.name));
    return demo;
}

bool EndsLikeAFinishedDemo(std::string_view tail) {
    if (tail.empty()) return false;
    if (tail.back() == kDemoEndMarker) return true;
    for (size_t at = tail.find(kDemoFooter); at != std::string_view::npos;
         at = tail.find(kDemoFooter, at + 1)) {
        if (at == 0 || tail[at - 1] != kDemoEndMarker) continue;
        // A footer runs from here to the end of the file, which its directory ends.
        const std::optional<platform::Wad> footer = platform::Wad::OfBytes(tail.substr(at));
        if (footer && footer->DirectoryEnd() == footer->Size()) return true;
    }
    return false;
}

bool GameEndedWell(const platform::ProgramOutcome& outcome, const RecordedDemo& before) {
    if (outcome.EndedWell()) return true;
    if (outcome.kind != platform::ProgramOutcome::Kind::Exited || !outcome.emulator.empty() ||
        before.name.empty()) {
        return false;
    }
    // A demo has a size; anything else in its place (a FIFO, a device) is never opened.
    const std::optional<DemoStamp> after = platform::FileStamp(RecordedDemoPath(before.name));
    return after.has_value() && after != before.stamp && after->first > 0 &&
           DemoFinished(before.name);
}
