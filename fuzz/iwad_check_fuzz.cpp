// The set-up's check of a WAD, any bytes as a file: refused exactly when the reader cannot
// open it or its header claims more lumps than any IWAD holds; otherwise each lump asked
// for stands as the last entry of its name does: missing, an empty marker, within the
// file, or past its end.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_host.h"
#include "platform/dos/wad.h"
#include "platform/programs/setup_host.h"

namespace {

char Upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool Same(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (Upper(a[i]) != Upper(b[i])) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes = fuzz::AsText(data, size);
    fuzz::WriteFile("x.wad", bytes);
    const std::string path = fuzz::TreeRoot() + "/x.wad";
    const std::optional<platform::Wad> wad = platform::Wad::OfBytes(bytes);

    std::vector<std::string> asked = {"MAP01", "PLAYPAL", "E1M1"};
    if (wad) {
        wad->ForEachLump([&](const platform::WadLump& lump) {
            asked.push_back(lump.name);
            return false;  // the first entry's name too
        });
    }
    const std::vector<std::string_view> names(asked.begin(), asked.end());
    const platform::WadCheck check = platform::CheckWad(path, names);
    const bool opens = wad && wad->Header().lumpCount <= platform::kMostIwadLumps;
    fuzz::Check(check.refusal.empty() == opens, "refused exactly when no engine could read it");
    fuzz::Check(check.lumps.size() == names.size(), "a state for each name asked");
    if (!opens) return 0;
    fuzz::Check(check.kind == wad->Header().kind, "the header's kind");
    for (size_t k = 0; k < names.size(); ++k) {
        std::optional<platform::WadLump> last;
        wad->ForEachLump([&](const platform::WadLump& lump) {
            if (Same(lump.name, names[k])) last = lump;
            return true;
        });
        platform::LumpState expected = platform::LumpState::Missing;
        if (last && last->size == 0) {
            expected = platform::LumpState::Empty;
        } else if (last) {
            expected = uint64_t{last->offset} + last->size <= bytes.size()
                           ? platform::LumpState::Present
                           : platform::LumpState::PastEnd;
        }
        fuzz::Check(check.lumps[k] == expected, "each lump as its last entry stands");
    }
    return 0;
}
