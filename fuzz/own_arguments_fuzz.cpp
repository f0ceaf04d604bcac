// Warpdeck's own arguments and environment, from any bytes, as main() meets them: the host
// options, the command tail and the game it names, the drives (the data directory's W
// among them), the home (chosen, made, entered and locked in a tree of its own), the
// glyphs, colours and erasing that the locale, COLORTERM and TERM pick, and the place
// TMPDIR gives a DOSBox run. Every text meant for the terminal is printable UTF-8; every
// drive root and the home are absolute; the home entered is the one chosen, and DOS names
// it so that it leads back there; glyphs are ASCII unless the locale is UTF-8; a DOSBox
// command stays one line and mounts exactly its path.
//
// The input is fields between NUL bytes: a byte of flags (bit 0: the working directory
// holds a WARPDECK.CFG, bit 1: as a directory), the arguments (split at byte 1), then the
// variables in the order of kVariables; a missing field leaves its variable unset. A path
// that begins with '/' is taken inside the tree.
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "app/own_options.h"
#include "config/game_selection.h"
#include "core/records.h"
#include "fuzz_host.h"
#include "platform/console/screen.h"
#include "platform/dos/drives.h"
#include "platform/dos/errors.h"
#include "platform/dos/host_paths.h"
#include "platform/dos/start_directory.h"
#include "platform/programs/dosbox.h"
#include "platform/programs/temporary_files.h"
#include "platform/shell/command_tail.h"
#include "platform/terminal/renderer.h"

namespace {

struct Variable {
    const char* name;
    bool path;  // taken inside the tree when absolute
};
constexpr Variable kVariables[] = {
    {"WARPDECK_HOME", true},
    {"WARPDECK_DRIVE_C", true},
    {"WARPDECK_DRIVE_D", true},
    {"WARPDECK_DRIVE_Z", true},
    {"XDG_CONFIG_HOME", true},
    {"HOME", true},
    {"LANG", false},
    {"LC_ALL", false},
    {"LC_CTYPE", false},
    {"COLORTERM", false},
    {"TMPDIR", true},
    {"XDG_DATA_HOME", true},
    {"WARPDECK_DRIVE_W", true},
    {"TERM", false},
};

std::vector<std::string_view> Fields(std::string_view input) {
    std::vector<std::string_view> fields;
    while (!input.empty() || fields.empty()) {
        const size_t end = std::min(input.find('\0'), input.size());
        fields.push_back(input.substr(0, end));
        if (end == input.size()) break;
        input.remove_prefix(end + 1);
    }
    return fields;
}

// Valid UTF-8 without control characters (C0 but the line feed, DEL, C1).
bool Printable(std::string_view text) {
    for (size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        size_t length = byte < 0x80         ? 1
                        : (byte >> 5) == 6  ? 2
                        : (byte >> 4) == 14 ? 3
                        : (byte >> 3) == 30 ? 4
                                            : 0;
        if (length == 0 || i + length > text.size()) return false;
        uint32_t code = length == 1 ? byte : byte & (0x7f >> length);
        for (size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next >> 6) != 2) return false;
            code = (code << 6) | (next & 0x3f);
        }
        if ((code < 0x20 && code != '\n') || (code >= 0x7f && code < 0xa0)) return false;
        i += length;
    }
    return true;
}

bool Normalized(const std::string& root) {
    if (root.empty()) return true;  // not ready
    if (root.front() != '/') return false;
    if (root == "/") return true;
    return root.back() != '/' && root.find("//") == std::string::npos &&
           root.find("/./") == std::string::npos && root.find("/../") == std::string::npos &&
           !root.ends_with("/.") && !root.ends_with("/..");
}

bool SameFile(const std::string& a, const std::string& b) {
    struct stat sa {};
    struct stat sb {};
    return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

void CheckOptions(const std::vector<std::string>& words) {
    std::vector<const char*> argv{"warpdeck"};
    for (const std::string& word : words) argv.push_back(word.c_str());
    const int argc = static_cast<int>(argv.size());
    const OwnOptions options = ReadOwnOptions(argc, argv.data());
    bool anyOption = false;
    for (const std::string& word : words) anyOption = anyOption || word.starts_with('-');
    using Action = OwnOptions::Action;
    fuzz::Check((options.action == Action::Run) == !anyOption, "only words without '-' run");
    if (options.action == Action::Print) {
        fuzz::Check(words.size() == 1 && (words[0] == "-h" || words[0] == "--help" ||
                                          words[0] == "-V" || words[0] == "--version"),
                    "an option prints only when it stands alone");
    }
    if (options.action == Action::Setup) {
        fuzz::Check(words.size() == 1 && words[0] == "--setup", "--setup only alone");
    }
    if (options.action == Action::Print || options.action == Action::Refuse) {
        fuzz::Check(options.text.ends_with('\n') && Printable(options.text),
                    "what the options print is printable lines");
    }
    std::string tail;
    for (const std::string& word : words) tail += " " + word;
    fuzz::Check(platform::MakeCommandTail(argc, argv.data()) == tail, "the tail DOS would pass");

    GameConfig.installed.fill(1);
    const std::optional<GameKind> named = GameNamedBy(tail);
    if (named) {
        std::string upper = tail.substr(std::min(tail.find_first_not_of(' '), tail.size()));
        for (char& c : upper) c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
        fuzz::Check(upper == Traits(*named).exeName, "a game only by its whole name");
    }
}

// The drives and the home are looked for from `cwd` (a relative variable is relative to
// it), and the process goes back to `start` before anything is checked, so that the
// fuzzer's own files are found where it left them.
void CheckHome(const std::string& tree, const std::string& cwd, const std::string& start) {
    if (chdir(cwd.c_str()) != 0) std::abort();
    platform::InitDrivesFromEnvironment();
    const platform::StartDirectoryChoice choice = platform::ChooseStartDirectory();
    // Only a home inside the tree is made and entered.
    const bool enter = !choice.path.empty() && platform::LiesUnder(choice.path, tree);
    const auto failure = enter ? platform::EnterStartDirectory() : std::nullopt;
    char entered[PATH_MAX];
    if (getcwd(entered, sizeof entered) == nullptr || chdir(start.c_str()) != 0) std::abort();

    fuzz::Check(!platform::DriveRoot('C').empty(), "drive C is always ready");
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        fuzz::Check(Normalized(platform::DriveRoot(letter)), "a drive's root is absolute");
    }
    fuzz::Check(choice.path.empty() || choice.path.front() == '/', "the home is absolute");
    const std::string described = platform::DescribeStartDirectory(choice);
    fuzz::Check(Printable(described) && described.find('\n') == std::string::npos,
                "the home in words is one printable line");
    if (!enter) return;
    if (failure) {
        fuzz::Check(failure->status == 1 || failure->status == 2, "status 1 or 2");
        fuzz::Check(failure->message.starts_with("warpdeck: ") && Printable(failure->message) &&
                        failure->message.find('\n') == std::string::npos,
                    "a failure is one printable line");
        return;
    }
    fuzz::Check(SameFile(entered, choice.path), "the home chosen is the one entered");
    // Only below a root in the tree: aliases on the way from "/" name directories that
    // other programs make and remove meanwhile.
    if (!platform::LiesUnder(platform::DriveRoot(platform::CurrentDrive()), tree)) return;
    std::string back;
    try {
        back = platform::ResolveDosDirectory(platform::CurrentDosDirectory(), "find");
    } catch (const platform::DosError&) {
    }
    fuzz::Check(SameFile(back, entered), "DOS names the home so that it leads back there");
}

