// What goes to DOSBox, from any bytes: the user's configuration without its [autoexec], the
// answer to -printconf, and the commands for a program with any command tail in any
// directory. Each command is read as DOSBox's shell reads an autoexec line: it stays one
// line, no '%' is expanded, nothing but our own input file is a redirection, and the
// program's tail arrives with only quotes added.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_host.h"
#include "platform/dos/text.h"
#include "platform/programs/dosbox.h"

namespace {

// The lines of `text`, each with its end.
std::vector<std::string_view> Lines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        // A last line without '\n' takes all that is left. Counting the '\n' in keeps the length
        // at least 1, so the loop always moves on and no line is empty: "a\nb" gives "a\n" and
        // "b".
        const size_t length = end == std::string_view::npos ? text.size() : end + 1;
        lines.push_back(text.substr(0, length));
        text.remove_prefix(length);
    }
    return lines;
}

// Lines leaves the line end on, so the loop takes it off together with blanks before it:
// "[AutoExec] \r\n" counts as a header too.
bool IsAutoexecHeader(std::string_view line) {
    line = platform::Trim(line);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r' || line.back() == ' ' ||
                             line.back() == '\t' || line.back() == '\v' || line.back() == '\f')) {
        line.remove_suffix(1);
    }
    return platform::EqualIgnoringCase(line, "[autoexec]");
}

void CheckConfiguration(std::string_view user) {
    // The output for an empty user text is exactly what must close every output; cutting that many
    // bytes off the end leaves what was kept of the user's text.
    const std::string ours = platform::DosBoxConfiguration("");
    const std::string out = platform::DosBoxConfiguration(user);
    fuzz::Check(out.size() >= ours.size() && out.ends_with(ours), "ours comes last");
    const std::string_view kept = std::string_view(out).substr(0, out.size() - ours.size());
    size_t headers = 0;
    for (std::string_view line : Lines(kept)) {
        if (IsAutoexecHeader(line)) ++headers;
        fuzz::Check(line.ends_with('\n'), "every kept line ends");
        // The line end is left out of the search because the user's last line may have had none.
        const std::string_view bare = line.substr(0, line.size() - 1);
        fuzz::Check(user.find(bare) != std::string_view::npos, "a kept line is the user's");
    }
    fuzz::Check(headers == 0, "no [autoexec] of the user's is kept");
    // One byte per line is allowed for a line end that was missing: "a=1" is 3 bytes and one line,
    // so at most 4 may be kept.
    fuzz::Check(kept.size() <= user.size() + Lines(user).size(), "nothing is added to theirs");
}

// An empty result means that no path was found, which any answer may lead to; only a path that is
// given has to pass the checks.
void CheckPrintconf(std::string_view answer) {
    const std::string path = platform::ConfigurationPathIn(answer);
    if (path.empty()) return;
    fuzz::Check(path.front() == '/', "an absolute path");
    fuzz::Check(path.find('\n') == std::string::npos && path.find('\0') == std::string::npos,
                "one line");
    fuzz::Check(answer.starts_with(path), "the path as it was printed");
}

// DOSBox's reading of an autoexec line: '%%' gives '%', any other '%' starts a variable.
std::string PercentsRead(std::string_view line) {
    std::string out;
    for (size_t i = 0; i < line.size(); ++i) {
        fuzz::Check(line[i] != '%' || (i + 1 < line.size() && line[i + 1] == '%'),
                    "every '%' is doubled");
        out += line[i];
        // The second '%' of a pair is skipped, so "50%%" reads as "50%" and "%%%%" as "%%".
        if (line[i] == '%') ++i;
    }
    return out;
}

// The redirections DOSBox's shell finds: '<', '>' and '|' outside double quotes.
std::vector<size_t> Redirections(std::string_view line) {
    std::vector<size_t> found;
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        // A quote that is never closed hides the rest of the line. In `A "<" >B` only the '>' at
        // index 6 is found.
        if (line[i] == '"') quoted = !quoted;
        if (!quoted && (line[i] == '<' || line[i] == '>' || line[i] == '|')) found.push_back(i);
    }
    return found;
}

