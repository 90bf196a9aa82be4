#pragma once
#include <string_view>

#include "platform/app.hpp"

namespace leaf {
class GameObject;
}
class GameWindow;
class Interface;

namespace content {

// Registers every template and material of the game by its resource path. Safe to call again.
void RegisterTemplates();

// The windows' list items ("Prefabs/Interface/PlantItem", ".../PotItem").
void RegisterWindowTemplates();
// Every window, the registry and the prompt banner, under the HUD's canvas.
Interface* BuildWindows(leaf::GameObject& game, GameWindow& hud, leaf::GameObject* plants_button,
                        leaf::GameObject* building_button, leaf::GameObject* tasks_button);

// The testers' panel and the test ads screen over the HUD (hidden); OpenDebugPanel shows the
// first, for `?debug=1` and `leafnook run --debug`.
void BuildDebugPanel(leaf::GameObject& game);
void OpenDebugPanel();

// The HUD alone: counters and the layer the bubbles live on.
void BuildHud();

// Builds the room, its camera and the HUD in a fresh app: the game as it starts.
void BootGame(leaf::App& app);

// Finds an object by its automation path: "Level/Racks/0/Zones/1", "…/Zones/1/Plant" (the plant
// standing there), "Level/Stands/0/Zone", "Level/BuildingPoints/0", "Game/rewards/2",
// "Cats/0/gift" (the oldest cat walking now, and its gift button).
leaf::GameObject* FindPath(std::string_view path);

}  // namespace content
