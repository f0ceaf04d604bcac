#include "files/prompt_screen.h"

#include "platform/console/keyboard.h"
#include "platform/console/screen.h"
#include "ui/screen_kit.h"

namespace {

// Where the two shadows begin: A under the prompt box, B under the input box.
struct PromptShadows {
    int promptFrom;
    int inputFrom;
};

constexpr PromptShadows ShadowsOf(PromptVariant variant) {
    return variant == PromptVariant::Standard ? PromptShadows{9, 4} : PromptShadows{8, 3};
}

}  // namespace

std::string PromptScreen(const std::vector<std::string>& lines, PromptVariant variant) {
    const int n = static_cast<int>(lines.size());
    const PromptShadows shadows = ShadowsOf(variant);
    DrawBackground();
    SetItemColours();
    for (int k = 0; k < n; ++k) PrintAt(4 + k, 7, lines[static_cast<size_t>(k)]);
    SetNormalColours();
    PrintShadow(4 + n, shadows.promptFrom, 74);
    for (int row = 5; row <= 4 + n; ++row) PrintShadow(row, 73, 74);
    SetItemColours();
    for (int row = 6 + n; row <= 8 + n; ++row) PrintAt(row, 2, std::string(76, ' '));
    SetNormalColours();
    PrintShadow(9 + n, shadows.inputFrom, 79);
    for (int row = 7 + n; row <= 9 + n; ++row) PrintShadow(row, 78, 79);
    SetItemColours();
    platform::Locate(7 + n, 3);
    // Like the configuration dialog's entry, the line may run on to column 80.
    return platform::ReadLine();
}
