/*
 * Starts a DOS program in an external DOSBox by turning a host file into drive, directory and
 * name, and those into a list of shell commands. A run first asks the emulator where its
 * configuration lies, writes a filtered copy into a private temporary directory, then launches
 * DOSBox with that copy and one -c option per command. Text from the caller passes through the
 * quoting helpers before it lands in a command line. Nothing is kept between calls; errors come
 * back as text, with an empty string for success.
 */
#include "platform/dosbox.h"

#include <stdlib.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>

#include "platform/dos_text.h"
#include "platform/drives.h"
#include "platform/host_io.h"
#include "platform/host_paths.h"
#include "platform/process.h"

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
    // The line arrives with its newline still on, so the right end is trimmed too: "[cpu] \r\n"
    // gives "cpu". The result is a view into the caller's text and lives no longer than that text.
    line = TrimLeft(line);
    while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) {
        line.remove_suffix(1);
    }
    if (line.size() < 2 || line.front() != '[' || line.back() != ']') return std::nullopt;
    return line.substr(1, line.size() - 2);
}

}  // namespace

// Fills in the location fields only; the command tail, standard input and working directory are
// left for the caller to set.
DosProgram DosProgramAt(const std::string& hostFile) {
    DosProgram program;
    const std::string hostDir = HostDirectoryOf(hostFile);
    if (HostPathToDos(hostDir, CurrentDrive(), program.drive, program.directory)) {
        program.driveRoot = DriveRoot(program.drive);
    } else {
        // A start directory outside every drive: it becomes the root of the current drive.
        program.drive = CurrentDrive();
        // All three location fields are set again here, so nothing depends on what the failed
        // conversion left in them.
        program.driveRoot = hostDir;
        program.directory = "\\";
    }
    program.fileName = UpperCase(HostBaseName(hostFile));
    return program;
}

DosBoxChoice FindDosBox() {
    const char* named = std::getenv("WARPDECK_DOSBOX");
    // A variable that is set but empty counts as unset.
    if (named == nullptr || *named == '\0') {
        const std::string path = FindOnPath("dosbox");
        if (!path.empty()) return {path, {}};
        return {{}, "Install DOSBox (the dosbox package), or set WARPDECK_DOSBOX to its path."};
    }
    const std::string name = named;
    std::string path;
    // Only a bare name is searched for on PATH; one with a slash is taken as a path as it stands.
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
        // The line keeps its newline, so it is never empty: each pass consumes something, and
        // back() below is valid.
        const std::string_view line =
            userConfig.substr(0, end == std::string_view::npos ? userConfig.size() : end + 1);
        userConfig.remove_prefix(line.size());
        if (const std::optional<std::string_view> section = SectionName(line)) {
            // The flag changes before the test below, so the [autoexec] header is dropped with its
            // lines, while the header of the next section ends the skipping and is itself kept.
            inAutoexec = EqualIgnoringCase(*section, "autoexec");
        }
        if (inAutoexec) continue;
        out += line;
        if (line.back() != '\n') out += '\n';
    }
    return out + kDosBoxAutoexec;
}

std::string UserDosBoxConfiguration(const std::string& dosboxPath) {
    std::string path = OutputOf({dosboxPath, "-printconf"}, kPrintConfigMs, kUserConfigLimit);
    // Trimming comes before the newline test below, which would otherwise reject a normal answer
    // ending in a newline.
    while (!path.empty() && (path.back() == '\n' || path.back() == '\r' || path.back() == ' ')) {
        path.pop_back();
    }
    // One absolute path and nothing else; anything more is not an answer to the question.
    if (path.empty() || path.front() != '/' || path.find('\n') != std::string::npos) return {};
    // An unreadable file counts as an empty one, so the run goes on with only the section added by
    // DosBoxConfiguration.
    return ReadWholeFile(path, kUserConfigLimit).value_or(std::string());
}

// Copies the tail character by character, tracking whether it is inside quotes. For example, A>B
// "C|D" 5% becomes A">"B "C|D" 5%%: the bare '>' gains quotes, the '|' already has them, and '%'
// is doubled inside quotes or out.
std::string DosBoxTail(std::string_view tail) {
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

std::vector<std::string> DosBoxCommands(const DosProgram& program, char spareDrive,
                                        const std::string& spareRoot,
                                        const std::string& inputDosPath) {
    const std::string drive(1, program.drive);
    std::vector<std::string> commands;
    commands.push_back("MOUNT " + drive + " " + QuotedHostPath(program.driveRoot));
    // The second mount exists only to reach the input file, so spareDrive must differ from the
    // program's drive.
    if (!inputDosPath.empty()) {
        commands.push_back("MOUNT " + std::string(1, spareDrive) + " " + QuotedHostPath(spareRoot));
    }
    // The drive is selected before CD, which changes the directory but not the current drive.
    commands.push_back(drive + ":");
    commands.push_back("CD " + (program.directory.empty() ? std::string("\\")
                                                          : PercentsDoubled(program.directory)));
    // The redirection stands right after the name: DOSBox removes it there without
    // touching the tail, and a quote left open in the tail cannot swallow it.
    std::string run = PercentsDoubled(program.fileName);
    if (!inputDosPath.empty()) run += "<" + inputDosPath;
    run += DosBoxTail(program.commandTail);
    commands.push_back(run);
    // Closes DOSBox once the program ends; RunDosProgram waits for that.
    commands.push_back("EXIT");
    return commands;
}

std::string RunDosProgram(const std::string& dosboxPath, const DosProgram& program) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern =
        std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/warpdeck-dosbox-XXXXXX";
    // mkdtemp replaces the X's in place, so the pattern must be a writable string and holds the
    // real directory name afterwards.
    if (mkdtemp(pattern.data()) == nullptr) return DosReason(errno);
    const std::string workDir = pattern;
    const std::string configPath = workDir + "/dosbox.conf";
    const std::string inputPath = workDir + "/STDIN.TXT";
    const char spare = program.drive == 'Y' ? 'X' : 'Y';

    std::string failure;
    int error =
        WriteWholeFile(configPath, DosBoxConfiguration(UserDosBoxConfiguration(dosboxPath)));
    // Runs only if the configuration was written, so the first error is the one reported.
    if (error == 0 && program.standardInput)
        error = WriteWholeFile(inputPath, *program.standardInput);
    if (error != 0) {
        failure = DosReason(error);
    } else {
        HostProgram dosbox{
            dosboxPath, {"-conf", configPath}, program.workingDirectory, program.standardInput};
        // workDir becomes the root of the spare drive, so the input file is found directly under
        // it, as Y:\STDIN.TXT or, for a program on Y, X:\STDIN.TXT.
        const std::string inputDos =
            program.standardInput ? std::string(1, spare) + ":\\STDIN.TXT" : std::string();
        for (const std::string& command : DosBoxCommands(program, spare, workDir, inputDos)) {
            dosbox.arguments.push_back("-c");
            dosbox.arguments.push_back(command);
        }
        failure = RunHostProgram(dosbox);
    }
    // Reached on success and failure alike, after DOSBox has ended. The files go first because
    // rmdir removes only an empty directory; unlinking an input file that was never written just
    // fails, and the result is ignored.
    unlink(inputPath.c_str());
    unlink(configPath.c_str());
    rmdir(workDir.c_str());
    return failure;
}

}  // namespace platform
