/*
 * Exercises DOS-style file access on real host files: numbered files opened in a mode, read by
 * line, part line or byte count and written by line, plus replacing, deleting and listing by name.
 * The fixture maps drive C to a temporary tree, so a test can work through DOS names and then
 * check the bytes, modes and names on the host. A number has to be opened before it is read or
 * written, and closed before it is opened again. The numbers are shared by the whole process, so
 * the fixture closes them after each test.
 */
#include "platform/dos/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "harness/harness.h"
#include "platform/dos/drives.h"
#include "platform/dos/errors.h"

namespace {

using harness::TempTree;
using platform::FileMode;

class DosFilesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        harness::StartHeadless({});
        platform::MapDrive('C', tree.path());
        platform::SetStartDirectory(tree.path());
    }
    // Runs also after a failed assertion, and before tree is destroyed, so no number stays open
    // for the next test or outlives the files it refers to.
    void TearDown() override { platform::CloseAllFiles(); }

    // The names come in the order the directory yields them, which is unspecified, so callers
    // compare a single name or the count.
    std::vector<std::string> HostNames() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(tree.path())) {
            names.push_back(entry.path().filename().string());
        }
        return names;
    }

    TempTree tree;
};

TEST_F(DosFilesTest, LinesEndAtCrLfOrALoneLfAndTheLastNeedsNoEnd) {
    tree.WriteFile("LINES.TXT", "one\r\ntwo\nthree\r\n\r\nla\rst");
    platform::FileOpen(1, "lines.txt", FileMode::Input);
    // The length counts line ends too: 5 + 4 + 7 + 2 + 5 bytes.
    EXPECT_EQ(platform::FileLength(1), 23);
    // The lone CR in the last entry is text, and the end of the file closes that line.
    for (const char* expected : {"one", "two", "three", "", "la\rst"}) {
        ASSERT_FALSE(platform::FileAtEnd(1));
        EXPECT_EQ(platform::FileReadLine(1), expected);
    }
    EXPECT_TRUE(platform::FileAtEnd(1));
    try {
        platform::FileReadLine(1);
        FAIL() << "a read at the end of the file succeeded";
    } catch (const platform::ReadPastEndError& error) {
        EXPECT_EQ(error.path(), "C:\\LINES.TXT");
    }
}

// Lines read with a bound of four bytes: a longer line comes in pieces, a CR LF right
// after four bytes still ends the line, and a CR that is not before the LF is text.
TEST_F(DosFilesTest, ABoundedLineReadHandsOutLongLinesInPieces) {
    tree.WriteFile("PARTS.TXT", "abcd\r\nabcde\r\nab\rcd\r\nabc\r\r\n\nabcdefghij\nxyz\r");
    platform::FileOpen(1, "PARTS.TXT", FileMode::Input);
    // Pairs of a piece and whether the line ended with it. The line abcde gives abcd with false,
    // then e with true. In abc CR CR LF the first CR is the fourth byte of text and the other two
    // bytes end the line, so that piece is true. The CR that ends the file is not handed out with
    // xyz.
    const std::pair<const char*, bool> parts[] = {
        {"abcd", true},  {"abcd", false}, {"e", true},   {"ab\rc", false},
        {"d", true},     {"abc\r", true}, {"", true},    {"abcd", false},
        {"efgh", false}, {"ij", true},    {"xyz", true},
    };
    // Starts non-empty, so that a read which appended instead of replacing would show.
    std::string part = "left from before";
    for (const auto& [text, ended] : parts) {
        EXPECT_EQ(platform::FileReadLinePart(1, 4, part), ended) << text;
        EXPECT_EQ(part, text);
    }
    EXPECT_TRUE(platform::FileAtEnd(1));
    EXPECT_THROW(platform::FileReadLinePart(1, 4, part), platform::ReadPastEndError);
    platform::FileClose(1);

    // Whole lines across the read-ahead chunks, a CR LF split between two of them.
    const std::string longLine(4095, 'x');
    // The x bytes fill offsets 0 to 4094, which puts the CR at 4095 and the LF at 4096, on the two
    // sides of a 4096-byte boundary.
    tree.WriteFile("LONG.TXT", longLine + "\r\n" + longLine + longLine + "y\r\nend");
    platform::FileOpen(1, "LONG.TXT", FileMode::Input);
    EXPECT_EQ(platform::FileReadLine(1), longLine);
    EXPECT_EQ(platform::FileReadLine(1), longLine + longLine + "y");
    EXPECT_EQ(platform::FileReadLine(1), "end");
}

