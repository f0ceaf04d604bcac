// The plain grey pages that show a text in full: the added parameters, a parameter file's
// contents, the confirmation of a written parameter file.
#pragma once

#include <string>
#include <vector>

// Hides the pointer and turns the whole screen black on grey, the cursor at row 1.
void ClearToGrey();
// Prints the lines one below the other from the cursor (long ones wrap at column 80, the
// bottom row scrolls), then waits for a key; a click does not end the wait.
void ShowLinesAndWait(const std::vector<std::string>& lines);
