#include "platform/programs/dosbox.h"

#include <stdlib.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/dos/drives.h"
#include "platform/dos/errors.h"
#include "platform/dos/host_io.h"
#include "platform/dos/host_paths.h"
#include "platform/dos/names.h"
#include "platform/dos/text.h"
#include "platform/programs/process.h"
#include "platform/programs/temporary_files.h"

namespace platform {

namespace {

constexpr const char* kDosBoxAutoexec =
    "\n# Added by Warpdeck for one run: the user's settings above apply, but none of their\n"
    "# autoexec lines or mounts; the commands that start the program come with -c.\n"
    "[autoexec]\n";
// How long the emulator may take to name its configuration file.
constexpr int kPrintConfigMs = 3000;
// A larger configuration file is not a configuration file.
constexpr size_t kUserConfigLimit = 1 << 20;

// A DOSBox line is read as a batch line, so a '%' in a name must be doubled.
std::string PercentsDoubled(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == '%') out += '%';
        out += c;
    }
    return out;
}

std::string QuotedHostPath(const std::string& path) {
    return "\"" + PercentsDoubled(path) + "\"";
}

// A line that opens a section, "[name]" with blanks around: the name.
std::optional<std::string_view> SectionName(std::string_view line) {
    line = TrimLeft(line);
    while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) {
        line.remove_suffix(1);
    }
    if (line.size() < 2 || line.front() != '[' || line.back() != ']') return std::nullopt;
    return line.substr(1, line.size() - 2);
}

}  // namespace

DosProgram DosProgramAt(const std::string& hostFile) {
    DosProgram program;
    program.hostDirectory = HostDirectoryOf(hostFile);
    std::string dosDirectory;
    if (HostPathToDos(program.hostDirectory, CurrentDrive(), program.drive, dosDirectory)) {
        program.driveRoot = DriveRoot(program.drive);
    } else {
        // A start directory outside every drive: it becomes the root of the current drive.
        program.drive = CurrentDrive();
        program.driveRoot = program.hostDirectory;
    }
    program.fileName = UpperCase(HostBaseName(hostFile));
    return program;
}

namespace {

// The characters DOSBox takes in a host name that it shows as it is.
bool IsDosBoxNameChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
           std::string_view("$#@()!%{}`~_-'&+^").find(c) != std::string_view::npos;
}

}  // namespace

bool IsDosBoxName(std::string_view name) {
    return FitsShortName(name, IsDosBoxNameChar);
}

char SpareDriveOf(const DosProgram& program) {
    return program.drive == 'Y' ? 'X' : 'Y';
}

DosBoxPlace DosBoxPlaceOf(const DosProgram& program) {
    if (!LiesUnder(program.hostDirectory, program.driveRoot)) return {program.hostDirectory, "\\"};
    std::string_view below(program.hostDirectory);
    below.remove_prefix(program.driveRoot == "/" ? 0 : program.driveRoot.size());
    std::string directory;
    while (!below.empty()) {
        below.remove_prefix(1);  // the '/'
        const std::string_view name = below.substr(0, below.find('/'));
        if (!IsDosBoxName(name)) return {program.hostDirectory, "\\"};
        directory += "\\" + UpperCase(name);
        below.remove_prefix(name.size());
    }
    return {program.driveRoot, directory.empty() ? std::string("\\") : directory};
}

DosBoxChoice FindDosBox() {
    const char* named = std::getenv("WARPDECK_DOSBOX");
    if (named == nullptr || *named == '\0') {
        const std::string path = FindOnPath("dosbox");
        if (!path.empty()) return {path, {}};
        return {{}, "Install DOSBox (the dosbox package), or set WARPDECK_DOSBOX to its path."};
    }
    const std::string name = named;
    std::string path;
    if (name.find('/') == std::string::npos) {
        path = FindOnPath(name);
    } else if (IsExecutableFile(name)) {
        path = name;
    }
    if (!path.empty()) return {path, {}};
    return {{}, "WARPDECK_DOSBOX names " + name + ", which is not a program that can be run."};
}

std::string DosBoxConfiguration(std::string_view userConfig) {
    std::string out;
    bool inAutoexec = false;
    while (!userConfig.empty()) {
        const size_t end = userConfig.find('\n');
        const std::string_view line =
            userConfig.substr(0, end == std::string_view::npos ? userConfig.size() : end + 1);
        userConfig.remove_prefix(line.size());
        if (const std::optional<std::string_view> section = SectionName(line)) {
            inAutoexec = EqualIgnoringCase(*section, "autoexec");
        }
        if (inAutoexec) continue;
        out += line;
        if (line.back() != '\n') out += '\n';
    }
    return out + kDosBoxAutoexec;
}

std::string ConfigurationPathIn(std::string_view printconfOutput) {
    std::string_view path = printconfOutput;
    while (!path.empty() && (path.back() == '\n' || path.back() == '\r' || path.back() == ' ')) {
        path.remove_suffix(1);
    }
    // One absolute path and nothing else; anything more is not an answer to the question.
    if (path.empty() || path.front() != '/' ||
        path.find_first_of(std::string_view("\n\0", 2)) != std::string_view::npos) {
        return {};
    }
    return std::string(path);
}

