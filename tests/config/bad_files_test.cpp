// Files and directories that are not what they should be: each leads to the dialog, the
// menus, or the trap's message and status 1, never to a crash or a hang.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "core/records.h"
#include "harness/measure.h"
#include "harness/program.h"

namespace {

using harness::ScopedTmpfs;
using harness::Script;

const std::string kVersion = "VERSION 3.7 CONFIGURATION FILE";
const std::string kDoomGroup =
    kVersion + "\r\nNOULTIMATE\r\nC\r\nGAMES\\DOOM\\\r\n" + "\r\n\r\n\r\n\r\n\r\n\r\n";

enum class Outcome {
    Dialog,    // the configuration dialog asks anew; WARPDECK.CFG stays as it was
    MainMenu,  // the configuration loaded: the menu of the one game
    Trap,      // status 1 and the reason, naming `named`, on standard error
};

class BadFiles : public harness::ProgramTest {
  protected:
    bool OnDialog() { return harness::Text(4, 4, 34) == "Enter the DRIVE and directory that"; }
    // The main menu of the one installed game: its first item runs it.
    bool OnMainMenu() {
        const std::string item = harness::Text(10, 4, 20);
        return item.starts_with("Run ") && item.find(" now.") != std::string::npos;
    }

    // What WARPDECK.CFG holds before a run, for the dialog's outcome to compare.
    void NoteConfiguration() {
        before = StartFileExists("WARPDECK.CFG") ? ReadStartFile("WARPDECK.CFG") : "(none)";
    }
    std::string ConfigurationNow() {
        return StartFileExists("WARPDECK.CFG") ? ReadStartFile("WARPDECK.CFG") : "(none)";
    }

    void Expect(const harness::RunOutcome& outcome, Outcome expected, const std::string& named) {
        switch (expected) {
            case Outcome::Dialog:
                EXPECT_FALSE(outcome.ended) << outcome.message;
                EXPECT_TRUE(OnDialog()) << harness::Dump();
                // Kept until the dialog's answers are written in its place.
                EXPECT_TRUE(ConfigurationNow() == before);
                break;
            case Outcome::MainMenu:
                EXPECT_FALSE(outcome.ended) << outcome.message;
                EXPECT_TRUE(OnMainMenu()) << harness::Dump();
                break;
            case Outcome::Trap:
                EXPECT_TRUE(outcome.ended);
                EXPECT_EQ(outcome.status, 1);
                EXPECT_NE(outcome.message.find(named), std::string::npos) << outcome.message;
                break;
        }
    }

