// WARPDECK.CFG as anything at all: the load either fills the records, asks for a new
// configuration, or raises one of the two errors the trap knows; never anything else.
#include <cstddef>
#include <cstdint>

#include "config/config_file.h"
#include "core/error_trap_state.h"
#include "core/records.h"
#include "core/screen_id.h"
#include "fuzz_host.h"
#include "platform/dos/errors.h"
#include "platform/dos/files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::EmptyDir("c");
    fuzz::MakeDir("c/START");
    fuzz::WriteFile("c/START/WARPDECK.CFG", fuzz::AsText(data, size));
    fuzz::StartHeadless("c", "c/START");
    CreateRecords();
    UninstallErrorTrap();
    try {
        const ScreenId next = LoadConfiguration();
        fuzz::Check(next == ScreenId::GameSelection || next == ScreenId::ResetConfiguration ||
                        next == ScreenId::ConfigurationDialog,
                    "the load goes on to selection, reset or the dialog");
        for (GameKind kind : kGameKinds) {
            const size_t k = Index(kind);
            fuzz::Check(GameConfig.installed[k] == (GameConfig.drive[k].empty() ? 0 : 1),
                        "a game is installed exactly when it has a drive");
        }
    } catch (const platform::DosError&) {
        // Reported by the trap: a group cut short, or a file that cannot be reached.
    }
    platform::CloseAllFiles();
    return 0;
}
