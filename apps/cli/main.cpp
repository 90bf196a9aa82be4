// leafnook: runs the game headless from an automation script. See docs/automation.md.
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <utility>
#include <variant>

#include "automation/driver.hpp"
#include "automation/game_commands.hpp"
#include "automation/interactive.hpp"
#include "content/room.hpp"
#include "platform/localization.hpp"
#include "platform/storage.hpp"
#include "sample/sample_scene.hpp"
#include "simulate.hpp"
#include "state/transfer.hpp"

using leaf::automation::CommandSet;
using leaf::automation::Driver;
using leaf::automation::DriverOptions;

namespace {

// Every command a script of the game may use, the game's own included.
void Usage(std::FILE* to) {
  // Filled by the same AddGameCommands call that main makes for a run of the game scene, so a
  // newly registered command shows up in the help without editing the text here.
  CommandSet commands;
  leaf::automation::AddGameCommands(commands);
  std::fputs(
      "usage: leafnook run [--data DIR] [--script FILE|-] [--dt SECONDS] [--seed N]\n"
      "                    [--clock ISO-8601] [--screen WxH] [--locale CODE]\n"
      "                    [--scene game|sample] [--debug] [--interactive]\n"
      "       leafnook export [--data DIR] [--out FILE]\n"
      "       leafnook import [--data DIR] FILE\n"
      "       leafnook simulate --player engaged|casual ... --out DIR   (see simulate --help)\n"
      "       leafnook --help\n"
      "\n"
      "Launches the game on the data folder DIR (default: $XDG_DATA_HOME/leafnook or\n"
      "~/.local/share/leafnook), runs the script (FILE, or standard input for -), and exits.\n"
      "The end of the script is like the process being killed: nothing more is saved.\n"
      "\n"
      "  --dt SECONDS      frame length (default 1/60)\n"
      "  --seed N          seed of the game's random numbers (default 1)\n"
      "  --clock ISO-8601  wall clock at start (default: now); it then moves with the frames\n"
      "  --screen WxH      screen size in pixels (default 1080x1920)\n"
      "  --locale CODE     language to start in: en or ru, or a tag such as ru-RU (default en)\n"
      "  --scene NAME      game (default) or sample, the engine's own sample room\n"
      "  --debug           open the testers' debug panel at start\n"
      "  --interactive     run standard input a line at a time as it arrives, answering each\n"
      "                    line with '> ok' or '> error: MESSAGE' (instead of --script)\n"
      "\n"
      "export writes the data folder's whole save as a code (to FILE, or standard output);\n"
      "import checks such a code and replaces the folder's game with it, the current save kept\n"
      "as a backup. A bad code prints 'error: ...' and exits with status 2, changing nothing.\n"
      "\n"
      "Script commands, one a line, '#' starts a comment:\n",
      to);
  for (auto& c : commands.commands()) {
    // A long usage stands on its own line; the help is wrapped under it.
    std::fprintf(to, c.usage.size() > 34 ? "  %s\n%37s" : "  %-34s ", c.usage.c_str(), "");
    // Both formats above leave the cursor at column 37: two blanks, 34 for the usage and one more,
    // or a fresh line padded with 37 blanks. The short format has one conversion, and printf
    // ignores the spare argument.
    size_t column = 37;
    for (size_t at = 0; at < c.help.size();) {
      size_t end = c.help.find(' ', at);
      // The last word has no blank after it; ending it at the size puts `at` past the end below,
      // which stops the loop.
      if (end == std::string::npos) end = c.help.size();
      const std::string word = c.help.substr(at, end - at);
      // The 1 is the blank before the word. At column 95 a four-letter word just fits (100), while
      // a five-letter one makes 101 and wraps. The first test keeps a word too long for any line
      // from leaving an empty line above it.
      if (column > 37 && column + 1 + word.size() > 100) {
        std::fprintf(to, "\n%37s", "");
        column = 37;
      }
      std::fprintf(to, "%s%s", column > 37 ? " " : "", word.c_str());
      // Counts the blank only when the line above printed one, so this test has to stay the same
      // as the one there.
      column += (column > 37 ? 1 : 0) + word.size();
      at = end + 1;
    }
    std::fputc('\n', to);
  }
  std::fputs(
      "\nA bad line prints 'error: line N: ...' and exits with status 2: an unknown command or\n"
      "argument, a line longer than 64 KiB or holding a NUL byte, or a script that cannot be "
      "read.\n"
      "A data folder that another leafnook has open exits at once with status 3.\n",
      to);
}

// The first variable that is set and not empty wins. An empty one counts as unset, since joining
// to it would give a path relative to the working directory. Only the last fallback is relative.
std::filesystem::path DefaultDataDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
    return std::filesystem::path(xdg) / "leafnook";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::filesystem::path(home) / ".local/share/leafnook";
  return std::filesystem::path(".leafnook");
}

