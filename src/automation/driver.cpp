/*
 * Drives the game from script commands, advancing it by fixed steps instead of real time. The
 * constructor attaches a log sink, builds the app around a manual clock and the chosen data store,
 * then lets the boot function fill the scene. Run and RunText look commands up in the command set
 * and run them against the driver, where most end in App::Tick, a lifecycle call or a clock
 * change. Each built-in command is a pair: a check that returns an error text or "", and an action
 * that relies on the check having passed. Log lines gather in a list shared by all drivers until
 * TakeLog empties it.
 */
#include "automation/driver.hpp"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "platform/format.hpp"
#include "platform/function.hpp"
#include "platform/log.hpp"
#include "platform/storage.hpp"
#include "platform/ui.hpp"

namespace leaf::automation {
namespace {

// What the engine logged since the last `state`, from the start of the current driver's app on
// (so what loading the data said is there too).
std::vector<std::string>& LogLines() {
  // One list for the whole process, which is why TakeLog can be static and why a new driver clears
  // it first.
  static std::vector<std::string> lines;
  return lines;
}

std::string TooManyFrames(std::string_view seconds) {
  return leaf::Format("'{}' seconds is more than {} frames of --dt in one command", seconds,
                      kMaxFrames);
}

std::string Arity(const std::vector<std::string>& args, size_t n, std::string_view usage) {
  // An empty string means the count is right; callers return early on anything else.
  return args.size() == n ? "" : leaf::Format("usage: {}", usage);
}

double Rounded(double seconds) {
  // Rounds to microseconds, so the tiny errors of adding up frame times do not show:
  // 0.09999999999999999 prints as 0.1.
  return std::round(seconds * 1e6) / 1e6;
}

std::string CheckSeconds(const std::vector<std::string>& args, std::string_view usage) {
  if (auto e = Arity(args, 1, usage); !e.empty()) return e;
  return CheckSecondsValue(args[0]);
}

}  // namespace

void AddBuiltInCommands(CommandSet& c) {
  // The action dereferences the parsed number without testing it, so it must be given only
  // arguments this check has accepted. The same holds for the commands below.
  c.Add({"frames", "frames N", "advance N frames of --dt",
         [](const auto& a) -> std::string {
           if (auto e = Arity(a, 1, "frames N"); !e.empty()) return e;
           auto n = ParseInteger(a[0]);
           if (!n || *n < 0) return leaf::Format("'{}' is not a frame count", a[0]);
           if (*n > kMaxFrames)
             return leaf::Format("'{}' frames is more than {} in one command", a[0], kMaxFrames);
           return "";
         },
         [](Driver& d, const auto& a) -> std::string {
           d.AdvanceFrames(*ParseInteger(a[0]));
           return "";
         }});
  c.Add({"wait", "wait SECONDS", "advance the whole frames of --dt that cover SECONDS",
         [](const auto& a) { return CheckSeconds(a, "wait SECONDS"); },
         [](Driver& d, const auto& a) -> std::string {
           // The check does not know --dt, so the frame bound can only be tested here. 1,000,000
           // seconds passes the check, but at 1/60 s it is 60,000,000 frames, over the 10,000,000
           // allowed.
           const int64_t n = d.FramesFor(*ParseNumber(a[0]));
           if (n > kMaxFrames) return TooManyFrames(a[0]);
           d.AdvanceFrames(n);
           return "";
         }});
  c.Add({"lifecycle", "lifecycle pause|resume|focus-lost|focus-gained|quit",
         "deliver an app notification; quit also ends the run",
         [](const auto& a) -> std::string {
           if (auto e = Arity(a, 1, "lifecycle pause|resume|focus-lost|focus-gained|quit");
               !e.empty())
             return e;
           // Keep this list in step with the action's tests: a name accepted here but not handled
           // there would run without an error and do nothing.
           for (const char* ok : {"pause", "resume", "focus-lost", "focus-gained", "quit"})
             if (a[0] == ok) return "";
           return leaf::Format("unknown lifecycle event '{}'", a[0]);
         },
         [](Driver& d, const auto& a) -> std::string {
           const std::string& what = a[0];
           if (what == "pause") d.app().Pause(true);
           if (what == "resume") d.app().Pause(false);
           if (what == "focus-lost") d.app().Focus(false);
           if (what == "focus-gained") d.app().Focus(true);
           if (what == "quit") d.app().Quit();
           return "";
         }});
  c.Add({"clock", "clock +SECONDS | clock -SECONDS | clock ISO-8601",
         "move the wall clock (game time is not affected)",
         [](const auto& a) -> std::string {
           if (auto e = Arity(a, 1, "clock +SECONDS | clock ISO-8601"); !e.empty()) return e;
           const std::string& v = a[0];
           // A leading sign marks a relative move and anything else is read as an instant. The
           // number after the sign may carry a sign of its own, so "+-5" parses as -5 and is
           // refused by the test for negatives, as is a lone "+" for being empty.
           if (!v.empty() && (v[0] == '+' || v[0] == '-')) {
             auto s = ParseNumber(std::string_view(v).substr(1));
             if (!s || *s < 0) return leaf::Format("'{}' is not a number of seconds", v);
             if (*s > kMaxClockJump)
               return leaf::Format("'{}': the clock moves at most {} seconds at a time", v,
                                   kMaxClockJump);
           } else if (!ParseIso8601(v)) {
             return leaf::Format("'{}' is not an ISO-8601 instant", v);
           }
           return "";
         },
         [](Driver& d, const auto& a) -> std::string {
           const std::string& v = a[0];
           if (v[0] == '+' || v[0] == '-') {
             // The check has already limited the size; the sign is put back here, so "-3600" moves
             // the clock an hour back.
             double s = *ParseNumber(std::string_view(v).substr(1));
             d.clock().Advance(v[0] == '+' ? s : -s);
           } else {
             d.clock().Set(*ParseIso8601(v));
           }
           return "";
         }});
  c.Add({"log", "log on|off", "echo engine log lines to stdout as 'log: ...'",
         [](const auto& a) -> std::string {
           if (auto e = Arity(a, 1, "log on|off"); !e.empty()) return e;
           return a[0] == "on" || a[0] == "off" ? "" : "usage: log on|off";
         },
         [](Driver& d, const auto& a) -> std::string {
           d.SetEcho(a[0] == "on");
           return "";
         }});
  c.Add({"state", "state", "print the game state as one JSON object on one line",
         [](const auto& a) { return Arity(a, 0, "state"); },
         [](Driver& d, const auto&) -> std::string {
           // Bytes that are not UTF-8 (a data folder's name, say) print as U+FFFD.
           d.Print(
               d.State().dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
           return "";
         }});
}

std::optional<int64_t> ParseInteger(std::string_view text) {
  int64_t v = 0;
  // from_chars does not accept a leading plus, so it is dropped first.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // The whole text must be used up: "12x" stops at the x and is refused, as is a number too large
  // for 64 bits.
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return v;
}

std::string CheckSecondsValue(std::string_view text) {
  auto v = ParseNumber(text);
  // The empty result is tested before the value is read. Zero is allowed.
  if (!v || *v < 0) return leaf::Format("'{}' is not a number of seconds", text);
  if (*v > kMaxSeconds)
    return leaf::Format("'{}' seconds is more than {} in one command", text,
                        static_cast<int64_t>(kMaxSeconds));
  return "";
}

std::optional<double> ParseNumber(std::string_view text) {
  // Plain decimals only: strtod would also take "inf", "nan" and hexadecimal.
  if (text.empty() || text.size() > 64) return std::nullopt;
  for (char c : text)
    if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '+' ||
          c == 'e' || c == 'E'))
      return std::nullopt;
  // strtod needs a terminated string, which a string_view does not promise.
  std::string copy(text);
  char* end = nullptr;
  // strtod sets errno on a range error but does not clear it on success, so a leftover ERANGE
  // would make a good number look too large.
  errno = 0;
  double v = std::strtod(copy.c_str(), &end);
  // The characters allowed above can still form nonsense: "1e" or "1-2" stops before the end and
  // is refused. An overflow such as "1e999" comes back infinite and is refused too.
  if (end != copy.c_str() + copy.size() || !std::isfinite(v)) return std::nullopt;
  // Too large to hold is refused; too small to hold (1e-308, say) is just that small.
  if (errno == ERANGE && std::fabs(v) >= 1.0) return std::nullopt;
  return v;
}

