#pragma once

class TasksWindow;
class CatRewardWindow;
class GameWindow;
namespace leaf {
class GameObject;
}

namespace content {

// "Prefabs/Interface/TaskItem" and "Prefabs/Cat".
void RegisterTasksTemplates();
// The daily tasks, opened by `show_button` on the HUD.
TasksWindow* BuildTasksWindow(leaf::GameObject* windows, leaf::GameObject* show_button);
// The cat's offer; its likes bubble appears under the HUD's reward root.
CatRewardWindow* BuildCatRewardWindow(leaf::GameObject* windows, GameWindow& hud);
// The spawner that sends a cat across the floor now and then.
void BuildCatSpawner(leaf::GameObject& level);

}  // namespace content
