// The DOS file operations, on numbered files as DOS programs used them. Every failure
// raises DosError, a read at the end of a file ReadPastEndError.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/dos/directory.h"

namespace platform {

enum class FileMode {
    Input,      // reading; the file must exist
    Output,     // writing from empty; created or truncated
    Append,     // writing at the end; created when absent
    ReadWrite,  // reading and writing; created when absent
};

// Numbers 1 to 15. Opening a number that is open is an error, as on DOS. Only a regular
// file, or a link to one, opens: a directory, a pipe or a device at the name raises, and
// none is ever waited on.
void FileOpen(int number, std::string_view dosPath, FileMode mode);
// Opens an existing regular file that is not empty for reading, looked up once (`lookup`
// says how far): false, with nothing opened and nothing raised, when there is none at the
// name (nothing, a directory, a pipe, an empty file, one that cannot be opened).
bool FileOpenFound(int number, std::string_view dosPath, Lookup lookup = Lookup::Full);
// Closing a number that is not open is no error.
void FileClose(int number);
// The lowest number that is not open (BASIC's FREEFILE); DosError when all are.
int FreeFileNumber();
void CloseAllFiles();
bool FileIsOpen(int number);
int64_t FileLength(int number);
// True when no byte is left to read.
bool FileAtEnd(int number);
// A line up to CR LF (a lone LF also ends a line; a last line without an end is a line).
std::string FileReadLine(int number);
// The same read with a bound: at most `limit` bytes of the line, into `text` (its room is
// reused). False when the line is longer: the next read goes on with the rest of it, so a
// line of any length is read in pieces that fit in memory.
bool FileReadLinePart(int number, size_t limit, std::string& text);
// Up to `count` raw bytes (fewer at the end; none left raises ReadPastEndError).
std::string FileReadBytes(int number, size_t count);
// Writes the line and CR LF.
void FileWriteLine(int number, std::string_view line);

// Writes `content` as the whole of the file, created or replaced, only once it is all
// written: into a temporary file beside it (beside the file a link leads to, so that the
// link stays one), renamed over it at the end. A failure (a full disk) leaves the old file
// as it was and raises; so does a name that stands for no regular file (a pipe, a
// directory).
void FileReplace(std::string_view dosPath, std::string_view content);
// FileReplace for a file of a kind of Warpdeck's own, whose first line says what it is (a
// version line): a link at the name is written through only when the file it leads to
// begins with the same first line as `content`, a file of that kind shared through the
// link. Any other link (to a file of the user's, to a device, to nothing) is itself
// replaced by the file, and what it leads to stays as it was, so that a link planted in
// its place never turns the write into one of another file.
enum class ReplacedAt {
    Name,        // the name itself: a file or nothing stood there
    LinkedFile,  // the file of the same kind a link leads to; the link stays
    Link,        // the link, which led elsewhere
};
struct Replacement {
    ReplacedAt at = ReplacedAt::Name;
    std::string linkedTo;  // where the link led (a host path), for a report
};
Replacement FileReplaceSameKind(std::string_view dosPath, std::string_view content);
// The same for a kind its lines tell rather than its first line: `ofKind` is asked of the
// first 4 KiB of the regular file a link leads to (the whole of a file of that kind).
Replacement FileReplaceSameKind(std::string_view dosPath, std::string_view content,
                                bool (*ofKind)(std::string_view head));
// True when FileReplace could put a file at the name: its folder is there, and the name
// is free, a regular file, or a link that leads to one or to a free name in a folder
// that is there. Whether the disk lets it be written is not known until it is.
bool FileNameUsable(std::string_view dosPath);

// Deletes a file, or a link (only the link). Anything else is refused: a directory, a
// pipe, a device.
void FileDelete(std::string_view dosPath);
// True when the name is a regular file, or a link to one.
bool FileExists(std::string_view dosPath);
// True when the name is a symbolic link, whether or not what it points to exists; false
// when there is no such name or it cannot be resolved.
bool FileIsLink(std::string_view dosPath);
// True when the name is a link whose chain ends at a name where nothing stands.
bool LinkLeadsNowhere(std::string_view dosPath);
// The name a file has on disk, its last part in UTF-8 ("a\\b.wad" for its alias), for a
// screen to show or to judge; "" when the name cannot be resolved.
std::string NameOnDisk(std::string_view dosPath);
// True when the name stands in its directory in any form: a file, a directory, a link,
// also one that leads nowhere.
bool NameExists(std::string_view dosPath);
// The length of a file, looked up without opening it; -1 when there is no such file (or
// what is there is no regular file) or the name cannot be resolved (a missing folder, a
// name the file system refuses).
int64_t FileSize(std::string_view dosPath);
// A file's size and the time of its last change in nanoseconds, to tell whether it was
// written; none when it is missing, no regular file, or cannot be reached.
std::optional<std::pair<int64_t, int64_t>> FileStamp(std::string_view dosPath);
// What tells one version of a file from another, through a link: the file itself (device
// and inode), its size and the times of its last change and status change in nanoseconds.
// A file replaced, rewritten or linked anew shows a version of its own.
struct FileVersion {
    uint64_t device = 0;
    uint64_t inode = 0;
    int64_t size = 0;
    int64_t modified = 0;
    int64_t changed = 0;
    bool operator==(const FileVersion&) const = default;
};
// None when the name is missing, is no regular file, or cannot be reached.
std::optional<FileVersion> FileVersionOf(std::string_view dosPath);

struct DirectoryEntry {
    std::string name;      // the DOS name: 8.3 upper-cased, or the alias of a longer host name
    std::string hostName;  // as on the disk
    bool isDirectory = false;
    int64_t size = 0;                 // these two are filled by ReadEntryDetails
    std::optional<int64_t> modified;  // last change, seconds since 1970; none when unknown
};
struct DirectoryListing {
    std::string hostDirectory;
    std::vector<DirectoryEntry> entries;
};
// Reads a directory's names in the background so that later lookups there cost no reading
// of it (a game's directory, while the user chooses); a directory that cannot be reached
// is left alone.
void ReadDirectoryAhead(std::string_view dosDirectory);
// Whether a directory's names are known, so that every lookup there is complete at once;
// and whether they are being read ahead, so that they soon will be.
bool DirectoryNamesKnown(std::string_view dosDirectory);
bool DirectoryBeingReadAhead(std::string_view dosDirectory);

// The entries of a directory whose DOS names match a DOS mask ("*.WAD", "DOOMSAV?.DSG"),
// ignoring case, in the order of their DOS names; names that begin with a dot are hidden.
// Each entry's kind is known, its size and time not yet, so that a large directory is
// listed without a stat per entry. They come a batch at a time, each batch one reading of
// the directory, so that a listing holds about a screenful whatever the directory holds.
class DirectoryReader {
  public:
    // `dosPathWithMask` is "C:\GAMES\DOOM\*.WAD"; `firstBatch` entries are read at first,
    // twice as many each time after, up to a bound. Raises DosError when the directory
    // cannot be reached or read.
    explicit DirectoryReader(std::string_view dosPathWithMask, size_t firstBatch = 128);
    // The next entry; false after the last. Raises DosError when the directory can no
    // longer be read.
    bool Next(DirectoryEntry& entry);
    const std::string& HostDirectory() const { return hostDirectory_; }

  private:
    void ReadBatch();

    std::string dosDirectory_;  // as typed, for reports
    std::string hostDirectory_;
    std::string mask_;
    size_t batchSize_;
    std::vector<ListedEntry> batch_;
    size_t next_ = 0;     // the first entry of the batch not yet handed out
    bool ended_ = false;  // the batch holds the last entries
    std::shared_ptr<const NameIndex> index_;
};
// Every entry at once (MOVE's wildcards), with one reading of the directory.
DirectoryListing ListDirectory(std::string_view dosPathWithMask);
// The size and time of an entry (through a link), as DIR shows them; left unknown when
// the entry cannot be stat-ed.
void ReadEntryDetails(const std::string& hostDirectory, DirectoryEntry& entry);
// True when the DOS name `name` matches the DOS mask `mask`, ignoring case as DOS does.
bool MatchesMask(std::string_view name, std::string_view mask);

}  // namespace platform