Driver::Driver(DriverOptions options, Output out, Output err)
    : options_(std::move(options)), out_(std::move(out)), err_(std::move(err)) {
  // Attached before the app starts, so what loading the data says is seen.
  LogLines().clear();
  // Every line is kept for TakeLog whatever its level. With echo on, all go to the output; with it
  // off, only those above or other than Info go to the error output. The sink holds a pointer to
  // this driver, so it has to be removed before the driver is gone.
  log_token_ = Log::AddSink([this](LogLevel level, std::string_view line) {
    LogLines().emplace_back(line);
    if (echo_)
      out_(leaf::Format("log: {}", line));
    else if (level != LogLevel::Info)
      err_(leaf::Format("log: {}", line));
  });
  AppOptions app;
  auto clock =
      std::make_unique<ManualClock>(options_.clock ? *options_.clock : SystemClock().Now());
  // The app takes ownership on the next line, so the plain pointer is taken first; it is valid
  // only as long as the app keeps its clock.
  clock_ = clock.get();
  app.clock = std::move(clock);
#ifndef __EMSCRIPTEN__  // the page keeps its data in browser storage, never in a folder
  // A data folder wins over make_store; with neither, app.data keeps its default.
  if (!options_.data_dir.empty())
    app.data = std::make_unique<FolderStore>(options_.data_dir);
  else
#endif
      if (options_.make_store)
    app.data = options_.make_store();
  app.locale = options_.locale;
  app.seed = options_.seed;
  app.screen_width = options_.screen_width;
  app.screen_height = options_.screen_height;
  app.pixel_ratio = options_.pixel_ratio;
  app_ = std::make_unique<App>(std::move(app));
  // Runs once the app is in place, so the game is built in a working app with its clock, data and
  // seed already set.
  if (options_.boot) options_.boot(*app_);
}

