// A WAD of any bytes, in memory and as a file: the reader opens it exactly when its header
// is one and its directory lies within it, reads the same from both, hands out a lump's
// bytes only when they lie within the file and fit the bound, and finds each name's last
// lump. The demo rule reads the same bytes as a demo's tail.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/recorded_demo.h"
#include "fuzz_host.h"
#include "platform/dos/wad.h"

namespace {

// Lumps whose bytes are read, of the first and of the last entries.
constexpr size_t kLumpsRead = 64;

char Upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string UpperName(const std::string& name) {
    std::string upper = name;
    for (char& c : upper) c = Upper(c);
    return upper;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    // The first byte bounds the reads of lumps; the rest is the WAD.
    const size_t most = data[0];
    const std::string_view bytes = fuzz::AsText(data + 1, size - 1);
    fuzz::WriteFile("x.wad", bytes);
    const std::string path = fuzz::TreeRoot() + "/x.wad";

    const std::optional<platform::WadHeader> header = platform::ParseWadHeader(bytes);
    platform::WadError why = platform::WadError::None;
    const std::optional<platform::Wad> wad = platform::Wad::OfBytes(bytes, &why);
    platform::WadError fileWhy = platform::WadError::None;
    const std::optional<platform::Wad> file = platform::Wad::Open(path, &fileWhy);
    fuzz::Check(why == fileWhy && wad.has_value() == file.has_value(),
                "a WAD in memory and in a file open alike");
    const bool fits = header && uint64_t{header->directoryOffset} +
                                        uint64_t{header->lumpCount} * platform::kWadEntryBytes <=
                                    bytes.size();
    fuzz::Check(wad.has_value() == fits, "a WAD opens when its directory lies within it");
    EndsLikeAFinishedDemo(bytes);
    if (!wad) return 0;
    fuzz::Check(platform::ReadWadHeader(path).has_value(), "an opened WAD's header reads alone");

    std::vector<platform::WadLump> lumps;
    fuzz::Check(wad->ForEachLump([&](const platform::WadLump& lump) {
        lumps.push_back(lump);
        return true;
    }),
                "a directory in memory always reads");
    fuzz::Check(lumps.size() == header->lumpCount, "every entry is seen once");
    size_t fileLumps = 0;
    fuzz::Check(file->ForEachLump([&](const platform::WadLump& lump) {
        const platform::WadLump& same = lumps[fileLumps++];
        return lump.name == same.name && lump.offset == same.offset && lump.size == same.size;
    }) && fileLumps == lumps.size(),
                "the file's directory is the memory's");

    for (size_t i = 0; i < lumps.size(); ++i) {
        if (i == kLumpsRead && lumps.size() > 2 * kLumpsRead) i = lumps.size() - kLumpsRead;
        const platform::WadLump& lump = lumps[i];
        fuzz::Check(lump.name.size() <= platform::kWadNameBytes &&
                        lump.name.find('\0') == std::string::npos,
                    "a name ends at its first NUL, within 8 bytes");
        std::string read;
        std::string fromFile;
        const platform::LumpRead result = wad->ReadLump(lump, most, read);
        fuzz::Check(file->ReadLump(lump, most, fromFile) == result && fromFile == read,
                    "a lump reads alike from memory and from the file");
        const bool within = uint64_t{lump.offset} + lump.size <= bytes.size();
        if (!within) {
            fuzz::Check(result == platform::LumpRead::PastEnd && read.empty(),
                        "a lump past the end is refused");
        } else if (lump.size > most) {
            fuzz::Check(result == platform::LumpRead::TooLarge && read.empty(),
                        "a lump over the bound is not read");
        } else {
            fuzz::Check(
                result == platform::LumpRead::Read && read == bytes.substr(lump.offset, lump.size),
                "a lump's bytes are the file's");
        }
        // By name, the last entry of that name in either case.
        const std::optional<platform::WadLump> found = wad->FindLump(lump.name);
        fuzz::Check(found.has_value() && UpperName(found->name) == UpperName(lump.name),
                    "a lump's name finds a lump of that name");
        size_t last = i;
        for (size_t j = i + 1; j < lumps.size(); ++j)
            if (UpperName(lumps[j].name) == UpperName(lump.name)) last = j;
        fuzz::Check(found->name == lumps[last].name && found->offset == lumps[last].offset &&
                        found->size == lumps[last].size,
                    "a name finds its last lump");
    }
    return 0;
}
