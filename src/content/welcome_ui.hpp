#pragma once

class WelcomeBackWindow;
namespace leaf {
class GameObject;
}

namespace content {

// The card a start after a while away shows: how long, what happened, and Continue.
WelcomeBackWindow* BuildWelcomeBack(leaf::GameObject* windows);

}  // namespace content
