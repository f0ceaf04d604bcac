#include "app/title_screen.h"

#include <array>
#include <cctype>
#include <string>
#include <string_view>

#include "platform/console/screen.h"
#include "ui/mouse.h"
#include "ui/screen_kit.h"

namespace {

// The name in block letters: '#' is a full block.
constexpr std::array<std::string_view, 5> kBanner = {
    "#   #   ###   ####   ####   ####   #####   ####  #   #",
    "#   #  #   #  #   #  #   #  #   #  #      #      #  # ",
    "# # #  #####  ####   ####   #   #  ####   #      ###  ",
    "## ##  #   #  #  #   #      #   #  #      #      #  # ",
    "#   #  #   #  #   #  #      ####   #####   ####  #   #",
};
constexpr int kBannerRow = 5;
constexpr unsigned char kFullBlock = 219;

constexpr std::string_view kSubtitle =
    "The launcher for Doom, Ultimate Doom, Doom II, Heretic and Hexen";
constexpr std::string_view kPrompt = "   Press any key to run Warpdeck, or  C  to configure.    ";
static_assert(kPrompt.size() == 58);

void DrawBanner() {
    SetHighlightColours();
    for (size_t i = 0; i < kBanner.size(); ++i) {
        std::string line(kBanner[i]);
        for (char& c : line) c = c == '#' ? static_cast<char>(kFullBlock) : ' ';
        PrintAt(kBannerRow + static_cast<int>(i),
                (platform::kScreenColumns - static_cast<int>(line.size())) / 2 + 1, line);
    }
    SetNormalColours();
    PrintAt(12, (platform::kScreenColumns - static_cast<int>(kSubtitle.size())) / 2 + 1, kSubtitle);
}

}  // namespace

ScreenId TitleScreen() {
    platform::ClearScreen();
    // Rows 3 to 23, the background area, for the rest of the run.
    MouseSetLimits(0, 16, 632, 176);
    DrawBanner();
    SetItemColours();
    PrintAt(19, 12, kPrompt);
    PrintAt(19, 49, "\"");
    PrintAt(19, 51, "\"");
    // The whole key is taken, so an arrow key leaves nothing behind for the next screen.
    const std::string key = ReadKey();
    if (std::toupper(static_cast<unsigned char>(key[0])) == 'C') {
        return ScreenId::ResetConfiguration;
    }
    return ScreenId::LoadConfiguration;
}
