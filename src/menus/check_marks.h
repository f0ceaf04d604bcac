// The column of marks left of a menu's items: a check mark in item colours beside a
// choice that is in force, the background character in grey on black beside the others.
#pragma once

inline constexpr int kCheckMarkColumn = 2;

void PrintMarkCell(int row, bool marked);