void CheckTerminalText() {
    const platform::GlyphMode glyphs =
        platform::GlyphModeFor(Environment("LC_ALL"), Environment("LC_CTYPE"), Environment("LANG"));
    const std::string term = Environment("TERM");
    platform::Renderer renderer(platform::ColourModeFor(Environment("COLORTERM"), term), glyphs,
                                platform::EraseModeFor(term));
    platform::ResetScreen();
    for (int ch = 0; ch < 256; ++ch) {
        platform::PutCharacter(static_cast<uint8_t>(ch));
    }
    const std::string bytes = renderer.Render(platform::Screen(), {});
    for (char c : bytes) {
        fuzz::Check(glyphs == platform::GlyphMode::Utf8 || static_cast<unsigned char>(c) < 0x80,
                    "only ASCII unless the locale is UTF-8");
    }
}

// DOSBox's reading of a line: "%%" is '%'.
std::string PercentsRead(std::string_view line) {
    std::string out;
    for (size_t i = 0; i < line.size(); ++i) {
        out += line[i];
        if (line[i] == '%' && i + 1 < line.size() && line[i + 1] == '%') ++i;
    }
    return out;
}

void CheckDosBoxPlace() {
    std::string work = platform::TemporaryDirectoryPattern("warpdeck-dosbox");
    fuzz::Check(work.front() == '/' && work.ends_with("/warpdeck-dosbox-XXXXXX"),
                "an absolute place of our own");
    work.replace(work.size() - 6, 6, "abc123");
    platform::DosProgram program;
    program.driveRoot = "/d";
    program.hostDirectory = "/d/GAMES";
    program.fileName = "GAME.EXE";
    const std::vector<std::string> commands =
        platform::DosBoxCommands(program, work + "/drive", 'Y', work, "Y:\\STDIN.TXT");
    for (const std::string& command : commands) {
        fuzz::Check(command.find_first_of("\r\n") == std::string::npos, "each command one line");
    }
    fuzz::Check(PercentsRead(commands[0]) == "MOUNT C \"" + work + "/drive\"" &&
                    PercentsRead(commands[1]) == "MOUNT Y \"" + work + "\"",
                "each mount names its path exactly");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<std::string_view> fields = Fields(fuzz::AsText(data, size));
    // Where the fuzzer keeps its files, relative to the directory it was started in.
    static const std::string start = [] {
        char cwd[PATH_MAX];
        if (getcwd(cwd, sizeof cwd) == nullptr) std::abort();
        return std::string(cwd);
    }();
    // Whatever a run made goes before the next, so that each input is a run of its own.
    fuzz::EmptyDir("t");
    fuzz::MakeDir("t/cwd");
    const std::string tree = fuzz::TreeRoot() + "/t";
    const uint8_t flags = fields[0].empty() ? 0 : static_cast<uint8_t>(fields[0][0]);
    if (flags & 2) {
        fuzz::MakeDir("t/cwd/WARPDECK.CFG");
    } else if (flags & 1) {
        fuzz::WriteFile("t/cwd/warpdeck.cfg", "");
    }

    for (size_t i = 0; i < std::size(kVariables); ++i) {
        const size_t field = i + 2;
        if (field >= fields.size()) {
            unsetenv(kVariables[i].name);
            continue;
        }
        std::string value(fields[field]);
        if (kVariables[i].path && value.starts_with('/')) value = tree + value;
        setenv(kVariables[i].name, value.c_str(), 1);
    }
    std::vector<std::string> words;
    if (fields.size() > 1) {
        std::string_view rest = fields[1];
        while (!rest.empty()) {
            const size_t end = std::min(rest.find('\x01'), rest.size());
            words.emplace_back(rest.substr(0, end));
            rest.remove_prefix(std::min(end + 1, rest.size()));
        }
    }

    CheckOptions(words);
    CheckHome(tree, tree + "/cwd", start);
    CheckTerminalText();
    CheckDosBoxPlace();
    return 0;
}
