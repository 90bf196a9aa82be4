#pragma once
#include "platform/app.hpp"

namespace leaf::automation {

// The game's script commands and state fields (tap-world, debug ..., Saves, plants, ...).
void AddGameCommands();
// Boots the game and starts collecting the log lines that `state` reports.
void BootGameForDriver(App& app);

}  // namespace leaf::automation
