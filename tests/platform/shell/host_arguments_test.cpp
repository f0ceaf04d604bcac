// A response file's copy as a source port reads it: the names on disk in place of the DOS
// names, every other word read as the shell reads it, the line ends as they were.
#include "platform/shell/host_arguments.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/dos/directory.h"
#include "platform/shell/shell_fixture.h"

namespace {

class ResponseFileCopy : public shell_test::ShellFixture {};

TEST_F(ResponseFileCopy, KeepsLineEndsAndGivesThePortEachWordWhole) {
    const std::string game = tree.MakeDir("c/g");
    for (const char* name : {"mywad.wad", "new\nline.wad", "a \"b.wad", "with\"quote.wad"})
        tree.WriteFile(std::string("c/g/") + name, "PWAD");
    Start({}, "g");
    const auto dos = [&](const char* hostName) {
        return platform::DosNameOfHostEntry(game, hostName);
    };
    const struct {
        const char* name;
        std::string content;
        std::optional<std::string> copy;  // none: the file is handed on itself
    } cases[] = {
        {"line ends", "MYWAD.WAD\r\n-WARP 1\r\nMYWAD.WAD\n", "mywad.wad\r\n-WARP 1\r\nmywad.wad\n"},
        // A lone CR is a word of the line; bare at the line's end it would read as one.
        {"a lone CR", "MYWAD.WAD \r \t", "mywad.wad \"\r\""},
        {"white space inside a word", "MYWAD.WAD A\vB\fC", "mywad.wad \"A\vB\fC\""},
        {"blanks", "\"MY WAD\" MYWAD.WAD \"\"", "\"MY WAD\" mywad.wad \"\""},
        // No line can hold these as one argument: they stay as typed.
        {"a line feed in a name", "MYWAD.WAD " + dos("new\nline.wad"),
         "mywad.wad " + dos("new\nline.wad")},
        {"a quote and a blank in a name", dos("a \"b.wad"), std::nullopt},
        {"a quote in a name", dos("with\"quote.wad"), "with\"quote.wad"},
        {"no name of a file", "-WARP 1 NOFILE.WAD\r\n", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = tree.WriteFile("c/g/SETUP.PAR", c.content);
        EXPECT_EQ(platform::ResponseFileForHost(path), c.copy);
    }
}

}  // namespace
