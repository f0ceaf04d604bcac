#include "platform/dos/start_directory.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "harness/harness.h"
#include "platform/dos/drives.h"

namespace {

using platform::StartDirectorySource;

// The variables the choice reads and the working directory, as the test found them.
class StartDirectoryTest : public ::testing::Test {
  protected:
    // saved_ gets one entry for each name in kVariables, in the same order, since TearDown pairs
    // them by index. An entry without a value means the variable was unset, which is not the same
    // as empty.
    void SetUp() override {
        char cwd[PATH_MAX];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        savedCwd_ = cwd;
        for (const char* name : kVariables) {
            const char* value = std::getenv(name);
            saved_.push_back(value ? std::optional<std::string>(value) : std::nullopt);
        }
        harness::StartHeadless({});
        platform::MapDrive('C', tree.path());
    }

    void TearDown() override {
        for (size_t i = 0; i < saved_.size(); ++i) {
            if (saved_[i]) {
                setenv(kVariables[i], saved_[i]->c_str(), 1);
            } else {
                unsetenv(kVariables[i]);
            }
        }
        // The process has to leave tree before the fixture destroys it, which happens after
        // TearDown.
        ASSERT_EQ(chdir(savedCwd_.c_str()), 0);
    }

    static void Set(const char* name, const std::optional<std::string>& value) {
        if (value) {
            setenv(name, value->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }

    static std::string WorkingDirectory() {
        char cwd[PATH_MAX];
        return getcwd(cwd, sizeof cwd) != nullptr ? cwd : "";
    }

    harness::TempTree tree;

  private:
    static constexpr const char* kVariables[] = {"WARPDECK_HOME", "XDG_CONFIG_HOME", "HOME"};
    std::vector<std::optional<std::string>> saved_;
    std::string savedCwd_;
};

TEST_F(StartDirectoryTest, TheFirstOfTheVariableTheWorkingDirectoryAndTheConfigHomeIsEntered) {
    const std::optional<std::string> none;
    const struct {
        const char* name;
        std::optional<std::string> warpdeckHome;  // relative to the tree
        std::optional<std::string> xdg;           // relative to the tree; "~x" as given
        const char* configInStart;                // a WARPDECK.CFG in the working directory
        bool configIsDirectory;
        std::string expected;  // relative to the tree
        StartDirectorySource source;
    } cases[] = {
        {"WARPDECK_HOME wins over a WARPDECK.CFG here", "games/home", "xdg", "WARPDECK.CFG", false,
         "games/home", StartDirectorySource::Variable},
        {"a WARPDECK.CFG here, in any case", none, "xdg", "warpdeck.Cfg", false, "start",
         StartDirectorySource::WorkingDirectory},
        {"a directory named WARPDECK.CFG is no configuration", none, "xdg", "WARPDECK.CFG", true,
         "xdg/warpdeck", StartDirectorySource::XdgConfigHome},
        {"XDG_CONFIG_HOME, made on first use", none, "new/xdg", nullptr, false, "new/xdg/warpdeck",
         StartDirectorySource::XdgConfigHome},
        {"~/.config when XDG_CONFIG_HOME is unset", none, none, nullptr, false,
         "user/.config/warpdeck", StartDirectorySource::DefaultConfigHome},
        {"~/.config when XDG_CONFIG_HOME is relative", none, "~relative", nullptr, false,
         "user/.config/warpdeck", StartDirectorySource::DefaultConfigHome},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new tree for each case keeps directories made by one case from influencing the next.
        // The drives are reset with it, as C would otherwise still point at the previous tree.
        const harness::TempTree fresh;
        platform::ResetDrives();
        platform::MapDrive('C', fresh.path());
        fresh.MakeDir("user");
        // HOME points into the fresh tree, so the fallback to .config never reaches the real home
        // directory.
        setenv("HOME", fresh.Host("user").c_str(), 1);
        const std::string start = fresh.MakeDir("start");
        if (c.configInStart && c.configIsDirectory)
            fresh.MakeDir(std::string("start/") + c.configInStart);
        if (c.configInStart && !c.configIsDirectory) {
            fresh.WriteFile(std::string("start/") + c.configInStart, "");
        }
        ASSERT_EQ(chdir(start.c_str()), 0);
        Set("WARPDECK_HOME", c.warpdeckHome ? std::optional(fresh.Host(*c.warpdeckHome)) : none);
        // Three outcomes: no value unsets the variable, ~relative passes on the bare relative path
        // without its tilde, and anything else becomes an absolute path in the fresh tree.
        Set("XDG_CONFIG_HOME", !c.xdg                  ? none
                               : c.xdg->front() == '~' ? std::optional(c.xdg->substr(1))
                                                       : std::optional(fresh.Host(*c.xdg)));

        // The choice is checked before anything is entered, so its path may not exist yet, as with
        // games/home or new/xdg/warpdeck; entering creates it.
        const platform::StartDirectoryChoice choice = platform::ChooseStartDirectory();
        EXPECT_EQ(choice.path, fresh.Host(c.expected));
        EXPECT_EQ(choice.source, c.source);
        ASSERT_EQ(platform::EnterStartDirectory(), std::nullopt);
        EXPECT_EQ(WorkingDirectory(), fresh.Host(c.expected));
        // The process and the DOS drives agree on where Warpdeck stands.
        std::string dos = "C:\\" + c.expected;
        // Builds the expected DOS name: user/.config/warpdeck becomes C:\USER\.CONFIG\WARPDECK,
        // and the seven characters of .CONFIG are then swapped for the alias.
        for (char& ch : dos) ch = ch == '/' ? '\\' : static_cast<char>(std::toupper(ch));
        // .config has no DOS name of its own: DOS sees it under its alias.
        if (const size_t dot = dos.find(".CONFIG"); dot != std::string::npos)
            dos.replace(dot, 7, "CON~29PU");
        EXPECT_EQ(platform::CurrentDosDirectory(), dos);
        // Leaves the fresh tree before it is destroyed at the end of this pass.
        ASSERT_EQ(chdir(tree.path().c_str()), 0);
    }
}

TEST_F(StartDirectoryTest, ADirectoryMadeForTheConfigurationIsTheUsersAlone) {
    unsetenv("WARPDECK_HOME");
    // With WARPDECK_HOME unset and no WARPDECK.CFG in the tree, the choice falls to this path, of
    // which neither config nor warpdeck exists yet.
    setenv("XDG_CONFIG_HOME", tree.Host("config").c_str(), 1);
    ASSERT_EQ(chdir(tree.path().c_str()), 0);
    ASSERT_EQ(platform::EnterStartDirectory(), std::nullopt);
    for (const char* made : {"config", "config/warpdeck"}) {
        struct stat st {};
        ASSERT_EQ(stat(tree.Host(made).c_str(), &st), 0) << made;
        EXPECT_EQ(st.st_mode & 0777, 0700u) << made;
    }
}

// A configuration kept elsewhere, linked from inside the drive: the drive's way to it names
// it, whether it is there already or made through the link.
TEST_F(StartDirectoryTest, AHomeLinkedFromInsideADriveIsEnteredByTheDrivesName) {
    harness::TempTree elsewhere;
    elsewhere.MakeDir("START");
    std::filesystem::create_symlink(elsewhere.Host("START"), tree.Host("START"));
    for (const auto& [given, dos, made] : {std::tuple{"START", "C:\\START", "START"},
                                           {"START/NEW", "C:\\START\\NEW", "START/NEW"}}) {
        setenv("WARPDECK_HOME", tree.Host(given).c_str(), 1);
        ASSERT_EQ(platform::EnterStartDirectory(), std::nullopt) << given;
        EXPECT_EQ(platform::CurrentDosDirectory(), dos);
        EXPECT_EQ(WorkingDirectory(), std::filesystem::canonical(elsewhere.Host(made)).string());
    }
}

TEST_F(StartDirectoryTest, AHomeThatCannotBeMadeEndsWithStatusOneAndSaysWhy) {
    // A plain file in the middle of the path makes creating file/home fail with the system's Not a
    // directory, which ends the message.
    tree.WriteFile("file", "");
    setenv("WARPDECK_HOME", tree.Host("file/home").c_str(), 1);
    const auto failure = platform::EnterStartDirectory();
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->status, 1);
    EXPECT_EQ(failure->message, "warpdeck: cannot make the directory for WARPDECK.CFG, " +
                                    tree.Host("file/home") +
                                    " (from WARPDECK_HOME): Not a directory");
}

// One home, one Warpdeck: while another process holds the home, entering it fails with
// status 1 and names that process, and changes nothing there; once that process has
// ended, however it ended, the home is free again.
TEST_F(StartDirectoryTest, AHomeInUseByAnotherProcessIsRefusedUntilThatOneEnds) {
    const std::string home = tree.MakeDir("home");
    tree.WriteFile("home/PARMS.BAT", "@echo off\r\nDOOM2 -DEVPARM\r\n");
    setenv("WARPDECK_HOME", home.c_str(), 1);
    // One pipe carries the child's report of how entering went; the other keeps the child waiting,
    // and so holding the home, while the parent tries.
    int toChild[2];
    int fromChild[2];
    ASSERT_EQ(pipe(toChild), 0);
    ASSERT_EQ(pipe(fromChild), 0);
    const pid_t holder = fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        const char entered = platform::EnterStartDirectory() ? 'n' : 'y';
        char end = 0;
        [[maybe_unused]] const bool told =
            write(fromChild[1], &entered, 1) == 1 && read(toChild[0], &end, 1) >= 0;
        // Ends the child here: going on would run the rest of the test and then the fixture's
        // clean-up a second time.
        _exit(0);  // when the parent is done with it
    }
    // With its own copy of the write end closed, the parent's read returns 0 if the child dies
    // before reporting, instead of waiting for good.
    close(fromChild[1]);
    close(toChild[0]);
    char entered = 0;
    ASSERT_EQ(read(fromChild[0], &entered, 1), 1);
    ASSERT_EQ(entered, 'y');
    const std::string lock = tree.ReadFile("home/.warpdeck.lock");
    EXPECT_EQ(lock, std::to_string(holder) + "\n");

