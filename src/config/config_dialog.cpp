#include "config/config_dialog.h"

#include <array>
#include <string>

#include "config/config_file.h"
#include "config/dialog_entry.h"
#include "core/records.h"
#include "platform/console/keyboard.h"
#include "platform/console/screen.h"
#include "platform/dos/text.h"
#include "ui/mouse.h"
#include "ui/screen_kit.h"

namespace {

constexpr std::string_view kUltimateQuestion =
    "      Do you have Ultimate Doom? [Thy Flesh Consumed] (Y/N)       ";
constexpr std::string_view kConfirmation =
    "                 Is this information correct?  (Y/N)              ";
constexpr std::string_view kUltimateNotice =
    "                      You have Ultimate Doom.                     ";
constexpr std::string_view kSavedLine =
    "The configuration has been saved. To reconfigure, press C at the title screen.";
constexpr std::string_view kSavedPrompt =
    "                  Press any key to run Warpdeck.                  ";
constexpr std::string_view kNoGames1 =
    " You need Doom, Doom II, Heretic or Hexen to use Warpdeck. ";
constexpr std::string_view kNoGames2 =
    "    Press ESC to exit, or any other key to reconfigure.    ";
// Below the background of the first page: the way out that keeps the file, and the way to
// have the games set up without typing.
constexpr std::string_view kSetupLine =
    "Ctrl+C leaves WARPDECK.CFG as it was. warpdeck --setup sets up installed games.";
constexpr int kSetupRow = 24;
// An entry refused: its reason on the summary row, and this in place of the confirmation.
constexpr std::string_view kTypeAgain =
    "                 Press any key to type it again.                  ";
// What the file holds for the game, on the row above the input box.
constexpr std::string_view kOfferPrefix = "WARPDECK.CFG has ";
constexpr std::string_view kOfferSuffix = "; press F3 to type it.";
constexpr int kOfferEnd = 77;

// Every page: the input box of three rows across columns 2 to 77, the entry on its middle
// row; the questions and notices of 66 columns from column 7; the summary on row 21.
constexpr int kInputColumn = 2;
constexpr int kInputWidth = 76;
constexpr int kEntryColumn = 4;
constexpr int kQuestionColumn = 7;
constexpr int kQuestionWidth = 66;
constexpr int kQuestionEnd = kQuestionColumn + kQuestionWidth - 1;
constexpr int kUltimateNoticeRow = 20;
constexpr int kSummaryRow = 21;
// The saved message: a band of rows 4 to 6 across columns 1 to 78 with its line on row 5,
// and the prompt below it.
constexpr int kSavedBandTop = 4;
constexpr int kSavedBandBottom = 6;
constexpr int kSavedLineRow = 5;
constexpr int kSavedPromptRow = 9;
constexpr int kSavedPromptColumn = 6;
// The no-games notice: two lines from row 13, column 11.
constexpr int kNoGamesRow = 13;
constexpr int kNoGamesColumn = 11;
constexpr int kNoGamesEnd = kNoGamesColumn + static_cast<int>(kNoGames1.size()) - 1;

static_assert(kUltimateQuestion.size() == kQuestionWidth &&
              kConfirmation.size() == kQuestionWidth && kUltimateNotice.size() == kQuestionWidth &&
              kSavedPrompt.size() == kQuestionWidth && kTypeAgain.size() == kQuestionWidth);
static_assert(kSetupLine.size() <= platform::kScreenColumns);
static_assert(kSavedLine.size() == 78 && kNoGames1.size() == 59 && kNoGames2.size() == 59);

// The answers of one run of the dialog.
struct DialogAnswers {
    std::array<DialogEntry, kGameCount> entry{};
    int ultimate = 0;
};

// A box of rows r1..r2 and columns c1..c2 casts its shadow below and, when it has more
// than one row, to its right.
void BoxShadow(int r1, int r2, int c1, int c2) {
    PrintShadow(r2 + 1, c1 + 2, c2 + 2);
    for (int r = r1 + 1; r <= r2; ++r) PrintShadow(r, c2 + 1, c2 + 2);
}

void PrintLineBox(int row, int column, std::string_view text) {
    SetItemColours();
    PrintAt(row, column, text);
    BoxShadow(row, row, column, column + static_cast<int>(text.size()) - 1);
}

// A whole key, upper-cased.
std::string ReadAnswerKey() {
    return platform::UpperCase(ReadKey());
}

// A line longer than the room up to `lastColumn` shows its end, where the directory is
// told apart.
void PrintWithin(int row, int column, std::string line, int lastColumn) {
    const int width = lastColumn - column + 1;
    if (static_cast<int>(line.size()) > width)
        line = "..." + line.substr(line.size() - (width - 3));
    PrintAt(row, column, line);
}

// On the summary row, a line that would leave the screen is moved in.
void PrintSummaryRow(int column, const std::string& line) {
    const int width = platform::kScreenColumns;
    if (column + static_cast<int>(line.size()) - 1 > width)
        column = width - static_cast<int>(line.size()) + 1;
    if (column < 1) column = 1;
    SetItemColours();
    PrintWithin(kSummaryRow, column, line, width);
}

void PrintSummary(const DialogPage& page, const std::string& shown) {
    PrintSummaryRow(SummaryColumn(page.columnBase, static_cast<int>(shown.size())),
                    std::string(page.summaryPrefix) + shown);
}

// The path a configuration gives a game, as the dialog shows one: "C:\GAMES\DOOM", "C:\".
std::string ConfiguredPath(const GameConfigRecord& config, size_t k) {
    std::string path = DosDirectoryPath(config.drive[k], config.directory[k]);
    if (!config.directory[k].empty()) path.pop_back();
    return path;
}

// One game's page; false when the entry was left empty.
bool AskForGame(GameKind kind, DialogAnswers& answers) {
    const GameTraits& game = Traits(kind);
    const DialogPage& page = game.dialog;
    const size_t k = Index(kind);
    const bool offered = PreviousConfiguration.installed[k] == 1;
    const std::string previous = offered ? ConfiguredPath(PreviousConfiguration, k) : "";
    for (;;) {
        DrawBackground();
        if (kind == kGameKinds.front()) {
            SetNormalColours();
            PrintAt(kSetupRow, 1, kSetupLine);
        }
        SetItemColours();
        PrintAt(page.promptRow, page.promptColumn, page.prompt1);
        PrintAt(page.promptRow + 1, page.promptColumn, page.prompt2);
        BoxShadow(page.promptRow, page.promptRow + 1, page.promptColumn,
                  page.promptColumn + static_cast<int>(page.prompt1.size()) - 1);
        SetItemColours();
        if (offered) {
            PrintWithin(page.inputRow - 1, kEntryColumn,
                        std::string(kOfferPrefix) + previous + std::string(kOfferSuffix),
                        kOfferEnd);
        }
        for (int r = page.inputRow; r <= page.inputRow + 2; ++r) {
            PrintAt(r, kInputColumn, std::string(kInputWidth, ' '));
        }
        BoxShadow(page.inputRow, page.inputRow + 2, kInputColumn, kInputColumn + kInputWidth - 1);

        SetItemColours();
        platform::Locate(page.inputRow + 1, kEntryColumn);
        const std::string typed = platform::UpperCase(platform::ReadLine(previous));
        if (EntryLeftEmpty(typed)) return false;
        DialogEntry& entry = answers.entry[k];
        entry = ReadDialogEntry(typed);
        if (!entry.refusal.empty()) {
            PrintLineBox(page.confirmRow, kQuestionColumn, kTypeAgain);
            SetItemColours();
            PrintAt(kSummaryRow, kQuestionColumn, std::string(kQuestionWidth, ' '));
            PrintSummaryRow(
                (platform::kScreenColumns - static_cast<int>(entry.refusal.size())) / 2 + 1,
                entry.refusal);
            PrintShadow(kSummaryRow + 1, kQuestionColumn + 2, kQuestionEnd + 2);
            ReadKey();
            continue;
        }

        if (game.ultimateEdition) {
            PrintLineBox(page.ultimateRow, kQuestionColumn, kUltimateQuestion);
            answers.ultimate = ReadAnswerKey() == "Y" ? 1 : 0;
        }
        PrintLineBox(page.confirmRow, kQuestionColumn, kConfirmation);
        SetItemColours();
        PrintAt(kSummaryRow, kQuestionColumn, std::string(kQuestionWidth, ' '));
        if (game.ultimateEdition && answers.ultimate == 1) {
            // Its shadow below runs into the summary row's, drawn next.
            PrintAt(kUltimateNoticeRow, kQuestionColumn, kUltimateNotice);
            PrintShadow(kUltimateNoticeRow + 1, kQuestionEnd + 1, kQuestionEnd + 2);
            PrintShadow(kUltimateNoticeRow + 2, kQuestionEnd + 2, kQuestionEnd + 2);
        }
        PrintSummary(page, entry.shown);
        PrintShadow(kSummaryRow + 1, kQuestionColumn + 2, kQuestionEnd + 2);

        for (;;) {
            const std::string answer = ReadAnswerKey();
            if (answer == "Y") return true;
            if (answer == "N") break;
        }
    }
}

void ShowSavedMessage() {
    const int width = static_cast<int>(kSavedLine.size());
    SetItemColours();
    for (int r = kSavedBandTop; r <= kSavedBandBottom; ++r) {
        PrintAt(r, 1, std::string(kSavedLine.size(), ' '));
    }
    BoxShadow(kSavedBandTop, kSavedBandBottom, 1, width);
    SetItemColours();
    PrintAt(kSavedLineRow, 1, kSavedLine);
    PrintLineBox(kSavedPromptRow, kSavedPromptColumn, kSavedPrompt);
    WaitForKey();
}

// Every game was left out: ESC ends the program, any other key asks again.
ScreenId NoGamesScreen() {
    DrawBackground();
    SetItemColours();
    PrintAt(kNoGamesRow, kNoGamesColumn, kNoGames1);
    PrintAt(kNoGamesRow + 1, kNoGamesColumn, kNoGames2);
    PrintShadow(kNoGamesRow + 1, kNoGamesEnd + 1, kNoGamesEnd + 2);
    PrintShadow(kNoGamesRow + 2, kNoGamesEnd + 1, kNoGamesEnd + 2);
    PrintShadow(kNoGamesRow + 2, kNoGamesColumn + 1, kNoGamesEnd + 1);
    if (ReadKey() == "\x1b") return ScreenId::ExitScreen;
    return ScreenId::ConfigurationDialog;
}

}  // namespace

int SummaryColumn(int columnBase, int entryLength) {
    // base - length / 2 in halves: an odd length leaves a half, which goes to the even one.
    const int twice = 2 * columnBase - entryLength;
    if (twice % 2 == 0) return twice / 2;
    const int below = (twice - 1) / 2;
    return below % 2 == 0 ? below : below + 1;
}

ScreenId ConfigurationDialog() {
    MouseHidePointer();
    DialogAnswers answers;
    for (GameKind kind : kGameKinds) GameConfig.installed[Index(kind)] = 1;

    for (GameKind kind : kGameKinds) {
        if (!AskForGame(kind, answers)) GameConfig.installed[Index(kind)] = 0;
    }
    if (InstalledGameCount() == 0) return NoGamesScreen();

    std::array<std::string, kGameCount> drives{};
    std::array<std::string, kGameCount> directories{};
    for (GameKind kind : kGameKinds) {
        const size_t k = Index(kind);
        if (GameConfig.installed[k] != 1) continue;
        drives[k] = answers.entry[k].drive;
        directories[k] = answers.entry[k].directory;
    }
    DrawBackground();
    SaveConfiguration(answers.ultimate, drives, directories);
    ShowSavedMessage();
    return ScreenId::LoadConfiguration;
}
