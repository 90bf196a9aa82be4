#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "automation/script.hpp"
#include "platform/app.hpp"
#include "platform/function.hpp"
#include "platform/input.hpp"
#include "platform/json.hpp"
#include "platform/storage.hpp"
#include "platform/time.hpp"

namespace leaf::automation {

struct DriverOptions {
  // What the script may say: the built-in and input commands, and whatever the maker added.
  CommandSet commands;
  std::filesystem::path data_dir;  // empty: the data lives in memory and dies with the run
  double dt = 1.0 / 60.0;
  uint64_t seed = 1;
  std::optional<WallTime> clock;  // start of the wall clock; default: now
  int screen_width = 1080;
  int screen_height = 1920;
  float pixel_ratio = 1.0f;
  std::string locale = "en";
  // Where the data lives when not in data_dir (the web page's browser storage).
  leaf::Function<std::unique_ptr<DataStore>()> make_store;
  // Builds the game in the fresh app; the scene is empty without it.
  leaf::Function<void(App&)> boot;
};

// Runs the game from a script on a deterministic clock: the same script on the same data gives
// the same output. Shared by the command-line program, the web page and the integration tests.
class Driver {
 public:
  using Output = leaf::Function<void(std::string_view)>;

  Driver(DriverOptions options, Output out, Output err);
  ~Driver();

  const CommandSet& commands() const { return options_.commands; }
  // The engine log lines written since the last call, from the start of the current driver's
  // app on (so what loading the data said is there too).
  static std::vector<std::string> TakeLog();

  // Runs the lines in order until the end, a `lifecycle quit` or a script error.
  // Returns the exit status: 0, or 2 after printing "error: line N: ..." on err.
  int Run(const std::vector<ScriptLine>& lines);
  // Parses and runs one line (the web page's console): "" or what went wrong.
  std::string RunText(std::string_view line);

  void AdvanceFrames(int64_t count);
  // Advances `seconds` in frames of at most `frame` seconds each, longer than --dt: a player
  // that only watches the room, as the simulator's between two looks, needs no finer steps.
  void AdvanceTime(double seconds, double frame);
  // A pointer report at a point in reference pixels (origin top left), applied next frame.
  void Pointer(int id, PointerPhase phase, glm::vec2 reference);
  int64_t FramesFor(double seconds) const;
  nlohmann::ordered_json State() const;
  // The same object with only the fields named (and the frame and the times): what a program
  // that looks often asks for.
  nlohmann::ordered_json State(const std::vector<std::string>& fields) const;

  App& app() { return *app_; }
  ManualClock& clock() { return *clock_; }
  double dt() const { return options_.dt; }
  bool ended() const { return app_->quitting(); }
  void SetEcho(bool on) { echo_ = on; }
  void Print(std::string_view line) { out_(line); }

 private:
  DriverOptions options_;
  Output out_;
  Output err_;
  ManualClock* clock_ = nullptr;
  std::unique_ptr<App> app_;
  int log_token_ = 0;
  bool echo_ = false;
};

// The game's own JSON value as the state's: the same values, members in the same order.
nlohmann::ordered_json ToStateJson(const Json& value);

// The commands every driver has: frames, wait, lifecycle, clock, log, state.
void AddBuiltInCommands(CommandSet& set);
// The pointer, ads and locale commands and their state fields.
void AddInputCommands(CommandSet& set);

// Argument helpers for command checks.
std::optional<int64_t> ParseInteger(std::string_view text);
std::optional<double> ParseNumber(std::string_view text);

// The bounds of a script's numbers: a command advances at most kMaxFrames frames, waits, holds
// and gestures last at most kMaxSeconds, and the wall clock moves at most kMaxClockJump seconds
// at a time (about 300 years), so no run takes hours by accident and no conversion overflows.
inline constexpr int64_t kMaxFrames = 10'000'000;
inline constexpr double kMaxSeconds = 1'000'000.0;
inline constexpr double kMaxClockJump = 1e10;
// "" for a number of seconds from 0 to kMaxSeconds (tiny ones included), else why not.
std::string CheckSecondsValue(std::string_view text);  // finite decimals only

}  // namespace leaf::automation