TEST_F(DosFilesTest, RawBytesAreHandedOutAsTheyAre) {
    // The length is given because the text holds a NUL, which would end a plain C string. The
    // first ten bytes run through the LF.
    const std::string bytes("DOOMSAV\0\r\n\x1a\xff tail", 17);
    tree.WriteFile("doomsav0.dsg", bytes);
    platform::FileOpen(2, "DOOMSAV0.DSG", FileMode::Input);
    EXPECT_EQ(platform::FileReadBytes(2, 10), bytes.substr(0, 10));
    // A count beyond the end returns the 7 bytes left; a read that finds nothing left throws. The
    // 0x1A byte does not end the file.
    EXPECT_EQ(platform::FileReadBytes(2, 100), bytes.substr(10));
    EXPECT_THROW(platform::FileReadBytes(2, 1), platform::ReadPastEndError);
}

TEST_F(DosFilesTest, AppendCreatesTheFileAndKeepsWhatIsThere) {
    platform::FileOpen(1, "PARMS.BAT", FileMode::Append);
    platform::FileWriteLine(1, "@echo off");
    platform::FileClose(1);
    platform::FileOpen(1, "parms.bat", FileMode::Append);
    platform::FileWriteLine(1, "DOOM2 -DEVPARM");
    platform::FileClose(1);
    EXPECT_EQ(tree.ReadFile("PARMS.BAT"), "@echo off\r\nDOOM2 -DEVPARM\r\n");
    EXPECT_EQ(HostNames(), std::vector<std::string>{"PARMS.BAT"});
}

TEST_F(DosFilesTest, ANameInAnotherCaseReusesTheFileAndANewNameIsUpperCased) {
    tree.WriteFile("Warpdeck.Cfg", "old\r\n");
    platform::FileOpen(1, "WARPDECK.CFG", FileMode::Output);
    platform::FileWriteLine(1, "new");
    platform::FileClose(1);
    EXPECT_EQ(tree.ReadFile("Warpdeck.Cfg"), "new\r\n");

    platform::FileOpen(3, "MyDemo.Lmp", FileMode::ReadWrite);
    EXPECT_EQ(platform::FileLength(3), 0);
    EXPECT_TRUE(platform::FileAtEnd(3));
    platform::FileClose(3);
    EXPECT_TRUE(tree.Exists("MYDEMO.LMP"));
    EXPECT_EQ(HostNames().size(), 2u);
}

TEST_F(DosFilesTest, ReadWriteReadsThenWritesWhereTheReaderStands) {
    tree.WriteFile("RW.TXT", "first\r\nsecond\r\n");
    platform::FileOpen(4, "RW.TXT", FileMode::ReadWrite);
    EXPECT_EQ(platform::FileReadLine(4), "first");
    // The write starts at byte 7, just behind the first CR LF, even if more has been read ahead.
    // SECOND is as long as the text it covers, so nothing of the old line remains.
    platform::FileWriteLine(4, "SECOND");
    platform::FileClose(4);
    EXPECT_EQ(tree.ReadFile("RW.TXT"), "first\r\nSECOND\r\n");
}

TEST_F(DosFilesTest, FileNumbersBehaveAsOnDos) {
    tree.WriteFile("A.TXT", "a\r\n");
    platform::FileOpen(15, "A.TXT", FileMode::Input);
    EXPECT_TRUE(platform::FileIsOpen(15));
    EXPECT_THROW(platform::FileOpen(15, "A.TXT", FileMode::Input), platform::DosError);
    // 15 is the highest number accepted here; 16 is refused although the file exists.
    EXPECT_THROW(platform::FileOpen(16, "A.TXT", FileMode::Input), platform::DosError);
    EXPECT_THROW(platform::FileWriteLine(15, "x"), platform::DosError);
    platform::FileClose(15);
    platform::FileClose(15);  // closing a closed number is no error
    platform::FileClose(7);
    EXPECT_FALSE(platform::FileIsOpen(15));
    EXPECT_THROW(platform::FileReadLine(15), platform::DosError);

    platform::FileOpen(1, "B.TXT", FileMode::Output);
    EXPECT_THROW(platform::FileReadLine(1), platform::DosError);
    platform::FileOpen(2, "A.TXT", FileMode::Input);
    platform::CloseAllFiles();
    EXPECT_FALSE(platform::FileIsOpen(1));
    EXPECT_FALSE(platform::FileIsOpen(2));
}

