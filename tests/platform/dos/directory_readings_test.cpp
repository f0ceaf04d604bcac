// What reading a directory costs and what it finds, as its names and its file system make
// it hard: a listing reads the directory once whatever the names (fingerprints that meet,
// names alike but for case), also while a reader ahead is at it; an alias stays with its
// file when its twin goes; on stamps of whole seconds and without birth times, a change is
// never missed and a chmod moves no alias.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "harness/harness.h"
#include "platform/dos/directory.h"
#include "platform/dos/drives.h"
#include "platform/dos/files.h"

namespace {

using harness::TempTree;

// A directory's mtime set far back, a new time each call, so that what is read of it is
// kept and nothing kept before is taken for it.
void SettleLongAgo(const std::string& dir) {
    static time_t longAgo = 1'100'000'000;
    const timespec past[2] = {{++longAgo, 0}, {longAgo, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, dir.c_str(), past, 0), 0);
}

std::vector<std::string> Listed(const std::string& dosMask, size_t firstBatch = 128) {
    std::vector<std::string> names;
    platform::DirectoryReader reader(dosMask, firstBatch);
    platform::DirectoryEntry entry;
    while (reader.Next(entry)) names.push_back(entry.name);
    return names;
}

// The first batch of a listing, and what reading it cost this thread.
struct FirstBatch {
    std::vector<std::string> names;
    platform::ReadingCount cost;
};

FirstBatch ListFirstBatch(const std::string& dosMask, size_t batch) {
    const platform::ReadingCount before = platform::ReadingsSoFar();
    platform::DirectoryReader reader(dosMask, batch);
    const platform::ReadingCount after = platform::ReadingsSoFar();
    FirstBatch first;
    platform::DirectoryEntry entry;
    for (size_t i = 0; i < batch && reader.Next(entry); ++i) first.names.push_back(entry.name);
    first.cost = {after.readings - before.readings, after.entries - before.entries};
    return first;
}

// A file's content is its own host name, so a read shows which file a DOS name reached.
std::string Reached(const std::string& dosPath) {
    if (!platform::FileExists(dosPath)) return "";
    platform::FileOpen(1, dosPath, platform::FileMode::Input);
    const std::string line = platform::FileReadLine(1);
    platform::FileClose(1);
    return line;
}

class DirectoryReadings : public ::testing::Test {
  protected:
    DirectoryReadings() {
        harness::StartHeadless({});
        platform::MapDrive('C', tree.path());
        platform::SetStartDirectory(tree.path());
    }
    void Write(const std::string& name) const { tree.WriteFile("GAME/" + name, name); }
    TempTree tree;
};

// The names that once made a listing read its directory three times: two 8.3 names whose
// 32-bit fingerprints are one, and names alike but for case (in upper and lower case,
// neither, three of them), among long names and names that come after them.
TEST_F(DirectoryReadings, AListingReadsItsDirectoryOnceWhateverItsNames) {
    const std::vector<std::string> hard = {
        "CC61C4FF.DAT",    "C769B803.DAT", "AB.WAD", "ab.wad", "Abc.wad",
        "abc.wad",         "aBc.wad",      "Ad.wad", "aD.wad", "a long level.wad",
        "another one.wad", "C1.TXT",       "c2.txt"};
    for (const std::string& name : hard) Write(name);
    for (int i = 0; i < 300; ++i)
        Write((i % 2 == 0 ? "M" : "z later level ") + std::to_string(i) + ".wad");
    const size_t entries = hard.size() + 300;
    const std::string mask = "C:\\GAME\\*.*";
    for (const bool settled : {false, true}) {
        SCOPED_TRACE(settled ? "read before and kept" : "just changed");
        if (settled) {
            SettleLongAgo(tree.Host("GAME"));
            Listed(mask);  // read once and kept
        }
        const FirstBatch first = ListFirstBatch(mask, 16);
        EXPECT_EQ(first.cost.readings, 1u);
        EXPECT_EQ(first.cost.entries, entries);
        const std::vector<std::string> whole = Listed(mask);
        ASSERT_EQ(whole.size(), entries);
        EXPECT_EQ(first.names, std::vector<std::string>(whole.begin(), whole.begin() + 16));
        // The pair are two names; of names alike but for case one has the name, upper
        // case first, else lower case, else the first in byte order; the others aliases.
        for (const char* name : {"CC61C4FF.DAT", "C769B803.DAT", "AB.WAD", "ABC.WAD", "AD.WAD"}) {
            EXPECT_NE(std::find(whole.begin(), whole.end(), name), whole.end()) << name;
        }
        EXPECT_EQ(Reached("C:\\GAME\\AB.WAD"), "AB.WAD");
        EXPECT_EQ(Reached("C:\\GAME\\ABC.WAD"), "abc.wad");
        EXPECT_EQ(Reached("C:\\GAME\\AD.WAD"), "Ad.wad");
        std::vector<std::string> reached;
        for (const std::string& name : whole) reached.push_back(Reached("C:\\GAME\\" + name));
        std::sort(reached.begin(), reached.end());
        EXPECT_EQ(std::adjacent_find(reached.begin(), reached.end()), reached.end())
            << "two DOS names reach one file";
        EXPECT_EQ(std::count(reached.begin(), reached.end(), ""), 0);
        tree.WriteFile("GAME/zz.txt", "");
        std::filesystem::remove(tree.Host("GAME/zz.txt"));
    }
}

// Whichever spelling a reading meets first, the same one holds the name.
TEST_F(DirectoryReadings, NamesAlikeButForCaseHoldTheirNameInEveryOrder) {
    const struct {
        std::vector<std::string> spellings;
        const char* holder;
    } cases[] = {
        {{"DOOM.WAD", "doom.wad"}, "DOOM.WAD"},
        {{"doom.wad", "Doom.wad"}, "doom.wad"},
        {{"dOOM.wad", "Doom.wad"}, "Doom.wad"},
        {{"dOOM.wad", "DoOm.wad", "DOom.wad"}, "DOom.wad"},
    };
    for (const auto& c : cases) {
        for (const bool reversed : {false, true}) {
            SCOPED_TRACE(std::string(c.holder) + (reversed ? ", made the other way round" : ""));
            std::vector<std::string> spellings = c.spellings;
            if (reversed) std::reverse(spellings.begin(), spellings.end());
            for (const std::string& name : spellings) Write(name);
            const std::vector<std::string> listed = Listed("C:\\GAME\\*.*");
            EXPECT_EQ(listed.size(), spellings.size());
            EXPECT_EQ(Reached("C:\\GAME\\DOOM.WAD"), c.holder);
            std::vector<std::string> reached;
            for (const std::string& name : listed) reached.push_back(Reached("C:\\GAME\\" + name));
            std::sort(reached.begin(), reached.end());
            std::sort(spellings.begin(), spellings.end());
            EXPECT_EQ(reached, spellings);
            std::filesystem::remove_all(tree.Host("GAME"));
        }
    }
}

// A listing while a reader ahead is at the directory, from before it starts to after it
// has finished: the same first page, for one reading's worth of entries on the screen's
// own thread, whether it takes the reader's reading over or not; the entries the reader
// had passed are read once more at most (when it does not get to end its step soon).
TEST_F(DirectoryReadings, AListingDuringTheReadAheadReadsOnceAndListsTheSame) {
    const std::string game = tree.MakeDir("GAME");
    constexpr int kFiles = 20000;
    // A reading takes 8 KiB of entries a step, 24 bytes a short name at least.
    constexpr size_t kMostEntriesInABatch = 8192 / 24;
    for (int i = 0; i < kFiles; ++i) {
        const std::string name = (i % 3 == 0   ? "F" + std::to_string(i) + ".TXT"
                                  : i % 3 == 1 ? "f" + std::to_string(i) + ".wad"
                                               : "long level name " + std::to_string(i) + ".wad");
        close(open((game + "/" + name).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
    }
    for (const std::string name : {"CC61C4FF.DAT", "C769B803.DAT", "MyWad.wad", "mywad.wad"}) {
        Write(name);
    }
    SettleLongAgo(game);
    const std::vector<std::string> whole = Listed("C:\\GAME\\*.*");
    ASSERT_EQ(whole.size(), kFiles + 4u);
    for (const int delayUs : {0, 200, 1000, 3000, 10000, 50000}) {
        SCOPED_TRACE(delayUs);
        SettleLongAgo(game);
        platform::ReadAheadHostDirectory(game);
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs));
        const FirstBatch first = ListFirstBatch("C:\\GAME\\*.*", 64);
        EXPECT_GE(first.cost.entries, kFiles + 4u);
        EXPECT_LE(first.cost.entries, 2 * (kFiles + 4u) + kMostEntriesInABatch);
        EXPECT_EQ(first.names, std::vector<std::string>(whole.begin(), whole.begin() + 64));
    }
}

// A file shown under an alias because another name alike but for case held its name is
// still reached by that alias once the other has gone, whether the alias was looked up
// before or not and whether the directory is read anew or kept: a parameter file saved
// with it still names the file.
TEST_F(DirectoryReadings, AnAliasKeepsNamingItsFileWhenItsTwinGoes) {
    for (const bool lookedUpBefore : {false, true}) {
        for (const bool settled : {false, true}) {
            SCOPED_TRACE(std::string(lookedUpBefore ? "looked up before, " : "") +
                         (settled ? "kept" : "read anew"));
            Write("mywad.wad");
            Write("MyWad.wad");
            EXPECT_EQ(Listed("C:\\GAME\\*.*"),
                      (std::vector<std::string>{"MYWAD.WAD", "MYW~FXT1.WAD"}));
            if (lookedUpBefore) {
                EXPECT_EQ(Reached("C:\\GAME\\MYW~FXT1.WAD"), "MyWad.wad");
            }
            std::filesystem::remove(tree.Host("GAME/mywad.wad"));
            if (settled) {
                SettleLongAgo(tree.Host("GAME"));
                Listed("C:\\GAME\\*.*");
            }
            EXPECT_EQ(Reached("C:\\GAME\\MYW~FXT1.WAD"), "MyWad.wad");
            EXPECT_EQ(Reached("C:\\GAME\\MYWAD.WAD"), "MyWad.wad");
            EXPECT_EQ(Listed("C:\\GAME\\*.*"), std::vector<std::string>{"MYWAD.WAD"});
            std::filesystem::remove_all(tree.Host("GAME"));
        }
    }
}

// On ext4 with inodes of 128 bytes (mke2fs's default on small disks): stamps of whole
// seconds, no birth times.
class CoarseStamps : public DirectoryReadings {
  protected:
    CoarseStamps() : disk(tree.MakeDir("DISK"), {"-I", "128"}) {
        if (disk.mounted()) tree.MakeDir("DISK/GAME");
    }
    void Write(const std::string& name) const { tree.WriteFile("DISK/GAME/" + name, name); }
    harness::ScopedExt4 disk;
};

double SecondsIntoTheSecond() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<double>(now.tv_nsec) / 1e9;
}

