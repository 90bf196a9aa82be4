#pragma once
#include <optional>

#include <glm/glm.hpp>

#include "automation/script.hpp"
#include "platform/app.hpp"
#include "platform/game_object.hpp"

namespace leaf::automation {

// The game's script commands and state fields (tap-world, debug ..., Saves, plants, ...).
void AddGameCommands(CommandSet& set);
// `press` and the windows' state fields; called by AddGameCommands.
void AddWindowCommands(CommandSet& set);
// Where a person would touch an object, in screen pixels: a widget's centre, or the middle of
// the object's collider (else its position) as the main camera shows it.
std::optional<glm::vec2> ScreenPointOf(GameObject& o);
// Boots the game and starts collecting the log lines that `state` reports.
void BootGameForDriver(App& app);

}  // namespace leaf::automation
