/*
 * Gives each fuzz target a private directory tree and a known platform state to start an input
 * from. The first use of the root makes the tree and registers its removal at exit; the file
 * helpers build their paths on it. Tree contents last from one input to the next unless a target
 * empties them, while the platform's state is set anew by each headless start.
 */
#include "fuzz_host.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/console/input.h"
#include "platform/console/mouse_driver.h"
#include "platform/console/screen.h"
#include "platform/dos/drives.h"
#include "platform/dos/files.h"
#include "platform/terminal/script_host.h"

namespace fs = std::filesystem;

namespace fuzz {

namespace {

std::string MakeRoot() {
    std::string pattern = (fs::temp_directory_path() / "warpdeck-fuzz-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    // The handler asks for the root only at exit; asking here would enter the static's
    // initialisation again.
    std::atexit([] {
        std::error_code ignored;
        fs::remove_all(TreeRoot(), ignored);
    });
    return pattern;
}

}  // namespace

const std::string& TreeRoot() {
    // Never destroyed: the removal at exit still needs it.
    static const std::string* const root = new std::string(MakeRoot());
    return *root;
}

void MakeDir(std::string_view relative) {
    fs::create_directories(fs::path(TreeRoot()) / relative);
}

void WriteFile(std::string_view relative, std::string_view content) {
    // `relative` must not begin with '/': joining an absolute path would replace the root.
    const fs::path path = fs::path(TreeRoot()) / relative;
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(content.data(), static_cast<long>(content.size()));
}

void EmptyDir(std::string_view relative) {
    std::error_code ignored;
    fs::remove_all(fs::path(TreeRoot()) / relative, ignored);
    MakeDir(relative);
}

void StartHeadless(std::string_view driveC, std::string_view start) {
    // Drive C is mapped after the drives' reset, and targets map further drives after this call.
    platform::CloseAllFiles();
    platform::ResetScreen();
    platform::ResetInput();
    platform::ResetMouseDriver();
    platform::ResetDrives();
    platform::UseScriptHost({});
    platform::MapDrive('C', (fs::path(TreeRoot()) / driveC).string());
    platform::SetStartDirectory((fs::path(TreeRoot()) / start).string());
}

void Check(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "broken: %s\n", what);
    std::abort();
}

std::string_view AsText(const uint8_t* data, size_t size) {
    // The view borrows the fuzzer's bytes and keeps any NUL among them.
    return std::string_view(reinterpret_cast<const char*>(data), size);
}

}  // namespace fuzz
