#include "platform/dos/wad.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "harness/harness.h"

namespace {

using platform::LumpRead;
using platform::Wad;
using platform::WadError;

std::string Le32(uint32_t value) {
    std::string bytes(4, '\0');
    for (size_t i = 0; i < 4; ++i) bytes[i] = static_cast<char>(value >> (8 * i));
    return bytes;
}

std::string Header(std::string_view magic, uint32_t lumps, uint32_t directory) {
    return std::string(magic) + Le32(lumps) + Le32(directory);
}

std::string Entry(uint32_t offset, uint32_t size, std::string_view name) {
    std::string padded(name);
    padded.resize(8, '\0');
    return Le32(offset) + Le32(size) + padded;
}

struct Lump {
    std::string name;
    std::string data;
};

// A PWAD as the tools write one: the lumps' data after the header, the directory last.
std::string MakeWad(const std::vector<Lump>& lumps) {
    std::string data;
    std::string directory;
    for (const Lump& lump : lumps) {
        directory += Entry(static_cast<uint32_t>(12 + data.size()),
                           static_cast<uint32_t>(lump.data.size()), lump.name);
        data += lump.data;
    }
    return Header("PWAD", static_cast<uint32_t>(lumps.size()), 12 + data.size()) + data + directory;
}

// What a header and its place in the file come to, whether the bytes are in memory or in a
// file: refused with its reason, or opened with the header read as it stands.
TEST(WadReader, AHeaderIsCheckedAgainstTheFileItOpens) {
    const struct {
        const char* name;
        std::string bytes;
        WadError error;
    } cases[] = {
        {"an IWAD", Header("IWAD", 1, 12) + Entry(0, 12, "PLAYPAL"), WadError::None},
        {"no lumps, nothing after its header", Header("PWAD", 0, 12), WadError::None},
        {"a directory that ends the file exactly", Header("PWAD", 1, 14) + "xx" + Entry(0, 0, "A"),
         WadError::None},
        {"empty", "", WadError::NoHeader},
        {"a header cut short", Header("IWAD", 0, 12).substr(0, 11), WadError::NoHeader},
        {"magic in lower case", Header("iwad", 0, 12), WadError::NoHeader},
        {"another kind of file", "MZ, not a WAD at all", WadError::NoHeader},
        {"a directory one byte past the end", Header("PWAD", 1, 13) + Entry(0, 0, "A"),
         WadError::DirectoryPastEnd},
        {"a directory beyond the file", Header("PWAD", 0, 4096), WadError::DirectoryPastEnd},
        {"more lumps than the file holds", Header("PWAD", 2, 12) + Entry(0, 0, "A"),
         WadError::DirectoryPastEnd},
        // The offset and the count overflow 32 bits together: the sum must not wrap.
        {"a count that wraps the offset", Header("PWAD", 0x10000000, 0xFFFFFFF0) + Entry(0, 0, "A"),
         WadError::DirectoryPastEnd},
    };
    const harness::TempTree tree;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = tree.WriteFile("x.wad", c.bytes);
        for (const bool inFile : {false, true}) {
            WadError why = WadError::Unreadable;
            const std::optional<Wad> wad =
                inFile ? Wad::Open(path, &why) : Wad::OfBytes(c.bytes, &why);
            EXPECT_EQ(why, c.error) << (inFile ? "file" : "memory");
            ASSERT_EQ(wad.has_value(), c.error == WadError::None);
            if (!wad) continue;
            EXPECT_EQ(wad->Size(), c.bytes.size());
            EXPECT_LE(wad->DirectoryEnd(), wad->Size());
            EXPECT_EQ(wad->Header().kind,
                      c.bytes[0] == 'I' ? platform::WadKind::Iwad : platform::WadKind::Pwad);
        }
    }
}

// A file of 4 GiB, nearly all a hole, whose header claims 4 294 967 295 lumps: refused from
// its header and size alone, at once; one that claims a lump near its end reads just it.
TEST(WadReader, AHugeSparseFileIsReadOnlyWhereAsked) {
    const harness::TempTree tree;
    const std::string path = tree.Host("huge.wad");
    constexpr uint64_t kSize = uint64_t{4} << 30;
    auto make = [&](const std::string& head, const std::string& tail) {
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(ftruncate(fd, static_cast<off_t>(kSize)), 0);
        ASSERT_EQ(pwrite(fd, head.data(), head.size(), 0), static_cast<ssize_t>(head.size()));
        const off_t at = static_cast<off_t>(kSize - tail.size());
        ASSERT_EQ(pwrite(fd, tail.data(), tail.size(), at), static_cast<ssize_t>(tail.size()));
        close(fd);
    };

    make(Header("IWAD", 0xFFFFFFFF, 12), "");
    const auto start = std::chrono::steady_clock::now();
    WadError why = WadError::None;
    EXPECT_FALSE(Wad::Open(path, &why).has_value());
    EXPECT_EQ(why, WadError::DirectoryPastEnd);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));

    // A lump at 0xFFFFFF00, past what a signed 32-bit offset holds, and the directory after.
    const uint32_t lumpAt = 0xFFFFFF00;
    const uint32_t directoryAt = static_cast<uint32_t>(kSize - 16);
    std::string tail(kSize - 16 - lumpAt, '\0');
    tail.replace(0, 5, "DEMO!");
    make(Header("PWAD", 1, directoryAt), tail + Entry(lumpAt, 5, "DEHACKED"));
    const std::optional<Wad> wad = Wad::Open(path);
    ASSERT_TRUE(wad.has_value());
    std::string bytes;
    EXPECT_EQ(wad->ReadLump("DEHACKED", 64, bytes), LumpRead::Read);
    EXPECT_EQ(bytes, "DEMO!");
}

