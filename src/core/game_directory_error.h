// A start that cannot use a configured game's directory: gone, mistyped in the dialog, or
// on a drive that is no longer mapped. The trap ends the run with the reason and says how
// to set the games up again.
#pragma once

#include "platform/dos/errors.h"

class GameDirectoryError : public platform::DosError {
  public:
    explicit GameDirectoryError(const platform::DosError& error) : platform::DosError(error) {}
};
