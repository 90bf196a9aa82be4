// leafnook simulate: a built-in player plays the game headless and the pacing is written down.
#include "simulate.hpp"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "automation/driver.hpp"
#include "automation/simulator.hpp"
#include "platform/time.hpp"

namespace {

using leaf::automation::ParseInteger;
using leaf::automation::ParseNumber;

// Has internal linkage, as does the Usage of the main program, so the two can share a name.
void Usage(std::FILE* to) {
  std::fputs(
      "usage: leafnook simulate --player engaged|casual [--videos] [--hours H] [--days D]\n"
      "                         [--visits-per-day N] [--visit-minutes M] [--seed S]\n"
      "                         [--keep-plants] [--trace] --out DIR\n"
      "\n"
      "A built-in player plays a new game headless through the game's own controls:\n"
      "  engaged  plays without a break for H hours (default 12), collecting every bubble,\n"
      "           buying the best it can afford, claiming its tasks and opening its chests;\n"
      "           it stops early once the room is maxed\n"
      "  casual   the same habits in N visits a day (default 3) of M minutes (default 2),\n"
      "           for D days (default 14)\n"
      "  --videos watch every rewarded video offered (chest countdowns, upgrades, cats)\n"
      "  --keep-plants  never sell a plant for a better one (by default, with every spot\n"
      "           taken, the player replaces its poorest plant when it can pay a better one)\n"
      "  --seed S seed of the game's random numbers (default 1)\n"
      "  --trace  print every script line the player runs to standard error\n"
      "\n"
      "Writes DIR/timeline.csv (every minute of play), DIR/events.csv (every purchase, claim,\n"
      "chest and video), DIR/summary.json and DIR/chart.svg, and prints the milestones.\n",
      to);
}

int Bad(const std::string& what) {
  std::fprintf(stderr, "leafnook simulate: %s\n(see leafnook simulate --help)\n", what.c_str());
  return 2;
}

}  // namespace

// Checks all the options, plays the whole simulation in memory and only then writes the report, so
// a bad argument costs no simulated time and leaves no files.
int SimulateCommand(int argc, char** argv) {
  // Options that are not given keep the defaults of SimOptions. The defaults quoted in the help
  // are plain text and have to be changed along with them.
  leaf::automation::SimOptions o;
  std::string out;
  bool player_given = false;
  for (int i = 2; i < argc; ++i) {
    const std::string flag = argv[i];
    if (flag == "--help" || flag == "-h") {
      Usage(stdout);
      return 0;
    }
    if (flag == "--videos") {
      o.videos = true;
      continue;
    }
    if (flag == "--keep-plants") {
      // The flag turns off something that is on by default, hence false here while the other
      // switches set true.
      o.replaces_plants = false;
      continue;
    }
    if (flag == "--trace") {
      // A string_view need not end in a NUL, so the length is passed as the precision, which
      // printf expects to be an int.
      o.trace = [](std::string_view line) {
        std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
      };
      continue;
    }
    // The flags handled above take no value; anything that gets this far uses up two arguments.
    if (i + 1 >= argc) return Bad(flag + " needs a value");
    const std::string value = argv[++i];
    if (flag == "--player") {
      if (value != "engaged" && value != "casual") return Bad("--player takes engaged or casual");
      o.player = value == "engaged" ? leaf::automation::SimPlayer::Engaged
                                    : leaf::automation::SimPlayer::Casual;
      // Kept apart from o.player, whose value alone would not show whether the flag was given.
      player_given = true;
    } else if (flag == "--hours") {
      auto v = ParseNumber(value);
      if (!v || *v <= 0 || *v > 1000) return Bad("--hours takes hours above 0, at most 1000");
      o.hours = *v;
    } else if (flag == "--days") {
      auto v = ParseInteger(value);
      // The range is checked on the wide integer before the cast to int, so a huge number is
      // refused and not cut down to one that looks valid. The visits below work the same way.
      if (!v || *v < 1 || *v > 365) return Bad("--days takes a whole number from 1 to 365");
      o.days = static_cast<int>(*v);
    } else if (flag == "--visits-per-day") {
      auto v = ParseInteger(value);
      if (!v || *v < 1 || *v > 24) return Bad("--visits-per-day takes a whole number from 1 to 24");
      o.visits_per_day = static_cast<int>(*v);
    } else if (flag == "--visit-minutes") {
      auto v = ParseNumber(value);
      // Fractions are accepted, so 0.5 is a visit of thirty seconds; the same goes for --hours,
      // where 0.5 is half an hour.
      if (!v || *v <= 0 || *v > 600)
        return Bad("--visit-minutes takes minutes above 0, at most 600");
      o.visit_minutes = *v;
    } else if (flag == "--seed") {
      auto v = ParseInteger(value);
      // Refuses negative numbers before the cast to unsigned, where they would wrap round to huge
      // seeds.
      if (!v || *v < 0) return Bad("--seed takes a whole number 0 or more");
      o.seed = static_cast<uint64_t>(*v);
    } else if (flag == "--out") {
      if (value.empty()) return Bad("--out takes a folder");
      out = value;
    } else {
      return Bad("unknown option " + flag);
    }
  }
  // The two required options are tested after the loop, so they may come in any order.
  if (!player_given) return Bad("--player engaged|casual is needed");
  if (out.empty()) return Bad("--out DIR is needed");

  // Monday morning, local time: the days of the run are whole calendar days.
  o.start = *leaf::ParseIso8601("2026-12-21T00:00:00+03:00");
  // The start set above is 2026-12-20T21:00:00Z in UTC, whatever the day on which the program is
  // run.
  const auto result = leaf::automation::Simulate(o);
  std::string why;
  // If the report cannot be written, the command ends here with status 2 and prints no milestones.
  if (!leaf::automation::WriteSimReport(result, out, &why)) return Bad(why);
  std::fputs(result.Milestones().c_str(), stdout);
  // Refusals are listed on standard error, apart from the milestones, and leave the status at 0
  // because the report has been written.
  for (const auto& e : result.errors)
    std::fprintf(stderr, "simulate: the game refused %s\n", e.c_str());
  return 0;
}
