#include "e2e/minimal_iwad.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace e2e {
namespace {

struct Lump {
    std::string name;
    std::string data;
};
using Lumps = std::vector<Lump>;

void Put16(std::string& out, int value) {
    out += static_cast<char>(value & 0xff);
    out += static_cast<char>((value >> 8) & 0xff);
}

void Put32(std::string& out, uint32_t value) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>((value >> (8 * i)) & 0xff);
}

// A lump name as WADs hold it: eight bytes, padded with NULs.
void PutName(std::string& out, std::string_view name) {
    std::string field(name.substr(0, 8));
    field.resize(8, '\0');
    out += field;
}

// A picture in the games' column format, every pixel `colour`.
std::string Patch(int width, int height, unsigned char colour = 96) {
    std::string out;
    Put16(out, width);
    Put16(out, height);
    Put16(out, 0);                  // left offset
    Put16(out, 0);                  // top offset
    const int column = height + 5;  // top, length, pad, pixels, pad, end marker
    for (int x = 0; x < width; ++x) Put32(out, static_cast<uint32_t>(8 + 4 * width + x * column));
    for (int x = 0; x < width; ++x) {
        out += '\0';
        out += static_cast<char>(height);
        out += static_cast<char>(colour);
        out += std::string(static_cast<size_t>(height), static_cast<char>(colour));
        out += static_cast<char>(colour);
        out += '\xff';
    }
    return out;
}

std::string Tiny() {
    return Patch(1, 1);
}

// `base` and the lumps after it that the engines reach by counting from it (digits,
// frames, one per class or player): `count` in all. Their names only need to be unique.
void AddNumbered(Lumps& lumps, const std::string& base, int count,
                 const std::string& data = Tiny()) {
    lumps.push_back({base, data});
    std::string stem = base;
    if (!stem.empty() && stem.back() == '0') stem.pop_back();
    for (int k = 1; k < count; ++k) {
        const std::string number = std::to_string(k);
        lumps.push_back({stem.substr(0, 8 - number.size()) + number, data});
    }
}

void AddTiny(Lumps& lumps, std::initializer_list<const char*> names) {
    for (const char* name : names) lumps.push_back({name, Tiny()});
}

// A grey ramp in every palette (Hexen has 28 of them, Heretic 14) and colour maps that
// change nothing.
void AddColours(Lumps& lumps) {
    std::string palette;
    for (int i = 0; i < 256; ++i) palette += std::string(3, static_cast<char>(i));
    std::string playpal;
    for (int p = 0; p < 28; ++p) playpal += palette;
    lumps.push_back({"PLAYPAL", playpal});
    std::string identity;
    for (int i = 0; i < 256; ++i) identity += static_cast<char>(i);
    std::string colormap;
    for (int m = 0; m < 34; ++m) colormap += identity;
    lumps.push_back({"COLORMAP", colormap});
    std::string tints;
    for (int i = 0; i < 256; ++i) tints += identity;
    lumps.push_back({"TINTTAB", tints});
}

// An instrument bank with no instruments, a sound curve, and for each name a song that
// ends at once.
void AddSound(Lumps& lumps) {
    std::string genmidi = "#OPL_II#";
    genmidi.resize(8 + 175 * 36 + 175 * 32, '\0');
    lumps.push_back({"GENMIDI", genmidi});
    lumps.push_back({"SNDCURVE", std::string(2048, '\x7f')});
}

std::string EmptySong() {
    std::string mus = "MUS\x1a";
    Put16(mus, 1);   // score length
    Put16(mus, 16);  // score start
    Put16(mus, 0);   // channels
    Put16(mus, 0);   // secondary channels
    Put16(mus, 0);   // instruments
    Put16(mus, 0);
    mus += '\x60';  // score end
    return mus;
}

// The three fonts, each a run of characters between its markers.
void AddFonts(Lumps& lumps) {
    for (const std::string font : {"FONTA", "FONTAY", "FONTB"}) {
        lumps.push_back({font + "_S", ""});
        for (int c = 1; c <= 59; ++c) {
            const std::string number = (c < 10 ? "0" : "") + std::to_string(c);
            lumps.push_back({font + number, Tiny()});
        }
        lumps.push_back({font + "_E", ""});
    }
}

