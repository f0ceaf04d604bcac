// The file-name rules every file prompt shares.
#pragma once

#include <string>
#include <string_view>

#include "platform/dos/text.h"

// The 8.3 length rule: a name without "." has at most 8 characters; a name whose first "."
// is not its last character has at most 12.
bool NameFits(std::string_view name);

// True when no character of the name is one that DOS refuses in a file name: control
// bytes, the blank, * ? " < > | + = ; , [ ] and the colon (a name typed at a prompt is
// joined to the game's directory, so it never carries a drive); a dot and the separators
// of a folder below that directory are taken. Every file prompt tests it.
bool NameCharactersAllowed(std::string_view name);

// True when the file exists in the active game's directory, is longer than zero bytes and
// can be opened for reading. Creates nothing, deletes nothing, changes nothing.
bool FileFound(std::string_view name);

// Letters a to z turned to A to Z; every other byte as it is.
using platform::UpperCase;
