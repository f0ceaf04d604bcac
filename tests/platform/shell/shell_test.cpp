#include "platform/shell/shell.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "harness/harness.h"
#include "platform/console/input.h"
#include "platform/console/screen.h"
#include "platform/dos/drives.h"
#include "platform/dos/errors.h"
#include "platform/dos/files.h"
#include "platform/dos/host_paths.h"
#include "platform/dos/text.h"
#include "platform/programs/dosbox.h"
#include "platform/programs/process.h"
#include "platform/shell/shell_fixture.h"
#include "platform/terminal/script_host.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using harness::Script;
using harness::TempTree;

using shell_test::Line;

// Every name anywhere under `root`.
std::vector<std::string> NamesUnder(const std::string& root) {
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        names.push_back(entry.path().filename().string());
    }
    return names;
}

bool Contains(const std::vector<std::string>& names, const std::string& name) {
    for (const std::string& n : names) {
        if (n == name) return true;
    }
    return false;
}

// An environment variable set for one test and put back after it.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) saved_ = old;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (saved_) {
            setenv(name_, saved_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }

  private:
    const char* name_;
    std::optional<std::string> saved_;
};

class ShellTest : public shell_test::ShellFixture {
  public:
    // A copy of `true` whose loader (its PT_INTERP) is /nonexistent/ld.so; false where no
    // such copy can be made.
    bool WriteProgramWithoutLoader(const std::string& relative) const {
        std::ifstream in(platform::FindOnPath("true"), std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const size_t found = bytes.find("/ld-");
        if (bytes.compare(0, 4,
                          "\x7f"
                          "ELF") != 0 ||
            found == std::string::npos)
            return false;
        const size_t start = bytes.rfind('\0', found) + 1;
        const size_t end = bytes.find('\0', found);
        const std::string loader = "/nonexistent/ld.so";
        if (end == std::string::npos || end - start < loader.size()) return false;
        bytes.replace(start, end - start, loader + std::string(end - start - loader.size(), '\0'));
        WriteScript(relative.substr(0, relative.rfind('/')),
                    relative.substr(relative.rfind('/') + 1), bytes);
        return true;
    }

  protected:
    ShellTest() : records(tree.MakeDir("records")) {}

    // A host program of our own in `dir` (relative to C's root).
    std::string WriteScript(const std::string& dir, const std::string& name,
                            const std::string& body) const {
        const std::string path = tree.WriteFile("c/" + dir + "/" + name, body);
        chmod(path.c_str(), 0755);
        return path;
    }

    std::string records;
};

TEST_F(ShellTest, MoveIntoADirectoryReplacesTheFileThere) {
    tree.WriteFile("c/WARPDECK/PARMS.BAT", "@echo off\r\n");
    tree.WriteFile("c/games/doom/parms.bat", "stale");
    Start({}, "WARPDECK");
    platform::ShellRun("MOVE PARMS.BAT C:\\GAMES\\DOOM\\");
    EXPECT_EQ(Line(1), "C:\\WARPDECK\\PARMS.BAT => C:\\GAMES\\DOOM\\PARMS.BAT [ok]");
    EXPECT_FALSE(tree.Exists("c/WARPDECK/PARMS.BAT"));
    // The file there in another case is replaced, not joined by a second one.
    EXPECT_EQ(NamesUnder(OnC("games/doom")), std::vector<std::string>{"parms.bat"});
    EXPECT_EQ(tree.ReadFile("c/games/doom/parms.bat"), "@echo off\r\n");
}

TEST_F(ShellTest, MoveRenamesAndReportsWhatFails) {
    tree.WriteFile("c/A.TXT", "a");
    tree.MakeDir("c/games");
    Start();
    platform::ShellRun("MOVE NOPE.BAT C:\\GAMES\\");
    platform::ShellRun("MOVE A.TXT C:\\NODIR\\");
    platform::ShellRun("move a.txt b.txt");
    platform::ShellRun("MOVE B.TXT");
    platform::ShellRun("MOVE B.TXT \"\"");  // a quoted empty destination names nothing
    EXPECT_EQ(Line(1), "Cannot move NOPE.BAT - No such file or directory");
    EXPECT_EQ(Line(2), "Cannot move A.TXT - Path not found");
    EXPECT_EQ(Line(3), "C:\\A.TXT => C:\\B.TXT [ok]");
    EXPECT_EQ(Line(4), "Required parameter missing");
    EXPECT_EQ(Line(5), "Required parameter missing");
    EXPECT_EQ(tree.ReadFile("c/B.TXT"), "a");  // a new name is upper-cased
    EXPECT_FALSE(tree.Exists("c/A.TXT"));
}

TEST_F(ShellTest, MoveTakesWildcardsInTheDrivesCurrentDirectory) {
    tree.WriteFile("c/WARPDECK/A.TXT", "a");
    tree.WriteFile("c/WARPDECK/B.TXT", "b");
    tree.WriteFile("c/WARPDECK/C.BAT", "c");
    tree.MakeDir("c/games");
    Start({}, "WARPDECK");
    platform::ShellRun("MOVE C:*.TXT \\GAMES");
    EXPECT_EQ(Line(1), "C:\\WARPDECK\\A.TXT => C:\\GAMES\\A.TXT [ok]");
    EXPECT_EQ(Line(2), "C:\\WARPDECK\\B.TXT => C:\\GAMES\\B.TXT [ok]");
    EXPECT_EQ(tree.ReadFile("c/games/B.TXT"), "b");
    EXPECT_TRUE(tree.Exists("c/WARPDECK/C.BAT"));
    platform::ShellRun("MOVE *.TXT \\GAMES");
    EXPECT_EQ(Line(3), "Cannot move *.TXT - No such file or directory");
}

TEST_F(ShellTest, MoveBetweenHostFileSystemsCopiesEveryByte) {
    struct stat shm {};
    struct stat tmp {};
    if (stat("/dev/shm", &shm) != 0 || stat(tree.path().c_str(), &tmp) != 0 ||
        shm.st_dev == tmp.st_dev || access("/dev/shm", W_OK) != 0) {
        GTEST_SKIP() << "no second file system to move to";
    }
    std::string other = "/dev/shm/warpdeck-shell-XXXXXX";
    ASSERT_NE(mkdtemp(other.data()), nullptr);
    const std::string content(100000, 'w');
    tree.WriteFile("c/PARMS.BAT", content);
    Start();
    platform::MapDrive('D', other);
    platform::ShellRun("MOVE PARMS.BAT D:\\");
    EXPECT_EQ(Line(1), "C:\\PARMS.BAT => D:\\PARMS.BAT [ok]");
    EXPECT_FALSE(tree.Exists("c/PARMS.BAT"));
    std::ifstream in(other + "/PARMS.BAT", std::ios::binary);
    const std::string moved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(moved, content);
    fs::remove_all(other);
}

TEST_F(ShellTest, DriveLetterMakesAReadyDriveCurrent) {
    TempTree other;
    Start();
    platform::MapDrive('D', other.path());
    EXPECT_TRUE(platform::ShellRun("d:").Done());
    EXPECT_EQ(platform::CurrentDrive(), 'D');
    const platform::CommandOutcome notReady = platform::ShellRun("Q:");
    EXPECT_EQ(Line(1), "Invalid drive specification");
    ASSERT_FALSE(notReady.Done());
    EXPECT_EQ(platform::DescribeError(*notReady.error),
              "change drive to Q: (WARPDECK_DRIVE_Q is not set): drive not ready");
    EXPECT_EQ(platform::CurrentDrive(), 'D');
    platform::ShellRun("C:");
    EXPECT_EQ(platform::CurrentHostDirectory(), driveC);
}

TEST_F(ShellTest, CdChangesAndPrintsTheCurrentDirectory) {
    tree.MakeDir("c/games/doom");
    TempTree other;
    Start();
    platform::MapDrive('D', other.path());
    const struct {
        const char* command;
        const char* output;  // the line it prints, "" when it prints none
        const char* error;   // the DOS error, as Described gives it
    } cases[] = {
        {"CD \\GAMES\\DOOM\\", "", ""},
        {"CD", "C:\\GAMES\\DOOM", ""},
        {"CD ..", "", ""},
        {"CD", "C:\\GAMES", ""},
        {"cd doom", "", ""},
        {"CD", "C:\\GAMES\\DOOM", ""},
        {"CD \\NOPE", "Invalid directory", "change directory to C:\\NOPE (C/NOPE): path not found"},
        {"CD\\", "", ""},
        {"CD", "C:\\", ""},
        {"CD Q:\\X", "Invalid drive specification",
         "change directory to Q:\\X (WARPDECK_DRIVE_Q is not set): drive not ready"},
        {"CD D:", "D:\\", ""},
        {"CD D:\\NOPE", "Invalid directory",
         "change directory to D:\\NOPE (D/NOPE): path not found"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        const int row = platform::Screen().row;
        EXPECT_EQ(shell_test::Described(platform::ShellRun(c.command)), c.error);
        if (*c.output == '\0') {
            EXPECT_EQ(platform::Screen().row, row);
        } else {
            EXPECT_EQ(Line(row), c.output);
            EXPECT_EQ(platform::Screen().row, row + 1);
        }
    }
    EXPECT_EQ(platform::CurrentDrive(), 'C');
}

// The paths Warpdeck puts on its own command lines come quoted when they hold a blank, and
// each command takes the quoted path as one.
TEST_F(ShellTest, QuotedPathsWithBlanksAreOneArgumentToMoveCdAndDir) {
    tree.MakeDir("c/games/doom2 backup");
    tree.WriteFile("c/games/DOOM2", "unrelated");
    tree.WriteFile("c/PARMS.BAT", "@echo off\r\n");
    Start();
    EXPECT_EQ(platform::QuotedIfNeeded("C:\\GAMES\\DOOM2 BACKUP\\"),
              "\"C:\\GAMES\\DOOM2 BACKUP\\\"");
    EXPECT_EQ(platform::QuotedIfNeeded("C:\\GAMES\\DOOM2\\"), "C:\\GAMES\\DOOM2\\");
    platform::ShellRun("MOVE PARMS.BAT \"C:\\GAMES\\DOOM2 BACKUP\\\"");
    EXPECT_EQ(Line(1), "C:\\PARMS.BAT => C:\\GAMES\\DOOM2 BACKUP\\PARMS.BAT [ok]");
    EXPECT_TRUE(tree.Exists("c/games/doom2 backup/PARMS.BAT"));
    EXPECT_EQ(tree.ReadFile("c/games/DOOM2"), "unrelated");
    platform::ShellRun("CD \"\\GAMES\\DOOM2 BACKUP\\\"");
    // The long name is found as typed and shown under its alias, as DOS shows it.
    EXPECT_EQ(platform::CurrentDosDirectory(), "C:\\GAMES\\DOO~DWV4");
    platform::ShellRun("CD \\");
    platform::ShellRun("DIR /W /P \"C:\\GAMES\\DOOM2 BACKUP\\*.BAT\"");
    EXPECT_EQ(Line(6), "PARMS.BAT") << harness::Dump();
}

TEST_F(ShellTest, DirWideListsFiveNamesToARowInSixteenColumnFields) {
    for (const char* name : {"A.WAD", "B.WAD", "c.wad", "D.WAD", "E.WAD", "F.WAD"}) {
        tree.WriteFile(std::string("c/games/doom/") + name, std::string(100, 'x'));
    }
    tree.WriteFile("c/games/doom/A_VERY_LONG_NAME_OF_A_WAD.WAD", std::string(1000, 'x'));
    tree.WriteFile("c/games/doom/README.TXT", "not listed");
    tree.MakeDir("c/games/doom/PACK.WAD");
    Start();
    platform::SetColours(0, 7);
    platform::ClearScreen();
    platform::ShellRun("DIR /W /P C:\\GAMES\\DOOM\\*.WAD");

    EXPECT_EQ(Line(1), "");
    EXPECT_EQ(Line(2), " Volume in drive C has no label");
    EXPECT_EQ(Line(3), " Directory of C:\\GAMES\\DOOM");
    EXPECT_EQ(Line(4), "");
    EXPECT_EQ(harness::Text(5, 1, 16), "A.WAD           ");
    // A long name under its alias, every name upper-cased.
    EXPECT_EQ(harness::Text(5, 17, 16), "A_V~HZ93.WAD    ");
    EXPECT_EQ(Line(5).substr(32), "B.WAD           C.WAD           D.WAD");
    EXPECT_EQ(Line(6), "E.WAD           F.WAD           [PACK.WAD]");
    EXPECT_EQ(Line(7), "        7 file(s)          1,600 bytes");
    EXPECT_EQ(Line(8).substr(0, 18), std::string(18, ' '));
    EXPECT_EQ(Line(8).substr(Line(8).size() - 11), " bytes free");
    EXPECT_EQ(Line(9), "");
    // The listing is written in the colours that were current.
    EXPECT_EQ(harness::Fg(5, 1), 0);
    EXPECT_EQ(harness::Bg(5, 1), 7);
}

TEST_F(ShellTest, DirTakesADirectoryAloneOrWithAMaskInEveryForm) {
    tree.WriteFile("c/games/doom/A.WAD", "");
    tree.WriteFile("c/games/doom/B.LMP", "");
    Start({}, "games/doom");
    const struct {
        const char* command;
        const char* names;  // the first row of names
    } cases[] = {
        {"DIR /W *.WAD", "A.WAD"},
        {"DIR /W C:*.WAD", "A.WAD"},
        {"DIR /W ..\\DOOM\\B*", "B.LMP"},
        {"DIR /W C:\\GAMES\\DOOM\\", "[.]             [..]            A.WAD           B.LMP"},
        {"DIR /W \\GAMES\\DOOM", "[.]             [..]            A.WAD           B.LMP"},
        {"DIR /W C:", "[.]             [..]            A.WAD           B.LMP"},
        {"DIR/W", "[.]             [..]            A.WAD           B.LMP"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        platform::ClearScreen();
        platform::ShellRun(c.command);
        EXPECT_EQ(Line(3), " Directory of C:\\GAMES\\DOOM") << harness::Dump();
        EXPECT_EQ(Line(5), c.names);
    }
}

// Times in UTC for the test, so that a listing's stamps read the same on every machine.
class UtcClock {
  public:
    UtcClock() { tzset(); }
    ~UtcClock() {
        tz_.reset();
        tzset();
    }

  private:
    std::optional<ScopedEnv> tz_{std::in_place, "TZ", "UTC"};
};

void SetModified(const std::string& hostPath, time_t when) {
    const timespec times[2] = {{when, 0}, {when, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, hostPath.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << hostPath;
}

TEST_F(ShellTest, DirWithoutWideShowsSizesAndTheTimeOfTheLastChange) {
    const UtcClock utc;
    SetModified(tree.WriteFile("c/games/doom/DOOM.WAD", std::string(12345, 'x')), 1614870300);
    SetModified(tree.MakeDir("c/games/doom/SAVES"), 1000000000);
    SetModified(tree.WriteFile("c/games/doom/a_long_name.wad", "x"), 1614902400);
    // A link to nothing: its size and time cannot be known.
    fs::create_symlink(OnC("nowhere"), OnC("games/doom/GONE.WAD"));
    SetModified(OnC("games/doom"), 946684800);
    SetModified(OnC("games"), 946731600);
    Start();
    platform::ShellRun("DIR C:\\GAMES\\DOOM");
    EXPECT_EQ(Line(5), ".               <DIR>     01-01-00 12:00a") << harness::Dump();
    EXPECT_EQ(Line(6), "..              <DIR>     01-01-00  1:00p");
    EXPECT_EQ(Line(7), "A_L~7FTK WAD            1 03-05-21 12:00a");
    EXPECT_EQ(Line(8), "DOOM     WAD       12,345 03-04-21  3:05p");
    EXPECT_EQ(Line(9), "GONE     WAD            0");
    EXPECT_EQ(Line(10), "SAVES           <DIR>     09-09-01  1:46a");
    EXPECT_EQ(Line(11), "        3 file(s)         12,346 bytes");
}

TEST_F(ShellTest, DirReportsWhatItCannotList) {
    tree.WriteFile("c/games/doom/DOOM.WAD", "");
    Start();
    platform::ShellRun("DIR /W /P C:\\GAMES\\DOOM\\*.LMP");
    EXPECT_EQ(Line(3), " Directory of C:\\GAMES\\DOOM");
    EXPECT_EQ(Line(5), "File not found");
    platform::ShellRun("DIR /W C:\\NOPE\\*.WAD");
    EXPECT_EQ(Line(6), "Path not found");
    platform::ShellRun("DIR /W Q:\\*.WAD");
    EXPECT_EQ(Line(7), "Invalid drive specification");
    platform::ShellRun("DIR /X");
    EXPECT_EQ(Line(8), "Invalid switch - /X");
}

TEST_F(ShellTest, DirPausesEachTimeTheScreenIsFull) {
    // 110 names make 22 rows; with the heading and the totals, 28 lines: one pause.
    char name[32];
    for (int i = 0; i < 110; ++i) {
        std::snprintf(name, sizeof name, "F%03d.WAD", i);
        tree.WriteFile(std::string("c/many/") + name, "");
    }
    Start();  // no key: the run stops at the pause and shows it
    EXPECT_THROW(platform::ShellRun("DIR /W /P C:\\MANY\\*.WAD"), platform::ScriptEnded);
    EXPECT_EQ(Line(1), "");
    EXPECT_EQ(Line(24), "F095.WAD        F096.WAD        F097.WAD        F098.WAD        F099.WAD");
    EXPECT_EQ(Line(25), "Press any key to continue . . .");

    Start(Script().Key(harness::key::kDown));  // an extended key is one key
    platform::ShellRun("DIR /W /P C:\\MANY\\*.WAD");
    EXPECT_EQ(platform::ScriptEventsLeft(), 0u);
    EXPECT_FALSE(platform::KeyWaiting());
    EXPECT_EQ(Line(20), "Press any key to continue . . .");
    EXPECT_EQ(Line(21).substr(0, 8), "F100.WAD");
    EXPECT_EQ(Line(22).substr(64), "F109.WAD");
    EXPECT_EQ(Line(23), "      110 file(s)              0 bytes");

    // Without /P the same listing never waits.
    Start();
    platform::ShellRun("DIR /W C:\\MANY\\*.WAD");
    EXPECT_EQ(Line(23), "      110 file(s)              0 bytes");
}

// Ctrl+C at the page prompt ends the listing, as DOS ends a command, and only it: the shell
// comes back to its caller, and Ctrl+C is no key elsewhere.
TEST_F(ShellTest, CtrlCAtThePagePromptEndsTheListing) {
    char name[32];
    for (int i = 0; i < 110; ++i) {
        std::snprintf(name, sizeof name, "F%03d.WAD", i);
        tree.WriteFile(std::string("c/many/") + name, "");
    }
    Start(Script().Key(std::string(1, platform::kCtrlCKey)));
    // Ended by the user, the listing did what it was asked.
    EXPECT_TRUE(platform::ShellRun("DIR /W /P C:\\MANY\\*.WAD").Done());
    EXPECT_EQ(platform::ScriptEventsLeft(), 0u);
    EXPECT_EQ(Line(24), "Press any key to continue . . .^C") << harness::Dump();
    EXPECT_EQ(Line(25), "");
    EXPECT_EQ(Line(23).substr(64), "F099.WAD");  // and nothing after the page
    EXPECT_FALSE(platform::CtrlCIsAKey());
}

TEST_F(ShellTest, BatchLinePipesEchoIntoTheProgram) {
    const std::string game = tree.MakeDir("c/games/doom2");
    harness::MakeStandInGame(game, "prog", records);
    tree.WriteFile("c/games/doom2/PARMS.BAT", "@echo off\r\necho | PROG -A -B\r\n");
    Start({}, "games/doom2");
    platform::SetColours(14, 1);
    platform::ShellRun("PARMS.BAT");

    const harness::GameRecord record = harness::ReadGameRecord(records, "prog");
    ASSERT_TRUE(record.ran) << harness::Dump();
    EXPECT_EQ(record.args, (std::vector<std::string>{"-A", "-B"}));
    EXPECT_EQ(record.cwd, game);
    EXPECT_EQ(record.stdinText, "ECHO is off.\r\n");
    // Only what the program printed: echo was off for every line.
    EXPECT_EQ(Line(1), "prog ran");
    EXPECT_EQ(Line(2), "");
    EXPECT_EQ(harness::Fg(1, 1), 14);
    EXPECT_EQ(harness::Bg(1, 1), 1);

    // The batch file by its name alone.
    fs::remove(records + "/prog.args");
    platform::ShellRun("parms");
    EXPECT_TRUE(harness::ReadGameRecord(records, "prog").ran);
}

TEST_F(ShellTest, EveryFormOfEchoBarPipesWhatEchoAlonePrints) {
    const std::string game = tree.MakeDir("c/games/g");
    harness::MakeStandInGame(game, "prog", records);
    Start({}, "games/g");
    for (const char* line : {"echo | prog", "ECHO|prog", "Echo   |   prog x", "@ECHO | prog"}) {
        SCOPED_TRACE(line);
        fs::remove(records + "/prog.args");
        platform::ShellRun(line);
        const harness::GameRecord record = harness::ReadGameRecord(records, "prog");
        ASSERT_TRUE(record.ran);
        EXPECT_EQ(record.stdinText, "ECHO is on.\r\n");
    }
}

TEST_F(ShellTest, BatchEchoWorksAsOnDos) {
    tree.WriteFile("c/TEST.BAT",
                   "echo hello\r\n@echo off\r\necho\r\necho.\r\necho  two  spaces\nrem nothing\r\n"
                   ":label\r\necho on\r\necho\r\n");
    Start();
    platform::ShellRun("TEST");
    // Lines are echoed, after an empty line, until ECHO OFF and again after ECHO ON.
    const char* expected[] = {"",           "C:\\>echo hello", "hello", "ECHO is off.",
                              "",           " two  spaces",    "",      "C:\\>echo",
                              "ECHO is on."};
    for (int row = 1; row <= 9; ++row) EXPECT_EQ(Line(row), expected[row - 1]) << harness::Dump();
    EXPECT_EQ(Line(10), "");
}

TEST_F(ShellTest, MetacharactersArriveLiterallyAndCreateNothing) {
    const std::string game = tree.MakeDir("c/games/g");
    harness::MakeStandInGame(game, "prog", records);
    Start({}, "games/g");
    platform::ShellRun("prog $(touch X) ; | *  `touch Y` >OUT <IN 50% a|b && $HOME");
    const harness::GameRecord record = harness::ReadGameRecord(records, "prog");
    ASSERT_TRUE(record.ran);
    EXPECT_EQ(record.args, (std::vector<std::string>{"$(touch", "X)", ";", "|", "*", "`touch", "Y`",
                                                     ">OUT", "<IN", "50%", "a|b", "&&", "$HOME"}));
    const std::vector<std::string> names = NamesUnder(tree.path());
    for (const char* made : {"X", "X)", "Y", "Y`", "OUT", "IN"})
        EXPECT_FALSE(Contains(names, made)) << made;
}

// A host program is given the names of files as they are on the disk, since it looks them
// up on a file system that tells case; options and words that name no file stay as typed.
TEST_F(ShellTest, AHostProgramGetsHostNamesAndQuotedWordsWhole) {
    const std::string game = tree.MakeDir("c/games/g");
    harness::MakeStandInGame(game, "prog", records);
    tree.WriteFile("c/games/g/mywad.wad", "PWAD");
    tree.WriteFile("c/games/g/wads/Other.wad", "PWAD");
    tree.WriteFile("c/shared.wad", "PWAD");
    Start({}, "games/g");
    platform::ShellRun(
        "prog -FILE MYWAD.WAD WADS\\OTHER.WAD C:\\SHARED.WAD -SKILL 3 NOFILE.WAD @ \"a b\" \"\"");
    const harness::GameRecord record = harness::ReadGameRecord(records, "prog");
    ASSERT_TRUE(record.ran);
    EXPECT_EQ(record.args, (std::vector<std::string>{"-FILE", "mywad.wad", "wads/Other.wad",
                                                     driveC + "/shared.wad", "-SKILL", "3",
                                                     "NOFILE.WAD", "@", "a b", ""}));
}

// A response file holds DOS names, as Warpdeck writes them. A host program is given its
// words in its place, with the names on disk and the line's options in place of the file's
// copies; nothing is left behind.
TEST_F(ShellTest, AHostProgramIsGivenAResponseFilesWordsWithTheNamesOnDisk) {
    const std::string game = tree.MakeDir("c/games/g");
    harness::MakeStandInGame(game, "prog", records);
    tree.WriteFile("c/games/g/tinylongname.wad", "PWAD");
    tree.WriteFile("c/games/g/my level.wad", "PWAD");
    tree.WriteFile("c/games/g/wads/Other.wad", "PWAD");
    tree.WriteFile("c/games/g/SETUP.PAR",
                   " -DEVPARM -WARP 01 -FILE TIN~3RAB.WAD  MYL~WGG7.WAD WADS\\OTHER.WAD\r\n"
                   "-NOMONSTERS -SKILL 5 -FAST\r\n\x1a");
    const std::string tmp = tree.MakeDir("tmp");
    const ScopedEnv tmpdir("TMPDIR", tmp);
    Start({}, "games/g");
    platform::ShellRun("prog @SETUP.PAR -SKILL 3");
    const harness::GameRecord record = harness::ReadGameRecord(records, "prog");
    ASSERT_TRUE(record.ran) << harness::Dump();
    EXPECT_EQ(record.args,
              (std::vector<std::string>{"-DEVPARM", "-WARP", "01", "-FILE", "tinylongname.wad",
                                        "my level.wad", "wads/Other.wad", "-NOMONSTERS", "-FAST",
                                        "-SKILL", "3"}));
    EXPECT_TRUE(fs::is_empty(tmp));
    EXPECT_EQ(tree.ReadFile("c/games/g/SETUP.PAR").substr(0, 10), " -DEVPARM ");

    // A file no engine could read as its author meant is not handed on: the program does not
    // run, and the line says why.
    fs::remove(records + "/prog.args");
    tree.WriteFile("c/games/g/OPEN.PAR", "-FILE \"MY LEVEL.WAD\r\n");
    platform::ShellRun("prog @OPEN.PAR");
    EXPECT_FALSE(harness::ReadGameRecord(records, "prog").ran);
    const std::string why = "in the response file OPEN.PAR a double quote on line 1 is not closed";
    const int row = platform::Screen().row;
    EXPECT_EQ(harness::Row(row - 2) + Line(row - 1), "Cannot execute PROG - I" + why.substr(1))
        << harness::Dump();
    EXPECT_EQ(platform::OutcomeText(platform::LastProgramOutcome()), "could not start: " + why);
}

// A file whose name begins with '-', named by a path that does not ("SUB\..\-DASH.WAD"), is
// given as ./-dash.wad: as "-dash.wad" the program would read an option. Typed as "-DASH.WAD"
// it is an option, and stays as typed.
TEST_F(ShellTest, AFileIsNeverGivenAsAnOption) {
    const std::string game = tree.MakeDir("c/games/g");
    harness::MakeStandInGame(game, "prog", records);
    tree.WriteFile("c/games/g/-dash.wad", "PWAD");
    tree.MakeDir("c/games/g/sub");
    Start({}, "games/g");
    platform::ShellRun("prog .\\-DASH.WAD SUB\\..\\-dash.wad -DASH.WAD");
    const harness::GameRecord record = harness::ReadGameRecord(records, "prog");
    ASSERT_TRUE(record.ran);
    EXPECT_EQ(record.args, (std::vector<std::string>{"./-dash.wad", "./-dash.wad", "-DASH.WAD"}));
}

TEST_F(ShellTest, AFileTheKernelWillNotRunIsNeverHandedToAShell) {
    WriteScript("games/g", "noshebang", "touch SHOULDNOT\n");
    Start({}, "games/g");
    platform::ShellRun("noshebang");
    EXPECT_EQ(Line(1), "Cannot execute NOSHEBANG - Exec format error");
    EXPECT_FALSE(Contains(NamesUnder(tree.path()), "SHOULDNOT"));
}

TEST_F(ShellTest, ProgramsAreLookedUpInTheCurrentDirectoryInDosOrder) {
    const std::string game = tree.MakeDir("c/games/g");
    harness::MakeStandInGame(game, "prog", records);
    tree.WriteFile("c/games/g/PROG.COM", "\xc3");
    tree.WriteFile("c/games/g/DOOM2.EXE", "MZ");
    tree.WriteFile("c/games/g/plain", "not executable");
    harness::MakeStandInGame(tree.MakeDir("c/games/other"), "elsewhere", records);
    Start({}, "games/g");

    platform::ShellRun("PROG");  // the host program of that name comes first
    EXPECT_TRUE(harness::ReadGameRecord(records, "prog").ran);
    EXPECT_EQ(Line(1), "prog ran");

    const TempTree emptyPath;
    const ScopedEnv path("PATH", emptyPath.path());
    platform::ShellRun("PROG.COM");
    platform::ShellRun("doom2");
    platform::ShellRun("plain");
    platform::ShellRun("elsewhere");
    for (int row : {2, 4}) {
        EXPECT_EQ(Line(row), "This DOS program needs DOSBox, which is not installed.");
        EXPECT_EQ(Line(row + 1),
                  "Install DOSBox (the dosbox package), or set WARPDECK_DOSBOX to its path.");
    }
    EXPECT_EQ(Line(6), "Bad command or file name");
    EXPECT_EQ(Line(7), "Bad command or file name");
    EXPECT_FALSE(harness::ReadGameRecord(records, "elsewhere").ran);
}

volatile sig_atomic_t gSignalsSeen = 0;
void CountSignal(int) {
    gSignalsSeen = gSignalsSeen + 1;
}

TEST_F(ShellTest, CtrlCAndCtrlBackslashReachTheProgramNotWarpdeck) {
    WriteScript("games/g", "sig",
                "#!/bin/sh\n"
                "kill -INT $PPID\n"
                "kill -QUIT $PPID\n"
                "echo before > '" +
                    records +
                    "/sig.before'\n"
                    "kill -INT $$\n"
                    "echo after > '" +
                    records + "/sig.after'\n");
    struct sigaction count {};
    count.sa_handler = CountSignal;
    sigemptyset(&count.sa_mask);
    struct sigaction savedInt {};
    struct sigaction savedQuit {};
    sigaction(SIGINT, &count, &savedInt);
    sigaction(SIGQUIT, &count, &savedQuit);
    gSignalsSeen = 0;

    Start({}, "games/g");
    platform::ShellRun("sig");

    struct sigaction nowInt {};
    struct sigaction nowQuit {};
    sigaction(SIGINT, nullptr, &nowInt);
    sigaction(SIGQUIT, nullptr, &nowQuit);
    sigaction(SIGINT, &savedInt, nullptr);
    sigaction(SIGQUIT, &savedQuit, nullptr);

    EXPECT_EQ(gSignalsSeen, 0) << "Warpdeck saw a signal meant for the program";
    EXPECT_EQ(nowInt.sa_handler, &CountSignal);
    EXPECT_EQ(nowQuit.sa_handler, &CountSignal);
    EXPECT_TRUE(fs::exists(records + "/sig.before"));
    // Warpdeck ignored SIGINT while the program ran; the program still had the default.
    EXPECT_FALSE(fs::exists(records + "/sig.after"));
}

int OpenDescriptors() {
    int count = 0;
    for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
        (void)entry;
        ++count;
    }
    return count;
}

TEST_F(ShellTest, AProgramLeavesNoZombieAndInheritsOnlyItsStandardDescriptors) {
    // ls itself as the program, so that it lists exactly the descriptors it was given.
    const std::string ls = platform::FindOnPath("ls");
    ASSERT_FALSE(ls.empty());
    fs::create_directories(OnC("games/g"));
    fs::create_symlink(ls, OnC("games/g/fds"));
    Start({}, "games/g");
    platform::FileOpen(1, "C:\\OPEN.TXT", platform::FileMode::Output);
    const int before = OpenDescriptors();
    // -N: on a terminal ls would quote the names.
    platform::ShellRun("echo | fds -lN /proc/self/fd");
    EXPECT_EQ(OpenDescriptors(), before);
    platform::CloseAllFiles();
    errno = 0;
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);

    std::string listing;
    for (int row = 1; row <= platform::kScreenRows; ++row) listing += Line(row) + "\n";
    EXPECT_EQ(listing.find("OPEN.TXT"), std::string::npos) << listing;
    EXPECT_NE(listing.find(" 0 -> /memfd:warpdeck-stdin"), std::string::npos) << listing;
    // Its terminal is there as 1 and 2 only: the master side stayed with Warpdeck.
    const size_t one = listing.find(" 1 -> /dev/pts/");
    ASSERT_NE(one, std::string::npos) << listing;
    const std::string terminal = listing.substr(one + 6, listing.find('\n', one) - one - 6);
    EXPECT_NE(listing.find(" 2 -> " + terminal + "\n"), std::string::npos) << listing;
    EXPECT_EQ(listing.find("ptmx"), std::string::npos) << listing;
}

TEST(DosBoxTailTest, OrdinaryTailsStayAsTheyAreAndRedirectionsBecomeQuoted) {
    struct Case {
        const char* tail;
        const char* written;
    };
    const Case cases[] = {
        {" -DEVPARM -WARP 07  -SKILL 3", " -DEVPARM -WARP 07  -SKILL 3"},
        {" @PARMS.PAR -FILE C:\\WADS\\A.WAD", " @PARMS.PAR -FILE C:\\WADS\\A.WAD"},
        {" 100% %PATH%", " 100%% %%PATH%%"},
        {" a>b <c |d", " a\">\"b \"<\"c \"|\"d"},
        {" \"a>b\" c>d", " \"a>b\" c\">\"d"},
        // A DOS tail ends at its CR; a line feed would start another DOSBox command.
        {" -WARP 1\r\nDEL *.*", " -WARP 1"},
        {" A\nB", " A"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(platform::DosBoxTail(c.tail), c.written) << c.tail;
}

TEST(DosBoxConfigurationTest, KeepsTheUsersSectionsButNotTheirAutoexec) {
    const std::string ours = platform::DosBoxConfiguration("");
    ASSERT_TRUE(ours.ends_with("[autoexec]\n")) << ours;
    EXPECT_EQ(ours.find("[autoexec]"), ours.rfind("[autoexec]"));
    const struct {
        const char* user;
        const char* kept;  // what comes before our part
    } cases[] = {
        {"[sdl]\nfullscreen=true\n[cpu]\ncycles=max\n[autoexec]\nmount c ~/dos\nc:\n",
         "[sdl]\nfullscreen=true\n[cpu]\ncycles=max\n"},
        // An autoexec in the middle, in another case and with blanks, and CR LF lines.
        {"[cpu]\r\ncycles=20000\r\n  [AutoExec] \r\nmount d /cd\r\n[mixer]\r\nrate=22050\r\n",
         "[cpu]\r\ncycles=20000\r\n[mixer]\r\nrate=22050\r\n"},
        // A last line without its end, and a line that only looks like a section.
        {"# [autoexec] in a comment\n[sdl]\noutput=opengl",
         "# [autoexec] in a comment\n[sdl]\noutput=opengl\n"},
        {"[autoexec]\nmount c /\n", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.user);
        EXPECT_EQ(platform::DosBoxConfiguration(c.user), c.kept + ours);
    }
}

// A stand-in emulator on PATH: names `userConfig` when asked for its configuration file,
// and otherwise records its arguments and the configuration it was given.
class DosBoxChoiceTest : public ShellTest {
  protected:
    void SetUp() override {
        tree.WriteFile("c/games/g/GAME.EXE", "MZ");
        userConfig = tree.WriteFile("user.conf", "[cpu]\ncycles=max\n[autoexec]\nmount c /\n");
        bin = tree.MakeDir("bin");
        for (const char* name : {"dosbox", "dosbox-new"}) {
            const std::string path =
                tree.WriteFile(std::string("bin/") + name,
                               "#!/bin/sh\nif [ \"$1\" = -printconf ]; then echo " + userConfig +
                                   "; exit 0; fi\necho \"$@\" > " + records + "/" + name +
                                   ".args\ncp \"$2\" " + records + "/" + name + ".conf\n" +
                                   // What the spare drive holds besides STDIN.TXT.
                                   "for a; do case $a in 'MOUNT Y '*) d=${a#MOUNT Y \\\"}; cp "
                                   "\"${d%\\\"}\"/*.PAR " +
                                   records + "/ 2>/dev/null;; esac; done\n");
            chmod(path.c_str(), 0755);
        }
    }

    std::string userConfig;
    std::string bin;
};

TEST_F(DosBoxChoiceTest, UsesDosBoxOnPathOrTheOneNamedAndTheUsersSettings) {
    const ScopedEnv path("PATH", bin + ":/usr/bin:/bin");
    {
        const ScopedEnv unset("WARPDECK_DOSBOX", "");
        Start({}, "games/g");
        platform::ShellRun("GAME");
        const std::string conf = tree.ReadFile("records/dosbox.conf");
        EXPECT_EQ(conf, platform::DosBoxConfiguration("[cpu]\ncycles=max\n"));
        EXPECT_NE(tree.ReadFile("records/dosbox.args").find("-c GAME.EXE"), std::string::npos);
    }
    for (const std::string& named : {std::string("dosbox-new"), bin + "/dosbox-new"}) {
        SCOPED_TRACE(named);
        std::remove((records + "/dosbox-new.args").c_str());
        const ScopedEnv chosen("WARPDECK_DOSBOX", named);
        Start({}, "games/g");
        platform::ShellRun("GAME");
        EXPECT_TRUE(tree.Exists("records/dosbox-new.args"));
        EXPECT_EQ(tree.ReadFile("records/dosbox-new.conf"),
                  platform::DosBoxConfiguration("[cpu]\ncycles=max\n"));
    }
    {
        const ScopedEnv chosen("WARPDECK_DOSBOX", "no-such-dosbox");
        Start({}, "games/g");
        platform::ShellRun("GAME");
        EXPECT_EQ(Line(1), "This DOS program needs DOSBox, which is not installed.");
        EXPECT_EQ(Line(2),
                  "WARPDECK_DOSBOX names no-such-dosbox, which is not a program that can be run.");
    }
}

// Without the temporary directory DOSBox's files go in, the reason names that directory.
TEST_F(DosBoxChoiceTest, AMissingTemporaryDirectoryIsNamed) {
    const ScopedEnv path("PATH", bin + ":/usr/bin:/bin");
    const ScopedEnv unset("WARPDECK_DOSBOX", "");
    const ScopedEnv tmp("TMPDIR", "/nonexistent");
    Start({}, "games/g");
    platform::ShellRun("GAME");
    EXPECT_EQ(platform::OutcomeText(platform::LastProgramOutcome()),
              "could not start: the temporary directory /nonexistent (TMPDIR) was not found");
    EXPECT_FALSE(tree.Exists("records/dosbox.args"));
}

// A DOS program keeps its DOS names: its tail goes to DOSBox as it stands.
TEST_F(DosBoxChoiceTest, ADosProgramKeepsDosNamesInItsTail) {
    const ScopedEnv path("PATH", bin + ":/usr/bin:/bin");
    const ScopedEnv unset("WARPDECK_DOSBOX", "");
    tree.WriteFile("c/games/g/mywad.wad", "PWAD");
    tree.WriteFile("c/games/g/setup.par", "-FILE MYWAD.WAD\r\n");
    Start({}, "games/g");
    platform::ShellRun("GAME -FILE MYWAD.WAD @SETUP.PAR");
    EXPECT_NE(tree.ReadFile("records/dosbox.args").find("-c GAME.EXE -FILE MYWAD.WAD @SETUP.PAR"),
              std::string::npos)
        << tree.ReadFile("records/dosbox.args");
}

// A DOS game reads its response file itself, and the first copy of an option counts there:
// where the line gives options again after it, DOSBox hands the game a copy without the
// file's, the DOS names as they stand, on a drive of its own.
TEST_F(DosBoxChoiceTest, ADosProgramReadsAResponseFileWithoutTheOptionsTheLineGivesAgain) {
    const ScopedEnv path("PATH", bin + ":/usr/bin:/bin");
    const ScopedEnv unset("WARPDECK_DOSBOX", "");
    tree.WriteFile("c/games/g/setup.par",
                   " -DEVPARM -WARP 07 -FILE MYWAD.WAD -RECORD PF1 -SKILL 5\r\n");
    Start({}, "games/g");
    platform::ShellRun("GAME @SETUP.PAR -RECORD PF2 -SKILL 3");
    const std::string args = tree.ReadFile("records/dosbox.args");
    EXPECT_NE(args.find("-c GAME.EXE @Y:\\SETUP.PAR -RECORD PF2 -SKILL 3"), std::string::npos)
        << args;
    EXPECT_EQ(tree.ReadFile("records/SETUP.PAR"), "-DEVPARM -WARP 07 -FILE MYWAD.WAD\r\n");
    EXPECT_EQ(tree.ReadFile("c/games/g/setup.par").substr(0, 10), " -DEVPARM ");

    // Nothing given again: the file itself.
    fs::remove(records + "/SETUP.PAR");
    platform::ShellRun("GAME @SETUP.PAR -FAST");
    EXPECT_NE(tree.ReadFile("records/dosbox.args").find("-c GAME.EXE @SETUP.PAR -FAST"),
              std::string::npos);
    EXPECT_FALSE(tree.Exists("records/SETUP.PAR"));
}

// DOSBox enters a directory only by a DOS name; a directory on the way that has none makes
// the program's own directory the root of its drive.
TEST(DosBoxPlaceTest, TheDriveRootWhenEveryDirectoryHasADosNameElseTheProgramsDirectory) {
    const struct {
        const char* root;
        const char* directory;
        const char* mounted;
        const char* cd;
    } cases[] = {
        {"/d", "/d/games/doom2", "/d", "\\GAMES\\DOOM2"},
        {"/", "/games/Doom2", "/", "\\GAMES\\DOOM2"},
        {"/d", "/d", "/d", "\\"},
        {"/d", "/d/g/doom2 backup", "/d/g/doom2 backup", "\\"},
        {"/d", "/d/a>b/doom", "/d/a>b/doom", "\\"},
        {"/d", "/d/games/eviternity", "/d/games/eviternity", "\\"},
        {"/d", "/d/games/d.o.s", "/d/games/d.o.s", "\\"},
        {"/d", "/d/games/doom.long", "/d/games/doom.long", "\\"},
        {"/d", "/d/G_1-$~#@/!(){}'&+.^`%", "/d", "\\G_1-$~#@\\!(){}'&+.^`%"},
        {"/d", "/d/games/d\xc3\xb6\xc3\xb6m", "/d/games/d\xc3\xb6\xc3\xb6m", "\\"},
        {"/d", "/d/games/a;b", "/d/games/a;b", "\\"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.directory);
        platform::DosProgram program;
        program.driveRoot = c.root;
        program.hostDirectory = c.directory;
        const platform::DosBoxPlace place = platform::DosBoxPlaceOf(program);
        EXPECT_EQ(place.mountTarget, c.mounted);
        EXPECT_EQ(place.directory, c.cd);
    }
}

// Ends the test's own children by pid if they outlive `limit`, so a DOSBox that hangs
// fails the test instead of holding up the run.
class Watchdog {
  public:
    explicit Watchdog(std::chrono::seconds limit)
        : thread_([this, limit] {
              std::unique_lock<std::mutex> lock(mutex_);
              if (!done_cv_.wait_for(lock, limit, [this] { return done_; })) {
                  fired_ = true;
                  KillChildren();
              }
          }) {}
    ~Watchdog() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            done_ = true;
        }
        done_cv_.notify_all();
        thread_.join();
    }
    bool fired() {
        std::lock_guard<std::mutex> lock(mutex_);
        return fired_;
    }

  private:
    static void KillChildren() {
        const pid_t self = getpid();
        for (const auto& entry : fs::directory_iterator("/proc")) {
            const std::string name = entry.path().filename().string();
            if (name.find_first_not_of("0123456789") != std::string::npos) continue;
            std::ifstream stat(entry.path() / "stat");
            std::string text;
            std::getline(stat, text);
            const size_t close = text.rfind(')');
            if (close == std::string::npos) continue;
            char state = 0;
            int parent = 0;
            if (std::sscanf(text.c_str() + close + 1, " %c %d", &state, &parent) == 2 &&
                parent == self) {
                kill(static_cast<pid_t>(std::stoi(name)), SIGKILL);
            }
        }
    }

    std::mutex mutex_;
    std::condition_variable done_cv_;
    bool done_ = false;
    bool fired_ = false;
    std::thread thread_;
};

// A DOS program that writes its command tail (from the PSP at 80h) to TAIL.TXT and, when
// standard input is not the console, what it reads there to STDIN.TXT.
constexpr const char* kTailProgram = R"(org 100h
    mov dx, tailname
    call create
    mov cl, [80h]
    xor ch, ch
    mov dx, 81h
    call writeclose
    mov ax, 4400h
    xor bx, bx
    int 21h
    jc done
    test dl, 80h
    jnz done
    mov cx, 200
    mov dx, buffer
    mov ah, 3Fh
    int 21h
    jc done
    mov [count], ax
    mov dx, inname
    call create
    mov cx, [count]
    mov dx, buffer
    call writeclose
done:
    mov ax, 4C00h
    int 21h
create:
    mov ah, 3Ch
    xor cx, cx
    int 21h
    jc done
    mov bx, ax
    ret
writeclose:
    mov ah, 40h
    int 21h
    mov ah, 3Eh
    int 21h
    ret
tailname db 'TAIL.TXT', 0
inname db 'STDIN.TXT', 0
count dw 0
buffer times 200 db 0
)";

// A DOS program that reads the file named after the first '@' of its command tail, as the
// DOS games read their response files, and writes what it holds to RESP.TXT.
constexpr const char* kResponseProgram = R"(org 100h
    mov si, 81h
    mov cl, [80h]
    xor ch, ch
find:
    jcxz done
    lodsb
    dec cx
    cmp al, '@'
    jne find
    mov dx, si
name:
    jcxz endname
    lodsb
    dec cx
    cmp al, ' '
    je endword
    cmp al, 13
    je endword
    jmp name
endword:
    dec si
endname:
    mov byte [si], 0
    mov ax, 3D00h
    int 21h
    jc done
    mov bx, ax
    mov cx, 1000
    mov dx, buffer
    mov ah, 3Fh
    int 21h
    jc done
    mov [count], ax
    mov ah, 3Eh
    int 21h
    mov dx, outname
    mov ah, 3Ch
    xor cx, cx
    int 21h
    jc done
    mov bx, ax
    mov cx, [count]
    mov dx, buffer
    mov ah, 40h
    int 21h
    mov ah, 3Eh
    int 21h
done:
    mov ax, 4C00h
    int 21h
outname db 'RESP.TXT', 0
count dw 0
buffer times 1000 db 0
)";

class DosBoxTest : public ShellTest {
  protected:
    void SetUp() override {
        if (platform::FindOnPath("dosbox").empty() || platform::FindOnPath("nasm").empty()) {
            GTEST_SKIP() << "dosbox or nasm is not installed";
        }
        game = tree.MakeDir("c/games/tail");
        Assemble(kTailProgram, "TAILPROG.COM");
    }

