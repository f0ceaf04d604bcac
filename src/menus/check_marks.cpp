/*
 * Draws or wipes one mark cell; both branches write a character, so a new call replaces the
 * earlier mark.
 */
#include "menus/check_marks.h"

#include <string>

#include "ui/screen_kit.h"

void PrintMarkCell(int row, bool marked) {
    if (marked) {
        SetItemColours();
        PrintAt(row, kCheckMarkColumn, std::string(1, static_cast<char>(kCheckMarkChar)));
    } else {
        SetNormalColours();
        PrintAt(row, kCheckMarkColumn, std::string(1, static_cast<char>(kBackgroundChar)));
    }
}