TEST_F(DosFilesTest, OpeningWhatIsNotThereFailsWithTheDosPath) {
    tree.MakeDir("games");
    struct Case {
        std::string path;
        FileMode mode;
        std::string shown;
        std::string reason;
    };
    // A missing name in a directory that exists is file not found, a missing directory is path not
    // found even when the mode could create the file, and a directory opened as a file is
    // permission denied.
    const Case cases[] = {
        {"C:\\GAMES\\MISSING.CFG", FileMode::Input, "C:\\GAMES\\MISSING.CFG", "file not found"},
        {"C:\\NODIR\\PARMS.BAT", FileMode::Append, "C:\\NODIR\\PARMS.BAT", "path not found"},
        {"games", FileMode::Input, "C:\\GAMES", "permission denied"},
        {"Q:\\X.TXT", FileMode::Output, "Q:\\X.TXT", "drive not ready"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        try {
            // All cases use number 1, which works as long as a failed open leaves it closed.
            platform::FileOpen(1, c.path, c.mode);
            FAIL() << "opened";
        } catch (const platform::DosError& error) {
            EXPECT_EQ(error.path(), c.shown);
            EXPECT_EQ(error.reason(), c.reason);
        }
        EXPECT_FALSE(platform::FileIsOpen(1));
    }
    EXPECT_FALSE(tree.Exists("NODIR"));
}

// A pipe, a link to one, and devices are no files, in any mode: refused before they are
// opened (a pipe opened to read or write waits for its other end), and left as they are.
TEST_F(DosFilesTest, OnlyARegularFileOpens) {
    ASSERT_EQ(mkfifo(tree.Host("PIPE").c_str(), 0600), 0);
    ASSERT_EQ(symlink("PIPE", tree.Host("TOPIPE").c_str()), 0);
    ASSERT_EQ(symlink("/dev/zero", tree.Host("ZERO").c_str()), 0);
    // Gives the devices DOS names: F:\NULL is found as /dev/null by the lookup that ignores case.
    platform::MapDrive('F', "/dev");
    for (const char* path : {"PIPE", "TOPIPE", "ZERO", "F:\\NULL", "F:\\TTY"}) {
        for (FileMode mode :
             {FileMode::Input, FileMode::Output, FileMode::Append, FileMode::ReadWrite}) {
            SCOPED_TRACE(std::string(path) + " in mode " + std::to_string(static_cast<int>(mode)));
            try {
                platform::FileOpen(1, path, mode);
                FAIL() << "opened";
            } catch (const platform::DosError& error) {
                EXPECT_EQ(error.reason(), "not a regular file");
            }
            EXPECT_FALSE(platform::FileIsOpen(1));
            EXPECT_FALSE(platform::FileExists(path));
            EXPECT_EQ(platform::FileSize(path), -1);
        }
    }
    EXPECT_TRUE(std::filesystem::is_fifo(tree.Host("PIPE")));
}

// A disk with no room left: the write fails with the reason, never as a success; a file
// replaced there keeps its old content.
TEST_F(DosFilesTest, AFullDiskIsAnErrorNotASuccess) {
    const harness::ScopedTmpfs small(tree.MakeDir("small"), "size=4k");
    if (!small.mounted()) GTEST_SKIP() << "cannot mount a tmpfs here: " << small.why();
    const std::string old(4096, 'x');
    tree.WriteFile("small/OLD.PAR", old);  // its one page
    // Opening succeeds because an empty file needs no data page; the first write is what runs out.
    platform::FileOpen(1, "SMALL\\NEW.CFG", FileMode::Output);
    try {
        platform::FileWriteLine(1, "WARPDECK.CFG line");
        FAIL() << "a write to a full disk succeeded";
    } catch (const platform::DosError& error) {
        EXPECT_EQ(error.reason(), "disk full");
        EXPECT_EQ(error.path(), "C:\\SMALL\\NEW.CFG");
    }
    platform::FileClose(1);
    // Leaves OLD.PAR as the one file on the disk, which the count at the end relies on.
    std::filesystem::remove(tree.Host("small/NEW.CFG"));
    try {
        // The new text is 11 bytes, far shorter than the old, and still fails: it needs a page of
        // its own while the old content is kept, and that content holds the single page.
        platform::FileReplace("SMALL\\OLD.PAR", " -DEVPARM\r\n");
        FAIL() << "a file was replaced on a full disk";
    } catch (const platform::DosError& error) {
        EXPECT_EQ(error.reason(), "disk full");
        EXPECT_EQ(error.host(), tree.Host("small/OLD.PAR"));
    }
    EXPECT_EQ(tree.ReadFile("small/OLD.PAR"), old);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(tree.Host("small")),
                            std::filesystem::directory_iterator()),
              1);  // no temporary file left
}

