#include "menus/play_with_menus.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "core/play_choices.h"
#include "core/records.h"
#include "menus/choice_menu.h"
#include "platform/console/line_breaks.h"
#include "platform/console/screen.h"
#include "ui/screen_kit.h"

namespace {

// Below the items and their shadow, where a note of the engine menu stands.
constexpr int kNoteRow = 17;
constexpr int kNoteColumn = 4;
constexpr int kNoteRowsTo = 22;  // the last row a note and its shadow may take

// The names the menu shows, kept while it runs.
struct Names {
    std::vector<std::string> texts;
    std::vector<std::string_view> views;
    void Add(std::string text) { texts.push_back(std::move(text)); }
    std::span<const std::string_view> Span() {
        views.assign(texts.begin(), texts.end());
        return views;
    }
};

// A note below a choice menu's items and their shadow, in lines that fit the screen with
// their shadow, on the background drawn again (a choice may leave a shorter one, or none).
void DrawNote(std::string_view text) {
    SetNormalColours();
    const std::string background(platform::kScreenColumns, static_cast<char>(kBackgroundChar));
    for (int r = kNoteRow; r <= kNoteRowsTo; ++r) PrintAt(r, 1, background);
    constexpr size_t kWidest = 72;
    std::vector<std::string_view> lines = platform::BreakAtBlanks(text, kWidest);
    lines.resize(std::min<size_t>(lines.size(), kNoteRowsTo - kNoteRow));
    size_t width = 0;
    for (std::string_view line : lines) width = std::max(width, line.size());
    const int last = kNoteColumn + static_cast<int>(width) + 1;  // the note's last column
    int row = kNoteRow;
    for (std::string_view line : lines) {
        std::string shown(line);
        shown.resize(width, ' ');
        SetItemColours();
        PrintAt(row, kNoteColumn, " " + shown + " ");
        // Beside every line but the first, as beside a menu's items.
        if (row > kNoteRow) PrintShadow(row, last + 1, last + 2);
        ++row;
    }
    if (!lines.empty()) PrintShadow(row, kNoteColumn + 2, last + 2);
}

// Why the choice just made is not kept; or the IWAD chosen before, where it cannot be
// played now (its file gone, or the whole game an expansion needs).
void DrawIwadNote() {
    if (!PlayWith.unkept.empty()) return DrawNote(PlayWith.unkept);
    if (!PlayWith.goneIwad.empty()) {
        return DrawNote(PlayWith.goneIwad + ", chosen before, cannot be played now.");
    }
    DrawNote({});
}

int ChosenIwadItem() {
    return PlayWith.iwads.empty() ? 0 : static_cast<int>(PlayWith.iwad) + 1;
}

void ChooseIwadItem(int k) {
    ChooseIwad(static_cast<size_t>(k - 1));
}

ChoiceMenu IwadChoices(Names& names) {
    const std::span<const IwadFile> files = ActiveTraits().iwads.files;
    for (size_t k : PlayWith.iwads) names.Add(IwadTitle(files[k]) + ".");
    ChoiceMenu choices;
    choices.names = names.Span();
    choices.title = "Please select the IWAD.";
    choices.chosen = ChosenIwadItem;
    choices.choose = ChooseIwadItem;
    choices.backText = "Return to main menu.";
    choices.back = ScreenId::MainMenu;
    choices.drawNote = DrawIwadNote;
    return choices;
}

int ChosenEngineItem() {
    for (size_t k = 0; k < PlayWith.engines.size(); ++k) {
        if (PlayWith.engines[k].path == PlayWith.engine) return static_cast<int>(k) + 1;
    }
    return 0;
}

void ChooseEngineItem(int k) {
    ChooseEngine(static_cast<size_t>(k - 1));
}

// Why the choice just made is not kept; why no engine can play the game; that the one
// chosen before cannot now; or, while WARPDECK_PORT names the engine, that a choice here
// is kept for when it does not.
void DrawEngineNote() {
    if (!PlayWith.unkept.empty()) return DrawNote(PlayWith.unkept);
    if (!PlayWith.noEngine.empty()) return DrawNote(PlayWith.noEngine + ".");
    if (!PlayWith.goneEngine.empty()) {
        return DrawNote(PlayWith.goneEngine + ", chosen before, cannot run the game now.");
    }
    if (PlayWith.chosenBy == EngineChosenBy::Port) {
        return DrawNote("WARPDECK_PORT is set: it runs the game, whatever is chosen here.");
    }
    DrawNote({});
}

ChoiceMenu EngineChoices(Names& names) {
    for (const EngineOffer& engine : PlayWith.engines) names.Add(engine.name);
    ChoiceMenu choices;
    choices.names = names.Span();
    choices.title = "Please select the source port.";
    choices.chosen = ChosenEngineItem;
    choices.choose = ChooseEngineItem;
    choices.backText = "Return to main menu.";
    choices.back = ScreenId::MainMenu;
    choices.drawNote = DrawEngineNote;
    return choices;
}

}  // namespace

ScreenId IwadMenu() {
    Names names;
    return RunChoiceMenu(IwadChoices(names));
}

ScreenId EngineMenu() {
    Names names;
    return RunChoiceMenu(EngineChoices(names));
}

std::vector<std::string> IwadMenuItems() {
    Names names;
    return ChoiceMenuItems(IwadChoices(names));
}

std::vector<std::string> EngineMenuItems() {
    Names names;
    return ChoiceMenuItems(EngineChoices(names));
}
