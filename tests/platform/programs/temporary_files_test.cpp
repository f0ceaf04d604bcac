#include "platform/programs/temporary_files.h"

#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "harness/harness.h"

namespace {

namespace fs = std::filesystem;

// TMPDIR for one test.
class TemporaryFilesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const char* tmp = std::getenv("TMPDIR");
        if (tmp != nullptr) saved_ = tmp;
        hadTmp_ = tmp != nullptr;
        setenv("TMPDIR", tree.path().c_str(), 1);
    }
    void TearDown() override {
        if (hadTmp_) {
            setenv("TMPDIR", saved_.c_str(), 1);
        } else {
            unsetenv("TMPDIR");
        }
    }

    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(tree.path()))
            names.push_back(entry.path().filename().string());
        return names;
    }

    harness::TempTree tree;

  private:
    std::string saved_;
    bool hadTmp_ = false;
};

// However many files a run keeps at once (a game given 25 response files has 25 copies),
// the ending signals' removal takes every one of them and their directory.
TEST_F(TemporaryFilesTest, EveryNotedPathGoesWhenTheRunEnds) {
    platform::TemporaryDirectory directory("warpdeck-response");
    ASSERT_TRUE(directory.made());
    for (int i = 0; i < 25; ++i) {
        std::ofstream(directory.Entry("COPY" + std::to_string(i) + ".PAR")) << "-FILE X.WAD\n";
    }
    platform::RemoveTemporaryPaths();
    EXPECT_EQ(Names(), std::vector<std::string>{});
}

// What a run killed outright left in the temporary directory goes at the next start: a
// directory named with a process id that no process has, or that no process of that id
// holds locked. A living run's directory stays, and so do another user's, a link of such a
// name, a directory named without a run's id (an older Warpdeck's) and other names;
// nothing a link there leads to is touched.
TEST_F(TemporaryFilesTest, OnlyTheDirectoriesOfDeadRunsAreRemovedAtStart) {
    const std::string dead = "99999999";  // above any process id the system gives
    const std::string reused = std::to_string(getpid());
    tree.WriteFile("games/DOOM2.EXE", "MZ");
    tree.WriteFile("warpdeck-dosbox-" + dead + "-Dead01/dosbox.conf", "[sdl]\n");
    ASSERT_EQ(symlink(tree.Host("games").c_str(),
                      tree.Host("warpdeck-dosbox-" + dead + "-Dead01/drive").c_str()),
              0);
    tree.WriteFile("warpdeck-response-" + reused + "-Dead02/SETUP.PAR", "-FILE x.wad\n");
    tree.WriteFile("warpdeck-other-" + dead + "-Kept01/file", "");
    tree.WriteFile("warpdeck-dosbox-" + dead + "-Kept02", "a file, not a directory");
    ASSERT_EQ(symlink(tree.Host("games").c_str(),
                      tree.Host("warpdeck-dosbox-" + dead + "-Kept03").c_str()),
              0);
    tree.WriteFile("warpdeck-dosbox-Kept04/dosbox.conf", "");
    std::vector<std::string> kept = {
        "games", "warpdeck-other-" + dead + "-Kept01", "warpdeck-dosbox-" + dead + "-Kept02",
        "warpdeck-dosbox-" + dead + "-Kept03", "warpdeck-dosbox-Kept04"};
    if (geteuid() == 0) {
        const std::string other = "warpdeck-dosbox-" + dead + "-Other1";
        tree.WriteFile(other + "/dosbox.conf", "");
        ASSERT_EQ(chown(tree.Host(other).c_str(), 65534, 65534), 0);
        kept.push_back(other);
    }
    platform::TemporaryDirectory living("warpdeck-dosbox");
    ASSERT_TRUE(living.made());
    std::ofstream(living.Entry("dosbox.conf")) << "[sdl]\n";
    kept.push_back(fs::path(living.path()).filename().string());
    EXPECT_TRUE(kept.back().starts_with("warpdeck-dosbox-" + reused + "-")) << kept.back();

    platform::RemoveStaleTemporaryDirectories();
    std::vector<std::string> names = Names();
    std::sort(names.begin(), names.end());
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(names, kept);
    EXPECT_EQ(tree.ReadFile("games/DOOM2.EXE"), "MZ");
    EXPECT_TRUE(fs::exists(living.path() + "/dosbox.conf"));
}

// A directory that cannot be made names the temporary directory, not a file of the game.
TEST_F(TemporaryFilesTest, ADirectoryThatCannotBeMadeSaysWhere) {
    setenv("TMPDIR", "/nonexistent", 1);
    const platform::TemporaryDirectory missing("warpdeck-dosbox");
    EXPECT_FALSE(missing.made());
    EXPECT_EQ(missing.WhyNotMade(), "the temporary directory /nonexistent (TMPDIR) was not found");
}

}  // namespace