// A replaced file keeps its mode; through a link, the file it leads to is replaced (also
// one that is not there yet) and the link stays. What is no regular file is refused.
TEST_F(DosFilesTest, AFileReplacedWholeKeepsItsModeAndLinksStayLinks) {
    const std::string mine = tree.WriteFile("MINE.PAR", "old");
    ASSERT_EQ(chmod(mine.c_str(), 0640), 0);
    tree.WriteFile("kept/linked.par", "old");
    ASSERT_EQ(symlink("kept/linked.par", tree.Host("LINKED.PAR").c_str()), 0);
    // The target is missing but its directory kept was made with linked.par, so the replacement
    // can create it there.
    ASSERT_EQ(symlink("kept/new.par", tree.Host("DANGLING.PAR").c_str()), 0);
    ASSERT_EQ(mkfifo(tree.Host("PIPE.PAR").c_str(), 0600), 0);
    ASSERT_EQ(symlink("/dev/null", tree.Host("NULL.PAR").c_str()), 0);
    tree.MakeDir("DIR.PAR");

    for (const char* name : {"MINE.PAR", "linked.par", "DANGLING.PAR", "fresh.par"}) {
        // FileNameUsable says beforehand whether FileReplace will accept a name: true for these
        // four, false for the refused names below.
        EXPECT_TRUE(platform::FileNameUsable(name)) << name;
        platform::FileReplace(name, "new\r\n");
    }
    EXPECT_EQ(tree.ReadFile("MINE.PAR"), "new\r\n");
    struct stat st {};
    ASSERT_EQ(stat(mine.c_str(), &st), 0);
    // The mask drops the file type bits. The name is looked up afresh, so the mode is that of the
    // file now standing there.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_TRUE(std::filesystem::is_symlink(tree.Host("LINKED.PAR")));
    EXPECT_EQ(tree.ReadFile("kept/linked.par"), "new\r\n");
    EXPECT_TRUE(std::filesystem::is_symlink(tree.Host("DANGLING.PAR")));
    EXPECT_EQ(tree.ReadFile("kept/new.par"), "new\r\n");
    EXPECT_EQ(tree.ReadFile("FRESH.PAR"), "new\r\n");  // a new name is upper-cased

    for (const char* name : {"PIPE.PAR", "NULL.PAR", "DIR.PAR", "NODIR\\X.PAR"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(platform::FileNameUsable(name));
        EXPECT_THROW(platform::FileReplace(name, "new\r\n"), platform::DosError);
    }
    EXPECT_TRUE(std::filesystem::is_fifo(tree.Host("PIPE.PAR")));
    EXPECT_TRUE(std::filesystem::is_symlink(tree.Host("NULL.PAR")));
    // None of the names made by the test starts with a dot, so one that does would be left over
    // from a replacement. The search goes into kept too, where the linked files were written.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(tree.path())) {
        EXPECT_NE(entry.path().filename().string().front(), '.') << entry.path();
    }
}

TEST_F(DosFilesTest, DeleteAndExists) {
    tree.WriteFile("games/doom/PARMS.BAT", "x");
    tree.MakeDir("games/doom/SAVES");
    EXPECT_TRUE(platform::FileExists("C:\\GAMES\\DOOM\\parms.bat"));
    // A directory, a missing directory and an unmapped drive all answer false without an
    // exception.
    EXPECT_FALSE(platform::FileExists("C:\\GAMES\\DOOM\\SAVES"));
    EXPECT_FALSE(platform::FileExists("C:\\NOWHERE\\PARMS.BAT"));
    EXPECT_FALSE(platform::FileExists("Q:\\PARMS.BAT"));

    platform::FileDelete("C:\\GAMES\\DOOM\\PARMS.BAT");
    EXPECT_FALSE(tree.Exists("games/doom/PARMS.BAT"));
    try {
        platform::FileDelete("C:\\GAMES\\DOOM\\PARMS.BAT");
        FAIL() << "deleted a missing file";
    } catch (const platform::DosError& error) {
        EXPECT_EQ(error.path(), "C:\\GAMES\\DOOM\\PARMS.BAT");
        EXPECT_EQ(error.reason(), "file not found");
    }
    EXPECT_THROW(platform::FileDelete("C:\\GAMES\\DOOM\\SAVES"), platform::DosError);
    EXPECT_TRUE(tree.Exists("games/doom/SAVES"));

    // A pipe is no file to delete; a link to one goes, as a name, and the pipe stays.
    ASSERT_EQ(mkfifo(tree.Host("games/doom/PIPE").c_str(), 0600), 0);
    ASSERT_EQ(symlink("PIPE", tree.Host("games/doom/TOPIPE").c_str()), 0);
    try {
        platform::FileDelete("C:\\GAMES\\DOOM\\PIPE");
        FAIL() << "deleted a pipe";
    } catch (const platform::DosError& error) {
        EXPECT_EQ(error.reason(), "not a regular file");
    }
    platform::FileDelete("C:\\GAMES\\DOOM\\TOPIPE");
    // NameExists is asked because FileExists is false for a link to a pipe even while the link is
    // there.
    EXPECT_FALSE(platform::NameExists("C:\\GAMES\\DOOM\\TOPIPE"));
    EXPECT_TRUE(std::filesystem::is_fifo(tree.Host("games/doom/PIPE")));
}

