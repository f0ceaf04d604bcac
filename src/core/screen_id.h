// The names of the program's screens. A screen draws, works on the records and answers
// the screen to show next; the dispatcher in src/app shows it.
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
    FailedGameScreen,  // after a game that failed: what it printed, and how it ended
    WarpMenu,          // the active game's level list and its entry
    // Game options, reached through the options screen's frame.
    OtherOptions,
    DifficultyMenu,
    HexenClassMenu,
    // Files and parameters.
    PwadScreen,
    PwadFilePrompt,  // the Add step, where a *.WAD listing comes back to
    RemovePwad,      // the question which name to remove, or the removal of the only one
    DemoRecordScreen,
    DemoPlayScreen,
    SavegameBrowser,
    ManualParametersScreen,
    ManualParametersViewer,
    ParameterFileViewer,
    CreateParameterFileScreen,
    ReadParameterFileScreen,
    // What the game plays with where it has a choice, reached from the status panel.
    IwadMenu,
    EngineMenu,
};
