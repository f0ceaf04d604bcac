// DOS names beside host names: how the DOS file system folds a name's case (CP437), the
// 8.3 name a host name is seen under when it has one, and the parts of the short alias
// (EVITER~1.WAD) it is seen under when it has none. Pure rules; no disk.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// a to z, and the accented letters CP437 holds in both cases (ä Ä, å Å, æ Æ, ç Ç, é É,
// ñ Ñ, ö Ö, ü Ü); every other byte as it is.
char DosUpperChar(char c);
char DosLowerChar(char c);
std::string DosUpperCase(std::string_view cp437);
std::string DosLowerCase(std::string_view cp437);

// A byte DOS takes in a file name: not a blank, a control byte, a dot or one of
// " * + , / : ; < = > ? [ \ ] |.
bool IsDosNameChar(char c);

// A host (UTF-8) name as CP437 bytes, when every character has a CP437 byte of its own
// (ASCII as it is); none for bytes that are not UTF-8 or characters CP437 lacks.
std::optional<std::string> HostNameToCp437(std::string_view hostName);

// The lengths of a DOS name: a base of 8, an extension of 3, 12 in all with the dot.
inline constexpr size_t kDosBaseLength = 8;
inline constexpr size_t kDosExtensionLength = 3;
inline constexpr size_t kDosNameLength = kDosBaseLength + 1 + kDosExtensionLength;

// True when a name fits 8.3 (a base of 1 to 8 characters, one dot at most and not last,
// an extension of up to 3) in characters `allowed` takes: by default those DOS takes.
bool FitsShortName(std::string_view cp437, bool (*allowed)(char) = IsDosNameChar);

// The name DOS shows for a host name that fits 8.3 in characters DOS takes: its CP437
// form upper-cased ("doom2.wad" is "DOOM2.WAD"); none when the name needs an alias.
std::optional<std::string> ShortDosName(std::string_view hostName);

// What an alias is made of: the first valid characters of the name (blanks and dots
// dropped, other characters DOS refuses or CP437 lacks as '_') and of its last
// extension, upper-cased.
struct AliasStem {
    std::string base;       // at most 6 characters, never empty
    std::string extension;  // at most 3 characters
};
AliasStem AliasStemOf(std::string_view hostName);
// The alias with its number: "EVITER~1.WAD"; the base gives way to a number of more
// digits so that the name keeps to 8 characters ("EVITE~10.WAD").
std::string AliasName(const AliasStem& stem, int number);

}  // namespace platform