    std::string before = "(none)";
};

TEST_F(BadFiles, EachCaseHasItsDefinedOutcome) {
    std::string binary;
    for (int i = 0; i < 4096; ++i) binary += static_cast<char>((i * 7919) & 0xff);
    const std::string megabyteLine(1 << 20, 'A');
    // A group whose Doom directory is a line of `length` bytes, then a good group.
    const auto longLineFirst = [](size_t length) {
        return kVersion + "\r\nNOULTIMATE\r\nC\r\n" + std::string(length, 'D') +
               "\r\n\r\n\r\n\r\n\r\n\r\n\r\n" + kDoomGroup;
    };
    std::string lfOnly = kDoomGroup;
    for (size_t at; (at = lfOnly.find("\r\n")) != std::string::npos;) lfOnly.erase(at, 1);

    const struct {
        const char* name;
        std::function<void()> make;  // on top of an installed Doom at C:\GAMES\DOOM
        Script script;
        Outcome outcome;
        std::string named;
    } cases[] = {
        {"binary bytes", [&] { tree.WriteFile("c/WARPDECK/WARPDECK.CFG", binary); },
         Script().Key("x"), Outcome::Dialog, ""},
        {"NUL bytes in the version line",
         [&] {
             std::string content = kDoomGroup;
             content[3] = '\0';
             tree.WriteFile("c/WARPDECK/WARPDECK.CFG", content);
         },
         Script().Key("x"), Outcome::Dialog, ""},
        {"a NUL byte in the game's directory",
         [&] {
             std::string content = kDoomGroup;
             content.replace(content.find("DOOM\\"), 4, std::string("DO\0M", 4));
             tree.WriteFile("c/WARPDECK/WARPDECK.CFG", content);
         },
         Script().Key("x"), Outcome::Trap, "C:\\GAMES\\DO\\x00M\\PARMS.BAT"},
        {"a line of a megabyte",
         [&] { tree.WriteFile("c/WARPDECK/WARPDECK.CFG", megabyteLine + "\r\n" + kDoomGroup); },
         Script().Key("x"), Outcome::Dialog, ""},
        // Lines up to 4096 bytes are read; a longer one makes the file broken.
        {"a line of 4096 bytes before a good group",
         [&] { tree.WriteFile("c/WARPDECK/WARPDECK.CFG", longLineFirst(4096)); }, Script().Key("x"),
         Outcome::MainMenu, ""},
        {"a line of 4097 bytes before a good group",
         [&] { tree.WriteFile("c/WARPDECK/WARPDECK.CFG", longLineFirst(4097)); }, Script().Key("x"),
         Outcome::Dialog, ""},
        {"a line of a megabyte before a good group",
         [&] { tree.WriteFile("c/WARPDECK/WARPDECK.CFG", longLineFirst(1 << 20)); },
         Script().Key("x"), Outcome::Dialog, ""},
        {"LF-only lines", [&] { tree.WriteFile("c/WARPDECK/WARPDECK.CFG", lfOnly); },
         Script().Key("x"), Outcome::MainMenu, ""},
        {"a last line without its end (Hexen's directory)",
         [&] {
             tree.WriteFile(
                 "c/WARPDECK/WARPDECK.CFG",
                 kVersion + "\r\nNOULTIMATE\r\n\r\n\r\n\r\n\r\n\r\n\r\nC\r\nGAMES\\DOOM\\");
         },
         Script().Key("x"), Outcome::MainMenu, ""},
        {"a truncated group",
         [&] { tree.WriteFile("c/WARPDECK/WARPDECK.CFG", kDoomGroup + kVersion + "\r\nNOULT"); },
         Script().Key("x"), Outcome::Dialog, ""},
        {"the game's directory missing",
         [&] {
             tree.WriteFile("c/WARPDECK/WARPDECK.CFG",
                            kVersion + "\r\nNOULTIMATE\r\nC\r\nGAMES\\GONE\\\r\n" +
                                "\r\n\r\n\r\n\r\n\r\n\r\n");
         },
         Script().Key("x"), Outcome::Trap, "C:\\GAMES\\GONE\\PARMS.BAT"},
        {"the game's directory a file",
         [&] {
             tree.WriteFile("c/GAMES/FILE", "not a directory");
             tree.WriteFile("c/WARPDECK/WARPDECK.CFG",
                            kVersion + "\r\nNOULTIMATE\r\nC\r\nGAMES\\FILE\\\r\n" +
                                "\r\n\r\n\r\n\r\n\r\n\r\n");
         },
         Script().Key("x"), Outcome::Trap, "C:\\GAMES\\FILE\\PARMS.BAT"},
        {"WARPDECK.CFG cannot be written (a directory of that name)",
         [&] { tree.MakeDir("c/WARPDECK/WARPDECK.CFG"); }, Script().Key("x"), Outcome::Trap,
         "C:\\WARPDECK\\WARPDECK.CFG"},
        {"PARMS.BAT cannot be written in the start directory",
         [&] {
             tree.WriteFile("c/WARPDECK/WARPDECK.CFG", kDoomGroup);
             tree.MakeDir("c/WARPDECK/PARMS.BAT");
         },
         Script().Key("x").Enter(), Outcome::Trap, "C:\\WARPDECK\\PARMS.BAT"},
    };
    InstallGame("C:\\GAMES\\DOOM", "DOOM");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(startDir);
        tree.MakeDir("c/WARPDECK");
        c.make();
        NoteConfiguration();
        Expect(Run(c.script), c.outcome, c.named);
    }
}

