// What every screen shares: the colour pairs, the background, check marks and shadows,
// the waits for keys and buttons, the two file-name message boxes and the note box, the
// directory listing.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/screen_id.h"

inline constexpr unsigned char kBackgroundChar = 178;  // ▓
inline constexpr unsigned char kShadowChar = 176;      // ░
inline constexpr unsigned char kCheckMarkChar = 251;   // √

void SetHiddenColours();     // 0 on 0
void SetHighlightColours();  // 15 on 0
void SetItemColours();       // 0 on 7
void SetNormalColours();     // 7 on 0

// Grey on black, clear, character 178 on rows 3 to 23; rows 1, 2, 24 and 25 stay black.
void DrawBackground();
void PrintCheckMark();
void PrintShadowCell();

// Writes text at a row and column in the current colours.
void PrintAt(int row, int column, std::string_view text);
// Shadow cells (176 in grey on black) on one row from one column to another.
void PrintShadow(int row, int fromColumn, int toColumn);

// A screen's title at row 7 from column 4 in item colours, and its shadow on row 8 from
// column 6 to two columns past its end.
void PrintTitle(std::string_view title);

// Waits for a key and drops it; an extended key is taken whole.
void WaitForKey();
// Returns true once neither the left nor the right button is down. A terminal may never
// report the release (its own menu took the click), so the wait also ends, false, when a
// key is waiting (left for the next read) or when another button is pressed while one is
// held (that press is left for the next status read).
bool WaitForButtonRelease();
// Returns once a key was taken (and dropped) or the left or right button is down.
void WaitForKeyOrButton();

// A one-line box of 19 characters at row 15, column 32, with its shadow; returns after a
// key or a button (the caller redraws).
void ShowMessageBox(std::string_view text);
// Lines in a box from row 10, column 4, each as wide as the longest, with their shadow;
// returns after a key or a button (the caller redraws).
void ShowNote(const std::vector<std::string>& lines);
void ShowInvalidFilename();
void ShowCannotFindFile();

// Lists the active game's directory for a mask ("*.WAD") on a grey screen, waits for a
// key, and answers `back`: the screen of the prompt that asked for the listing.
ScreenId ShowDirectoryListing(std::string_view mask, ScreenId back);

// Blocking read of one whole key: a character, or an extended key's two characters.
std::string ReadKey();
