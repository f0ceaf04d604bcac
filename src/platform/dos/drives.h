// dos/, on console/: drives, paths, names and files as DOS sees them, over the host's.
// DOS drive letters over host directories, each drive with its current directory.
#pragma once

#include <string>
#include <string_view>

#include "platform/dos/directory.h"

namespace platform {

// Maps the drives from WARPDECK_DRIVE_C ... WARPDECK_DRIVE_Z (drive C is "/" and drive W
// the data directory when their variables are unset; other unset letters are not ready). The start
// directory is set apart (EnterStartDirectory).
void InitDrivesFromEnvironment();

// For tests: no drives at all, then map letters one by one and set the start directory.
void ResetDrives();
void MapDrive(char letter, const std::string& hostRoot);
// The directory current at start: when it lies under a drive's root, that drive becomes
// current with that directory; otherwise it stays current until the first drive change.
void SetStartDirectory(const std::string& hostDirectory);
// `path` made absolute with "." and ".." applied and its links resolved as far as it
// exists; where that lies on no drive, resolved only up to the deepest directory on the
// way that lies on one, so that a directory linked from inside a drive to elsewhere keeps
// the drive's name for it (C:\START for C:\START -> /elsewhere/START).
std::string HostPathOnDrive(const std::string& path);

bool DriveReady(char letter);
char CurrentDrive();
// The current directory of a drive as DOS shows it, "\" or "\GAMES\DOOM".
std::string CurrentDirectory(char letter);
// The current drive and directory as a DOS path, "C:\GAMES\DOOM".
std::string CurrentDosDirectory();
// The host directory that is current now (the working directory for child programs).
std::string CurrentHostDirectory();

// Makes a ready drive current; false when it is not ready.
bool ChangeDrive(char letter);
// Changes the current directory of the drive named in the path (or the current drive);
// false when there is no such directory.
bool ChangeDirectory(std::string_view dosPath);

// What a last component that does not exist becomes on the host: its name as typed, or,
// for a file about to be created, upper-cased as the DOS file system stores names.
enum class NewName { AsTyped, UpperCased };

// Resolves a DOS path (with or without drive, absolute or relative, "\" or "/") to a host
// path. Each component (CP437) is looked up as FindHostName does: the name itself, then
// ignoring case (ASCII and CP437's accented letters), then as the short alias of a host
// name that does not fit 8.3 (EVITER~1.WAD). A last component that does not exist is
// named by `newName`, in UTF-8. Raises DosError ("drive not ready", "path not found") when
// the drive or a directory on the way is missing, with the host path as far as it
// resolved and the rest as typed. `lookup` says how far the last component is looked for.
std::string ResolveDosPath(std::string_view dosPath, std::string_view operation,
                           NewName newName = NewName::AsTyped, Lookup lookup = Lookup::Full);
// The same for a path that must name an existing directory (the last component too);
// raises DosError "path not found" otherwise.
std::string ResolveDosDirectory(std::string_view dosPath, std::string_view operation);

// The host side of a DOS path for an error report: the host path, or as much of it as
// resolves and the rest as typed. Never raises.
std::string HostPathForReport(std::string_view dosPath);

// The path made absolute as DOS shows it, "." and ".." applied, in upper case (the current
// directory by its DOS names):
// "parms.bat" in C:\GAMES\DOOM is "C:\GAMES\DOOM\PARMS.BAT". Touches no disk.
std::string AbsoluteDosPath(std::string_view dosPath);

// For the rest of the host layer (the shell, the program runner, the files):
// the host root of a drive ("" when unmapped);
std::string DriveRoot(char letter);
// the drive and DOS directory ("\GAMES\DOOM") where a host path lies: on
// `preferredDrive` when it lies under that drive's root, else on the most specific root;
// false when it lies under no drive;
bool HostPathToDos(const std::string& hostPath, char preferredDrive, char& letter,
                   std::string& dosPath);

}  // namespace platform
