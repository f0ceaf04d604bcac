// The shell on the headless host: drive C in a temporary tree, a start directory on it, and
// the screen's rows to read what a command printed.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "harness/harness.h"
#include "platform/dos/drives.h"
#include "platform/dos/errors.h"
#include "platform/shell/shell.h"

namespace shell_test {

// A screen row without the blanks after its text.
inline std::string Line(int row) {
    std::string text = harness::Row(row);
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

// A command's error as the trap describes it, each drive's root written as its letter so
// that a table of cases reads the same in every tree; "" when the command was done.
inline std::string Described(const platform::CommandOutcome& outcome) {
    if (outcome.Done()) return "";
    std::string text = platform::DescribeError(*outcome.error);
    for (char letter = 'C'; letter <= 'Z'; ++letter) {
        const std::string root = platform::DriveRoot(letter);
        if (root.empty()) continue;
        for (size_t at = text.find(root); at != std::string::npos; at = text.find(root, at + 1))
            text.replace(at, root.size(), std::string(1, letter));
    }
    return text;
}

class ShellFixture : public ::testing::Test {
  protected:
    ShellFixture() : driveC(tree.MakeDir("c")) {}

    // The headless host with drive C and the start directory (relative to C's root).
    void Start(const harness::Script& script = {}, const std::string& startDir = "") {
        harness::StartHeadless(script);
        platform::MapDrive('C', driveC);
        platform::SetStartDirectory(startDir.empty() ? driveC : OnC(startDir));
    }
    std::string OnC(const std::string& relative) const { return tree.Host("c/" + relative); }

    harness::TempTree tree;
    std::string driveC;
};

}  // namespace shell_test