Driver::~Driver() {
  // The app goes first, while the sink is still attached, so lines logged during its shutdown are
  // still received.
  app_.reset();
  Log::RemoveSink(log_token_);
}

std::vector<std::string> Driver::TakeLog() {
  // Hands the lines over and leaves the list empty in one step, so no line is returned twice.
  return std::exchange(LogLines(), {});
}

int Driver::Run(const std::vector<ScriptLine>& lines) {
  for (const ScriptLine& line : lines) {
    // Tested before each line, so what follows a quit is skipped and the run still returns 0.
    if (ended()) break;
    const Command* command = options_.commands.Find(line.command);
    std::string e = command ? command->run(*this, line.args) : "unknown command";
    // The first error stops the script; the lines after it are not run.
    if (!e.empty()) {
      err_(leaf::Format("error: line {}: {}", line.number, ErrorText(e)));
      return 2;
    }
  }
  return 0;
}

std::string Driver::RunText(std::string_view text) {
  auto parsed = options_.commands.ParseLine(text, 1);
  if (auto* e = std::get_if<std::string>(&parsed)) return *e;
  auto& line = std::get<ScriptLine>(parsed);
  // A line that holds no command, or one sent after the app has quit, is accepted and does
  // nothing.
  if (line.command.empty() || ended()) return "";
  return ErrorText(options_.commands.Find(line.command)->run(*this, line.args));
}