// What stands at WARPDECK.CFG or at a game's PARMS.BAT and is no file: it is never opened
// (a pipe would hold the program up for ever, /dev/zero would read as an empty file
// again and again), never deleted, and the trap names it.
TEST_F(BadFiles, WhatIsNoFileEndsInTheTrapAndStaysAsItWas) {
    InstallGame("C:\\GAMES\\DOOM", "DOOM");
    const std::string config = "c/WARPDECK/WARPDECK.CFG";
    const std::string batch = "c/GAMES/DOOM/PARMS.BAT";
    const auto fifo = [&](const std::string& at) {
        ASSERT_EQ(mkfifo(tree.Host(at).c_str(), 0600), 0) << at;
    };
    const auto link = [&](const std::string& target, const std::string& at) {
        ASSERT_EQ(symlink(target.c_str(), tree.Host(at).c_str()), 0) << at;
    };
    const struct {
        const char* name;
        std::function<void()> make;
        std::string named;  // in the trap's message
        std::string kept;   // what must still stand afterwards
    } cases[] = {
        {"WARPDECK.CFG a pipe", [&] { fifo(config); }, "C:\\WARPDECK\\WARPDECK.CFG", config},
        {"WARPDECK.CFG a link to a pipe",
         [&] {
             fifo("c/WARPDECK/PIPE");
             link("PIPE", config);
         },
         "C:\\WARPDECK\\WARPDECK.CFG", "c/WARPDECK/PIPE"},
        {"WARPDECK.CFG a link to /dev/zero", [&] { link("/dev/zero", config); },
         "C:\\WARPDECK\\WARPDECK.CFG", config},
        {"a game's PARMS.BAT a pipe",
         [&] {
             tree.WriteFile(config, kDoomGroup);
             fifo(batch);
         },
         "C:\\GAMES\\DOOM\\PARMS.BAT", batch},
    };
    // Any key loads the configuration. C asks for a new one, which could not be saved in
    // place of a pipe, so that ends at once too; a link is left for the save to replace.
    for (const auto& c : cases) {
        for (const char* key : {"x", "c"}) {
            if (*key == 'c' && std::string_view(c.name) != "WARPDECK.CFG a pipe") continue;
            SCOPED_TRACE(std::string(c.name) + ", " + key + " at the title");
            std::filesystem::remove_all(startDir);
            std::filesystem::remove(tree.Host(batch));
            tree.MakeDir("c/WARPDECK");
            c.make();
            const harness::RunOutcome outcome = Run(Script().Key(key));
            Expect(outcome, Outcome::Trap, c.named + " (");
            EXPECT_NE(outcome.message.find("): not a regular file"), std::string::npos)
                << outcome.message;
            EXPECT_TRUE(
                std::filesystem::exists(std::filesystem::symlink_status(tree.Host(c.kept))));
        }
    }
}

// WARPDECK.CFG of one line of 2 GiB (a sparse file): broken after reading a few pages,
// in little memory and time, and the dialog asks.
TEST_F(BadFiles, AConfigurationOfOneHugeLineIsBrokenAfterAFewPages) {
    InstallGame("C:\\GAMES\\DOOM", "DOOM");
    const std::string config = tree.WriteFile("c/WARPDECK/WARPDECK.CFG", "");
    ASSERT_EQ(truncate(config.c_str(), off_t{2} << 30), 0);
    const harness::RunCost cost = harness::MeasureInChild([&] {
        const harness::RunOutcome outcome = Run(Script().Key("x"));
        return !outcome.ended && OnDialog() &&
               std::filesystem::file_size(config) == uint64_t{2} << 30;
    });
    std::cout << "2 GiB configuration line: peak +" << cost.peakGrowthKiB << " KiB, "
              << cost.bytesRead << " bytes read, " << cost.seconds << " s\n";
    EXPECT_TRUE(cost.ok);
    EXPECT_GE(cost.peakGrowthKiB, 0);
    EXPECT_LT(cost.peakGrowthKiB, 16 * 1024);
    EXPECT_LT(cost.bytesRead, 1 << 20);
}

