// The two kinds of failure that the host layer raises. Both reach the program's one
// error trap; the layer never turns a failure into success.
#pragma once

#include <stdexcept>
#include <string>

namespace platform {

// Any failed DOS operation: no such file or directory, drive not ready, no permission,
// disk full. Carries the operation, the DOS path and the reason for the trap's report.
class DosError : public std::runtime_error {
  public:
    DosError(std::string operation, std::string path, std::string reason)
        : std::runtime_error(operation + " " + path + ": " + reason),
          operation_(std::move(operation)),
          path_(std::move(path)),
          reason_(std::move(reason)) {}

    const std::string& operation() const { return operation_; }
    const std::string& path() const { return path_; }
    const std::string& reason() const { return reason_; }

  private:
    std::string operation_;
    std::string path_;
    std::string reason_;
};

// A line or byte read at the end of a file ("Input past end of file" on DOS).
class ReadPastEndError : public DosError {
  public:
    explicit ReadPastEndError(std::string path)
        : DosError("read", std::move(path), "input past end of file") {}
};

}  // namespace platform