// Every command that opens a data folder holds it while it runs: two games on one folder would
// each save over the other's progress. 0, or the exit status when the folder is taken.
int LockDataFolder(const std::filesystem::path& dir, leaf::FolderLock& lock) {
  // The lock object is the caller's, because one made here would be destroyed on return, before
  // the caller touches the folder.
  std::string why;
  switch (lock.Take(dir, &why)) {
    case leaf::FolderLock::Result::Taken:
      return 0;
    case leaf::FolderLock::Result::InUse:
      std::fprintf(stderr, "error: the data folder %s is in use by another leafnook\n",
                   dir.c_str());
      // Differs from the 2 of bad arguments and failed transfers, so a calling script can tell a
      // busy folder from a mistake of its own.
      return 3;
    case leaf::FolderLock::Result::Unlockable:
      // A folder whose lock cannot even be made cannot be written either: nothing to guard.
      std::fprintf(stderr, "log: the data folder %s cannot be locked (%s); going on without\n",
                   dir.c_str(), why.c_str());
      return 0;
  }
  return 0;
}

// Returns the status instead of exiting, so that callers can write `return BadUsage(...)`. The
// message goes to standard error, which keeps it out of an export's output.
int BadUsage(const std::string& what) {
  std::fprintf(stderr, "leafnook: %s\n(see leafnook --help)\n", what.c_str());
  return 2;
}

// An empty file gives an empty string, while nullopt means that the file could not be read. Binary
// mode hands over the bytes unchanged.
std::optional<std::string> ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  // The extra parentheses around the first iterator matter: without them this line would declare a
  // function named text.
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return text;
}

int64_t UnixNow() {
  using namespace std::chrono;
  return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

// For work that fails after the arguments were understood, so unlike BadUsage it does not point to
// the help.
int Fail(const std::string& what) {
  std::fprintf(stderr, "error: %s\n", what.c_str());
  return 2;
}

// export and import: the whole save unit as a code, moved without a game running.
int Transfer(bool exporting, int argc, char** argv) {
  // Both directions share the option loop, the lock and the recovery of the store, and part only
  // after that. Each failure returns at once with a message and a nonzero status.
  std::filesystem::path data = DefaultDataDir();
  std::string out_path, in_path;
  for (int i = 2; i < argc; ++i) {
    std::string flag = argv[i];
    if (flag == "--help") {
      Usage(stdout);
      return 0;
    }
    // An import given --out skips this branch, and the next one too because of its dashes, and so
    // ends as an unknown option.
    if (flag == "--data" || (exporting && flag == "--out")) {
      if (i + 1 >= argc) return BadUsage(flag + " needs a value");
      std::string value = argv[++i];
      // An empty out_path means standard output further down, so `--out ""` is refused here rather
      // than quietly taken as that.
      if (value.empty()) return BadUsage(flag + " needs a value");
      if (flag == "--data")
        data = value;
      else
        out_path = value;
    } else if (!exporting && in_path.empty() && !flag.starts_with("--")) {
      // Import takes one file: a second bare word finds in_path filled and is reported as an
      // unknown option.
      in_path = flag;
    } else {
      return BadUsage("unknown option " + flag);
    }
  }
  if (!exporting && in_path.empty()) return BadUsage("import needs the FILE to import");
  std::error_code ec;
  // An export needs a folder that exists, but an import may start a new one, for example on a new
  // machine. It has to exist before the lock is taken in it.
  if (!std::filesystem::is_directory(data, ec)) {
    if (exporting) return Fail("there is no data folder " + data.string());
    // create_directories clears ec when it succeeds, so the test below does not see an error left
    // by is_directory.
    std::filesystem::create_directories(data, ec);
    if (ec) return Fail("cannot make the data folder " + data.string() + ": " + ec.message());
  }
  leaf::FolderLock lock;  // a game playing on the folder would save over what an import writes
  if (int status = LockDataFolder(data, lock)) return status;
  // Declared after the lock and so destroyed before it: the store never outlives the lock that
  // covers it.
  leaf::FolderStore store(data);
  // Comes before either direction reads the store, so StoredUnit and ReplaceWrites both see the
  // recovered state.
  store.Recover();
  const int64_t now = UnixNow();
  if (exporting) {
    auto unit = Velmo::Saves::StoredUnit(store, now);
    if (auto* why = std::get_if<std::string>(&unit))
      return Fail("nothing to export from " + data.string() + ": " + *why);
    const std::string code =
        Velmo::Saves::EncodeCode(std::get<Velmo::Saves::SaveUnit>(unit)) + "\n";
    if (out_path.empty()) {
      std::fwrite(code.data(), 1, code.size(), stdout);
      // fwrite may only have filled the buffer; a full disk or a closed pipe can first show up in
      // the flush.
      return std::fflush(stdout) == 0 ? 0 : Fail("could not write the code");
    }
    std::ofstream out(out_path, std::ios::binary | std::ios::trunc);
    out << code;
    // Closing writes out what is still buffered and marks the stream on failure, so the single
    // test after it covers the opening, the writing and the closing.
    out.close();
    if (!out) return Fail("could not write " + out_path);
    return 0;
  }
  // Reading and decoding are finished before Commit is called, so a missing file or a refused code
  // returns with the stored game not replaced.
  auto text = ReadWhole(in_path);
  if (!text) return Fail("cannot read " + in_path);
  auto decoded = Velmo::Saves::DecodeUnit(*text);
  if (auto* why = std::get_if<Velmo::Saves::Refusal>(&decoded))
    return Fail(in_path + ": " + why->message);
  const auto& d = std::get<Velmo::Saves::Decoded>(decoded);
  if (!store.Commit(Velmo::Saves::ReplaceWrites(store, d.unit, now)))
    return Fail("could not store the game in " + data.string() + "; the current one is kept");
  // The casts make the arguments match %lld whatever integer types the summary uses.
  std::fprintf(stderr, "imported a game of %lld gold, %lld likes and %lld plants into %s\n",
               static_cast<long long>(d.summary.gold), static_cast<long long>(d.summary.likes),
               static_cast<long long>(d.summary.plants), data.string().c_str());
  return 0;
}

}  // namespace

