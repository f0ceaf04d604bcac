#include "platform/shell/shell.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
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
#include "platform/programs/temporary_files.h"
#include "platform/shell/commands.h"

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
};

ShellState gShell;

std::string EchoStateText() {
    return gShell.echoOn ? "ECHO is on." : "ECHO is off.";
}

// ---- CD, ECHO, REM and the command table --------------------------------------------

void Cd(std::string_view args) {
    // CD takes the rest of the line as one path, blanks and all; quotes only group it.
    std::string path;
    for (char c : Trim(args)) {
        if (c != '"') path += c;
    }
    if (path.empty()) {
        PrintLine(CurrentDosDirectory());
        return;
    }
    if (HasDriveLetter(path) && !DriveReady(path[0])) {
        PrintLine("Invalid drive specification");
        return;
    }
    if (IsDriveSpec(path)) {
        PrintLine(std::string(1, UpperChar(path[0])) + ":" + CurrentDirectory(path[0]));
        return;
    }
    if (!ChangeDirectory(path)) PrintLine("Invalid directory");
}

void Echo(std::string_view args) {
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
}

void Rem(std::string_view) {}

using Handler = void (*)(std::string_view args);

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

// The host file a DOS name stands for in the current directory, when it is a regular file.
std::optional<std::string> FindFile(const std::string& dosName) {
    try {
        const std::string host = ResolveDosPath(dosName, "run");
        if (IsRegularFile(host)) return host;
    } catch (const DosError&) {
    }
    return std::nullopt;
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
    program.standardInput = context.standardInput;
    program.workingDirectory = CurrentHostDirectory();
    gShell.lastProgram = RunDosProgram(dosbox.path, program);
    if (gShell.lastProgram.kind == ProgramOutcome::Kind::CouldNotStart) {
        PrintLine("Cannot execute " + UpperCase(name) + " - " +
                  Capitalized(gShell.lastProgram.reason));
    }
}

// What a host program is given for an argument that names a file through the DOS lookup:
// the file's name as it is on disk ("mywad.wad" for MYWAD.WAD, the long name for its
// alias), relative when it lies in or below the current directory. An option ("-FILE"),
// a word that names no file and one that cannot be resolved stay as typed. A demo to play
// names no file here (its engine adds ".lmp"); the source-port wrapper translates that one,
// as it knows its engine's parameters.
std::string HostArgument(const std::string& word) {
    if (word.empty() || word.front() == '-') return word;
    // A response file, "@SETUP.PAR": the name after the '@'.
    const size_t at = word.front() == '@' ? 1 : 0;
    std::optional<std::string> host = FindFile(word.substr(at));
    if (!host) return word;
    const std::string here = CurrentHostDirectory();
    if (LiesUnder(*host, here)) host = host->substr(here == "/" ? 1 : here.size() + 1);
    // ".\-X.WAD" names a file "-x.wad": given so, the program would read an option.
    if (at == 0 && host->front() == '-') host = "./" + *host;
    return word.substr(0, at) + *host;
}

// A response file longer than this is no list of parameters; it is handed on as it stands.
constexpr size_t kMostResponseFileBytes = 64 * 1024;

}  // namespace

std::optional<std::string> ResponseFileForHost(const std::string& hostPath) {
    const std::optional<std::string> content = ReadWholeFile(hostPath, kMostResponseFileBytes);
    if (!content) return std::nullopt;
    std::string translated;
    bool changed = false;
    size_t start = 0;
    while (start < content->size()) {
        const size_t end = std::min(content->find('\n', start), content->size());
        std::string_view line = std::string_view(*content).substr(start, end - start);
        const bool cr = !line.empty() && line.back() == '\r';
        if (cr) line.remove_suffix(1);
        std::string words;
        bool lineChanged = false;
        for (const std::string& word : SplitAtBlanks(line)) {
            const std::string host = HostArgument(word);
            lineChanged = lineChanged || host != word;
            if (!words.empty()) words += ' ';
            const bool quoted = host.empty() || host.find_first_of(" \t") != std::string::npos;
            words += quoted ? "\"" + host + "\"" : host;
        }
        translated += lineChanged ? words : std::string(line);
        if (cr) translated += '\r';
        if (end < content->size()) translated += '\n';
        changed = changed || lineChanged;
        start = end + 1;
    }
    if (!changed) return std::nullopt;
    return translated;
}

