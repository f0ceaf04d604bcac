#include "files/file_names.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "core/records.h"
#include "harness/program.h"

namespace {

TEST(NameFits, FollowsTheLengthRule) {
    const std::pair<const char*, bool> cases[] = {
        {"ABCDEFGH", true},
        {"ABCDEFGH.WAD", true},
        {"ABCDEFGHI", false},
        {"ABCDEFGHI.WAD", false},
        {"LONGNAME.WAD", true},
        {"ABCDEFGHIJKLM.", true},  // the only "." is the last character
        {"ABCDEFGHIJKL.", true},
        {"A.B.C.D.E.F.G", false},  // 13 characters, the first "." early
        {"", true},
    };
    for (const auto& [name, fits] : cases) EXPECT_EQ(NameFits(name), fits) << name;
}

class FileFoundTest : public harness::ProgramTest {};

TEST_F(FileFoundTest, NeedsANonEmptyFileAndLeavesTheDirectoryAsItWas) {
    tree.WriteFile("c/GAMES/DOOM/MAPS.WAD", "PWAD");
    tree.WriteFile("c/GAMES/DOOM/EMPTY.WAD", "");
    tree.MakeDir("c/GAMES/DOOM/SUB.WAD");
    StartHost();
    ActiveGame.drive = "C";
    ActiveGame.directory = "GAMES\\DOOM\\";
    auto listing = [&] {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(tree.Host("c/GAMES/DOOM"))) {
            names.push_back(e.path().filename());
        }
        std::sort(names.begin(), names.end());
        return names;
    };
    const auto before = listing();
    const std::pair<const char*, bool> cases[] = {
        {"MAPS.WAD", true}, {"maps.wad", true},     {"EMPTY.WAD", false},   {"GONE.WAD", false},
        {"SUB.WAD", false}, {"NOPE\\X.WAD", false}, {"BAD\x01NAME", false}, {"", false},
    };
    for (const auto& [name, found] : cases) EXPECT_EQ(FileFound(name), found) << name;
    EXPECT_EQ(listing(), before);
}

// A file with content that cannot be opened is not found: a link that leads nowhere, and
// a file of mode 000 for a user who is not root (run as nobody in a child when the tests
// run as root, who may open anything).
TEST_F(FileFoundTest, AFileThatCannotBeOpenedIsNotFound) {
    tree.WriteFile("c/GAMES/DOOM/LOCKED.WAD", "PWAD");
    tree.WriteFile("c/GAMES/DOOM/OPEN.WAD", "PWAD");
    ASSERT_EQ(chmod(tree.Host("c/GAMES/DOOM/LOCKED.WAD").c_str(), 0), 0);
    ASSERT_EQ(symlink("GONE.WAD", tree.Host("c/GAMES/DOOM/LINK.WAD").c_str()), 0);
    ASSERT_EQ(chmod(tree.path().c_str(), 0755), 0);  // the way there, for nobody too
    StartHost();
    ActiveGame.drive = "C";
    ActiveGame.directory = "GAMES\\DOOM\\";
    EXPECT_FALSE(FileFound("LINK.WAD"));

    // Bit 0: OPEN.WAD found; bit 1: LOCKED.WAD found.
    const auto look = [] {
        return (FileFound("OPEN.WAD") ? 1 : 0) | (FileFound("LOCKED.WAD") ? 2 : 0);
    };
    int seen = 0;
    if (geteuid() != 0) {
        seen = look();
    } else {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            if (setgid(65534) != 0 || setuid(65534) != 0) _exit(100);
            _exit(look());
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        ASSERT_NE(WEXITSTATUS(status), 100) << "could not become nobody";
        seen = WEXITSTATUS(status);
    }
    EXPECT_EQ(seen, 1);
}

}  // namespace