// Picks the command, then handles `run` itself: options, folder lock, commands, the whole script,
// and only then the driver. Once a driver exists, the process ends through _Exit and not by
// returning.
int main(int argc, char** argv) {
  if (argc < 2) return BadUsage("no command");
  std::string command = argv[1];
  if (command == "--help" || command == "-h" || command == "help") {
    Usage(stdout);
    return 0;
  }
  if (command == "export" || command == "import") return Transfer(command == "export", argc, argv);
  if (command == "simulate") return SimulateCommand(argc, argv);
  if (command != "run") return BadUsage("unknown command '" + command + "'");

  DriverOptions options;
  options.data_dir = DefaultDataDir();
  std::string script_path;
  bool sample = false;
  bool debug_panel = false;
  bool interactive = false;
  for (int i = 2; i < argc; ++i) {
    std::string flag = argv[i];
    if (flag == "--help") {
      Usage(stdout);
      return 0;
    }
    if (flag == "--debug") {
      debug_panel = true;
      continue;
    }
    if (flag == "--interactive") {
      interactive = true;
      continue;
    }
    // Every flag below takes a value, so a new flag without one has to be handled above this
    // check, or it would swallow the next argument.
    if (i + 1 >= argc) return BadUsage(flag + " needs a value");
    std::string value = argv[++i];
    if (flag == "--data") {
      if (value.empty()) return BadUsage("--data takes a folder (it would keep nothing)");
      options.data_dir = value;
    } else if (flag == "--script") {
      script_path = value;
    } else if (flag == "--dt") {
      auto dt = leaf::automation::ParseNumber(value);
      if (!dt || *dt <= 0 || *dt > 10) return BadUsage("--dt takes seconds above 0, at most 10");
      options.dt = *dt;
    } else if (flag == "--seed") {
      auto seed = leaf::automation::ParseInteger(value);
      // The sign is tested before the cast, which would turn -1 into 18446744073709551615.
      if (!seed || *seed < 0) return BadUsage("--seed takes a whole number 0 or more");
      options.seed = static_cast<uint64_t>(*seed);
    } else if (flag == "--clock") {
      auto t = leaf::ParseIso8601(value);
      if (!t) return BadUsage("--clock takes an ISO-8601 instant, e.g. 2026-12-22T10:00:00Z");
      options.clock = *t;
    } else if (flag == "--screen") {
      int w = 0, h = 0;
      char extra = 0;
      // The %c is there to catch trailing text: 1080x1920 fills two fields and passes, 1080x1920px
      // fills three and 1080 only one, and both are refused.
      if (std::sscanf(value.c_str(), "%dx%d%c", &w, &h, &extra) != 2 || w <= 0 || h <= 0 ||
          w > 16384 || h > 16384)
        return BadUsage("--screen takes WIDTHxHEIGHT, e.g. 1080x1920");
      options.screen_width = w;
      options.screen_height = h;
    } else if (flag == "--scene") {
      if (value != "game" && value != "sample") return BadUsage("--scene takes game or sample");
      sample = value == "sample";
    } else if (flag == "--locale") {
      options.locale = leaf::Localization::StartupLocale(value);
    } else {
      return BadUsage("unknown option " + flag);
    }
  }

  // Tested after the loop, so the order of the two flags does not matter.
  if (interactive && !script_path.empty())
    return BadUsage("--interactive reads standard input; it takes no --script");
  leaf::FolderLock lock;  // held until the process ends, however it ends
  // Taken once the arguments have passed, so a mistyped option is reported without locking
  // anything, and before the driver gets the folder.
  if (int status = LockDataFolder(options.data_dir, lock)) return status;

  // The scene's commands and state fields must be registered before the script is read, because
  // Read is called on this same set.
  if (sample) {
    options.boot = leaf::sample::Boot;
    options.commands.AddStateField("sample", [] {
      auto s = leaf::sample::Current();
      return nlohmann::ordered_json{{"taps", s.taps},
                                    {"label", s.label},
                                    {"picked", s.picked},
                                    {"button", {s.button_x, s.button_y}}};
    });
  } else {
    leaf::automation::AddGameCommands(options.commands);
    options.boot = leaf::automation::BootGameForDriver;
  }
  // Read piece by piece and checked as it comes: a bad line ends the read at once, whatever
  // follows it (a device without end, a file with no line breaks).
  leaf::automation::ScriptResult parsed = std::vector<leaf::automation::ScriptLine>{};
  // Without a script, parsed keeps its empty list and the driver is given no lines to run.
  if (!script_path.empty()) {
    std::FILE* f = script_path == "-" ? stdin : std::fopen(script_path.c_str(), "rb");
    if (!f) return BadUsage("cannot read script " + script_path);
    parsed = options.commands.Read(
        [f](char* buffer, size_t size) -> std::ptrdiff_t {
          // The reader answers with a byte count, 0 at the end and -1 on an error. If an error
          // cuts a read short, the bytes already read are delivered first; the next call gets none
          // and reports -1.
          const size_t got = std::fread(buffer, 1, size, f);
          return got == 0 && std::ferror(f) ? -1 : static_cast<std::ptrdiff_t>(got);
        },
        "the script " + leaf::automation::Excerpt(script_path));
    if (f != stdin) std::fclose(f);
  }
  // This comes before the driver is built, so a mistake on the last line stops the run before the
  // first line is played.
  if (auto* e = std::get_if<leaf::automation::ScriptError>(&parsed)) {
    std::fprintf(stderr, "error: line %d: %s\n", e->line, e->what.c_str());
    return 2;
  }

  // Flushing each line lets a program at the other end of a pipe see an answer as soon as it is
  // given, which an interactive session depends on.
  auto out = [](std::string_view s) {
    std::fwrite(s.data(), 1, s.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
  };
  auto err = [](std::string_view s) {
    std::fwrite(s.data(), 1, s.size(), stderr);
    std::fputc('\n', stderr);
  };
  // Wraps the boot hook chosen above so that the panel opens after the game has booted. The old
  // hook is copied into the lambda because options.boot is overwritten here and options is moved
  // from below. With the sample scene, --debug has no effect.
  if (debug_panel && !sample) {
    auto boot = options.boot;
    options.boot = [boot](leaf::App& app) {
      if (boot) boot(app);
      content::OpenDebugPanel();
    };
  }
  Driver driver(std::move(options), out, err);
  if (interactive) {
    const int status = leaf::automation::RunInteractive(driver, std::cin, out);
    // _Exit does not flush the C streams, so anything still buffered would be lost without this.
    std::fflush(stdout);
    std::_Exit(status);  // the end of the input is a kill: nothing more is saved
  }
  // The get cannot throw, as the error alternative has already returned above.
  int status = driver.Run(std::get<std::vector<leaf::automation::ScriptLine>>(parsed));
  std::fflush(stdout);
  // Like a killed process: skip every destructor that could still write something.
  std::_Exit(status);
}