namespace {

// Response files as a host program reads them: copies in a private directory of their own
// for as long as the program runs, removed when it has ended.
class HostResponseFiles {
  public:
    // The path of a copy of the file holding `text`, named as the file is (a second of the
    // same name is numbered); nothing, or why the copy cannot be made (a line of the screen).
    std::optional<std::string> Add(const std::string& original, const std::string& text,
                                   std::string& copy) {
        if (!directory_) directory_.emplace("warpdeck-response");
        if (!directory_->made()) return directory_->WhyNotMade();
        const std::string name = HostBaseName(original);
        std::string entry = name;
        for (int n = 2; std::find(names_.begin(), names_.end(), entry) != names_.end(); ++n)
            entry = std::to_string(n) + "-" + name;
        names_.push_back(entry);
        copy = directory_->Entry(entry);
        if (const int error = WriteWholeFile(copy, text); error != 0) return DosReason(error);
        return std::nullopt;
    }

  private:
    std::optional<TemporaryDirectory> directory_;  // made for the first copy
    std::vector<std::string> names_;
};

void RunHost(const std::string& name, const std::string& host, std::string_view tail,
             const Context& context) {
    std::vector<std::string> arguments = SplitAtBlanks(tail);
    HostResponseFiles responseFiles;
    std::optional<ProgramOutcome> failed;  // a copy that could not be made
    for (std::string& argument : arguments) {
        const std::optional<std::string> response = argument.size() > 1 && argument.front() == '@'
                                                        ? FindFile(argument.substr(1))
                                                        : std::nullopt;
        const std::optional<std::string> text =
            response ? ResponseFileForHost(*response) : std::nullopt;
        if (!text) {
            argument = HostArgument(argument);
            continue;
        }
        std::string copy;
        if (const auto why = responseFiles.Add(*response, *text, copy)) {
            failed = ProgramOutcome{ProgramOutcome::Kind::CouldNotStart, 0, *why, {}};
            break;
        }
        argument = "@" + copy;
    }
    const HostProgram program{UpperCase(name), host, std::move(arguments), CurrentHostDirectory(),
                              context.standardInput};
    gShell.lastProgram = failed ? *failed : RunHostProgram(program);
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

// The lookup order: a host program of exactly that name, then NAME.COM, NAME.EXE and
// NAME.BAT. A name with a DOS extension is always that kind of file, so that a game
// directory where every file looks executable (a FAT stick) still runs its DOS programs.
std::optional<BatchCall> RunProgram(const std::string& name, std::string_view tail,
                                    const Context& context) {
    const std::string ext = Extension(name);
    if (ext == ".BAT") {
        if (auto host = FindFile(name)) return BatchCall{*host, context};
    } else if (ext == ".COM" || ext == ".EXE") {
        if (auto host = FindFile(name)) {
            RunDos(name, *host, tail, context);
            return std::nullopt;
        }
    } else {
        if (auto host = FindFile(name); host && IsExecutableFile(*host)) {
            RunHost(name, *host, tail, context);
            return std::nullopt;
        }
        for (const char* dosExt : {".COM", ".EXE"}) {
            if (auto host = FindFile(name + dosExt)) {
                RunDos(name, *host, tail, context);
                return std::nullopt;
            }
        }
        if (auto host = FindFile(name + ".BAT")) return BatchCall{*host, context};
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

std::optional<BatchCall> RunCommand(std::string_view line, const Context& context) {
    if (const auto piped = PipedFromEcho(line)) {
        if (piped->empty()) return std::nullopt;
        return RunCommand(*piped, Context{EchoStateText() + "\r\n"});
    }
    // A drive change is known before the line is split into a name and arguments.
    if (IsDriveSpec(Trim(line))) {
        if (!ChangeDrive(Trim(line)[0])) PrintLine("Invalid drive specification");
        return std::nullopt;
    }
    size_t end = 0;
    while (end < line.size() && !IsBlank(line[end])) ++end;
    const std::string name(line.substr(0, end));
    if (Handler handler = FindCommand(UpperCase(name))) {
        handler(line.substr(end));
        return std::nullopt;
    }
    // DOS reads "CD..", "CD\GAMES", "DIR/W" and "ECHO." as a command and its arguments.
    const size_t cut = name.find_first_of(".\\/");
    if (cut != std::string::npos && cut > 0) {
        if (Handler handler = FindCommand(UpperCase(name.substr(0, cut)))) {
            handler(line.substr(cut));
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

std::vector<std::string> HostArguments(std::string_view tail) {
    std::vector<std::string> arguments = SplitAtBlanks(tail);
    for (std::string& argument : arguments) argument = HostArgument(argument);
    return arguments;
}

const ProgramOutcome& LastProgramOutcome() {
    return gShell.lastProgram;
}

void ShellRun(std::string_view commandLine) {
    gShell = ShellState{};
    if (auto batch = RunLine(commandLine, Context{}, false)) RunBatch(std::move(*batch));
}

}  // namespace platform
