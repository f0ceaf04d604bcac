// The two kinds of failure that the host layer raises. Both reach the program's one
// error trap; the layer never turns a failure into success.
#pragma once

#include <stdexcept>
#include <string>

namespace platform {

// Any failed DOS operation: no such file or directory, drive not ready, no permission,
// disk full. Carries the operation, the DOS path, the reason, and the host side of the
// path, so that a Linux user can find what failed without translating drive letters.
class DosError : public std::runtime_error {
  public:
    // `host` is the host path (as far as it resolves, the rest as typed), or for a drive
    // that maps to no directory, what would map it; empty when there is none (a file
    // number).
    DosError(std::string operation, std::string path, std::string reason, std::string host = {})
        : std::runtime_error(operation + " " + path + ": " + reason),
          operation_(std::move(operation)),
          path_(std::move(path)),
          reason_(std::move(reason)),
          host_(std::move(host)) {}

    const std::string& operation() const { return operation_; }
    const std::string& path() const { return path_; }
    const std::string& reason() const { return reason_; }
    const std::string& host() const { return host_; }

  private:
    std::string operation_;
    std::string path_;
    std::string reason_;
    std::string host_;
};

// A line or byte read at the end of a file ("Input past end of file" on DOS).
class ReadPastEndError : public DosError {
  public:
    ReadPastEndError(std::string path, std::string host)
        : DosError("read", std::move(path), "input past end of file", std::move(host)) {}
};

// The DOS reason for a host error number: "file not found", "disk full", ...
std::string DosReason(int errorNumber);

// The error as one line for standard error, printable UTF-8: "open C:\GAMES\X.WAD
// (/home/u/dos/games/X.WAD): file not found". The DOS path is CP437, the host side UTF-8.
std::string DescribeError(const DosError& error);

}  // namespace platform
