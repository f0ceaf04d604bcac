// The listings of files.h: a directory's entries a batch at a time in the order of their
// DOS names (over the host layer's listing pages), all at once, an entry's size and time,
// the DOS mask rule, and a DOS directory read ahead.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/dos/directory.h"
#include "platform/dos/drives.h"
#include "platform/dos/errors.h"
#include "platform/dos/files.h"
#include "platform/dos/host_paths.h"
#include "platform/dos/names.h"
#include "platform/dos/text.h"

namespace platform {

namespace {

// Glob matching with DOS's wildcards: '*' any run of characters, '?' exactly one.
bool Glob(std::string_view name, std::string_view mask) {
    size_t n = 0;
    size_t m = 0;
    size_t starMask = std::string_view::npos;
    size_t starName = 0;
    while (n < name.size()) {
        if (m < mask.size() && (mask[m] == '?' || DosUpperChar(mask[m]) == DosUpperChar(name[n]))) {
            ++n;
            ++m;
        } else if (m < mask.size() && mask[m] == '*') {
            starMask = m++;
            starName = n;
        } else if (starMask != std::string_view::npos) {
            m = starMask + 1;
            n = ++starName;
        } else {
            return false;
        }
    }
    while (m < mask.size() && mask[m] == '*') ++m;
    return m == mask.size();
}

}  // namespace

void ReadDirectoryAhead(std::string_view dosDirectory) {
    try {
        ReadAheadHostDirectory(ResolveDosDirectory(dosDirectory, "list"));
    } catch (const DosError&) {
    }
}

bool DirectoryNamesKnown(std::string_view dosDirectory) {
    try {
        return HostDirectoryKnown(ResolveDosDirectory(dosDirectory, "list"));
    } catch (const DosError&) {
        return false;
    }
}

bool DirectoryBeingReadAhead(std::string_view dosDirectory) {
    try {
        return ReadingAhead(ResolveDosDirectory(dosDirectory, "list"));
    } catch (const DosError&) {
        return false;
    }
}

DirectoryReader::DirectoryReader(std::string_view dosPathWithMask, size_t firstBatch)
    : batchSize_(std::max<size_t>(firstBatch, 1)) {
    const auto [directory, mask] = SplitDirectoryAndMask(dosPathWithMask);
    dosDirectory_ = directory;
    mask_ = mask;
    hostDirectory_ = ResolveDosDirectory(directory, "list");
    ReadBatch();
}

void DirectoryReader::ReadBatch() {
    // A batch twice the last, so that a long listing reads its directory a few dozen times
    // at most, and holds no more than this many entries at once.
    constexpr size_t kMostBatch = 8192;
    const std::string after = batch_.empty() ? std::string() : batch_.back().dosName;
    const std::string& mask = mask_;
    const ListingFilter wanted = [&mask](std::string_view dosName, std::string_view hostName) {
        // Names that begin with a dot are hidden, as files with the hidden attribute on DOS.
        return hostName.front() != '.' && MatchesMask(dosName, mask);
    };
    int error = 0;
    if (!ListHostDirectory(hostDirectory_, wanted, after, batchSize_, batch_, index_, error)) {
        throw DosError("list", AbsoluteDosPath(dosDirectory_), DosReason(error), hostDirectory_);
    }
    ended_ = batch_.size() < batchSize_;
    next_ = 0;
    if (batchSize_ < kMostBatch) batchSize_ = std::min(batchSize_ * 2, kMostBatch);
}

bool DirectoryReader::Next(DirectoryEntry& entry) {
    if (next_ == batch_.size()) {
        if (ended_) return false;
        ReadBatch();
        if (batch_.empty()) return false;
    }
    ListedEntry& listed = batch_[next_++];
    entry = DirectoryEntry{listed.dosName, listed.hostName, false, 0, std::nullopt};
    if (listed.type == DT_LNK || listed.type == DT_UNKNOWN) {
        entry.isDirectory = IsHostDirectory(JoinHostPath(hostDirectory_, entry.hostName));
    } else {
        entry.isDirectory = listed.type == DT_DIR;
    }
    return true;
}

DirectoryListing ListDirectory(std::string_view dosPathWithMask) {
    DirectoryReader reader(dosPathWithMask, SIZE_MAX);
    DirectoryListing listing;
    listing.hostDirectory = reader.HostDirectory();
    DirectoryEntry entry;
    while (reader.Next(entry)) listing.entries.push_back(std::move(entry));
    return listing;
}

void ReadEntryDetails(const std::string& hostDirectory, DirectoryEntry& entry) {
    struct stat st {};
    if (stat(JoinHostPath(hostDirectory, entry.hostName).c_str(), &st) != 0) return;
    entry.isDirectory = S_ISDIR(st.st_mode);
    entry.size = entry.isDirectory ? 0 : static_cast<int64_t>(st.st_size);
    entry.modified = static_cast<int64_t>(st.st_mtime);
}

bool MatchesMask(std::string_view name, std::string_view mask) {
    if (mask.empty()) return false;
    if (Glob(name, mask)) return true;
    const bool nameHasDot = name.find('.') != std::string_view::npos;
    // DOS gives every name an extension, empty or not: "README" matches "*.*" and
    // "READ*.*", and "*." matches just the names without one.
    if (!nameHasDot && mask.size() >= 2 && mask.substr(mask.size() - 2) == ".*") {
        return Glob(name, mask.substr(0, mask.size() - 2));
    }
    if (!nameHasDot && mask.back() == '.') return Glob(name, mask.substr(0, mask.size() - 1));
    return false;
}

}  // namespace platform
