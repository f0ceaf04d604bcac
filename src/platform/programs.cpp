#include "platform/programs.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

#include "platform/drives.h"
#include "platform/input.h"
#include "platform/screen.h"

extern char** environ;

namespace platform {

namespace {

constexpr size_t kOutputChunk = 4096;
// Without pidfds the end of a program is noticed by polling at this interval.
constexpr int kExitPollMs = 100;
constexpr const char* kDosBoxAutoexec =
    "\n# Added by Warpdeck for one run: the user's settings above apply, but none of their\n"
    "# autoexec lines or mounts; the commands that start the program come with -c.\n"
    "[autoexec]\n";
// How long the emulator may take to name its configuration file.
constexpr int kPrintConfigMs = 3000;
// A larger configuration file is not a configuration file.
constexpr size_t kUserConfigLimit = 1 << 20;

// A file descriptor closed when it goes.
class Descriptor {
  public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    ~Descriptor() { Reset(); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    void Reset(int fd = -1) {
        if (fd_ >= 0) close(fd_);
        fd_ = fd;
    }

  private:
    int fd_;
};

// Keeps our descriptors clear of 0, 1 and 2 (free when Warpdeck was started with one of
// them closed), so that the child's dup2 onto them never meets the same number and keeps
// its close-on-exec flag.
int AboveStandard(int fd) {
    if (fd < 0 || fd > 2) return fd;
    const int moved = fcntl(fd, F_DUPFD_CLOEXEC, 3);
    close(fd);
    return moved;
}

// While a program runs, Ctrl+C and Ctrl+\ are the program's: Warpdeck ignores them and
// puts its own handling back afterwards.
class SignalsForChild {
  public:
    SignalsForChild() {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        sigaction(SIGINT, &ignore, &savedInt_);
        sigaction(SIGQUIT, &ignore, &savedQuit_);
    }
    ~SignalsForChild() {
        sigaction(SIGINT, &savedInt_, nullptr);
        sigaction(SIGQUIT, &savedQuit_, nullptr);
    }
    SignalsForChild(const SignalsForChild&) = delete;
    SignalsForChild& operator=(const SignalsForChild&) = delete;

  private:
    struct sigaction savedInt_ {};
    struct sigaction savedQuit_ {};
};

// Default dispositions and no blocked signal for the child, whatever Warpdeck ignores.
void InitChildAttributes(posix_spawnattr_t& attributes) {
    posix_spawnattr_init(&attributes);
    sigset_t all;
    sigfillset(&all);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
}

// `argv` as exec takes it, ended by a null pointer.
std::vector<char*> ArgumentPointers(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    return args;
}

// A file holding the text that stands in for the terminal as standard input, read from
// its start like the temporary file DOS pipes through.
int InputFile(const std::string& text) {
    int fd = static_cast<int>(memfd_create("warpdeck-stdin", MFD_CLOEXEC));
    if (fd < 0) return -1;
    fd = AboveStandard(fd);
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            close(fd);
            return -1;
        }
        done += static_cast<size_t>(n);
    }
    if (lseek(fd, 0, SEEK_SET) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

void Show(const char* bytes, size_t count) {
    TeletypeWrite(std::string_view(bytes, count));
    Flush();
}

// Shows the program's output until it ends. A program that leaves a background child
// holding the pipe open ends all the same: what is in the pipe then is shown, the rest
// is not waited for.
void ShowOutputUntilExit(pid_t pid, int output) {
    int pidfd = -1;
#ifdef SYS_pidfd_open
    pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
#endif
    Descriptor exitNotice(pidfd);
    bool reaped = false;
    bool endOfOutput = false;
    char chunk[kOutputChunk];
    while (!endOfOutput) {
        pollfd fds[2] = {{output, POLLIN, 0}, {pidfd, POLLIN, 0}};
        const int ready = poll(fds, pidfd >= 0 ? 2 : 1, pidfd >= 0 ? -1 : kExitPollMs);
        if (ready < 0) {
            if (errno == EINTR) continue;
            break;
        }
        if (fds[0].revents != 0) {
            const ssize_t n = read(output, chunk, sizeof chunk);
            if (n > 0) {
                Show(chunk, static_cast<size_t>(n));
            } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
                endOfOutput = true;
            }
            continue;
        }
        if (pidfd >= 0 && fds[1].revents != 0) break;
        if (pidfd < 0) {
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid) {
                reaped = true;
                break;
            }
        }
    }
    if (!endOfOutput) {
        fcntl(output, F_SETFL, fcntl(output, F_GETFL) | O_NONBLOCK);
        for (;;) {
            const ssize_t n = read(output, chunk, sizeof chunk);
            if (n > 0) {
                Show(chunk, static_cast<size_t>(n));
            } else if (n < 0 && errno == EINTR) {
                continue;
            } else {
                break;
            }
        }
    }
    if (!reaped) {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
}

// Starts `path` with `argv` (argv[0] included), its output and error into one pipe, and
// waits for it. The terminal is the child's while it runs.
std::string Spawn(const std::string& path, const std::vector<std::string>& argv,
                  const std::string& workingDirectory,
                  const std::optional<std::string>& standardInput) {
    Descriptor input;
    if (standardInput) {
        input.Reset(InputFile(*standardInput));
        if (input.get() < 0) return DosReason(errno);
    }
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) return DosReason(errno);
    Descriptor readEnd(AboveStandard(ends[0]));
    Descriptor writeEnd(AboveStandard(ends[1]));
    if (readEnd.get() < 0 || writeEnd.get() < 0) return DosReason(errno);