    const auto before = std::filesystem::last_write_time(tree.Host("home/PARMS.BAT"));
    const auto failure = platform::EnterStartDirectory();
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->status, 1);
    EXPECT_EQ(failure->message,
              "warpdeck: another Warpdeck (pid " + std::to_string(holder) + ") is using " + home);
    EXPECT_EQ(tree.ReadFile("home/PARMS.BAT"), "@echo off\r\nDOOM2 -DEVPARM\r\n");
    EXPECT_EQ(std::filesystem::last_write_time(tree.Host("home/PARMS.BAT")), before);
    EXPECT_EQ(tree.ReadFile("home/.warpdeck.lock"), lock);

    kill(holder, SIGKILL);  // no chance to give anything back: the system frees the lock
    close(toChild[1]);
    int status = 0;
    // kill does not wait. Once waitpid returns, the child is gone and its hold on the home with
    // it, so the next attempt cannot race.
    ASSERT_EQ(waitpid(holder, &status, 0), holder);
    close(fromChild[0]);
    EXPECT_EQ(platform::EnterStartDirectory(), std::nullopt);
    // The file with the old process id was still there; what counts is the lock, not the file's
    // presence, and the new holder's id replaces the old.
    EXPECT_EQ(tree.ReadFile("home/.warpdeck.lock"), std::to_string(getpid()) + "\n");
}

