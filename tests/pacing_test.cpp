// The pacing a new game must show, judged as a designer does: by the simulator's players on a
// fixed seed, in game time. Each run is played once and shared by the targets that read it (the
// tests of this file run in one process). docs/economy.md says why the values are what they are.
#include <algorithm>
#include <map>
#include <set>

#include <gtest/gtest.h>

#include "automation/simulator.hpp"
#include "game_fixture.hpp"
#include "state/configuration.hpp"

namespace leaf::automation {
namespace {

constexpr double kMinute = 60.0, kHour = 3600.0;

enum class Player { Engaged, KeepsPlants, Videos, Casual };

const SimResult& Played(Player run) {
  static std::map<Player, SimResult> played;
  auto it = played.find(run);
  if (it != played.end()) return it->second;
  SimOptions o;
  o.seed = 7;
  o.start = *ParseIso8601("2026-12-21T00:00:00+03:00");
  switch (run) {
    // Each run plays a little past the time its target names.
    case Player::Engaged:
      o.hours = 12.1;
      break;
    case Player::KeepsPlants:
      o.hours = 12.1;
      o.replaces_plants = false;
      break;
    case Player::Videos:
      o.hours = 4.1;
      o.videos = true;
      break;
    case Player::Casual:
      o.player = SimPlayer::Casual;
      o.days = 14;
      break;
  }
  SimResult r = Simulate(o);
  EXPECT_EQ(r.errors, std::vector<std::string>{})
      << "the game refused none of the player's touches";
  return played.emplace(run, std::move(r)).first->second;
}

std::optional<double> Number(const nlohmann::ordered_json& j) {
  return j.is_number() ? std::optional<double>(j.get<double>()) : std::nullopt;
}

TEST(PacingTest, TheGuideIsDoneWithinFiveMinutesByAPlayerWhoDoesWhatItAsks) {
  const auto done = Number(Played(Player::Engaged).Summary()["tutorial_done_s"]);
  ASSERT_TRUE(done);
  EXPECT_LE(*done, 5 * kMinute);
}

TEST(PacingTest, InTheFirstHourNoPurchaseIsMoreThanThreeMinutesFromTheNext) {
  EXPECT_LE(Played(Player::Engaged).Summary()["longest_gap_first_hour_s"].get<double>(),
            3 * kMinute);
}

TEST(PacingTest, WithoutVideosTheLastLikesPurchaseComesAfterThreeHours) {
  const auto last = Number(Played(Player::Engaged).Summary()["last_likes_purchase_s"]);
  ASSERT_TRUE(last);
  EXPECT_GE(*last, 3 * kHour);
}

// Whether it sells its plants for better ones or keeps every upgrade it paid for (the shortest
// way there), a player needs twelve hours to max the room.
TEST(PacingTest, WithoutVideosTheRoomIsMaxedAfterTwelveHoursOfPlay) {
  for (Player run : {Player::Engaged, Player::KeepsPlants}) {
    SCOPED_TRACE(run == Player::Engaged ? "engaged" : "keeps its plants");
    const auto maxed = Number(Played(run).Summary()["content_done_s"]);
    if (maxed) {
      EXPECT_GE(*maxed, 12 * kHour);
    }
  }
}

// Videos end the timers; the likes for the last pendant do not come faster with them (a video
// keeps the player from the racks' bubbles), so no player watching them maxes the room before
// the likes' own time.
TEST(PacingTest, WatchingEveryVideoTheRoomIsMaxedAfterFourHours) {
  const SimResult& r = Played(Player::Videos);
  EXPECT_GT(r.Summary()["videos_watched"].get<int>(), 100) << "it did watch";
  const auto maxed = Number(r.Summary()["content_done_s"]);
  if (maxed) {
    EXPECT_GE(*maxed, 4 * kHour);
  }
  const auto likes_done = Number(Played(Player::Engaged).Summary()["last_likes_purchase_s"]);
  ASSERT_TRUE(likes_done);
  EXPECT_GE(*likes_done, 4 * kHour) << "the likes bound every player's maxed room";
}

// Three visits of two minutes a day.
TEST(PacingTest, ACasualPlayerBuildsTheCatcherWithinThreeDaysAndOpensAChestSoonAfter) {
  const SimResult& r = Played(Player::Casual);
  int built = 0, chest = 0;
  for (const auto& v : r.visits) {
    for (const auto& b : v.bought)
      if (!built && b.find("sunbeam catcher") != std::string::npos) built = v.number;
    if (!chest && v.chests > 0) chest = v.number;
  }
  ASSERT_GT(built, 0);
  EXPECT_LE(r.visits[static_cast<size_t>(built - 1)].day, 3);
  ASSERT_GT(chest, 0);
  EXPECT_LE(chest - built, 2) << "in the first or second visit after it was built";
}

TEST(PacingTest, ACasualPlayerHasSomethingNewEveryDayAndTheRoomIsNotMaxedInTwoWeeks) {
  const SimResult& r = Played(Player::Casual);
  std::set<int> days;
  for (const auto& v : r.visits)
    if (!v.bought.empty() || !v.claimed.empty()) days.insert(v.day);
  for (int day = 1; day <= 14; ++day)
    EXPECT_TRUE(days.count(day)) << "nothing to buy or claim on day " << day;
  EXPECT_FALSE(r.maxed_s.has_value()) << "maxed on day " << r.maxed_day.value_or(0);
}

// A player who spent the starting gold and then sold the only plant buys another at once.
class NoPlantTest : public GameTest {};

TEST_F(NoPlantTest, APlayerWithNoPlantCanAlwaysBuyOne) {
  Do("frames 2\ndebug gold 0\ndebug place Plant_0 Level/Racks/0/Zones/0\nframes 2");
  Do("tap-world Level/Racks/0/Zones/0/Plant\npress PlantView/Sell\npress PlantView/Sell\nwait 1");
  ASSERT_TRUE(State()["plants"].empty());
  EXPECT_EQ(State()["Saves"]["Gold"],
            Configuration::Formulas::GetPlantSellReward(world_enums::PlantType::Plant_0, 1));
  Do("press Plants/showButton");
  EXPECT_TRUE(State()["Plants"]["items"][0]["buyButton"]["interactable"])
      << "the cheapest plant costs no more than the least a sale pays";
  Do("press Plants/items/0/buyButton\ntap-world Level/Racks/0/Zones/0");
  EXPECT_EQ(State()["plants"].size(), 1u);
}

}  // namespace
}  // namespace leaf::automation