std::string WithoutQuotes(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c != '"') out += c;
    }
    return out;
}

void CheckCommands(std::string_view tail, std::string_view directory, bool piped) {
    platform::DosProgram program;
    program.drive = 'C';
    program.driveRoot = "/d";
    // The directory's bytes follow the drive's root unchanged, so the program lies below "/d" by
    // its text, whatever the input holds.
    program.hostDirectory = "/d/" + std::string(directory);
    program.fileName = "GAME.EXE";
    program.commandTail = std::string(tail);
    const std::string input = piped ? "Y:\\STDIN.TXT" : "";
    const std::vector<std::string> commands =
        platform::DosBoxCommands(program, "/tmp/w/drive", 'Y', "/tmp/w", input);
    // This comes first because the indexes below count back from the end and would wrap on a
    // shorter list.
    fuzz::Check(commands.size() >= 5 && commands.back() == "EXIT", "mount, drive, cd, run, exit");
    for (const std::string& command : commands) {
        fuzz::Check(command.find_first_of("\r\n") == std::string::npos, "each command one line");
    }
    // The last two commands, the run line and EXIT, are left out: the run line may hold our own
    // '<' and is checked by itself below.
    for (size_t i = 0; i + 2 < commands.size(); ++i) {
        fuzz::Check(Redirections(PercentsRead(commands[i])).empty(), "no redirection");
    }
    const std::string cd = PercentsRead(commands[commands.size() - 3]);
    // The search starts at the backslash, index 3, so the blank after CD does not count as one in
    // the directory.
    fuzz::Check(cd.starts_with("CD \\") && cd.find_first_of(" \t\"", 3) == std::string::npos,
                "the directory is one word of DOS names");
    const platform::DosBoxPlace place = platform::DosBoxPlaceOf(program);
    fuzz::Check(place.mountTarget == program.hostDirectory || place.mountTarget == "/d",
                "the drive's root or the program's own directory");

    const std::string run = PercentsRead(commands[commands.size() - 2]);
    const std::string head = "GAME.EXE" + (piped ? "<" + input : std::string());
    fuzz::Check(run.starts_with(head), "the program's name and its input first");
    const std::vector<size_t> redirections = Redirections(run);
    // "GAME.EXE" has 8 characters, so our '<' stands at index 8; a further '<', '>' or '|' outside
    // quotes makes the lists differ.
    fuzz::Check(piped ? redirections == std::vector<size_t>{8} : redirections.empty(),
                "only our own input is a redirection");
    const std::string_view sent = std::string_view(run).substr(head.size());
    // A command is one line, so the tail counts only up to its first CR or LF: "a\rb" must arrive
    // as "a". Quotes are dropped on both sides, since the tail may bring its own, and '%' was
    // already read back in `run`.
    fuzz::Check(WithoutQuotes(sent) == WithoutQuotes(tail.substr(0, tail.find_first_of("\r\n"))),
                "the tail arrives with only quotes added");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    // The first byte picks what is read; for the commands, a NUL ends the directory and the
    // tail follows.
    const std::string_view bytes = fuzz::AsText(data + 1, size - 1);
    // Remainders 2 and 3 both test the commands, 3 with an input file: a first byte of 7 gives 3,
    // so the program is piped.
    switch (data[0] % 4) {
        case 0:
            CheckConfiguration(bytes);
            break;
        case 1:
            CheckPrintconf(bytes);
            break;
        default: {
            const size_t cut = bytes.find('\0');
            // Without a NUL, `cut` is npos: substr then takes all the bytes as the directory, and
            // the tail is empty.
            const std::string_view directory = bytes.substr(0, cut);
            const std::string_view tail =
                cut == std::string_view::npos ? std::string_view() : bytes.substr(cut + 1);
            CheckCommands(tail, directory, data[0] % 4 == 3);
            break;
        }
    }
    return 0;
}
