// Warpdeck's real binary in a terminal launching real source ports through
// examples/source-port, headless: a game directory set up by the wrapper with Freedoom's
// Doom II IWAD or a placeholder Heretic or Hexen IWAD, the engines' homes of the test, the
// keys of the menus, the engine's process and what it recorded, wrote and opened.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "e2e/tmux_session.h"
#include "harness/harness.h"
#include "harness/run_command.h"

namespace e2e {

using Args = std::vector<std::string>;

std::string ReadHostFile(const std::string& path);
bool Contains(const std::string& text, std::string_view part);

// A file of the directory found ignoring case, as the engines name them in lower case;
// empty when there is none.
std::string FindIgnoringCase(const std::string& dir, const std::string& name);

// A valid PWAD of one lump.
std::string TinyPwad();

// Watches a directory for files opened and read in it.
class OpenWatch {
  public:
    explicit OpenWatch(const std::string& dir);
    ~OpenWatch();
    OpenWatch(const OpenWatch&) = delete;
    OpenWatch& operator=(const OpenWatch&) = delete;

    // True once `name` has been opened and read, within the time.
    bool WaitForRead(const std::string& name, std::chrono::milliseconds timeout);

  private:
    int fd_;
};

// The game a test plays: Doom II on Freedoom, or Heretic or Hexen on a placeholder IWAD.
enum class PortGame { DoomII, Heretic, Hexen };

class SourcePortE2e : public ::testing::Test {
  protected:
    // Skips, saying why, unless tmux, the IWAD (Freedoom for Doom II) and the engine are
    // here; sets drive C up with the game in C:\GAMES\<NAME> installed by the wrapper, and
    // the engines' homes of the test (no ENDOOM screens, no loading screen, no sound
    // effects).
    void Prepare(const std::string& engine, PortGame game = PortGame::DoomII);
    // Chocolate's and Crispy's Heretic and Hexen with their sound effects: they set them up
    // and play none that the placeholder IWADs lack as long as no message or menu shows.
    void SoundEffectsOn();

    // The engine run by itself in the game's directory, headless, with the homes and
    // settings Warpdeck's runs have, to its end.
    harness::CommandResult RunEngineAlone(const Args& args);

    // An engine named by path in WARPDECK_PORT that keeps its output in engine.log.
    std::string LoggingPort();
    std::string EngineLog() const;

    // Warpdeck in a terminal, headless engines (or shown on `display`), past the title
    // screen to the main menu.
    void Start(const std::string& port = "", const std::string& display = "");
    void AtMainMenu();
    // Item `k` of the menu on the screen, whose highlight stands on item 1.
    void Choose(int k);
    void Answer(const std::string& prompt, const std::string& text);
    // The warp: a level number typed (Doom II, Hexen) or an episode and a map key
    // (Heretic, "13" for E1M3).
    void WarpTo(const std::string& level);
    void RecordDemo(const std::string& name);
    void PlayDemo(const std::string& name);
    void OtherOptions();
    // From the options menu: level `skill` of the difficulty menu, whose name is shown
    // there, then back to the options menu.
    void Difficulty(int skill, const std::string& name);
    // From the options menu back to the main menu.
    void BackToMainMenu();
    // On the options menu, the choices made so far written into NAME.PAR and that file read
    // back to be passed, then the main menu again.
    void SaveAndReadParameterFile(const std::string& name);

    // Runs the game and waits for the engine's process; its command line is kept.
    void Run();
    // Waits until the engine is far enough to quit cleanly on SIGTERM.
    void WaitUntilEngineCatchesSigterm();
    // Ends a game that runs on, cleanly, demo written.
    void StopEngine();
    void AtExitScreen();

    void TearDown() override;

    harness::TempTree tree;
    PortGame game = PortGame::DoomII;
    std::string engineBinary;
    std::string gameDir;
    std::string gameName;  // DOOM2, HERETIC or HEXEN: the wrapper's name and the IWAD's
    std::optional<TmuxSession> session;
    pid_t engine = 0;
    Args received;
    bool shownOnDisplay = false;  // the engine has a window on an X display, not SDL's dummy
};

}  // namespace e2e