// A lump by name: the last entry of that name, found in either case, its bytes read only
// when they lie within the file and fit the bound.
TEST(WadReader, ALumpIsFoundByItsNameAndReadWithinItsBound) {
    std::string wadBytes = MakeWad({{"MAPINFO", "first"},
                                    {"E1M1", ""},
                                    {"mapinfo", "second"},
                                    {"DEHACKED", std::string(100, 'd')}});
    // Entries the directory places past the end, or whose offset and size wrap 32 bits.
    const uint32_t size = static_cast<uint32_t>(wadBytes.size() + 4 * 16);
    wadBytes += Entry(size - 2, 3, "PASTEND") + Entry(0xFFFFFFF0, 0x20, "WRAPS") +
                Entry(0, 0, std::string("AB\0CD", 5)) + Entry(0, 4, "ABCDEFGH");
    wadBytes.replace(4, 4, Le32(8));
    const std::optional<Wad> wad = Wad::OfBytes(wadBytes);
    ASSERT_TRUE(wad.has_value());

    const struct {
        const char* name;
        size_t most;
        LumpRead read;
        std::string bytes;
    } cases[] = {
        {"MAPINFO", 64, LumpRead::Read, "second"},  // the later of the two, in lower case
        {"MapInfo", 6, LumpRead::Read, "second"},   // exactly the bound
        {"MAPINFO", 5, LumpRead::TooLarge, ""},
        {"E1M1", 0, LumpRead::Read, ""},
        {"DEHACKED", 100, LumpRead::Read, std::string(100, 'd')},
        {"UMAPINFO", 64, LumpRead::Missing, ""},
        {"PASTEND", 64, LumpRead::PastEnd, ""},
        {"WRAPS", 64, LumpRead::PastEnd, ""},
        {"AB", 64, LumpRead::Read, ""},            // a name ends at its first NUL
        {"ABCDEFGH", 64, LumpRead::Read, "PWAD"},  // eight characters and no NUL
        {"ABCDEFGHI", 64, LumpRead::Missing, ""},  // longer than any lump's name
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string bytes = "left from before";
        EXPECT_EQ(wad->ReadLump(c.name, c.most, bytes), c.read);
        EXPECT_EQ(bytes, c.bytes);
    }
}

// A directory larger than one piece of reading: an entry in the second piece is found,
// and every entry is seen once, in order.
TEST(WadReader, ALargeDirectoryIsReadInPiecesAndSeenWhole) {
    std::vector<Lump> lumps;
    for (int i = 0; i < 10000; ++i) lumps.push_back({"L" + std::to_string(i), ""});
    lumps.push_back({"E4M1", "map"});
    const harness::TempTree tree;
    const std::optional<Wad> wad = Wad::Open(tree.WriteFile("big.wad", MakeWad(lumps)));
    ASSERT_TRUE(wad.has_value());
    size_t seen = 0;
    bool inOrder = true;
    EXPECT_TRUE(wad->ForEachLump([&](const platform::WadLump& lump) {
        inOrder = inOrder && lump.name == lumps[seen].name;
        ++seen;
        return true;
    }));
    EXPECT_EQ(seen, lumps.size());
    EXPECT_TRUE(inOrder);
    const std::optional<platform::WadLump> map = wad->FindLump("e4m1");
    ASSERT_TRUE(map.has_value());
    EXPECT_EQ(map->size, 3u);
    // A visit that stops ends the reading there.
    seen = 0;
    wad->ForEachLump([&](const platform::WadLump&) { return ++seen < 3; });
    EXPECT_EQ(seen, 3u);
}

// Only a regular file opens (a FIFO is never waited on); a file cut short after it opened
// makes its reads fail, never hand back what is not there.
TEST(WadReader, WhatIsNoFileOrChangesUnderneathIsRefusedTruthfully) {
    const harness::TempTree tree;
    ASSERT_EQ(mkfifo(tree.Host("fifo.wad").c_str(), 0600), 0);
    tree.MakeDir("dir.wad");
    for (const char* name : {"fifo.wad", "dir.wad", "missing.wad"}) {
        SCOPED_TRACE(name);
        WadError why = WadError::None;
        EXPECT_FALSE(Wad::Open(tree.Host(name), &why).has_value());
        EXPECT_EQ(why, WadError::Unreadable);
        EXPECT_FALSE(platform::ReadWadHeader(tree.Host(name)).has_value());
    }

    const std::string path = tree.WriteFile("x.wad", MakeWad({{"A", "aaaa"}, {"B", "bbbb"}}));
    const std::optional<Wad> wad = Wad::Open(path);
    ASSERT_TRUE(wad.has_value());
    const std::optional<platform::WadLump> b = wad->FindLump("B");
    ASSERT_TRUE(b.has_value());
    ASSERT_EQ(truncate(path.c_str(), 16), 0);
    std::string bytes;
    EXPECT_EQ(wad->ReadLump(*b, 64, bytes), LumpRead::Unreadable);
    EXPECT_EQ(bytes, "");
    EXPECT_EQ(wad->ReadLump("A", 64, bytes), LumpRead::Unreadable);  // its directory is gone
    // The header alone still says what the file is.
    const std::optional<platform::WadHeader> header = platform::ReadWadHeader(path);
    ASSERT_TRUE(header.has_value());
    EXPECT_EQ(header->lumpCount, 2u);
}

}  // namespace
