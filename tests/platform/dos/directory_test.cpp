#include "platform/dos/directory.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "harness/harness.h"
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

TEST(DosNamesOnDisk, KeptNamesSeeAChangeMadeAfterThem) {
    const TempTree tree;
    harness::StartHeadless({});
    platform::MapDrive('C', tree.path());
    platform::SetStartDirectory(tree.path());
    tree.WriteFile("GAME/a long name.wad", "");
    // A directory last changed long ago: its names are read once and kept.
    const timespec past[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, tree.Host("GAME").c_str(), past, 0), 0);
    EXPECT_EQ(Listed("C:\\GAME\\*.*"), std::vector<std::string>{"ALO~OYJP.WAD"});
    EXPECT_EQ(platform::FileSize("C:\\GAME\\DOOMSAV0.DSG"), -1);
    tree.WriteFile("GAME/DoomSav0.dsg", "saved");
    EXPECT_EQ(platform::FileSize("C:\\GAME\\DOOMSAV0.DSG"), 5);
    EXPECT_EQ(Listed("C:\\GAME\\*.*"), (std::vector<std::string>{"ALO~OYJP.WAD", "DOOMSAV0.DSG"}));
}

}  // namespace
