#include "menus/play_with_menus.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "core/play_choices.h"
#include "core/records.h"
#include "menus/choice_menu.h"
#include "platform/console/screen.h"
#include "ui/screen_kit.h"

namespace {

// Below the items and their shadow, where a note of the engine menu stands.
constexpr int kNoteRow = 17;
constexpr int kNoteColumn = 4;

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

// The note in lines that fit the screen with their shadow, broken at blanks.
std::vector<std::string> NoteLines(std::string_view text) {
    constexpr size_t kWidest = 72;
    std::vector<std::string> lines;
    while (!text.empty()) {
        size_t take = text.size() <= kWidest ? text.size() : text.rfind(' ', kWidest);
        if (take == std::string_view::npos || take == 0) take = std::min(kWidest, text.size());
        lines.emplace_back(text.substr(0, take));
        text.remove_prefix(take);
        while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    }
    return lines;
}

// The rows a note and its shadow may take, the background again before a note is drawn
// (a choice may leave a shorter one, or none).
constexpr int kNoteRowsTo = 22;

void ClearNotes() {
    SetNormalColours();
    const std::string row(platform::kScreenColumns, static_cast<char>(kBackgroundChar));
    for (int r = kNoteRow; r <= kNoteRowsTo; ++r) PrintAt(r, 1, row);
}

// A note below a choice menu's items and their shadow, in lines that fit the screen.
void DrawNote(std::vector<std::string> lines) {
    lines.resize(std::min<size_t>(lines.size(), kNoteRowsTo - kNoteRow));
    size_t width = 0;
    for (const std::string& line : lines) width = std::max(width, line.size());
    const int last = kNoteColumn + static_cast<int>(width) + 1;  // the note's last column
    int row = kNoteRow;
    for (std::string& line : lines) {
        line.resize(width, ' ');
        SetItemColours();
        PrintAt(row, kNoteColumn, " " + line + " ");
        // Beside every line but the first, as beside a menu's items.
        if (row > kNoteRow) PrintShadow(row, last + 1, last + 2);
        ++row;
    }
    PrintShadow(row, kNoteColumn + 2, last + 2);
}

// Why the choice just made is not kept; or the IWAD chosen before, where it cannot be
// played now (its file gone, or the whole game an expansion needs).
void DrawIwadNote() {
    ClearNotes();
    if (!PlayWith.unkept.empty()) {
        DrawNote(NoteLines(PlayWith.unkept));
    } else if (!PlayWith.goneIwad.empty()) {
        DrawNote(NoteLines(PlayWith.goneIwad + ", chosen before, cannot be played now."));
    }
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
    ClearNotes();
    if (!PlayWith.unkept.empty()) {
        DrawNote(NoteLines(PlayWith.unkept));
    } else if (!PlayWith.noEngine.empty()) {
        DrawNote(NoteLines(PlayWith.noEngine + "."));
    } else if (!PlayWith.goneEngine.empty()) {
        DrawNote(NoteLines(PlayWith.goneEngine + ", chosen before, cannot run the game now."));
    } else if (PlayWith.chosenBy == EngineChosenBy::Port) {
        DrawNote({"WARPDECK_PORT is set: it runs the game, whatever is chosen here."});
    }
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