    // Every descriptor of ours is close-on-exec; the child gets exactly 0, 1 and 2.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (input.get() >= 0) posix_spawn_file_actions_adddup2(&actions, input.get(), 0);
    posix_spawn_file_actions_adddup2(&actions, writeEnd.get(), 1);
    posix_spawn_file_actions_adddup2(&actions, writeEnd.get(), 2);
    posix_spawn_file_actions_addchdir_np(&actions, workingDirectory.c_str());

    posix_spawnattr_t attributes;
    InitChildAttributes(attributes);

    std::vector<char*> args = ArgumentPointers(argv);

    std::string failure;
    {
        SignalsForChild signals;
        Flush();
        CurrentBackend().releaseTerminal();
        pid_t pid = 0;
        // posix_spawn, not posix_spawnp: no PATH search and never a shell for a file
        // the kernel refuses to execute.
        const int rc = posix_spawn(&pid, path.c_str(), &actions, &attributes, args.data(), environ);
        writeEnd.Reset();
        input.Reset();
        if (rc == 0) {
            ShowOutputUntilExit(pid, readEnd.get());
        } else {
            failure = DosReason(rc);
        }
        CurrentBackend().reclaimTerminal();
    }
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return failure;
}

bool WriteWholeFile(const std::string& path, std::string_view content) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    bool ok = true;
    while (ok && !content.empty()) {
        const ssize_t n = write(fd, content.data(), content.size());
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) content.remove_prefix(static_cast<size_t>(n));
    }
    return close(fd) == 0 && ok;
}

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

// A line that opens a section, "[name]" with blanks around, and its name in lower case.
std::optional<std::string> SectionName(std::string_view line) {
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) {
        line.remove_suffix(1);
    }
    if (line.size() < 2 || line.front() != '[' || line.back() != ']') return std::nullopt;
    std::string name(line.substr(1, line.size() - 2));
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name;
}

std::string ReadSmallFile(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return {};
    Descriptor file(fd);
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return {};
    std::string content;
    char chunk[kOutputChunk];
    for (;;) {
        const ssize_t n = read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        content.append(chunk, static_cast<size_t>(n));
        if (content.size() > kUserConfigLimit) return {};
    }
    return content;
}

// Runs `argv` with no terminal (standard input and error on /dev/null) and returns its
// standard output, ending it when it takes longer than `limitMs`.
std::string OutputOf(const std::vector<std::string>& argv, int limitMs) {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) return {};
    Descriptor readEnd(AboveStandard(ends[0]));
    Descriptor writeEnd(AboveStandard(ends[1]));
    if (readEnd.get() < 0 || writeEnd.get() < 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, writeEnd.get(), 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attributes;
    InitChildAttributes(attributes);
    std::vector<char*> args = ArgumentPointers(argv);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, argv[0].c_str(), &actions, &attributes, args.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    writeEnd.Reset();
    if (rc != 0) return {};

    std::string output;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    char chunk[kOutputChunk];
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            kill(pid, SIGKILL);
            output.clear();
            break;
        }
        pollfd pfd{readEnd.get(), POLLIN, 0};
        const int ready = poll(&pfd, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) continue;
        const ssize_t n = read(readEnd.get(), chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        if (output.size() < kUserConfigLimit) output.append(chunk, static_cast<size_t>(n));
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return output;
}

}  // namespace

