#pragma once
#include <glm/glm.hpp>

#include "platform/ui.hpp"

class BuildingWindow;
class SunbeamCatcherWindow;

namespace content {

// "Prefabs/Interface/BuildingItem".
void RegisterBuildingTemplates();
// The building shop, opened by `show_button` on the HUD.
BuildingWindow* BuildBuildingWindow(leaf::GameObject* windows, leaf::GameObject* show_button);
// The sunbeam catcher's chest window, with the authored reward sequence.
SunbeamCatcherWindow* BuildSunbeamCatcherWindow(leaf::GameObject* windows);
// A text label filled from the string table `table` under `key`, in the selected language.
leaf::TextLabel* LocalizedText(leaf::GameObject* parent, const char* name, const char* table,
                               const char* key, float size, leaf::Color color, glm::vec2 anchor,
                               glm::vec2 at, glm::vec2 box, leaf::TextLabel::Align align);

}  // namespace content
