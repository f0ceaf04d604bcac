#include "files/file_names.h"

#include <gtest/gtest.h>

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

}  // namespace
