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

#include "platform/app.hpp"
#include "platform/function.hpp"
#include "platform/input.hpp"
#include "platform/json.hpp"
#include "platform/storage.hpp"
#include "platform/time.hpp"

namespace leaf::automation {

struct ScriptLine {
  int number = 0;
  std::string command;
  std::vector<std::string> args;
};

struct ScriptError {
  int line = 0;
  std::string what;
};

class Driver;

// One script command. Later subsystems add theirs with Driver::AddCommand.
struct Command {
  std::string name;
  std::string usage;  // "frames N"
  std::string help;
  // Looks at the arguments before anything in the script runs: what is wrong, or "".
  leaf::Function<std::string(const std::vector<std::string>&)> check;
  // Carries the line out: what went wrong (a script error), or "".
  leaf::Function<std::string(Driver&, const std::vector<std::string>&)> run;
};

struct DriverOptions {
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

  static const std::vector<Command>& Commands();
  static void AddCommand(Command command);
  // A field of the state object, computed when `state` runs.
  static void AddStateField(std::string name, leaf::Function<nlohmann::ordered_json()> value);
  // The engine log lines written since the last call, from the start of the current driver's
  // app on (so what loading the data said is there too).
  static std::vector<std::string> TakeLog();

  // Reads a whole script; the first bad line is the error and nothing may run.
  static std::variant<std::vector<ScriptLine>, ScriptError> Parse(std::string_view text);

  // Runs the lines in order until the end, a `lifecycle quit` or a script error.
  // Returns the exit status: 0, or 2 after printing "error: line N: ..." on err.
  int Run(const std::vector<ScriptLine>& lines);
  // Parses and runs one line (the web page's console): "" or what went wrong.
  std::string RunText(std::string_view line);

  void AdvanceFrames(int64_t count);
  // A pointer report at a point in reference pixels (origin top left), applied next frame.
  void Pointer(int id, PointerPhase phase, glm::vec2 reference);
  int64_t FramesFor(double seconds) const;
  nlohmann::ordered_json State() const;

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

// The pointer, ads and locale commands; called once by the driver.
void AddInputCommands();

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
