// DOS names beside host names: how the DOS file system folds a name's case (CP437), the
// 8.3 name a host name is seen under when it has one, and the short aliases (TIN~3RAB.WAD)
// it is seen under when it has none. Pure rules; no disk.
#pragma once

#include <array>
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
    std::string base;       // at most 3 characters, never empty
    std::string extension;  // at most 3 characters
};
AliasStem AliasStemOf(std::string_view hostName);

// A host name that needs an alias has three, each worked out from the name alone, so an
// alias never depends on the other names of its directory:
//   form 0, the one a directory shows: up to three characters of the name, '~', four
//     characters (0-9, A-Z) of a hash of the whole name as it is on disk, and up to three
//     of its last extension: "TIN~XXXX.WAD" for tinylongname.wad;
//   forms 1 and 2, shown when another name of the directory gives the same form 0 (or a
//     file has that very name): the first character, '~', and six characters of other
//     hashes of the name: "T~4QX0ZB.WAD".
// Names alike but for case have different hashes, so different aliases.
inline constexpr int kAliasForms = 3;
using AliasForms = std::array<std::string, kAliasForms>;
AliasForms AliasFormsOf(std::string_view hostName);
// The forms of a name whose stem is known already, or one of them alone.
AliasForms AliasFormsOf(std::string_view hostName, const AliasStem& stem);
std::string AliasOf(std::string_view hostName, const AliasStem& stem, int form);
// Which shape of alias an upper-cased DOS name has: 0 for form 0, 1 for forms 1 and 2
// (they share one), -1 when it has the shape of none.
int AliasShape(std::string_view dosName);

}  // namespace platform
