#include "state/stats.hpp"

#include <algorithm>
#include <cmath>

#include "platform/app.hpp"
#include "platform/json.hpp"
#include "platform/log.hpp"
#include "state/date_time.hpp"

namespace Velmo::Stats {
namespace {

constexpr std::string_view kNames[kFigures] = {
    "plantsBought", "plantsSold",  "plantsUpgraded", "goldEarned",
    "goldSpent",    "likesEarned", "likesSpent",     "bubblesCollected",
    "chestsOpened", "catsPetted",  "daysPlayed",     "timePlayed_s",
};
constexpr std::string_view kLastDay = "lastDay";

// The run's figures: made with the App, loaded with the save.
struct State {
  static constexpr std::string_view kRunState = "stats";
  Figures figures;
  std::string committed;
  bool dirty = false;
  int64_t committed_seconds = 0;  // time played in the stored file
  bool paused = false;
  double unsaved_seconds = 0;  // the part of a second played not yet counted
};

State& S() {
  return leaf::Context<State>();
}

int64_t Today() {
  return DateTime::Today().ticks / DateTime::kTicksPerDay;
}

// A new local day counts once, and so does the first day ever.
void CountDay(State& s) {
  const int64_t today = Today();
  if (today == s.figures.lastDay) return;
  s.figures.lastDay = today;
  Stats::Add(Figure::DaysPlayed);
}

std::optional<std::string> ReadFile(leaf::DataStore& store, const char* name) {
  auto text = store.Read(name);
  if (!text && store.Occupied(name)) {
    auto aside = store.KeepAside(name);
    leaf::Log::Error("The statistics file '{}' in {} is not a regular file; kept aside as '{}'",
                     name, store.Describe(), aside.value_or("(could not be moved)"));
  }
  return text;
}

}  // namespace

std::string_view Name(Figure f) {
  return kNames[static_cast<size_t>(f)];
}

const Figures& Stats::Current() {
  return S().figures;
}

void Stats::Add(Figure f, int64_t amount) {
  if (amount <= 0) return;
  int64_t& v = S().figures[f];
  v = amount > kMax - v ? kMax : v + amount;  // held at the top rather than wrapping
  S().dirty = true;
}

bool Stats::Load(bool first_start, bool from_backup) {
  State& s = S();
  leaf::DataStore& store = leaf::App::Current().data();
  // The backup goes with the backups of the other files: the figures then match the room.
  const char* order[] = {from_backup ? kBackup : kFile, from_backup ? kFile : kBackup};
  bool found = false, mended = false;
  for (const char* name : order) {
    if (first_start) break;
    auto text = ReadFile(store, name);
    if (!text) continue;
    int faults = 0;
    if (auto figures = Parse(*text, &faults)) {
      mended = faults > 0;
      s.figures = *figures;
      s.committed = std::move(*text);
      s.committed_seconds = s.figures[Figure::TimePlayed];
      found = true;
      break;
    }
    mended = true;
    auto aside = store.KeepAside(name);
    leaf::Log::Error(
        "The statistics file '{}' in {} is not a statistics document; kept aside as '{}'", name,
        store.Describe(), aside.value_or("(could not be moved)"));
  }
  if (!found) s.figures = {};
  CountDay(s);
  return mended;
}

void Stats::Tick(double real_seconds) {
  State& s = S();
  if (s.paused || !(real_seconds > 0)) return;
  // A frame longer than a few seconds is the process stopped or the device asleep, not play.
  s.unsaved_seconds += std::min(real_seconds, 5.0);
  if (s.unsaved_seconds >= 1.0) {
    const double whole = std::floor(s.unsaved_seconds);
    s.unsaved_seconds -= whole;
    int64_t& v = s.figures[Figure::TimePlayed];
    v = std::min(kMax, v + static_cast<int64_t>(whole));
    CountDay(s);
  }
}

void Stats::SetPaused(bool paused) {
  S().paused = paused;
}

// Seconds played alone make a save only now and then: a kill loses at most this much of them.
constexpr int64_t kSaveSecondsEvery = 30;

bool Stats::Dirty() {
  const State& s = S();
  return s.dirty || s.figures[Figure::TimePlayed] - s.committed_seconds >= kSaveSecondsEvery;
}

std::string Stats::Text() {
  return Serialize(S().figures);
}

const std::string& Stats::Committed() {
  return S().committed;
}

void Stats::Stored(std::string text) {
  State& s = S();
  s.committed = std::move(text);
  s.dirty = false;
  s.committed_seconds = s.figures[Figure::TimePlayed];  // Text() was taken this frame
}

std::string Stats::Serialize(const Figures& f) {
  leaf::Json out = leaf::Json::Object();
  for (size_t i = 0; i < kFigures; ++i)
    out.Set(kNames[i], leaf::Json(f.values[i]));
  out.Set(kLastDay, leaf::Json(f.lastDay));
  return out.Dump();
}

std::optional<Figures> Stats::Parse(std::string_view text, int* faults) {
  auto json = leaf::Json::Parse(text);
  if (!json || !json->is_object()) return std::nullopt;
  Figures f;
  auto read = [&](std::string_view name, int64_t& into, int64_t low) {
    const leaf::Json* v = json->Find(name);
    if (!v) return;  // a store from before the figure was counted
    if (v->is_int() && v->AsInt() >= low && v->AsInt() <= kMax) {
      into = v->AsInt();
      return;
    }
    if (faults) ++*faults;
    leaf::Log::Warning(
        "The statistics file is damaged: '{}' holds {}, not a whole number from {} to {}; it "
        "takes its default {}",
        name, v->Dump(), low, kMax, into);
  };
  for (size_t i = 0; i < kFigures; ++i)
    read(kNames[i], f.values[i], 0);
  read(kLastDay, f.lastDay, -1);
  return f;
}

}  // namespace Velmo::Stats
