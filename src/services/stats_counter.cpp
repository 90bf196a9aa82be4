/*
 * Adds to the player's statistics when one of the counted events is raised. OnCreate subscribes a
 * small lambda to each event and keeps the undo functions that Count returns; OnDestroy runs them.
 */
#include "services/stats_counter.hpp"

#include "services/analytics_hub.hpp"
#include "state/stats.hpp"

using Velmo::Analytics::Analytics;
using Velmo::Stats::Figure;
using Velmo::Stats::Stats;

namespace {
// The returned function holds the event by address, so the event must outlive it; the hub's static
// events do.
template <class Event, class Fn>
std::function<void()> Count(const Event& event, Fn fn) {
  auto token = event.Add(std::move(fn));
  return [&event, token] { event.Remove(token); };
}
}  // namespace

void StatsCounter::OnCreate() {
  // Gold and likes share one figure, and an upgrade counts when it starts.
  unsubscribe_ = {
      Count(Analytics::OnPlantBought, [](const std::string&) { Stats::Add(Figure::PlantsBought); }),
      Count(Analytics::OnPlantSold, [](const std::string&) { Stats::Add(Figure::PlantsSold); }),
      Count(Analytics::OnPlantUpgradeStarted,
            [](const std::string&, int32_t) { Stats::Add(Figure::PlantsUpgraded); }),
      Count(Analytics::OnGoldCollected, [](int32_t) { Stats::Add(Figure::BubblesCollected); }),
      Count(Analytics::OnLikesCollected, [](int32_t) { Stats::Add(Figure::BubblesCollected); }),
      Count(Analytics::OnOpenSunbeamCatcher, [] { Stats::Add(Figure::ChestsOpened); }),
      Count(Analytics::OnCatPetted, [] { Stats::Add(Figure::CatsPetted); }),
  };
}

void StatsCounter::OnDestroy() {
  for (auto& undo : unsubscribe_)
    undo();
  unsubscribe_.clear();
}