    // Assembles `program` into the game's directory as `name`.
    void Assemble(const char* program, const std::string& name) {
        const std::string source = tree.WriteFile(name + ".asm", program);
        const std::string nasm = platform::FindOnPath("nasm");
        const std::string output = game + "/" + name;
        std::vector<std::string> args = {nasm, "-f", "bin", "-o", output, source};
        std::vector<char*> argv;
        for (std::string& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        pid_t pid = 0;
        ASSERT_EQ(posix_spawn(&pid, nasm.c_str(), nullptr, nullptr, argv.data(), environ), 0);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "nasm failed";
    }

    std::string game;
    // DOSBox without a display or a sound card, as on a build machine.
    ScopedEnv video_{"SDL_VIDEODRIVER", "dummy"};
    ScopedEnv audio_{"SDL_AUDIODRIVER", "dummy"};
};

TEST_F(DosBoxTest, APipedCommandTailArrivesByteForByte) {
    tree.WriteFile(
        "c/games/tail/PARMS.BAT",
        "@echo off\r\necho | TAILPROG -DEVPARM -WARP 07 -FILE A.WAD  B.WAD 100% -SKILL 3\r\n");
    Start({}, "games/tail");
    {
        Watchdog watchdog(std::chrono::seconds(60));
        platform::ShellRun("PARMS.BAT");
        EXPECT_FALSE(watchdog.fired()) << "DOSBox did not close";
    }
    EXPECT_EQ(tree.ReadFile("c/games/tail/TAIL.TXT"),
              " -DEVPARM -WARP 07 -FILE A.WAD  B.WAD 100% -SKILL 3");
    EXPECT_EQ(tree.ReadFile("c/games/tail/STDIN.TXT"), "ECHO is off.\r\n");
    EXPECT_EQ(platform::CurrentHostDirectory(), game);
}

TEST_F(DosBoxTest, RedirectionsInATailCreateNothing) {
    Start({}, "games/tail");
    {
        Watchdog watchdog(std::chrono::seconds(60));
        platform::ShellRun("tailprog A >OUT.TXT | B");
        EXPECT_FALSE(watchdog.fired()) << "DOSBox did not close";
    }
    EXPECT_EQ(tree.ReadFile("c/games/tail/TAIL.TXT"), " A \">\"OUT.TXT \"|\" B");
    EXPECT_FALSE(tree.Exists("c/games/tail/OUT.TXT"));
    EXPECT_FALSE(tree.Exists("c/games/tail/STDIN.TXT"));  // the keyboard was standard input
}

// The copy of a response file without the options the line gives again is where the game
// reads it, under DOSBox.
TEST_F(DosBoxTest, ADosGameReadsTheCopyOfItsResponseFile) {
    Assemble(kResponseProgram, "RESPPROG.COM");
    tree.WriteFile("c/games/tail/SETUP.PAR", " -DEVPARM -WARP 07 -RECORD PF1 -SKILL 5\r\n");
    Start({}, "games/tail");
    {
        Watchdog watchdog(std::chrono::seconds(60));
        platform::ShellRun("RESPPROG @SETUP.PAR -RECORD PF2 -SKILL 3");
        EXPECT_FALSE(watchdog.fired()) << "DOSBox did not close";
    }
    EXPECT_EQ(tree.ReadFile("c/games/tail/RESP.TXT"), "-DEVPARM -WARP 07\r\n");
}

// Game directories that DOSBox cannot enter by name: the program still runs in its own
// directory, and a '>' in the name redirects nothing.
TEST_F(DosBoxTest, AProgramInADirectoryWithABlankOrAGreaterThanRunsThere) {
    for (const std::string dir : {"games/doom2 backup", "games/a>b", "games/eviternity"}) {
        SCOPED_TRACE(dir);
        const std::string hostDir = tree.MakeDir("c/" + dir);
        fs::copy_file(game + "/TAILPROG.COM", hostDir + "/TAILPROG.COM");
        Start({}, dir);
        {
            Watchdog watchdog(std::chrono::seconds(60));
            platform::ShellRun("TAILPROG -FILE A.WAD");
            EXPECT_FALSE(watchdog.fired()) << "DOSBox did not close";
        }
        EXPECT_EQ(tree.ReadFile("c/" + dir + "/TAIL.TXT"), " -FILE A.WAD");
        EXPECT_FALSE(tree.Exists("c/games/b"));
        EXPECT_FALSE(tree.Exists("c/games/B"));
    }
    EXPECT_FALSE(tree.Exists("c/TAIL.TXT"));
}

// DOSBox reads its MOUNT lines as batch lines: the '%'s of a TMPDIR stay as they are, for
// the program's drive and for the drive of its standard input.
TEST_F(DosBoxTest, ATmpdirWithPercentsIsMountedAsItStands) {
    const std::string tmpdir = tree.MakeDir("tmp%PATH%100%");
    const ScopedEnv tmp("TMPDIR", tmpdir);
    Start({}, "games/tail");
    {
        Watchdog watchdog(std::chrono::seconds(60));
        platform::ShellRun("echo | TAILPROG -X");
        EXPECT_FALSE(watchdog.fired()) << "DOSBox did not close";
    }
    EXPECT_EQ(tree.ReadFile("c/games/tail/TAIL.TXT"), " -X");
    EXPECT_EQ(tree.ReadFile("c/games/tail/STDIN.TXT"), "ECHO is on.\r\n");
    EXPECT_TRUE(fs::is_empty(tmpdir));
}

// A TMPDIR that cannot stand on DOSBox's MOUNT line (a line end would end the command
// there) or that names another place once DOSBox starts in the game's directory (a
// relative one) is passed over for /tmp: the program runs, and nothing is left in it.
TEST_F(DosBoxTest, ATmpdirDosBoxCouldNotUseIsPassedOver) {
    for (const std::string& tmpdir : {tree.MakeDir("tmp\nline"), std::string("games")}) {
        SCOPED_TRACE(tmpdir);
        const ScopedEnv tmp("TMPDIR", tmpdir);
        Start({}, "games/tail");
        {
            Watchdog watchdog(std::chrono::seconds(60));
            platform::ShellRun("TAILPROG -X");
            EXPECT_FALSE(watchdog.fired()) << "DOSBox did not close";
        }
        EXPECT_EQ(tree.ReadFile("c/games/tail/TAIL.TXT"), " -X");
        EXPECT_EQ(platform::LastProgramOutcome().kind, platform::ProgramOutcome::Kind::Exited);
        EXPECT_TRUE(fs::is_empty(tree.Host("tmp\nline")));
        EXPECT_EQ(std::distance(fs::directory_iterator(game), fs::directory_iterator()), 2);
    }
}

}  // namespace

namespace {

// How the last program ended, for each way a program can end.
TEST_F(ShellTest, TheShellKeepsHowTheLastProgramEnded) {
    using Kind = platform::ProgramOutcome::Kind;
    WriteScript("games/g", "ok", "#!/bin/sh\nexit 0\n");
    WriteScript("games/g", "fails", "#!/bin/sh\nexit 255\n");
    WriteScript("games/g", "crashes", "#!/bin/sh\nkill -SEGV $$\n");
    WriteScript("games/g", "noshebang", "exit 0\n");
    WriteScript("games/g", "nointerp", "#!/nonexistent/interp -x\nexit 0\n");
    // A host program whose loader is missing, as a 32-bit one without 32-bit libraries.
    const bool haveElf = WriteProgramWithoutLoader("games/g/noloader");
    // A script whose interpreter is there but cannot be run for want of its own loader.
    WriteScript("games/g", "interpnoloader", "#!" + OnC("games/g/noloader") + "\nexit 0\n");
    const std::string interpNoLoader =
        "could not start: the loader /nonexistent/ld.so of its "
        "interpreter " +
        OnC("games/g/noloader") + " was not found";
    tree.WriteFile("c/games/g/DOSPROG.EXE", "MZ");
    struct Case {
        const char* line;
        Kind kind;
        int number;
        const char* text;
    };
    const Case cases[] = {
        {"ok", Kind::Exited, 0, "ended with status 0"},
        {"fails", Kind::Exited, 255, "ended with status 255"},
        {"crashes", Kind::Signalled, SIGSEGV, "was ended by signal 11 (Segmentation fault)"},
        {"missing", Kind::NotFound, 0, "was not found"},
        {"noshebang", Kind::CouldNotStart, 0, "could not start: exec format error"},
        {"nointerp", Kind::CouldNotStart, 0,
         "could not start: its interpreter /nonexistent/interp was not found"},
        {"noloader", Kind::CouldNotStart, 0,
         "could not start: its interpreter /nonexistent/ld.so was not found"},
        {"interpnoloader", Kind::CouldNotStart, 0, interpNoLoader.c_str()},
        {"dosprog", Kind::CouldNotStart, 0,
         "could not start: it needs DOSBox, which is not installed"},
        {"echo | fails", Kind::Exited, 255, "ended with status 255"},
        {"CD \\", Kind::Exited, 0, "ended with status 0"},  // a command line without a program
    };
    const TempTree emptyPath;
    const ScopedEnv path("PATH", emptyPath.path());
    const ScopedEnv dosbox("WARPDECK_DOSBOX", "");
    for (const Case& c : cases) {
        if (std::string_view(c.line).ends_with("noloader") && !haveElf) continue;
        Start({}, "games/g");
        platform::ShellRun(c.line);
        const platform::ProgramOutcome& outcome = platform::LastProgramOutcome();
        EXPECT_EQ(outcome.kind, c.kind) << c.line;
        EXPECT_EQ(outcome.number, c.number) << c.line;
        EXPECT_EQ(platform::OutcomeText(outcome), c.text) << c.line;
    }
}

// A terminal of 80 x 25 on standard output and error, so that output comes line by line
// and in the order it was written, whichever stream it went to.
TEST_F(ShellTest, AProgramWritesToATerminalOfTheScreensSize) {
    WriteScript("games/g", "tty",
                "#!/bin/sh\n"
                "[ -t 1 ] && [ -t 2 ] && echo 'both are terminals'\n"
                "echo 'to standard error' >&2\n"
                "echo 'to standard output'\n");
    Start({}, "games/g");
    platform::ShellRun("tty");
    EXPECT_EQ(Line(1), "both are terminals");
    EXPECT_EQ(Line(2), "to standard error");
    EXPECT_EQ(Line(3), "to standard output");
    EXPECT_TRUE(platform::LastProgramOutcome().EndedWell());
}

TEST_F(ShellTest, TheWindowSizeOfTheProgramsTerminalIsTheScreens) {
    WriteScript("games/g", "size", "#!/bin/sh\nstty size <&1\n");
    Start({}, "games/g");
    platform::ShellRun("size");
    EXPECT_EQ(Line(1), "25 80");
}

// SGR colours as ANSI.SYS shows them; other sequences leave no trace.
TEST_F(ShellTest, ColourSequencesColourTheOutputAndOthersAreDropped) {
    WriteScript("games/g", "colours",
                "#!/bin/sh\n"
                "printf '\\033[31mR\\033[1mB\\033[0mN\\033[44;93mY\\033[39;49mD\\033[2J\\033(Bx"
                "\\033]0;title\\007\\033[?25lz\\033[34;1m!\\n'\n");
    Start({}, "games/g");
    platform::SetColours(7, 0);
    platform::ShellRun("colours");
    EXPECT_EQ(Line(1), "RBNYDxz!");
    struct Expected {
        int column, fg, bg;
    };
    for (const Expected& e : {Expected{1, 4, 0}, Expected{2, 12, 0}, Expected{3, 7, 0},
                              Expected{4, 14, 1}, Expected{5, 7, 0}, Expected{8, 9, 0}}) {
        EXPECT_EQ(harness::Fg(1, e.column), e.fg) << e.column;
        EXPECT_EQ(harness::Bg(1, e.column), e.bg) << e.column;
    }
    // The shell's own colours are back once the program has ended.
    EXPECT_EQ(platform::Screen().attr, platform::MakeAttr(7, 0));
}

}  // namespace
