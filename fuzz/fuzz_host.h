// What the fuzz targets share: the headless host on a temporary tree of their own, made
// once per process and removed at its end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace fuzz {

// The host path of the tree's root (created on first use).
const std::string& TreeRoot();
// Creates `relative` (and its parents) under the root; with `content`, a file.
void MakeDir(std::string_view relative);
void WriteFile(std::string_view relative, std::string_view content);
// Removes everything under `relative` and makes it again, empty.
void EmptyDir(std::string_view relative);

// The headless host with no script, drive C at `driveC` and the start directory at
// `start`, both relative to the root.
void StartHeadless(std::string_view driveC, std::string_view start);

// Aborts, so that the fuzzer reports the input, when `holds` is false.
void Check(bool holds, const char* what);

std::string_view AsText(const uint8_t* data, size_t size);

}  // namespace fuzz
