// The screens of the program and the one loop that shows them. A screen draws, works on
// the records and names the screen to show next; it never calls the next screen itself,
// so a long session keeps a flat stack.
#pragma once

enum class ScreenId {
    Title,
    LoadConfiguration,
    ResetConfiguration,
    ConfigurationDialog,
    GameSelection,
    MainMenu,
    LaunchGame,
    ExitScreen,
};

// Shows screens from `first` on; the run ends inside a screen (the exit screen, or the
// error trap). Errors raised by any screen go to the error trap.
[[noreturn]] void RunScreens(ScreenId first);

// One screen's entry: does its work and names the next screen.
using ScreenFunction = ScreenId (*)();
ScreenFunction ScreenFor(ScreenId id);
