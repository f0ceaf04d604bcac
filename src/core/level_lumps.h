// The level names that a WAD's text lumps give: DEHACKED's BEX strings (HUSTR_E1M1 =
// ...), UMAPINFO's levelname, and MAPINFO's names in either of its forms (Hexen's, with
// its warp numbers, and the newer one in braces). Each reads the lump's bytes as they are
// and never more than once; a lump that is broken anywhere (a string or a comment left
// open, braces that do not pair, a NUL byte of binary data) gives no names at all, so
// that the menus fall back on names they know.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// A level a lump names.
struct NamedMap {
    std::string lump;  // the map's marker lump, upper case: "E1M1", "MAP07"
    std::string name;  // as the lump gives it, blanks around it removed; empty for none
    // MAPINFO's number of the level for -warp (Hexen's warptrans, the newer form's
    // levelnum), which defaults to the map's number; 0 for a map of no number (E1M1).
    int warp = 0;
};

// The names in DEHACKED's [STRINGS] sections whose keys are `prefix` and a map, as
// HUSTR_E1M1 names E1M1 and HUSTR_7 names MAP07 (Heretic's keys begin HHUSTR_). The
// automap's label in front of a name ("E1M1: Hangar", "level 7: dead simple",
// "C1M1: Outer Prison") is left out. A blank line ends a section, as in the engines that
// read these strings.
std::vector<NamedMap> BexLevelNames(std::string_view text, std::string_view prefix);

// The maps of UMAPINFO, each with the levelname of its block.
std::vector<NamedMap> UmapinfoLevelNames(std::string_view text);

// The maps of MAPINFO in the order given ("map 1 "WINNOWING HALL"" is MAP01, "map E1M1
// "Hangar" { ... }" is E1M1), each with its name (none for a name looked up elsewhere)
// and its warp number.
std::vector<NamedMap> MapinfoLevelNames(std::string_view text);

// "E1M1: Hangar" without its label: "Hangar". The label is a word of letters and digits
// with a digit in it, or "level" and a number, before a colon; other names stay whole.
std::string WithoutAutomapLabel(std::string_view name);
