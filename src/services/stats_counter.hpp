#pragma once
#include <functional>
#include <vector>

#include "platform/game_object.hpp"

// Counts the player's statistics from the hub's events while the room runs (the balances count
// themselves, where they change). Lives on the room's services object.
class StatsCounter : public leaf::Component {
 protected:
  void OnCreate() override;
  void OnDestroy() override;

 private:
  std::vector<std::function<void()>> unsubscribe_;
};
