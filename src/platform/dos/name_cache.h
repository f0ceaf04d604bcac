// The cache of directory indexes, shared with the readers ahead: at most eight directories
// and kMostCachedBytes, each index found again while its directory has not changed, the
// least recently used going first. For the directory rooms of this layer only.
#pragma once

#include <sys/stat.h>

#include <memory>

#include "platform/dos/name_index.h"

namespace platform {

// The cached index of a directory that has not changed since; null when there is none.
std::shared_ptr<const NameIndex> CachedIndexOf(const struct stat& st);

// Caches an index in place of any older one of the same directory (a reader ahead may end
// after a listing read the directory as it is now).
void AddToCache(std::shared_ptr<const NameIndex> index);

// The directory's index read now, each entry handed to `visit` once on the way: a reader
// ahead at it is taken over and its reading finished (the entries it had passed read
// again after, with the index known), else the directory is read. Cached when the
// directory had settled before the reading began (a later change shows in its time
// stamp). Null with the host error number when the directory cannot be read.
std::shared_ptr<const NameIndex> ReadIndex(int dirfd, const struct stat& st,
                                           const IndexVisit& visit, int& error);

// The cached index of the directory, or else the one a reading gives.
std::shared_ptr<const NameIndex> IndexOf(int dirfd, const struct stat& st, int& error);

}  // namespace platform
