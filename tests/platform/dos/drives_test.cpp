/*
 * Tests turning DOS names into host paths, and host directories into DOS ones, on a temporary
 * directory tree. The fixture maps drive C to the tree and makes its root the start directory; a
 * test then adds files, drives or a deeper start directory and compares the results with paths the
 * tree builds itself. Mapped drives, the current drive and the current directories are state kept
 * behind free functions, so mapping comes before setting a start directory, and both come before
 * the lookups that depend on them.
 */
#include "platform/dos/drives.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "harness/harness.h"
#include "platform/dos/errors.h"

namespace {

using harness::TempTree;

class DrivesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        harness::StartHeadless({});
        platform::MapDrive('C', tree.path());
        platform::SetStartDirectory(tree.path());
    }

    // The DosError a resolution raises, or nothing when it resolves.
    static std::optional<platform::DosError> ErrorOf(const std::string& dosPath) {
        // Only a DosError is turned into a value; another exception passes through and fails the
        // test. The copy outlives the handler, so callers can inspect its fields afterwards.
        try {
            platform::ResolveDosPath(dosPath, "open");
        } catch (const platform::DosError& error) {
            return error;
        }
        return std::nullopt;
    }

    TempTree tree;
};

TEST_F(DrivesTest, LooksUpEveryComponentIgnoringCase) {
    const std::string wad = tree.WriteFile("games/doom2/doom2.wad", "IWAD");
    EXPECT_EQ(platform::ResolveDosPath("C:\\GAMES\\DOOM2\\DOOM2.WAD", "open"), wad);
    EXPECT_EQ(platform::ResolveDosPath("c:/Games/Doom2/Doom2.Wad", "open"), wad);
    // A name that does not exist yet keeps the case it was given, in the directory found.
    EXPECT_EQ(platform::ResolveDosPath("C:\\GAMES\\DOOM2\\New.Txt", "open"),
              tree.Host("games/doom2/New.Txt"));
}

TEST_F(DrivesTest, AFailureNamesTheHostPathAsFarAsItResolvesAndTheRestAsTyped) {
    tree.MakeDir("games");
    tree.WriteFile("file", "");
    // D has a mapping whose directory was never made, whereas Q has no mapping at all. Both give
    // the same reason, but the host text differs: a path for D, the unset variable for Q.
    platform::MapDrive('D', tree.Host("gone"));
    // In the first case GAMES is found as games and Gone is missing, so the host path is
    // games/Gone/X.WAD with the rest in its typed case. In the second, FILE is found as file but
    // cannot be descended into, being a plain file.
    const struct {
        const char* dosPath;
        std::string reason;
        std::string host;
    } cases[] = {
        {"C:\\GAMES\\Gone\\X.WAD", "path not found", tree.Host("games/Gone/X.WAD")},
        {"C:\\FILE\\X", "path not found", tree.Host("file/X")},
        {"D:\\X\\Y", "drive not ready", tree.Host("gone/X/Y")},
        {"Q:\\X", "drive not ready", "WARPDECK_DRIVE_Q is not set"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dosPath);
        const auto error = ErrorOf(c.dosPath);
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(error->reason(), c.reason);
        EXPECT_EQ(error->host(), c.host);
        EXPECT_EQ(platform::HostPathForReport(c.dosPath), c.host);
    }
    EXPECT_EQ(platform::HostPathForReport("C:\\GAMES\\NEW.TXT"), tree.Host("games/NEW.TXT"));
}

TEST_F(DrivesTest, AnExactMatchWinsOverOneInAnotherCase) {
    tree.WriteFile("Doom/x", "");
    tree.WriteFile("DOOM/x", "");
    EXPECT_EQ(platform::ResolveDosPath("C:\\Doom\\X", "open"), tree.Host("Doom/x"));
    EXPECT_EQ(platform::ResolveDosPath("C:\\DOOM\\X", "open"), tree.Host("DOOM/x"));
    // Without an exact match the choice is the same on every run.
    EXPECT_EQ(platform::ResolveDosPath("C:\\doom\\X", "open"), tree.Host("DOOM/x"));
}

TEST_F(DrivesTest, RelativeNamesStartAtTheCurrentDirectoryAndNeverLeaveTheDrive) {
    tree.WriteFile("games/doom/doom.wad", "");
    tree.WriteFile("games/heretic/heretic.wad", "");
    platform::SetStartDirectory(tree.Host("games/doom"));
    EXPECT_EQ(platform::CurrentDosDirectory(), "C:\\GAMES\\DOOM");
    EXPECT_EQ(platform::ResolveDosPath("DOOM.WAD", "open"), tree.Host("games/doom/doom.wad"));
    EXPECT_EQ(platform::ResolveDosPath("..\\HERETIC\\HERETIC.WAD", "open"),
              tree.Host("games/heretic/heretic.wad"));
    // ".." stops at the root, as DOS does: the host directories above it stay out of reach.
    EXPECT_EQ(platform::ResolveDosPath("..\\..\\..\\..\\..\\GAMES", "open"), tree.Host("games"));
    // Nothing named x.txt exists, and the name is still made absolute and upper-cased. Two ..
    // reach the root from C:\GAMES\DOOM and the third has no effect.
    EXPECT_EQ(platform::AbsoluteDosPath("..\\..\\..\\x.txt"), "C:\\X.TXT");
    EXPECT_EQ(platform::AbsoluteDosPath("\\games\\.\\doom\\"), "C:\\GAMES\\DOOM");
}

