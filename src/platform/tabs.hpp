#pragma once
#include "platform/function.hpp"

namespace leaf {

// A browser can open the game in two tabs on one save, and only one of them may play it: the
// page tells the core which (see apps/web/app.js). The tab that does not play holds its store
// read-only, so that it writes nothing at all, and shows the player a notice with a way to play
// there instead.
class Tabs {
 public:
  // The game plays in another tab: this tab's store is held read-only.
  static bool Elsewhere();
  // Holds the app's store read-only while the game plays elsewhere. A tab handing the game over
  // saves first.
  static void SetElsewhere(bool elsewhere);
  // The player asks to play in this tab: the page has the other one save and let go.
  static void PlayHere();
  // What PlayHere does: the page's; nothing where there is no page.
  static leaf::Function<void()>& Backend();
};

}  // namespace leaf