DosBoxChoice FindDosBox() {
    const char* named = std::getenv("WARPDECK_DOSBOX");
    if (named == nullptr || *named == '\0') {
        const std::string path = FindOnPath("dosbox");
        if (!path.empty()) return {path, {}};
        return {{}, "Install DOSBox (the dosbox package), or set WARPDECK_DOSBOX to its path."};
    }
    const std::string name = named;
    std::string path = name;
    if (name.find('/') == std::string::npos) {
        path = FindOnPath(name);
    } else {
        struct stat st {};
        if (stat(name.c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
            faccessat(AT_FDCWD, name.c_str(), X_OK, AT_EACCESS) != 0) {
            path.clear();
        }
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
        if (const std::optional<std::string> section = SectionName(line)) {
            inAutoexec = *section == "autoexec";
        }
        if (inAutoexec) continue;
        out += line;
        if (line.back() != '\n') out += '\n';
    }
    return out + kDosBoxAutoexec;
}

std::string UserDosBoxConfiguration(const std::string& dosboxPath) {
    std::string path = OutputOf({dosboxPath, "-printconf"}, kPrintConfigMs);
    while (!path.empty() && (path.back() == '\n' || path.back() == '\r' || path.back() == ' ')) {
        path.pop_back();
    }
    // One absolute path and nothing else; anything more is not an answer to the question.
    if (path.empty() || path.front() != '/' || path.find('\n') != std::string::npos) return {};
    return ReadSmallFile(path);
}

std::string RunHostProgram(const HostProgram& program) {
    std::vector<std::string> argv;
    argv.push_back(program.path);
    argv.insert(argv.end(), program.arguments.begin(), program.arguments.end());
    return Spawn(program.path, argv, program.workingDirectory, program.standardInput);
}

std::string FindOnPath(std::string_view name) {
    const char* path = std::getenv("PATH");
    if (path == nullptr || name.empty() || name.find('/') != std::string_view::npos) return {};
    std::string_view dirs = path;
    while (true) {
        const size_t end = std::min(dirs.find(':'), dirs.size());
        std::string dir(dirs.substr(0, end));
        if (dir.empty()) dir = ".";
        const std::string candidate = dir + "/" + std::string(name);
        struct stat st {};
        if (stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
            faccessat(AT_FDCWD, candidate.c_str(), X_OK, AT_EACCESS) == 0) {
            return candidate;
        }
        if (end == dirs.size()) return {};
        dirs.remove_prefix(end + 1);
    }
}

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
    if (!inputDosPath.empty()) {
        commands.push_back("MOUNT " + std::string(1, spareDrive) + " " + QuotedHostPath(spareRoot));
    }
    commands.push_back(drive + ":");
    commands.push_back("CD " + (program.directory.empty() ? std::string("\\")
                                                          : PercentsDoubled(program.directory)));
    // The redirection stands right after the name: DOSBox removes it there without
    // touching the tail, and a quote left open in the tail cannot swallow it.
    std::string run = PercentsDoubled(program.fileName);
    if (!inputDosPath.empty()) run += "<" + inputDosPath;
    run += DosBoxTail(program.commandTail);
    commands.push_back(run);
    commands.push_back("EXIT");
    return commands;
}

std::string RunDosProgram(const std::string& dosboxPath, const DosProgram& program) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern =
        std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/warpdeck-dosbox-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) return DosReason(errno);
    const std::string workDir = pattern;
    const std::string configPath = workDir + "/dosbox.conf";
    const std::string inputPath = workDir + "/STDIN.TXT";
    const char spare = program.drive == 'Y' ? 'X' : 'Y';

    std::string failure;
    if (!WriteWholeFile(configPath, DosBoxConfiguration(UserDosBoxConfiguration(dosboxPath))) ||
        (program.standardInput && !WriteWholeFile(inputPath, *program.standardInput))) {
        failure = DosReason(errno);
    } else {
        std::vector<std::string> argv = {dosboxPath, "-conf", configPath};
        const std::string inputDos =
            program.standardInput ? std::string(1, spare) + ":\\STDIN.TXT" : std::string();
        for (const std::string& command : DosBoxCommands(program, spare, workDir, inputDos)) {
            argv.push_back("-c");
            argv.push_back(command);
        }
        failure = Spawn(dosboxPath, argv, program.workingDirectory, program.standardInput);
    }
    unlink(inputPath.c_str());
    unlink(configPath.c_str());
    rmdir(workDir.c_str());
    return failure;
}

}  // namespace platform
