// The demo rule: a recording ended well when its demo is new or changed and finished,
// whatever status the engine's fatal-error exit gave.
#include "app/recorded_demo.h"

#include <string>

#include "core/records.h"
#include "platform/dos/errors.h"
#include "platform/dos/files.h"
#include "platform/dos/wad.h"

namespace {

// The byte every engine here ends a finished demo with, after the last tic.
constexpr char kDemoEndMarker = '\x80';
constexpr size_t kDemoReadChunk = 1 << 16;
// DSDA-Doom follows the end marker with a footer of its own, a PWAD.
constexpr std::string_view kDemoFooter = "PWAD";

std::string RecordedDemoPath() {
    return GameDirectory() + PlayFolder() + LaunchSettings.demoToRecord + ".LMP";
}

// True when the demo being recorded was finished. A game that failed while recording
// leaves a demo cut short, or none. Only its last two chunks are kept, which holds any
// footer.
bool DemoFinished() {
    const int number = platform::FreeFileNumber();
    std::string tail;
    try {
        platform::FileOpen(number, RecordedDemoPath(), platform::FileMode::Input);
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

std::optional<DemoStamp> RecordedDemoStamp() {
    if (LaunchSettings.demoToRecord.empty()) return std::nullopt;
    return platform::FileStamp(RecordedDemoPath());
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

bool GameEndedWell(const platform::ProgramOutcome& outcome,
                   const std::optional<DemoStamp>& before) {
    if (outcome.EndedWell()) return true;
    if (outcome.kind != platform::ProgramOutcome::Kind::Exited || !outcome.emulator.empty())
        return false;
    // A demo has a size; anything else in its place (a FIFO, a device) is never opened.
    const std::optional<DemoStamp> after = RecordedDemoStamp();
    return after.has_value() && after != before && after->first > 0 && DemoFinished();
}