TEST_F(DrivesTest, FailuresNameTheDosPathAndTheReason) {
    tree.WriteFile("games/doom/file", "");
    platform::SetStartDirectory(tree.Host("games"));
    struct Case {
        std::string path;
        std::string shown;
        std::string reason;
    };
    // The field shown is the absolute DOS path in upper case: nope\parms.bat typed in C:\GAMES is
    // reported as C:\GAMES\NOPE\PARMS.BAT.
    const Case cases[] = {
        {"C:\\GAMES\\NOPE\\PARMS.BAT", "C:\\GAMES\\NOPE\\PARMS.BAT", "path not found"},
        {"nope\\parms.bat", "C:\\GAMES\\NOPE\\PARMS.BAT", "path not found"},
        {"DOOM\\FILE\\X", "C:\\GAMES\\DOOM\\FILE\\X", "path not found"},
        {"Q:\\GAME.CFG", "Q:\\GAME.CFG", "drive not ready"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const auto error = ErrorOf(c.path);
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(error->path(), c.shown);
        EXPECT_EQ(error->reason(), c.reason);
        EXPECT_NE(std::string(error->what()).find(c.shown), std::string::npos);
    }
}

TEST_F(DrivesTest, EachDriveKeepsItsOwnCurrentDirectory) {
    TempTree other;
    other.MakeDir("data/demos");
    tree.MakeDir("games");
    platform::MapDrive('D', other.path());

    ASSERT_TRUE(platform::ChangeDirectory("\\games"));
    // Naming another drive sets that drive's directory without switching to it, so C stays current
    // below.
    ASSERT_TRUE(platform::ChangeDirectory("D:\\DATA"));
    EXPECT_EQ(platform::CurrentDrive(), 'C');
    EXPECT_EQ(platform::CurrentDirectory('C'), "\\GAMES");
    EXPECT_EQ(platform::CurrentDirectory('D'), "\\DATA");

    ASSERT_TRUE(platform::ChangeDrive('d'));
    EXPECT_EQ(platform::CurrentDosDirectory(), "D:\\DATA");
    EXPECT_EQ(platform::CurrentHostDirectory(), other.Host("data"));
    EXPECT_EQ(platform::ResolveDosPath("DEMOS", "open"), other.Host("data/demos"));
    // No backslash follows the colon, so X is taken from C's own current directory, \GAMES,
    // although D is the current drive.
    EXPECT_EQ(platform::ResolveDosPath("C:X", "open"), tree.Host("games/X"));

    // These failures come back as false rather than as an exception, and leave the drive and
    // directory as they were.
    EXPECT_FALSE(platform::ChangeDirectory("NOPE"));
    EXPECT_FALSE(platform::ChangeDrive('Q'));
    EXPECT_EQ(platform::CurrentDosDirectory(), "D:\\DATA");
}

TEST_F(DrivesTest, AStartDirectoryOutsideEveryDriveStaysCurrentUntilADriveChange) {
    const std::string driveC = tree.MakeDir("c");
    const std::string outside = tree.MakeDir("outside");
    tree.WriteFile("outside/WARPDECK.CFG", "");
    // SetUp mapped C to the whole tree, which contains outside. C is mapped again to the c
    // directory alone, so that the start directory lies under no drive.
    platform::ResetDrives();
    platform::MapDrive('C', driveC);
    platform::SetStartDirectory(outside);

    EXPECT_EQ(platform::CurrentHostDirectory(), outside);
    EXPECT_EQ(platform::ResolveDosPath("warpdeck.cfg", "open"), outside + "/WARPDECK.CFG");
    EXPECT_EQ(platform::ResolveDosPath("C:\\X", "open"), driveC + "/X");

    ASSERT_TRUE(platform::ChangeDrive('C'));
    EXPECT_EQ(platform::CurrentHostDirectory(), driveC);
    EXPECT_EQ(platform::ResolveDosPath("WARPDECK.CFG", "open"), driveC + "/WARPDECK.CFG");
}

TEST_F(DrivesTest, TheMostSpecificRootTakesTheStartDirectory) {
    tree.MakeDir("games/doom");
    platform::MapDrive('D', tree.Host("games"));
    platform::SetStartDirectory(tree.Host("games/doom"));
    // The start directory lies under C's root and also under D's, which is games inside it. D is
    // chosen as the deeper root, and C stays at its own root.
    EXPECT_EQ(platform::CurrentDosDirectory(), "D:\\DOOM");
    EXPECT_EQ(platform::CurrentDirectory('C'), "\\");
}

TEST_F(DrivesTest, DrivesComeFromTheEnvironment) {
    const std::string driveD = tree.MakeDir("d");
    // The value is copied into a string because the pointer from getenv may not survive the
    // changes to the environment below.
    const std::optional<std::string> savedC =
        std::getenv("WARPDECK_DRIVE_C")
            ? std::optional<std::string>(std::getenv("WARPDECK_DRIVE_C"))
            : std::nullopt;
    unsetenv("WARPDECK_DRIVE_C");
    setenv("WARPDECK_DRIVE_D", driveD.c_str(), 1);
    unsetenv("WARPDECK_DRIVE_E");

    platform::InitDrivesFromEnvironment();
    EXPECT_EQ(platform::DriveRoot('C'), "/");
    EXPECT_TRUE(platform::DriveReady('C'));
    EXPECT_EQ(platform::DriveRoot('D'), driveD);
    EXPECT_TRUE(platform::DriveReady('D'));
    EXPECT_FALSE(platform::DriveReady('E'));

    // A mapped root that is gone is a drive that is not ready.
    setenv("WARPDECK_DRIVE_E", tree.Host("missing").c_str(), 1);
    platform::InitDrivesFromEnvironment();
    EXPECT_FALSE(platform::DriveReady('E'));

    unsetenv("WARPDECK_DRIVE_D");
    unsetenv("WARPDECK_DRIVE_E");
    if (savedC) setenv("WARPDECK_DRIVE_C", savedC->c_str(), 1);
}

}  // namespace