// One 16 x 16 patch and every texture the engines look up by name, all made of it: the
// wall, the skies and the switches of both games.
void AddTextures(Lumps& lumps) {
    const char* const textures[] = {"WALL",    "SKY1",    "SKY2",    "SKY3",     "SKY4",
                                    "SW1OFF",  "SW1ON",   "SW2OFF",  "SW2ON",    "SW_1_UP",
                                    "SW_1_DN", "SW_2_UP", "SW_2_DN", "SW52_OFF", "SW52_ON"};
    constexpr int kSize = 16;
    std::string pnames;
    Put32(pnames, 1);
    PutName(pnames, "WALLPAT");
    lumps.push_back({"PNAMES", pnames});

    const auto count = static_cast<uint32_t>(std::size(textures));
    std::string texture1;
    Put32(texture1, count);
    constexpr uint32_t kEntry = 8 + 4 + 2 + 2 + 4 + 2 + 10;  // with one patch
    for (uint32_t i = 0; i < count; ++i) Put32(texture1, 4 + 4 * count + i * kEntry);
    for (const char* name : textures) {
        PutName(texture1, name);
        Put32(texture1, 0);  // not masked
        Put16(texture1, kSize);
        Put16(texture1, kSize);
        Put32(texture1, 0);  // column directory, unused
        Put16(texture1, 1);  // one patch, at 0,0
        Put16(texture1, 0);
        Put16(texture1, 0);
        Put16(texture1, 0);  // patch number in PNAMES
        Put16(texture1, 1);
        Put16(texture1, 0);
    }
    lumps.push_back({"TEXTURE1", texture1});
    lumps.push_back({"WALLPAT", Patch(kSize, kSize)});
}

void AddFlats(Lumps& lumps) {
    lumps.push_back({"F_START", ""});
    for (const char* name : {"FLOOR", "F_SKY1", "F_SKY"}) {
        lumps.push_back({name, std::string(64 * 64, '\x60')});
    }
    lumps.push_back({"F_END", ""});
}

// Frames A to Z, seen the same from every side, of the player and the weapons: the view
// draws the weapon from the first tic.
void AddSprites(Lumps& lumps, std::initializer_list<const char*> sprites) {
    lumps.push_back({"S_START", ""});
    for (const char* sprite : sprites) {
        for (char frame = 'A'; frame <= 'Z'; ++frame) {
            lumps.push_back({std::string(sprite) + frame + "0", Tiny()});
        }
    }
    lumps.push_back({"S_END", ""});
}