// A file made in the same second as the change before it, after the directory was read
// in between: the stamp says nothing changed, so what was read then must not have been
// kept.
TEST_F(CoarseStamps, AFileMadeInTheSecondOfTheLastChangeIsFoundAtOnce) {
    if (!disk.mounted()) GTEST_SKIP() << disk.why();
    // Early in a second, so that all of it happens within it.
    while (SecondsIntoTheSecond() > 0.2) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    Write("E1M1.WAD");
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    EXPECT_EQ(Listed("C:\\DISK\\GAME\\*.*"), std::vector<std::string>{"E1M1.WAD"});
    Write("MyWad.Wad");
    ASSERT_LT(SecondsIntoTheSecond(), 0.9) << "the machine was too slow to stay in one second";
    EXPECT_EQ(Reached("C:\\DISK\\GAME\\MYWAD.WAD"), "MyWad.Wad");
    EXPECT_EQ(Listed("C:\\DISK\\GAME\\*.*"), (std::vector<std::string>{"E1M1.WAD", "MYWAD.WAD"}));
}

// Of two long names with one alias, the older keeps it; a chmod of it, which moves its
// status change past the younger one's, does not make it the younger.
TEST_F(CoarseStamps, WithoutBirthTimesAChmodMovesNoAlias) {
    if (!disk.mounted()) GTEST_SKIP() << disk.why();
    Write("tinylongname.wad");
    tree.MakeYoungerThan("DISK/GAME/tinylongname.wad", "DISK/GAME/tinyname1184253.wad",
                         [](const std::string& path) {
                             std::ofstream(path, std::ios::binary) << "tinyname1184253.wad";
                         });
    // Past the younger one's stamp, in whole seconds, before the alias is first looked up.
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    ASSERT_EQ(chmod(tree.Host("DISK/GAME/tinylongname.wad").c_str(), 0600), 0);
    EXPECT_EQ(Reached("C:\\DISK\\GAME\\TIN~3RAB.WAD"), "tinylongname.wad");
    ASSERT_EQ(chmod(tree.Host("DISK/GAME/tinylongname.wad").c_str(), 0644), 0);
    SettleLongAgo(tree.Host("DISK/GAME"));
    EXPECT_EQ(Reached("C:\\DISK\\GAME\\TIN~3RAB.WAD"), "tinylongname.wad");
}

}  // namespace
