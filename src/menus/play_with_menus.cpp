#include "menus/play_with_menus.h"

#include <string>
#include <string_view>
#include <vector>

#include "core/play_choices.h"
#include "core/records.h"
#include "menus/choice_menu.h"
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

// While WARPDECK_PORT names the engine, a choice here is kept for when it does not.
void DrawPortNote() {
    if (PlayWith.chosenBy != EngineChosenBy::Port) return;
    const std::string note = " WARPDECK_PORT is set: it runs the game, whatever is chosen here. ";
    SetItemColours();
    PrintAt(kNoteRow, kNoteColumn, note);
    PrintShadow(kNoteRow + 1, kNoteColumn + 2, kNoteColumn + static_cast<int>(note.size()) + 1);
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
    choices.drawNote = DrawPortNote;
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