std::string UserDosBoxConfiguration(const std::string& dosboxPath) {
    const std::string path =
        ConfigurationPathIn(OutputOf({dosboxPath, "-printconf"}, kPrintConfigMs, kUserConfigLimit));
    if (path.empty()) return {};
    return ReadWholeFile(path, kUserConfigLimit).value_or(std::string());
}

std::string DosBoxTail(std::string_view tail) {
    tail = tail.substr(0, tail.find_first_of("\r\n"));
    // DOSBox's shell takes '<', '>' and '|' anywhere on the line for redirections, except
    // between double quotes, and expands '%' as on a batch line.
    std::string out;
    bool quoted = false;
    for (char c : tail) {
        if (c == '"') {
            quoted = !quoted;
            out += c;
        } else if (c == '%') {
            out += "%%";
        } else if (!quoted && (c == '<' || c == '>' || c == '|')) {
            out += '"';
            out += c;
            out += '"';
        } else {
            out += c;
        }
    }
    return out;
}

std::vector<std::string> DosBoxCommands(const DosProgram& program, const std::string& mountPath,
                                        char spareDrive, const std::string& spareRoot,
                                        const std::string& inputDosPath) {
    const std::string drive(1, program.drive);
    std::vector<std::string> commands;
    commands.push_back("MOUNT " + drive + " " + QuotedHostPath(mountPath));
    if (!spareRoot.empty()) {
        commands.push_back("MOUNT " + std::string(1, spareDrive) + " " + QuotedHostPath(spareRoot));
    }
    commands.push_back(drive + ":");
    // Only DOS names: nothing in it that DOSBox's shell would split at or redirect.
    commands.push_back("CD " + PercentsDoubled(DosBoxPlaceOf(program).directory));
    // The redirection stands right after the name: DOSBox removes it there without
    // touching the tail, and a quote left open in the tail cannot swallow it.
    std::string run = PercentsDoubled(program.fileName);
    if (!inputDosPath.empty()) run += "<" + inputDosPath;
    run += DosBoxTail(program.commandTail);
    commands.push_back(run);
    commands.push_back("EXIT");
    return commands;
}

namespace {

ProgramOutcome CouldNotStartDosBox(int error) {
    ProgramOutcome outcome;
    outcome.kind = ProgramOutcome::Kind::CouldNotStart;
    outcome.reason = DosReason(error);
    return outcome;
}

}  // namespace

ProgramOutcome RunDosProgram(const std::string& dosboxPath, const DosProgram& program) {
    // The directory goes on DOSBox's command line in quotes, where a quote could not stand.
    TemporaryDirectory workDir("warpdeck-dosbox");
    if (!workDir.made()) {
        ProgramOutcome outcome = CouldNotStartDosBox(ENOENT);
        outcome.reason = workDir.WhyNotMade();
        return outcome;
    }
    const std::string configPath = workDir.Entry("dosbox.conf");
    const std::string inputPath = workDir.Entry("STDIN.TXT");
    // DOSBox mounts a link of ours, so that no host path of the user's is ever quoted on
    // its command line.
    const std::string mountPath = workDir.Entry("drive");
    const char spare = SpareDriveOf(program);

    int error =
        WriteWholeFile(configPath, DosBoxConfiguration(UserDosBoxConfiguration(dosboxPath)));
    if (error == 0 && program.standardInput)
        error = WriteWholeFile(inputPath, *program.standardInput);
    for (const auto& [name, content] : program.spareFiles) {
        if (error == 0) error = WriteWholeFile(workDir.Entry(name), content);
    }
    if (error == 0 && symlink(DosBoxPlaceOf(program).mountTarget.c_str(), mountPath.c_str()) != 0)
        error = errno;
    if (error != 0) return CouldNotStartDosBox(error);

    HostProgram dosbox{program.name,
                       dosboxPath,
                       {"-conf", configPath},
                       program.workingDirectory,
                       program.standardInput};
    const std::string inputDos =
        program.standardInput ? std::string(1, spare) + ":\\STDIN.TXT" : std::string();
    const bool spareUsed = program.standardInput || !program.spareFiles.empty();
    for (const std::string& command :
         DosBoxCommands(program, mountPath, spare, spareUsed ? workDir.path() : "", inputDos)) {
        dosbox.arguments.push_back("-c");
        dosbox.arguments.push_back(command);
    }
    ProgramOutcome outcome = RunHostProgram(dosbox);
    if (outcome.kind == ProgramOutcome::Kind::Exited && outcome.number == 0) return {};
    if (outcome.kind == ProgramOutcome::Kind::Exited ||
        outcome.kind == ProgramOutcome::Kind::Signalled) {
        outcome.emulator = "DOSBox";
    }
    return outcome;
}

}  // namespace platform
