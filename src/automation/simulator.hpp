#pragma once
// The economy simulator: a built-in player plays the real game headless, through the same
// driver and the same controls a tester's script uses, and what happened is written down for a
// designer to judge the pacing.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/function.hpp"
#include "platform/time.hpp"

namespace leaf::automation {

enum class SimPlayer {
  // Plays without a break: collects every bubble, buys the best it can afford, claims its tasks,
  // opens its chests.
  Engaged,
  // The same habits in short visits: a few a day, a couple of minutes each.
  Casual,
};

struct SimOptions {
  SimPlayer player = SimPlayer::Engaged;
  bool videos = false;  // watches every rewarded video it is offered
  // With every spot taken, sells the poorest plant for a better one it can pay. A player who
  // never does keeps every upgrade it paid for: the shortest way to a maxed room.
  bool replaces_plants = true;
  double hours = 12.0;  // engaged: hours of play
  int days = 14;        // casual: days of visits
  int visits_per_day = 3;
  double visit_minutes = 2.0;
  uint64_t seed = 1;
  // The wall clock of the first start (local midnight of the first day, plus the hour below).
  WallTime start{};
  // Ends an engaged run once the room is maxed: there is nothing left to do.
  bool stop_when_maxed = true;
  // Hears every script line the player runs, after its time of play ("0:03:18 press ...").
  leaf::Function<void(std::string_view)> trace;
};

struct SimEvent {
  double t = 0;  // seconds of play
  int day = 1;
  int visit = 0;     // casual: the visit's number from 1; engaged: 0
  std::string kind;  // plant, zone, upgrade, building, claim, chest, video, pot, sell, tutorial
  std::string what;
  int32_t gold = 0;  // the balances after it
  int32_t likes = 0;
  bool purchase() const;
};

struct SimSample {
  double t = 0;
  int32_t gold = 0, likes = 0;
  int plants = 0;
  // What the room pays now, a minute: every plant's bubble and every rack's likes at their
  // periods, taps not counted.
  double gold_per_min = 0, likes_per_min = 0;
  int purchases = 0;
};

struct SimVisit {
  int day = 1;
  int number = 1;      // of the run, from 1
  double start_t = 0;  // seconds of play at its start
  std::vector<std::string> bought;
  std::vector<std::string> claimed;
  int chests = 0;
};

struct SimResult {
  SimOptions options;
  std::vector<SimEvent> events;
  std::vector<SimSample> timeline;
  std::vector<SimVisit> visits;
  double played_s = 0;
  std::optional<double> tutorial_done_s;
  std::optional<double> maxed_s;
  std::optional<int> maxed_day;
  std::vector<std::string> errors;  // actions the game refused (a bug in the player or the game)

  nlohmann::ordered_json Summary() const;
  // A short table of milestones for a person reading the terminal.
  std::string Milestones() const;
};

SimResult Simulate(const SimOptions& options);

// Writes timeline.csv, events.csv, summary.json and chart.svg into dir (made if missing).
// False, with why, when a file cannot be written.
bool WriteSimReport(const SimResult& result, const std::filesystem::path& dir, std::string* why);

// "1:05:09" for seconds of play.
std::string ClockText(double seconds);

}  // namespace leaf::automation
