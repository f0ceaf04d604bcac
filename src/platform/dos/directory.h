// A host directory as DOS sees it: the DOS name of every entry (its 8.3 name, or a short
// alias worked out from its own name) and the lookup of a DOS name in it. What is kept of
// a directory is compact: a 32-bit fingerprint of each 8.3 name and of the few aliases
// that cannot be shown, never the names themselves, so a directory of a million files
// costs a few MiB; listings read the directory again and keep only what they show.
// Behind it stand the lookups (directory.cpp), the listing pages (directory_listing), the
// read-ahead (read_ahead), and for these alone one reading of a directory
// (directory_reading), the fingerprints (name_fingerprints), the index (name_index), its
// cache (name_cache) and the aliases found lately (alias_memory).
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The entry of `hostDirectory` that a DOS name (one CP437 component) stands for: the
// name as it is, upper-cased or lower-cased (looked up without reading the directory),
// else the first in byte order that matches ignoring case, else the entry it is an alias
// of (of several entries with that alias, the one that has been there longest). Empty
// when there is none.
std::string FindHostName(const std::string& hostDirectory, std::string_view dosName);

// The DOS name an entry of the directory is listed under: "DOOM2.WAD" for doom2.wad,
// "TIN~3RAB.WAD" for tinylongname.wad (its second form, "T~ICUK7D.WAD", when another name of the
// directory gives the same first one). Empty when the directory holds no such entry.
std::string DosNameOfHostEntry(const std::string& hostDirectory, const std::string& hostName);

// Reads the directory in the background, at the lowest priority, once it has stayed
// unchanged long enough for what is read to be kept, so that the first screen that looks
// a name up there finds it. Nothing happens when it is kept already or being read.
void ReadAheadHostDirectory(const std::string& hostDirectory);
// Ends every reading ahead at its next step, and starts no other: a game is being launched,
// after which the run ends. The headless runs of the tests, many in one process, resume it.
void StopReadingAhead();
void ResumeReadingAhead();

// What is kept of one directory for looking names up; opaque outside the layer's
// directory rooms.
struct NameIndex;

// An entry as a listing shows it.
struct ListedEntry {
    std::string dosName;
    std::string hostName;
    uint8_t type = 0;  // the dirent type: DT_UNKNOWN and DT_LNK need a stat to know more
};
// Whether a listing shows an entry, by its DOS name and its host name.
using ListingFilter = std::function<bool(std::string_view dosName, std::string_view hostName)>;

// The first `count` entries of the directory, in the order of their DOS names, whose DOS
// names come after `after` and that `wanted` takes: a page costs one reading of the
// directory and keeps only the page. `index` carries what was learnt of the directory
// from one call to the next (null at first). False, with the host error number, when the
// directory cannot be read.
bool ListHostDirectory(const std::string& hostDirectory, const ListingFilter& wanted,
                       std::string_view after, size_t count, std::vector<ListedEntry>& page,
                       std::shared_ptr<const NameIndex>& index, int& error);

// The bytes of the cached index of a directory, or of every cached index when none is
// named (for tests and the bench).
size_t CachedIndexBytes(const std::string& hostDirectory = {});
// For tests: the bytes of fingerprints a reading may hold before the directory is read in
// parts (0 for the usual 16 MiB).
void SetMostReadingBytes(size_t bytes);

}  // namespace platform
