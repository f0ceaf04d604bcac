#include "platform/dos/directory.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "harness/harness.h"
#include "harness/measure.h"
#include "platform/dos/drives.h"
#include "platform/dos/errors.h"
#include "platform/dos/files.h"

namespace {

using harness::TempTree;
using platform::FileMode;

std::vector<std::string> HostNames(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> Listed(const char* mask) {
    std::vector<std::string> names;
    for (const auto& entry : platform::ListDirectory(mask).entries) names.push_back(entry.name);
    return names;
}

// A file's content is its own host name, so a read shows which file a DOS name reached.
std::string FirstLine(std::string_view dosPath) {
    platform::FileOpen(1, dosPath, FileMode::Input);
    const std::string line = platform::FileReadLine(1);
    platform::FileClose(1);
    return line;
}

TEST(DosNamesOnDisk, EveryKindOfHostNameIsListedReachedAndCreatedAsDosWouldHaveIt) {
    const struct {
        const char* name;
        std::vector<std::string> before;  // host names at the root of drive C
        const char* read;                 // a DOS path read, and the host name it reaches
        const char* reaches;
        const char* write;  // a DOS path written (created or replaced)
        std::vector<std::string> listed;
        std::vector<std::string> after;
    } cases[] = {
        {"8.3 in lower case: upper-cased, no alias",
         {"tiny.wad"},
         "TINY.WAD",
         "tiny.wad",
         nullptr,
         {"TINY.WAD"},
         {"tiny.wad"}},
        {"a blank needs an alias: three letters, a hash of the whole name, the extension",
         {"my level.wad"},
         "myl~wgg7.wad",
         "my level.wad",
         nullptr,
         {"MYL~WGG7.WAD"},
         {"my level.wad"}},
        {"characters DOS refuses become _",
         {"a+b[1].wad"},
         "A_B~4BVU.WAD",
         "a+b[1].wad",
         nullptr,
         {"A_B~4BVU.WAD"},
         {"a+b[1].wad"}},
        {"a character cut short in the first letters gives one _",
         {"ab\xc3"
          "cd.wad"},
         "AB_~GOGI.WAD",
         "ab\xc3"
         "cd.wad",
         nullptr,
         {"AB_~GOGI.WAD"},
         {"ab\xc3"
          "cd.wad"}},
        {"UTF-8 \xc3\x96 is CP437 153, either case",
         {"d\xc3\xb6om.wad"},
         "D\x99OM.WAD",
         "d\xc3\xb6om.wad",
         nullptr,
         {"D\x99OM.WAD"},
         {"d\xc3\xb6om.wad"}},
        {"no CP437 form, or no UTF-8 at all: an alias of its own each",
         {"\xe6\x97\xa5\xe6\x9c\xac.wad", "\xff\xfe.wad"},
         "__~BQHR.WAD",
         "\xff\xfe.wad",
         nullptr,
         {"__~BQHR.WAD", "__~SKZ0.WAD"},
         {"\xe6\x97\xa5\xe6\x9c\xac.wad", "\xff\xfe.wad"}},
        {"a file with a long name's alias as its own name keeps it; the long name takes form 1",
         {"eviternity2.wad", "eviternity.wad", "EVI~KYB6.WAD"},
         "E~OKSNMA.WAD",
         "eviternity.wad",
         nullptr,
         {"EVI~KYB6.WAD", "EVI~X8C8.WAD", "E~OKSNMA.WAD"},
         {"EVI~KYB6.WAD", "eviternity.wad", "eviternity2.wad"}},
        {"two long names with the same form 0 are both shown under form 1",
         {"tinylongname.wad", "tinyname1184253.wad"},
         "T~ICUK7D.WAD",
         "tinylongname.wad",
         nullptr,
         {"T~93ECF6.WAD", "T~ICUK7D.WAD"},
         {"tinylongname.wad", "tinyname1184253.wad"}},
        {"a long name typed in full is found",
         {"Eviternity.wad"},
         "EVITERNITY.WAD",
         "Eviternity.wad",
         nullptr,
         {"EVI~4MIF.WAD"},
         {"Eviternity.wad"}},
        {"names alike but for case: the first in byte order keeps it, the other its own alias",
         {"Doom.wad", "dOOM.wad"},
         "DOO~WG6P.WAD",
         "dOOM.wad",
         nullptr,
         {"DOOM.WAD", "DOO~WG6P.WAD"},
         {"Doom.wad", "dOOM.wad"}},
        {"an alias in a directory's place",
         {"my maps/e1.wad"},
         "MYM~6IRS\\E1.WAD",
         "my maps/e1.wad",
         nullptr,
         {"MYM~6IRS"},
         {"my maps"}},
        {"created in lower case, lands upper-cased",
         {},
         nullptr,
         nullptr,
         "setup.par",
         {"SETUP.PAR"},
         {"SETUP.PAR"}},
        {"an existing lower-case file is reused",
         {"setup.par"},
         nullptr,
         nullptr,
         "SETUP.PAR",
         {"SETUP.PAR"},
         {"setup.par"}},
        {"created with \xc3\x96 (CP437 153) in UTF-8",
         {},
         nullptr,
         nullptr,
         "d\x94om.par",
         {"D\x99OM.PAR"},
         {"D\xc3\x96OM.PAR"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TempTree tree;
        harness::StartHeadless({});
        platform::MapDrive('C', tree.path());
        platform::SetStartDirectory(tree.path());
        for (const std::string& name : c.before) tree.WriteFile(name, name);
        if (c.read) {
            EXPECT_EQ(FirstLine(std::string("C:\\") + c.read), c.reaches);
        }
        if (c.write) {
            platform::FileOpen(2, std::string("C:\\") + c.write, FileMode::Output);
            platform::FileWriteLine(2, "written");
            platform::FileClose(2);
            EXPECT_EQ(FirstLine(std::string("C:\\") + c.write), "written");
        }
        EXPECT_EQ(Listed("C:\\*.*"), c.listed);
        EXPECT_EQ(HostNames(tree.path()), c.after);
    }
}

TEST(DosNamesOnDisk, CachedNamesSeeAChangeMadeAfterThem) {
    const TempTree tree;
    harness::StartHeadless({});
    platform::MapDrive('C', tree.path());
    platform::SetStartDirectory(tree.path());
    tree.WriteFile("GAME/a long name.wad", "");
    // A directory last changed long ago: its names are read once and cached.
    const timespec past[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, tree.Host("GAME").c_str(), past, 0), 0);
    EXPECT_EQ(Listed("C:\\GAME\\*.*"), std::vector<std::string>{"ALO~OYJP.WAD"});
    EXPECT_EQ(platform::FileSize("C:\\GAME\\DOOMSAV0.DSG"), -1);
    tree.WriteFile("GAME/DoomSav0.dsg", "saved");
    EXPECT_EQ(platform::FileSize("C:\\GAME\\DOOMSAV0.DSG"), 5);
    EXPECT_EQ(Listed("C:\\GAME\\*.*"), (std::vector<std::string>{"ALO~OYJP.WAD", "DOOMSAV0.DSG"}));
}

// A file holding its own name, born after `older`.
void WriteYounger(const TempTree& tree, const std::string& name, const std::string& older) {
    tree.MakeYoungerThan(older, name, [&name](const std::string& path) {
        std::ofstream(path, std::ios::binary) << name;
    });
}

class AliasTest : public ::testing::Test {
  protected:
    AliasTest() {
        harness::StartHeadless({});
        platform::MapDrive('C', tree.path());
        platform::SetStartDirectory(tree.path());
    }
    // The file a DOS name reaches, by its content (its own host name); "" when none.
    std::string Reached(const std::string& dosName) const {
        return platform::FileExists("C:\\" + dosName) ? FirstLine("C:\\" + dosName) : "";
    }
    TempTree tree;
};

// Files come and go around a long name: names alike in their first letters, one with the
// same alias, one alike but for case, a real file of the alias's second form. Its alias
// names it throughout, whether its names are cached or read anew.
TEST_F(AliasTest, AnAliasNamesItsFileWhileOtherFilesComeAndGo) {
    tree.WriteFile("tinylongname.wad", "tinylongname.wad");
    ASSERT_EQ(Listed("C:\\*.*"), std::vector<std::string>{"TIN~3RAB.WAD"});
    const std::vector<std::string> others = {"tinyloaaaa.wad", "tinyname1184253.wad",
                                             "TinyLongName.wad", "tin.wad", "T~ICUK7D.WAD"};
    for (const std::string& other : others) {
        SCOPED_TRACE("with " + other);
        WriteYounger(tree, other, "tinylongname.wad");
        EXPECT_EQ(Reached("TIN~3RAB.WAD"), "tinylongname.wad");
        // Cached: a directory last changed long ago is read once.
        // Each step its own time, long ago, so that a change shows.
        static time_t longAgo = 1000000000;
        const timespec past[2] = {{++longAgo, 0}, {longAgo, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, tree.path().c_str(), past, 0), 0);
        EXPECT_EQ(Reached("TIN~3RAB.WAD"), "tinylongname.wad");
        EXPECT_EQ(Reached("tin~3rab.wad"), "tinylongname.wad");
    }
    // While the younger name with the same alias is there, both show their second forms,
    // and each second form names its own file; the real T~ICUK7D.WAD keeps its name, so
    // the long name shows its third.
    const std::vector<std::string> listed = Listed("C:\\T*.*");
    EXPECT_EQ(listed, (std::vector<std::string>{"TIN.WAD", "TIN~59PQ.WAD", "TIN~P5W9.WAD",
                                                "T~93ECF6.WAD", "T~ICUK7D.WAD", "T~VZXE5N.WAD"}))
        << ::testing::PrintToString(listed);
    EXPECT_EQ(Reached("T~VZXE5N.WAD"), "tinylongname.wad");
    EXPECT_EQ(Reached("T~93ECF6.WAD"), "tinyname1184253.wad");
    EXPECT_EQ(Reached("T~ICUK7D.WAD"), "T~ICUK7D.WAD");
    for (auto other = others.rbegin(); other != others.rend(); ++other) {
        std::filesystem::remove(tree.Host(*other));
        EXPECT_EQ(Reached("TIN~3RAB.WAD"), "tinylongname.wad") << "without " << *other;
    }
    EXPECT_EQ(Listed("C:\\*.*"), std::vector<std::string>{"TIN~3RAB.WAD"});
    std::filesystem::remove(tree.Host("tinylongname.wad"));
    EXPECT_EQ(Reached("TIN~3RAB.WAD"), "");
}

// Of two long names with one alias, the one that was there first keeps it, whichever name
// that is; a name of the shape of an alias that no file has reaches nothing.
TEST_F(AliasTest, OfTwoNamesWithOneAliasTheOlderKeepsIt) {
    for (const bool longNameFirst : {true, false}) {
        const std::string older = longNameFirst ? "tinylongname.wad" : "tinyname1184253.wad";
        const std::string younger = longNameFirst ? "tinyname1184253.wad" : "tinylongname.wad";
        SCOPED_TRACE(older + " first");
        tree.WriteFile(older, older);
        WriteYounger(tree, younger, older);
        EXPECT_EQ(Reached("TIN~3RAB.WAD"), older);
        EXPECT_EQ(Reached("T~ICUK7D.WAD"), "tinylongname.wad");
        EXPECT_EQ(Reached("T~93ECF6.WAD"), "tinyname1184253.wad");
        EXPECT_EQ(platform::DosNameOfHostEntry(tree.path(), "tinylongname.wad"), "T~ICUK7D.WAD");
        std::filesystem::remove(tree.Host(older));
        std::filesystem::remove(tree.Host(younger));
    }
    EXPECT_EQ(Reached("TIN~ZZZZ.WAD"), "");
    EXPECT_EQ(Reached("T~ZZZZZZ.WAD"), "");
}

// A directory of names of every kind listed a batch at a time, from one entry a batch up,
// gives the listing it gives whole: each name in order once, each leading back to its
// entry, whether the directory has just changed or its names are cached.
TEST_F(AliasTest, ABatchAtATimeListsWhatTheWholeListingHolds) {
    std::vector<std::string> names = {"DOOM2.WAD",
                                      "doom2.wad",
                                      "Doom.wad",
                                      "dOOM.wad",
                                      "tinylongname.wad",
                                      "tinyname1184253.wad",
                                      "eviternity.wad",
                                      "EVI~KYB6.WAD",
                                      "a b.wad",
                                      "\xff\xfe.wad",
                                      ".hidden",
                                      "README",
                                      "\xc3\xa9t\xc3\xa9.wad"};
    for (int i = 0; i < 150; ++i) {
        char name[40];
        std::snprintf(name, sizeof name, i % 3 == 0 ? "MAP%02d.WAD" : "level number %d.wad", i);
        names.push_back(name);
    }
    for (const std::string& name : names) tree.WriteFile("GAME/" + name, name);
    tree.MakeDir("GAME/a directory");
    for (const bool cached : {false, true}) {
        SCOPED_TRACE(cached ? "cached" : "just changed");
        if (cached) {
            const timespec past[2] = {{1000000000, 0}, {1000000000, 0}};
            ASSERT_EQ(utimensat(AT_FDCWD, tree.Host("GAME").c_str(), past, 0), 0);
        }
        const std::vector<std::string> whole = Listed("C:\\GAME\\*.*");
        EXPECT_EQ(whole.size(), names.size());  // the hidden one left out, the directory in
        EXPECT_TRUE(std::is_sorted(whole.begin(), whole.end()));
        EXPECT_EQ(std::set<std::string>(whole.begin(), whole.end()).size(), whole.size());
        for (const std::string& name : whole) {
            const std::string host = platform::FindHostName(tree.Host("GAME"), name);
            EXPECT_EQ(platform::DosNameOfHostEntry(tree.Host("GAME"), host), name) << host;
        }
        for (const size_t first : {1, 2, 7, 128}) {
            SCOPED_TRACE(first);
            platform::DirectoryReader reader("C:\\GAME\\*.*", first);
            std::vector<std::string> batched;
            platform::DirectoryEntry entry;
            while (reader.Next(entry)) batched.push_back(entry.name);
            EXPECT_EQ(batched, whole);
        }
        for (const char* mask : {"T*.WAD", "*~*", "L*"}) {
            std::vector<std::string> matching;
            for (const std::string& name : whole)
                if (platform::MatchesMask(name, mask)) matching.push_back(name);
            platform::DirectoryReader reader(std::string("C:\\GAME\\") + mask, 3);
            std::vector<std::string> batched;
            platform::DirectoryEntry entry;
            while (reader.Next(entry)) batched.push_back(entry.name);
            EXPECT_EQ(batched, matching) << mask;
        }
    }
}

// What is cached of a directory is a few bytes a name, and a page of its listing takes the
// same room however many names there are: 40 000 names cost no more than 2 000.
TEST_F(AliasTest, ADirectoryIsCachedInAFewBytesANameAndListedInTheSameRoomAtAnySize) {
    long peak[2] = {0, 0};
    const int sizes[2] = {2000, 40000};
    for (int k = 0; k < 2; ++k) {
        const std::string game = tree.MakeDir("GAME" + std::to_string(k));
        for (int i = 0; i < sizes[k]; ++i) {
            char name[40];
            std::snprintf(name, sizeof name,
                          i % 2 == 0 ? "/F%07d.TXT" : "/long level name %06d.wad", i);
            close(open((game + name).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644));
        }
        const timespec past[2] = {{1000000000, 0}, {1000000000, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, game.c_str(), past, 0), 0);
        // Read once and cached, as the read-ahead leaves it: four bytes for each 8.3 name.
        const std::string dos = "C:\\GAME" + std::to_string(k) + "\\";
        platform::DirectoryReader(dos + "*.*", 1);
        EXPECT_LT(platform::CachedIndexBytes(game), 16384 + static_cast<size_t>(sizes[k]) * 2);
        const harness::RunCost cost = harness::MeasureInChild([&] {
            platform::DirectoryReader reader(dos + "*.*");
            platform::DirectoryEntry entry;
            for (int i = 0; i < 100 && reader.Next(entry);) ++i;
            return entry.name == "F0000198.TXT";
        });
        EXPECT_TRUE(cost.ok) << sizes[k];
        peak[k] = cost.peakGrowthKiB;
    }
    EXPECT_LT(peak[1], peak[0] + 256) << "a first page of " << sizes[0] << " and of " << sizes[1];
}

// A directory whose fingerprints do not fit the room a reading may hold is read in parts,
// and shows and finds every name as it does when read whole.
TEST_F(AliasTest, ADirectoryReadInPartsGivesWhatItGivesWhole) {
    std::vector<std::string> names = {"Doom.wad",         "dOOM.wad",
                                      "tinylongname.wad", "tinyname1184253.wad",
                                      "EVI~KYB6.WAD",     "eviternity.wad"};
    for (int i = 0; i < 3000; ++i) {
        names.push_back((i % 2 == 0 ? "F" : "long level name ") + std::to_string(i) +
                        (i % 2 == 0 ? ".TXT" : ".wad"));
    }
    for (const std::string& name : names) tree.WriteFile("GAME/" + name, name);
    const std::vector<std::string> whole = Listed("C:\\GAME\\*.*");
    ASSERT_EQ(whole.size(), names.size());
    platform::SetMostReadingBytes(4096);
    // Changed again, so that nothing cached is used.
    tree.WriteFile("GAME/NEW.TXT", "");
    std::vector<std::string> parted = Listed("C:\\GAME\\*.*");
    for (const std::string& name : {std::string("DOO~WG6P.WAD"), std::string("T~ICUK7D.WAD")}) {
        const std::string host = platform::FindHostName(tree.Host("GAME"), name);
        EXPECT_EQ(platform::DosNameOfHostEntry(tree.Host("GAME"), host), name) << host;
    }
    platform::SetMostReadingBytes(0);
    parted.erase(std::find(parted.begin(), parted.end(), "NEW.TXT"));
    EXPECT_EQ(parted, whole);
}

}  // namespace