// A closed room of 128 x 128 units: four walls, one sector, one subsector, no nodes,
// the first player's start in the middle.
void AddRoom(Lumps& lumps, const std::string& mapName, IwadGame game) {
    const bool hexen = game == IwadGame::Hexen;
    constexpr int kCorners[4][2] = {{0, 0}, {0, 128}, {128, 128}, {128, 0}};
    // The angle of each wall from its first corner to the next, as the engines count it.
    constexpr int kAngles[4] = {0x4000, 0x0000, 0xc000, 0x8000};

    lumps.push_back({mapName, ""});
    std::string things;
    if (hexen) {
        Put16(things, 0);  // thing id
        Put16(things, 64);
        Put16(things, 64);
        Put16(things, 0);  // height
        Put16(things, 90);
        Put16(things, 1);      // player 1 start
        Put16(things, 0x7e7);  // every skill, class and mode
        things += std::string(6, '\0');
    } else {
        Put16(things, 64);
        Put16(things, 64);
        Put16(things, 90);
        Put16(things, 1);
        Put16(things, 7);  // every skill
    }
    lumps.push_back({"THINGS", things});

    std::string linedefs;
    for (int i = 0; i < 4; ++i) {
        Put16(linedefs, i);
        Put16(linedefs, (i + 1) % 4);
        Put16(linedefs, 1);  // blocks everything
        if (hexen) {
            linedefs += std::string(6, '\0');  // special and its five arguments
        } else {
            Put16(linedefs, 0);
            Put16(linedefs, 0);
        }
        Put16(linedefs, i);       // front side
        Put16(linedefs, 0xffff);  // no back side
    }
    lumps.push_back({"LINEDEFS", linedefs});

    std::string sidedefs;
    for (int i = 0; i < 4; ++i) {
        Put16(sidedefs, 0);
        Put16(sidedefs, 0);
        PutName(sidedefs, "-");
        PutName(sidedefs, "-");
        PutName(sidedefs, "WALL");
        Put16(sidedefs, 0);
    }
    lumps.push_back({"SIDEDEFS", sidedefs});

    std::string vertexes;
    for (const auto& corner : kCorners) {
        Put16(vertexes, corner[0]);
        Put16(vertexes, corner[1]);
    }
    lumps.push_back({"VERTEXES", vertexes});

    std::string segs;
    for (int i = 0; i < 4; ++i) {
        Put16(segs, i);
        Put16(segs, (i + 1) % 4);
        Put16(segs, kAngles[i]);
        Put16(segs, i);  // its wall
        Put16(segs, 0);  // front side
        Put16(segs, 0);  // offset
    }
    lumps.push_back({"SEGS", segs});

    std::string ssectors;
    Put16(ssectors, 4);
    Put16(ssectors, 0);
    lumps.push_back({"SSECTORS", ssectors});
    lumps.push_back({"NODES", ""});

    std::string sectors;
    Put16(sectors, 0);    // floor
    Put16(sectors, 128);  // ceiling
    PutName(sectors, "FLOOR");
    PutName(sectors, "FLOOR");
    Put16(sectors, 160);  // light
    Put16(sectors, 0);
    Put16(sectors, 0);
    lumps.push_back({"SECTORS", sectors});
    lumps.push_back({"REJECT", std::string(1, '\0')});

    // 2 x 2 blocks from (-8, -8), each listing all four walls.
    std::string blockmap;
    Put16(blockmap, -8);
    Put16(blockmap, -8);
    Put16(blockmap, 2);
    Put16(blockmap, 2);
    constexpr int kHeaderWords = 4 + 4;
    constexpr int kListWords = 6;
    for (int b = 0; b < 4; ++b) Put16(blockmap, kHeaderWords + b * kListWords);
    for (int b = 0; b < 4; ++b) {
        Put16(blockmap, 0);
        for (int line = 0; line < 4; ++line) Put16(blockmap, line);
        Put16(blockmap, 0xffff);
    }
    lumps.push_back({"BLOCKMAP", blockmap});

    if (hexen) {
        // A script library with no scripts and no strings.
        std::string behavior = std::string("ACS") + '\0';
        Put32(behavior, 8);
        Put32(behavior, 0);
        Put32(behavior, 0);
        lumps.push_back({"BEHAVIOR", behavior});
    }
}

// The songs of Heretic's first three episodes, which the later ones play again.
constexpr const char* kHereticSongs[] = {"MUS_E1M1", "MUS_E1M2", "MUS_E1M3", "MUS_E1M4", "MUS_E1M5",
                                         "MUS_E1M6", "MUS_E1M7", "MUS_E1M8", "MUS_E1M9", "MUS_E2M1",
                                         "MUS_E2M2", "MUS_E2M3", "MUS_E2M4", "MUS_E2M6", "MUS_E2M7",
                                         "MUS_E2M8", "MUS_E2M9", "MUS_E3M2", "MUS_E3M3"};

Lumps HereticLumps(std::initializer_list<int> episodes) {
    Lumps lumps;
    for (int episode : episodes) {
        for (int map = 1; map <= 9; ++map) {
            const std::string level = "E" + std::to_string(episode) + "M" + std::to_string(map);
            AddRoom(lumps, level, IwadGame::Heretic);
        }
    }
    for (const char* song : kHereticSongs) {
        if (episodes.size() > 1 || std::string_view(song).substr(4, 2) == "E1") {
            lumps.push_back({song, EmptySong()});
        }
    }
    AddTiny(lumps, {"LTFACE",   "RTFACE",   "BARBACK",  "INVBAR",    "CHAIN",     "LIFEBAR",
                    "LIFEGEM2", "LTFCTOP",  "RTFCTOP",  "SELECTBOX", "INVGEML1",  "INVGEML2",
                    "INVGEMR1", "INVGEMR2", "BLACKSQ",  "ARMCLEAR",  "CHAINBACK", "NEGNUM",
                    "INAMGLD",  "M_FSLOT",  "M_SLCTR1", "M_SLCTR2"});
    AddNumbered(lumps, "M_SKL00", 18);
    for (const char* base : {"IN0", "SMALLIN0"}) AddNumbered(lumps, base, 10);
    for (const char* base : {"SPINBK0", "SPFLY0"}) AddNumbered(lumps, base, 16);
    AddSprites(lumps, {"PLAY", "STFF", "GWND", "BEAK"});
    return lumps;
}

