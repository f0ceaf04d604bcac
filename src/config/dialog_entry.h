// What a path typed on a page of the configuration dialog names: read as a DOS path, into
// the drive and directory WARPDECK.CFG holds, or the reason it names none.
#pragma once

#include <string>
#include <string_view>

struct DialogEntry {
    std::string drive;      // one upper-case letter
    std::string directory;  // below the root, upper case, ending in "\"; empty for the root
    std::string shown;      // the path as the summary shows it: "C:\GAMES\DOOM", "C:\"
    std::string refusal;    // why the entry names no directory; empty when it names one
};

// True when nothing but blanks was typed: the game is not given.
bool EntryLeftEmpty(std::string_view typed);

// The entry as typed. Blanks around it go, "/" reads as "\", a doubled separator as one,
// "." and ".." are applied (never above the root), letters are upper-cased. A drive alone
// ("C", "C:") names its root; a path from the root without a drive ("\GAMES\DOOM") lies on
// the current drive. Refused, with the reason: a path that does not begin at a root
// ("C:GAMES\DOOM", whose reason names C:\GAMES\DOOM), a colon anywhere but after the drive
// letter, the characters no DOS path holds (* ? " < > | and control bytes), and a name
// that ends in a blank ("C:\GAMES \DOOM").
DialogEntry ReadDialogEntry(std::string_view typed);
