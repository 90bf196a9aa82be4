#pragma once
#include "platform/app.hpp"

namespace leaf::automation {

// The game's script commands and state fields (tap-world, debug ..., Saves, plants, ...).
void AddGameCommands();
// `press` and the windows' state fields; called by AddGameCommands.
void AddWindowCommands();
// Boots the game and starts collecting the log lines that `state` reports.
void BootGameForDriver(App& app);

}  // namespace leaf::automation