// Rounds up, so a wait is covered in full: 0.11 s at 1/60 is 6.6 frames and gives 7. Zero seconds
// gives no frames.
int64_t Driver::FramesFor(double seconds) const {
  // Tolerates the rounding of decimal seconds: 0.1 s at 1/60 is 6 frames, not 7.
  const double frames = std::ceil(seconds / options_.dt - 1e-6);
  // Past the bound, the answer only needs to say "too many" without overflowing.
  return frames > static_cast<double>(kMaxFrames) ? kMaxFrames + 1 : static_cast<int64_t>(frames);
}

void Driver::Pointer(int id, PointerPhase phase, glm::vec2 reference) {
  // The point is converted to screen pixels when it is queued, not when the frame applies it.
  Input::Queue({id, phase, Canvas::ReferenceToScreen(reference)});
}

void Driver::AdvanceFrames(int64_t count) {
  // Quitting is tested before each tick, so a quit in the middle of a long advance stops it. A
  // count of zero or less does nothing.
  for (int64_t i = 0; i < count && !ended(); ++i)
    app_->Tick(options_.dt);
}

void Driver::AdvanceTime(double seconds, double frame) {
  // The time is split into equal steps that add up to it, instead of whole frames of --dt: 1 s
  // with a limit of 0.3 s needs 4 steps of 0.25 s. At least one tick is made, even for zero
  // seconds. The limit must be above zero, as it is a divisor.
  const int64_t n = std::max<int64_t>(1, static_cast<int64_t>(std::ceil(seconds / frame - 1e-6)));
  for (int64_t i = 0; i < n && !ended(); ++i)
    app_->Tick(seconds / static_cast<double>(n));
}

nlohmann::ordered_json Driver::State() const {
  // Asks for no named fields, which yields just the frame and the times, and then adds every
  // registered field. Each value function is thus called once.
  nlohmann::ordered_json s = State(std::vector<std::string>{});
  for (auto& [name, value] : options_.commands.stateFields())
    s[name] = value();
  return s;
}

nlohmann::ordered_json Driver::State(const std::vector<std::string>& fields) const {
  nlohmann::ordered_json s = nlohmann::ordered_json::object();
  s["frame"] = Time::frameCount();
  s["time"] = Rounded(Time::timeAsDouble());
  s["realtime"] = Rounded(Time::realtimeAsDouble());
  s["clock"] = FormatIso8601(Time::Now());
  // Value functions run only for the names asked for, which is what makes frequent looks cheap.
  // Fields appear in the order they were registered, not the order requested, and unknown names
  // are ignored.
  for (auto& [name, value] : options_.commands.stateFields())
    if (std::find(fields.begin(), fields.end(), name) != fields.end()) s[name] = value();
  return s;
}

nlohmann::ordered_json ToStateJson(const Json& value) {
  switch (value.type()) {
    case Json::Type::Null:
      return nullptr;
    case Json::Type::Bool:
      return value.AsBool();
    case Json::Type::Int:
      return value.AsInt();
    case Json::Type::Float:
      return value.AsDouble();
    case Json::Type::String:
      return value.AsString();
    case Json::Type::Array: {
      // Created explicitly as an array so that an empty one prints as [] and not as null; the
      // object case below does the same for {}.
      nlohmann::ordered_json out = nlohmann::ordered_json::array();
      for (const Json& e : value.elements())
        out.push_back(ToStateJson(e));
      return out;
    }
    case Json::Type::Object: {
      // ordered_json keeps the order of insertion. If a key occurs twice, the later value replaces
      // the earlier one in its first position.
      nlohmann::ordered_json out = nlohmann::ordered_json::object();
      for (const JsonMember& m : value.members())
        out[m.key] = ToStateJson(m.value);
      return out;
    }
  }
  // The cases above all return, so this is reached only by a type outside them, which becomes
  // null.
  return nullptr;
}

}  // namespace leaf::automation