// Directories on a read-only file system: the game's, where the stale PARMS.BAT removal
// must create the file, and the start directory, where WARPDECK.CFG is opened to write.
TEST_F(BadFiles, ReadOnlyDirectoriesEndInTheTrap) {
    InstallGame("C:\\GAMES\\DOOM", "DOOM");
    {
        const ScopedTmpfs readOnly(HostPath("C:\\GAMES\\DOOM"), "size=64k", MS_RDONLY);
        if (!readOnly.mounted()) GTEST_SKIP() << "cannot mount a tmpfs here: " << readOnly.why();
        WriteConfig({kVersion, "NOULTIMATE", "C", "GAMES\\DOOM\\", "", "", "", "", "", ""});
        Expect(Run(Script().Key("x")), Outcome::Trap, "C:\\GAMES\\DOOM\\PARMS.BAT");
    }
    {
        const ScopedTmpfs readOnly(startDir, "size=64k", MS_RDONLY);
        ASSERT_TRUE(readOnly.mounted()) << readOnly.why();
        Expect(Run(Script().Key("x")), Outcome::Trap, "C:\\WARPDECK\\WARPDECK.CFG");
    }
}

// A disk that fills while WARPDECK.CFG is saved: the trap reports it with status 1, and
// nothing of the half-written file is left. A first start asks anew; a configuration that
// C at the title set out to replace is still there, whole, and loads.
TEST_F(BadFiles, ADiskThatFillsWhileTheConfigurationIsSaved) {
    InstallGame("C:\\GAMES\\DOOM", "DOOM");
    InstallGame("C:\\GAMES\\DOOM2", "DOOM2");
    // A disk of one page, which a file of the user's fills.
    const ScopedTmpfs small(startDir, "size=4k");
    if (!small.mounted()) GTEST_SKIP() << "cannot mount a tmpfs here: " << small.why();
    Script answers;
    answers.Line("C:\\GAMES\\DOOM2").Key("n").Key("y").Enter().Enter().Enter().Key(" ");
    for (const bool old : {false, true}) {
        SCOPED_TRACE(old ? "C at the title" : "a first start");
        std::filesystem::remove(tree.Host("c/WARPDECK/FILLER"));
        std::filesystem::remove(tree.Host("c/WARPDECK/WARPDECK.CFG"));
        if (old) tree.WriteFile("c/WARPDECK/WARPDECK.CFG", kDoomGroup);
        tree.WriteFile("c/WARPDECK/FILLER", std::string(4096, 'x'));
        const auto outcome = Run(Script().Key(old ? "c" : "x").Then(answers));
        ASSERT_TRUE(outcome.ended) << harness::Dump();
        EXPECT_EQ(outcome.status, 1);
        EXPECT_NE(outcome.message.find("write C:\\WARPDECK\\WARPDECK.CFG (" + startDir +
                                       "/WARPDECK.CFG): disk full"),
                  std::string::npos)
            << outcome.message;
        std::vector<std::string> left;
        for (const auto& entry : std::filesystem::directory_iterator(startDir))
            left.push_back(entry.path().filename().string());
        std::sort(left.begin(), left.end());
        std::vector<std::string> expected = {"FILLER"};
        if (old) expected.push_back("WARPDECK.CFG");
        EXPECT_EQ(left, expected);

        std::filesystem::remove(tree.Host("c/WARPDECK/FILLER"));
        NoteConfiguration();
        if (old) {
            EXPECT_EQ(ReadStartFile("WARPDECK.CFG"), kDoomGroup);
            Expect(Run(Script().Key("x")), Outcome::MainMenu, "");
        } else {
            Expect(Run(Script().Key("x")), Outcome::Dialog, "");
        }
    }
}

}  // namespace