TEST_F(DosFilesTest, ListsADirectoryThroughAMaskSortedByName) {
    tree.WriteFile("game/DOOM2.WAD", "12345");
    tree.WriteFile("game/extra.wad", "12");
    tree.WriteFile("game/README", "");
    tree.WriteFile("game/notes.txt", "");
    tree.WriteFile("game/.hidden.wad", "");
    tree.MakeDir("game/Saves");
    const auto names = [](const std::vector<platform::DirectoryEntry>& entries) {
        std::vector<std::string> out;
        for (const auto& entry : entries) out.push_back(entry.name);
        return out;
    };
    // DOS names, upper-cased; the kind is known at once, the size when it is asked for.
    auto wads = platform::ListDirectory("C:\\GAME\\*.WAD");
    // The order is that of the upper-cased DOS names, and .hidden.wad is left out though it ends
    // in .wad.
    EXPECT_EQ(names(wads.entries), (std::vector<std::string>{"DOOM2.WAD", "EXTRA.WAD"}));
    EXPECT_EQ(wads.entries[1].hostName, "extra.wad");
    // Fills in the size of this entry from the host file, found through the directory the listing
    // returned; wads is therefore not const.
    platform::ReadEntryDetails(wads.hostDirectory, wads.entries[0]);
    EXPECT_EQ(wads.entries[0].size, 5);
    EXPECT_EQ(names(platform::ListDirectory("C:\\GAME\\*.*").entries),
              (std::vector<std::string>{"DOOM2.WAD", "EXTRA.WAD", "NOTES.TXT", "README", "SAVES"}));
    const auto saves = platform::ListDirectory("c:/game/s*").entries;
    ASSERT_EQ(saves.size(), 1u);
    EXPECT_TRUE(saves[0].isDirectory);
    EXPECT_TRUE(platform::ListDirectory("C:\\GAME\\*.LMP").entries.empty());
    EXPECT_THROW(platform::ListDirectory("C:\\NOPE\\*.WAD"), platform::DosError);
}

TEST(MatchesMaskTest, DosMasksIgnoringCase) {
    struct Case {
        const char* name;
        const char* mask;
        bool matches;
    };
    // A ? needs exactly one character, so DOOMSAV?.DSG takes DOOMSAV3.DSG but neither DOOMSAV.DSG
    // nor DOOMSAV12.DSG. The mask *. takes names without an extension, *.* takes those with or
    // without one, and *.C takes A.B.C, so the star may cover a dot. An empty mask does not match
    // X.
    const Case cases[] = {
        {"DOOM2.WAD", "*.WAD", true},
        {"doom2.wad", "*.WAD", true},
        {"DOOM2.WAD", "*.LMP", false},
        {"DOOM2.WADX", "*.WAD", false},
        {"README", "*.*", true},
        {"README", "*", true},
        {"README", "READ*.*", true},
        {"README", "*.", true},
        {"README.TXT", "*.", false},
        {"DOOMSAV3.DSG", "DOOMSAV?.DSG", true},
        {"DOOMSAV.DSG", "DOOMSAV?.DSG", false},
        {"DOOMSAV12.DSG", "DOOMSAV?.DSG", false},
        {"HEX0.HXS", "hex?.hxs", true},
        {"A.B.C", "*.C", true},
        {"DEMO1.LMP", "DEMO*", true},
        {"X", "", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::MatchesMask(c.name, c.mask), c.matches) << c.name << " vs " << c.mask;
    }
}

}  // namespace