// A home where the lock file cannot be made (a read-only disk) is entered without it, as
// nothing there can be written for two Warpdecks to take from each other.
TEST_F(StartDirectoryTest, AHomeWhereNoLockCanBeMadeIsEnteredWithoutIt) {
    const std::string home = tree.MakeDir("home");
    // An empty read-only disk is mounted over home, so home has to exist first.
    const harness::ScopedTmpfs readOnly(home, "size=64k", MS_RDONLY);
    if (!readOnly.mounted()) GTEST_SKIP() << "cannot mount a tmpfs here: " << readOnly.why();
    setenv("WARPDECK_HOME", home.c_str(), 1);
    EXPECT_EQ(platform::EnterStartDirectory(), std::nullopt);
    EXPECT_EQ(WorkingDirectory(), home);
    EXPECT_FALSE(tree.Exists("home/.warpdeck.lock"));
    ASSERT_EQ(chdir(tree.path().c_str()), 0);  // so that the disk can be unmounted
}

}  // namespace

namespace {

// Something other than a file where the lock file belongs is reported, and the start ends
// with status 1 having written nothing through it: a link planted there, a FIFO, a
// directory.
TEST_F(StartDirectoryTest, ALockFileThatIsNoFileEndsTheStartAndSaysWhatItIs) {
    const std::string target = tree.WriteFile("elsewhere/notes.txt", "keep me\n");
    const struct {
        const char* name;
        std::function<int(const std::string& path)> make;
        const char* kind;
    } cases[] = {
        {"link", [&](const std::string& path) { return symlink(target.c_str(), path.c_str()); },
         "a symbolic link"},
        {"dangling link",
         [&](const std::string& path) { return symlink(tree.Host("gone").c_str(), path.c_str()); },
         "a symbolic link"},
        {"fifo", [](const std::string& path) { return mkfifo(path.c_str(), 0600); }, "a FIFO"},
        {"directory", [](const std::string& path) { return mkdir(path.c_str(), 0700); },
         "a directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string home = tree.MakeDir(std::string("home-") + c.name);
        ASSERT_EQ(c.make(home + "/.warpdeck.lock"), 0);
        setenv("WARPDECK_HOME", home.c_str(), 1);
        const auto failure = platform::EnterStartDirectory();
        ASSERT_TRUE(failure.has_value());
        EXPECT_EQ(failure->status, 1);
        EXPECT_EQ(failure->message, "warpdeck: cannot lock " + home + ": .warpdeck.lock there is " +
                                        c.kind + ", not a file; remove it");
    }
    EXPECT_EQ(tree.ReadFile("elsewhere/notes.txt"), "keep me\n");
    EXPECT_FALSE(tree.Exists("gone"));
}

}  // namespace