// Each level in MAPINFO under its warp number, and empty sound, sequence and animation
// scripts.
Lumps HexenLumps(int maps) {
    Lumps lumps;
    std::string mapinfo;
    for (int map = 1; map <= maps; ++map) {
        const std::string number = std::to_string(map);
        AddRoom(lumps, std::string(map < 10 ? "MAP0" : "MAP") + number, IwadGame::Hexen);
        mapinfo += "map " + number + " \"ROOM " + number + "\"\nwarptrans " + number + "\nnext " +
                   std::to_string(map % maps + 1) + "\ncluster 1\nsky1 SKY1 0\n\n";
    }
    lumps.push_back({"MAPINFO", mapinfo});
    // The full game's has the message of its first hub, which DSDA asks for.
    if (maps > 4) lumps.push_back({"CLUS1MSG", "ROOMS\n"});
    for (const char* script : {"SNDINFO", "SNDSEQ", "ANIMDEFS"}) {
        lumps.push_back({script, "; none\n"});
    }
    AddTiny(lumps, {"H2BAR",    "H2TOP",     "INVBAR",   "LFEDGE",   "RTEDGE",   "STATBAR",
                    "KEYBAR",   "SELECTBOX", "ARTICLS",  "ARMCLS",   "MANACLS",  "MANAVL1",
                    "MANAVL2",  "MANAVL1D",  "MANAVL2D", "MANADIM1", "MANADIM2", "MANABRT1",
                    "MANABRT2", "INVGEML1",  "INVGEML2", "INVGEMR1", "INVGEMR2", "NEGNUM",
                    "CHESS",    "SAVEICON",  "LOADICON", "M_FSLOT",  "M_SLCTR1", "M_SLCTR2"});
    // The weapon pieces of each class.
    for (const char cls : {'F', 'C', 'M'}) {
        for (const char piece : {'1', '2', '3'}) {
            lumps.push_back({std::string("WPIECE") + cls + piece, Tiny()});
        }
    }
    // One per class, and the life gem per class and player.
    for (const char* base : {"WPSLOT0", "WPFULL0", "CHAIN"}) AddNumbered(lumps, base, 3);
    AddNumbered(lumps, "LIFEGEM", 3 * 8);
    for (const char* base : {"IN0", "SMALLIN0", "INRED0"}) AddNumbered(lumps, base, 10);
    for (const char* base : {"SPFLY0", "SPMINO0", "SPBOOT0", "SPSHLD0", "FBULA0"}) {
        AddNumbered(lumps, base, 16);
    }
    // The colour translations of the classes for the other seven players.
    AddNumbered(lumps, "TRANTBL0", 3 * 7, std::string(256, '\0'));
    AddSprites(lumps, {"PLAY", "CLER", "MAGE", "FPCH", "CMCE", "MWND"});
    return lumps;
}

// The frame of the view that DSDA draws when the view is smaller than the screen.
void AddBorder(Lumps& lumps) {
    AddTiny(lumps, {"BORDT", "BORDB", "BORDL", "BORDR", "BORDTL", "BORDTR", "BORDBL", "BORDBR"});
}

std::string Wad(const Lumps& lumps) {
    std::string data;
    std::string directory;
    for (const Lump& lump : lumps) {
        Put32(directory, static_cast<uint32_t>(12 + data.size()));
        Put32(directory, static_cast<uint32_t>(lump.data.size()));
        PutName(directory, lump.name);
        data += lump.data;
    }
    std::string wad = "IWAD";
    Put32(wad, static_cast<uint32_t>(lumps.size()));
    Put32(wad, static_cast<uint32_t>(12 + data.size()));
    return wad + data + directory;
}

}  // namespace

std::string MinimalIwad(IwadGame game) {
    Lumps lumps = game == IwadGame::Heretic       ? HereticLumps({1})
                  : game == IwadGame::HereticE4E5 ? HereticLumps({1, 4, 5})
                  : game == IwadGame::Hexen       ? HexenLumps(4)
                                                  : HexenLumps(32);
    AddColours(lumps);
    AddSound(lumps);
    AddFonts(lumps);
    AddTextures(lumps);
    AddFlats(lumps);
    AddBorder(lumps);
    return Wad(lumps);
}

}  // namespace e2e
