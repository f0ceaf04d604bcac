#include "platform/shell/shell.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "platform/console/cp437.h"
#include "platform/console/screen.h"
#include "platform/dos/drives.h"
#include "platform/dos/errors.h"
#include "platform/dos/host_io.h"
#include "platform/dos/host_paths.h"
#include "platform/dos/text.h"
#include "platform/programs/dosbox.h"
#include "platform/programs/process.h"
#include "platform/shell/dir.h"
#include "platform/shell/host_arguments.h"
#include "platform/shell/move.h"
#include "platform/shell/response_files.h"

namespace platform {

namespace {

// What a program gets besides its arguments.
struct Context {
    std::optional<std::string> standardInput;  // set when the line was piped from ECHO
};

// A batch file to go on with: on DOS a batch file run from a batch file takes its place.
struct BatchCall {
    std::string hostPath;
    Context context;
};

struct ShellState {
    bool echoOn = true;          // ECHO ON/OFF; each command line starts with it on, as COMMAND /C
    ProgramOutcome lastProgram;  // ERRORLEVEL, and more: how the last program ended
    CommandOutcome lastCommand;  // what the last command did
};

ShellState gShell;

std::string EchoStateText() {
    return gShell.echoOn ? "ECHO is on." : "ECHO is off.";
}

// ---- CD, ECHO, REM and the command table --------------------------------------------

constexpr std::string_view kChangeDirectory = "change directory to";

// Why CD could not change to `path`: the DOS error its lookup raises.
DosError CdFailure(const std::string& path) {
    try {
        ResolveDosDirectory(path, kChangeDirectory);
    } catch (const DosError& error) {
        return error;
    }
    // Only when the directory came while CD was failing.
    return DosError(std::string(kChangeDirectory), AbsoluteDosPath(path), "path not found",
                    HostPathForReport(path));
}

CommandOutcome Cd(std::string_view args) {
    // CD takes the rest of the line as one path, blanks and all; quotes only group it.
    std::string path;
    for (char c : Trim(args)) {
        if (c != '"') path += c;
    }
    if (path.empty()) {
        PrintLine(CurrentDosDirectory());
        return {};
    }
    if (HasDriveLetter(path) && !DriveReady(path[0])) {
        PrintLine("Invalid drive specification");
        return {DosError(std::string(kChangeDirectory), AbsoluteDosPath(path), "drive not ready",
                         HostPathForReport(path))};
    }
    if (IsDriveSpec(path)) {
        PrintLine(std::string(1, UpperChar(path[0])) + ":" + CurrentDirectory(path[0]));
        return {};
    }
    if (ChangeDirectory(path)) return {};
    PrintLine("Invalid directory");
    return {CdFailure(path)};
}

CommandOutcome ChangeDriveTo(std::string_view drive) {
    if (ChangeDrive(drive[0])) return {};
    PrintLine("Invalid drive specification");
    return {
        DosError("change drive to", UpperCase(drive), "drive not ready", HostPathForReport(drive))};
}

CommandOutcome Echo(std::string_view args) {
    const std::string word = UpperCase(Trim(args));
    if (word.empty()) {
        PrintLine(EchoStateText());
    } else if (word == "ON") {
        gShell.echoOn = true;
    } else if (word == "OFF") {
        gShell.echoOn = false;
    } else {
        // The character after ECHO only separates: "ECHO." prints an empty line.
        PrintLine(args.substr(1));
    }
    return {};
}

CommandOutcome Rem(std::string_view) {
    return {};
}

using Handler = CommandOutcome (*)(std::string_view args);

struct Command {
    std::string_view name;
    Handler handler;
};

constexpr Command kCommands[] = {
    {"CD", Cd},     {"CHDIR", Cd},         {"DIR", DirCommand},
    {"ECHO", Echo}, {"MOVE", MoveCommand}, {"REM", Rem},
};

Handler FindCommand(std::string_view upperName) {
    for (const Command& command : kCommands) {
        if (command.name == upperName) return command.handler;
    }
    return nullptr;
}

// ---- programs and batch files -------------------------------------------------------

// A DOS game reads its response file itself, and the copy of an option that comes first
// counts: where options after `@NAME` repeat some of the file's, it reads a copy without
// them from the spare drive, the file's DOS names as they stand. The copy is named as the
// file is, when DOSBox shows that name as it is.
void UseResponseCopy(DosProgram& program) {
    const std::optional<WordPlace> place = FirstResponseWord(program.commandTail);
    if (!place) return;
    const std::vector<std::string> word =
        SplitAtBlanks(std::string_view(program.commandTail).substr(place->offset, place->length));
    if (word.size() != 1) return;
    const std::string dosName = word.front().substr(1);
    const std::optional<std::string> host = FindRegularFile(dosName);
    if (!host) return;
    const std::optional<std::string> text = ReadWholeFile(*host, kMostResponseFileBytes);
    if (!text) return;
    const std::vector<std::string> words = DosResponseFileWords(*text);
    const std::vector<std::string> kept = WithoutRepeatedOptions(
        words,
        SplitAtBlanks(std::string_view(program.commandTail).substr(place->offset + place->length)));
    if (kept.size() == words.size()) return;
    std::string copy;
    for (const std::string& keptWord : kept) copy += (copy.empty() ? "" : " ") + keptWord;
    // Beside it on that drive stand only STDIN.TXT and names without an extension.
    std::string copyName = UpperCase(dosName.substr(dosName.find_last_of("\\/:") + 1));
    if (!IsDosBoxName(copyName) || copyName.find('.') == std::string::npos ||
        copyName == "STDIN.TXT") {
        copyName = "PARAMS.PAR";
    }
    program.spareFiles.emplace_back(copyName, copy + "\r\n");
    program.commandTail.replace(place->offset, place->length,
                                "@" + std::string(1, SpareDriveOf(program)) + ":\\" + copyName);
}

void RunDos(const std::string& name, const std::string& host, std::string_view tail,
            const Context& context) {
    const DosBoxChoice dosbox = FindDosBox();
    if (dosbox.path.empty()) {
        PrintLine("This DOS program needs DOSBox, which is not installed.");
        PrintLine(Utf8ToCp437(dosbox.problem));
        gShell.lastProgram = {
            ProgramOutcome::Kind::CouldNotStart, 0, "it needs DOSBox, which is not installed", {}};
        return;
    }
    DosProgram program = DosProgramAt(host);
    program.name = UpperCase(name);
    program.commandTail = std::string(tail);
    UseResponseCopy(program);
    program.standardInput = context.standardInput;
    program.workingDirectory = CurrentHostDirectory();
    gShell.lastProgram = RunDosProgram(dosbox.path, program);
    if (gShell.lastProgram.kind == ProgramOutcome::Kind::CouldNotStart) {
        PrintLine("Cannot execute " + UpperCase(name) + " - " +
                  Capitalized(gShell.lastProgram.reason));
    }
}

void RunHost(const std::string& name, const std::string& host, std::string_view tail,
             const Context& context) {
    std::vector<std::string> arguments;
    if (auto why = HostProgramArguments(tail, arguments)) {
        gShell.lastProgram = {ProgramOutcome::Kind::CouldNotStart, 0, std::move(*why), {}};
    } else {
        const HostProgram program{UpperCase(name), host, std::move(arguments),
                                  CurrentHostDirectory(), context.standardInput};
        gShell.lastProgram = RunHostProgram(program);
    }
    if (gShell.lastProgram.kind == ProgramOutcome::Kind::CouldNotStart) {
        PrintLine("Cannot execute " + UpperCase(name) + " - " +
                  Capitalized(gShell.lastProgram.reason));
    }
}

std::string Extension(const std::string& name) {
    const size_t dot = name.find_last_of('.');
    const size_t sep = name.find_last_of("\\/:");
    if (dot == std::string::npos || (sep != std::string::npos && sep > dot)) return {};
    return UpperCase(name.substr(dot));
}

std::optional<BatchCall> RunProgram(const std::string& name, std::string_view tail,
                                    const Context& context) {
    const ProgramFile program = FindProgram(name);
    switch (program.kind) {
        case ProgramFile::Kind::Batch:
            return BatchCall{program.host, context};
        case ProgramFile::Kind::Dos:
            RunDos(name, program.host, tail, context);
            return std::nullopt;
        case ProgramFile::Kind::Host:
            RunHost(name, program.host, tail, context);
            return std::nullopt;
        case ProgramFile::Kind::None:
            break;
    }
    PrintLine("Bad command or file name");
    gShell.lastProgram = {ProgramOutcome::Kind::NotFound, 0, {}, {}};
    return std::nullopt;
}

// "ECHO | PROG ARGS" in any case, with or without blanks around the bar: PROG ARGS.
std::optional<std::string_view> PipedFromEcho(std::string_view line) {
    if (line.size() < 4 || UpperCase(line.substr(0, 4)) != "ECHO") return std::nullopt;
    std::string_view rest = TrimLeft(line.substr(4));
    if (rest.empty() || rest.front() != '|') return std::nullopt;
    return TrimLeft(rest.substr(1));
}

// Runs the command; what it did is left in gShell.lastCommand (a program is done).
std::optional<BatchCall> RunCommand(std::string_view line, const Context& context) {
    gShell.lastCommand = {};
    if (const auto piped = PipedFromEcho(line)) {
        if (piped->empty()) return std::nullopt;
        return RunCommand(*piped, Context{EchoStateText() + "\r\n"});
    }
    // A drive change is known before the line is split into a name and arguments.
    if (IsDriveSpec(Trim(line))) {
        gShell.lastCommand = ChangeDriveTo(Trim(line));
        return std::nullopt;
    }
    size_t end = 0;
    while (end < line.size() && !IsBlank(line[end])) ++end;
    const std::string name(line.substr(0, end));
    if (Handler handler = FindCommand(UpperCase(name))) {
        gShell.lastCommand = handler(line.substr(end));
        return std::nullopt;
    }
    // DOS reads "CD..", "CD\GAMES", "DIR/W" and "ECHO." as a command and its arguments.
    const size_t cut = name.find_first_of(".\\/");
    if (cut != std::string::npos && cut > 0) {
        if (Handler handler = FindCommand(UpperCase(name.substr(0, cut)))) {
            gShell.lastCommand = handler(line.substr(cut));
            return std::nullopt;
        }
    }
    return RunProgram(name, line.substr(end), context);
}

std::optional<BatchCall> RunLine(std::string_view line, const Context& context, bool inBatch) {
    line = TrimLeft(line);
    const bool silent = !line.empty() && line.front() == '@';
    if (silent) line = TrimLeft(line.substr(1));
    if (line.empty() || line.front() == ':') return std::nullopt;  // a blank line or a label
    if (inBatch && gShell.echoOn && !silent) {
        PrintLine("");
        PrintLine(CurrentDosDirectory() + ">" + std::string(line));
    }
    try {
        return RunCommand(line, context);
    } catch (const DosError& error) {
        PrintLine(Capitalized(error.reason()));
        gShell.lastCommand = {error};
        return std::nullopt;
    }
}

void RunBatch(BatchCall call) {
    for (;;) {
        std::optional<std::string> content = ReadWholeFile(call.hostPath);
        if (!content) {
            PrintLine("Batch file missing");
            return;
        }
        // Ctrl+Z ends a DOS text file.
        content->resize(std::min(content->find('\x1a'), content->size()));
        std::optional<BatchCall> next;
        size_t start = 0;
        while (!next && start < content->size()) {
            const size_t end = std::min(content->find('\n', start), content->size());
            std::string_view line(content->data() + start, end - start);
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            next = RunLine(line, call.context, true);
            start = end + 1;
        }
        if (!next) return;
        call = std::move(*next);
    }
}

}  // namespace

// The lookup order: a host program of exactly that name, then NAME.COM, NAME.EXE and
// NAME.BAT. A name with a DOS extension is always that kind of file, so that a game
// directory where every file looks executable (a FAT stick) still runs its DOS programs.
ProgramFile FindProgram(const std::string& name) {
    const std::string ext = Extension(name);
    if (ext == ".BAT") {
        if (auto host = FindRegularFile(name)) return {ProgramFile::Kind::Batch, *host};
    } else if (ext == ".COM" || ext == ".EXE") {
        if (auto host = FindRegularFile(name)) return {ProgramFile::Kind::Dos, *host};
    } else {
        if (auto host = FindRegularFile(name); host && IsExecutableFile(*host)) {
            return {ProgramFile::Kind::Host, *host};
        }
        for (const char* dosExt : {".COM", ".EXE"}) {
            if (auto host = FindRegularFile(name + dosExt)) return {ProgramFile::Kind::Dos, *host};
        }
        if (auto host = FindRegularFile(name + ".BAT")) return {ProgramFile::Kind::Batch, *host};
    }
    return {};
}

const ProgramOutcome& LastProgramOutcome() {
    return gShell.lastProgram;
}

CommandOutcome ShellRun(std::string_view commandLine) {
    gShell = ShellState{};
    if (auto batch = RunLine(commandLine, Context{}, false)) RunBatch(std::move(*batch));
    return gShell.lastCommand;
}

}  // namespace platform
