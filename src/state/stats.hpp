#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Velmo::Stats {

// What the player has done, counted as it happens (where the balances change, and from the
// analytics hub's events by the room's StatsCounter; never by looking at the room) and kept in a
// store of its own, "stats.json", committed with the rest of the save unit. A figure only ever
// grows.
enum class Figure : int {
  PlantsBought,
  PlantsSold,
  PlantsUpgraded,
  GoldEarned,
  GoldSpent,
  LikesEarned,
  LikesSpent,
  BubblesCollected,
  ChestsOpened,
  CatsPetted,
  DaysPlayed,
  TimePlayed,  // whole seconds the game was in the foreground
  Count
};
constexpr size_t kFigures = static_cast<size_t>(Figure::Count);

// The figures' names in the stored file and in the driver's state.
std::string_view Name(Figure f);

struct Figures {
  std::array<int64_t, kFigures> values{};
  // The local day (days since 0001-01-01) the game last ran on: a run on another day counts one
  // more day played.
  int64_t lastDay = -1;

  int64_t operator[](Figure f) const { return values[static_cast<size_t>(f)]; }
  int64_t& operator[](Figure f) { return values[static_cast<size_t>(f)]; }
};

class Stats {
 public:
  static constexpr const char* kFile = "stats.json";
  static constexpr const char* kBackup = "stats.json.backup";
  // The largest a figure holds: JSON readers keep integers exact up to here.
  static constexpr int64_t kMax = (int64_t{1} << 53) - 1;

  // The run's figures (loaded with the rest of the save).
  static const Figures& Current();
  static void Add(Figure f, int64_t amount = 1);

  // Reads the store (the backup when the rest of the save came from its backups; nothing on a
  // first start) and counts the day. Called once a run, by the save's loader. True when the
  // figures were mended as they loaded: the backups then stay as they are this run.
  static bool Load(bool first_start, bool from_backup);
  // Real time passes: counts the seconds played and a new day. Frames while the app is in the
  // background are not play.
  static void Tick(double real_seconds);
  static void SetPaused(bool paused);

  // A counted event since the last commit, or half a minute more played.
  static bool Dirty();
  static std::string Text();              // the file as it would be stored now
  static const std::string& Committed();  // the file as last loaded or stored
  static void Stored(std::string text);   // a commit of Text() holds

  // The file form, and back. Parse is nullopt when the text is not a JSON object; a member of
  // the wrong type or outside 0..kMax takes its default with a log line, and the others stand.
  static std::string Serialize(const Figures& f);
  static std::optional<Figures> Parse(std::string_view text, int* faults = nullptr);
};

}  // namespace Velmo::Stats
