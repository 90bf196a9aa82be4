/*
 * Tests the script driver from three sides: parsing alone, the command-line program run as a child
 * process, and a Driver inside the test. Parsing gives either the list of commands or the first
 * error with its line, and the program runs nothing of a script that fails there. The command-line
 * tests write a script into a temporary folder and check exit status, output and errors; runs
 * within one test share a data folder, so a later run sees what an earlier one left.
 */
#include <signal.h>
#include <sys/wait.h>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <unistd.h>
#include <algorithm>
#include "automation/driver.hpp"
#include "automation/game_commands.hpp"
#include "platform/log.hpp"
#include "platform/prefs.hpp"
#include "platform/storage.hpp"
#include "support.hpp"

namespace leaf::automation {
namespace {

namespace fs = std::filesystem;

TEST(ScriptParseTest, BadLinesAreNamedWithTheirNumber) {
  struct Case {
    std::string script;
    int line;
    std::string what;
  };
  const Case cases[] = {
      {"frames 2\nfly away", 2, "unknown command 'fly'"},
      {"frames", 1, "usage: frames N"},
      {"frames -1", 1, "'-1' is not a frame count"},
      {"frames 1.5", 1, "'1.5' is not a frame count"},
      {"# fine\n\nwait soon", 3, "'soon' is not a number of seconds"},
      {"wait nan", 1, "'nan' is not a number of seconds"},
      {"wait 1 2", 1, "usage: wait SECONDS"},
      {"lifecycle sleep", 1, "unknown lifecycle event 'sleep'"},
      {"clock +x", 1, "'+x' is not a number of seconds"},
      {"clock yesterday", 1, "'yesterday' is not an ISO-8601 instant"},
      {"log maybe", 1, "usage: log on|off"},
      {"state now", 1, "usage: state"},
      {"tap 10", 1, "usage: tap X Y"},
      {"tap 10 ten", 1, "'ten' is not a number"},
      {"hold 1 2 -1", 1, "'-1' is not a number of seconds"},
      {"drag 1 2 3 4", 1, "usage: drag X1 Y1 X2 Y2 SECONDS"},
      // Numbers past the documented bounds: a run never takes hours by accident.
      {"frames 99999999999", 1, "'99999999999' frames is more than 10000000 in one command"},
      {"wait 1e12", 1, "'1e12' seconds is more than 1000000 in one command"},
      {"wait 1e308", 1, "'1e308' seconds is more than 1000000 in one command"},
      {"wait 1e309", 1, "'1e309' is not a number of seconds"},
      {"hold 1 2 1e15", 1, "'1e15' seconds is more than 1000000 in one command"},
      {"pinch 1 2 2 1e7", 1, "'1e7' seconds is more than 1000000 in one command"},
      {"clock +1e12", 1, "'+1e12': the clock moves at most 10000000000 seconds at a time"},
      {"pinch 1 2 0 1", 1, "SCALE must be above 0"},
      {"ads fill maybe", 1, "usage: ads fill on|off | ads auto on|off | ads finish|close|fail"},
      {"ads skip", 1, "usage: ads fill on|off | ads auto on|off | ads finish|close|fail"},
      {"locale de", 1, "unknown locale 'de' (en, ru)"},
      {"debug gold -5", 1, "'-5' would make the gold balance negative"},
      {"debug likes -1", 1, "'-1' would make the likes balance negative"},
      // What a line quotes is cut short and its unprintable bytes are written out.
      {"state\nfr\x01" + std::string(100, 'a'), 2,
       "unknown command 'fr\\x01" + std::string(54, 'a') + "…'"},
      {std::string("frames 1\nframes 2\0\0 3", 21), 2,
       "a NUL byte in the line (not a script?): 'frames 2\\x00\\x00 3'"},
      {std::string(kMaxLineBytes + 1, ' ') + "state", 1,
       "the line is longer than 65536 bytes: '" + std::string(60, ' ') + "…'"},
  };
  CommandSet commands;
  AddGameCommands(commands);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    auto parsed = commands.Parse(c.script);
    auto* e = std::get_if<ScriptError>(&parsed);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->line, c.line);
    EXPECT_EQ(e->what, c.what);
  }
  // A byte-order mark at the start is not part of the first command; a line of exactly the
  // longest length is a line.
  auto ok = commands.Parse("\xEF\xBB\xBF  frames 3   # three frames\r\n\t# a comment\nstate\n" +
                           std::string(kMaxLineBytes - 12, ' ') + "debug gold 0");
  // The message is evaluated only on failure; with a parsed script in ok, std::get of ScriptError
  // would throw.
  ASSERT_TRUE(std::holds_alternative<std::vector<ScriptLine>>(ok))
      << std::get<ScriptError>(ok).what;
  auto& lines = std::get<std::vector<ScriptLine>>(ok);
  // Four lines of text give three commands, since the comment yields none but still counts: state
  // is the second entry, with number 3. The long line is 12 bytes of command after kMaxLineBytes -
  // 12 spaces.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].command, "frames");
  EXPECT_EQ(lines[1].number, 3);
}

using Result = test::CommandResult;

class CliTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = test::FreshTempDir("cli");
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The stream is a temporary that closes at the end of its statement, so the whole script is
  // written out before the program starts. Binary mode keeps its bytes as given.
  Result Run(const std::string& script, const std::string& flags = "") {
    std::ofstream(dir_ / "script.txt", std::ios::binary) << script;
    return RunScript(dir_ / "script.txt", flags);
  }
  Result RunScript(const fs::path& script, const std::string& flags = "") {
    std::string cmd = std::string(LEAFNOOK_CLI) + " run --data " + (dir_ / "data").string() +
                      " --clock 2026-12-22T10:00:00+03:00 --script " + script.string() + " " +
                      flags;
    return test::RunCommand(cmd, dir_ / "err.txt");
  }
  fs::path dir_;
};

TEST_F(CliTest, StateReportsFramesAndTimes) {
  Result r = Run("wait 1\nclock +3600\nstate\n", "--dt 0.25");
  ASSERT_EQ(r.status, 0) << r.err;
  auto s = nlohmann::json::parse(r.out);
  // At 0.25 seconds a frame, wait 1 takes 4 frames. The clock command moves the wall clock alone:
  // 10:00:00 plus 3600 seconds plus the 1 second waited gives 11:00:01, while time and realtime
  // stay at 1.
  EXPECT_EQ(s["frame"], 4);
  EXPECT_EQ(s["time"], 1.0);
  EXPECT_EQ(s["realtime"], 1.0);
  EXPECT_EQ(s["clock"], "2026-12-22T11:00:01.000+03:00");
}

TEST_F(CliTest, ABadLineStopsTheRunBeforeAnythingAfterIt) {
  Result r = Run("state\nframes 2\ndance\nstate\n");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "") << "the script is checked before it runs";
  EXPECT_EQ(r.err, "error: line 3: unknown command 'dance'\n");
}

// What the script reader meets: the first bad line ends the read at once, whatever follows (a
// device without end never fills the memory), and the message quotes only a little of it.
TEST_F(CliTest, ScriptsThatAreNoScriptsEndAtOnceWithAShortMessage) {
  fs::create_directories(dir_ / "folder");
  std::ofstream(dir_ / "long.txt") << "state\n" << std::string(1 << 20, 'x') << "\nstate\n";
  std::ofstream(dir_ / "bom.txt") << "\xEF\xBB\xBFstate\n";
  const struct {
    fs::path script;
    int status;
    const char* err;  // how the error line starts ("" for none)
  } cases[] = {
      {"/dev/zero", 2, "error: line 1: a NUL byte in the line (not a script?): '\\x00"},
      {"/dev/urandom", 2, "error: line 1: "},
      {dir_ / "folder", 2, "error: line 1: cannot read the script "},
      {dir_ / "long.txt", 2, "error: line 2: the line is longer than 65536 bytes: 'xxx"},
      {dir_ / "bom.txt", 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    Result r = RunScript(c.script);
    EXPECT_EQ(r.status, c.status) << r.err;
    // Searching backwards from position 0 tests for a prefix. The rest is left open because it can
    // vary: for /dev/urandom even the kind of error depends on the bytes read.
    EXPECT_EQ(r.err.rfind(c.err, 0), 0u) << r.err;
    EXPECT_LT(r.err.size(), 300u) << r.err;
    EXPECT_EQ(r.out.empty(), c.status != 0) << "nothing runs before a bad line";
  }
  EXPECT_NE(RunScript(dir_ / "folder").err.find("Is a directory"), std::string::npos);
}

TEST_F(CliTest, QuitEndsTheRun) {
  Result r = Run("state\nlifecycle quit\nstate\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1);
}

TEST_F(CliTest, TapsReachTheSampleButtonAndItsCountSurvivesARestart) {
  // The sample's button sits at the bottom centre of the reference screen.
  Result r = Run("tap 540 1670\nhold 540 1670 0.5\ntap 540 100\nstate\n", "--scene sample");
  ASSERT_EQ(r.status, 0) << r.err;
  auto s = nlohmann::json::parse(r.out);
  EXPECT_EQ(s["sample"]["taps"], 2) << "a tap on the title bar is not a tap on the button";
  EXPECT_EQ(s["sample"]["label"], "Taps: 2");

  // This is a new process on the same data folder, so the count of 2 can come only from what the
  // first run saved.
  r = Run("frames 2\nstate\nlocale ru\nframes 2\ndraw\n", "--locale ru-RU --scene sample");
  ASSERT_EQ(r.status, 0) << r.err;
  std::istringstream lines(r.out);
  std::string state, draw;
  std::getline(lines, state);
  std::getline(lines, draw);
  EXPECT_EQ(nlohmann::json::parse(state)["sample"]["label"], "Нажатий: 2");
  EXPECT_EQ(nlohmann::json::parse(state)["locale"], "ru");
  auto texts = nlohmann::json::parse(draw)["texts"];
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Нажми"), texts.end()) << draw;
}

TEST_F(CliTest, AdsOutcomeNeedsAVideoOnScreen) {
  // Both lines parse, so this error arises while the script runs, and it is reported with the same
  // status 2 and line prefix as a parse error.
  Result r = Run("ads auto off\nads finish\n");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "error: line 2: ads finish: no video is showing\n");
}

TEST_F(CliTest, UnreadablePreferencesAreReportedAndKept) {
  fs::create_directories(dir_ / "data");
  std::ofstream(dir_ / "data" / "prefs.json") << "garbage";
  Result r = Run("log on\nstate\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.err.find("could not be read"), std::string::npos) << r.err;
  int aside = 0;
  for (auto& e : fs::directory_iterator(dir_ / "data"))
    aside += e.path().filename().string().rfind("prefs.json.unreadable-", 0) == 0;
  EXPECT_EQ(aside, 1);
}

// One game per data folder: a second run on it stops at once, and a run killed with -9 leaves
// nothing locked behind it.
TEST_F(CliTest, ADataFolderIsOneGamesAtATime) {
  fs::create_directories(dir_);
  std::ofstream(dir_ / "long.txt") << "wait 100000\nwait 100000\nwait 100000\n";
  const pid_t first = ::fork();
  // execl returns only on failure. _exit then ends the child without running the test program's
  // exit handlers or flushing the buffers copied by the fork.
  if (first == 0) {
    ::execl(LEAFNOOK_CLI, LEAFNOOK_CLI, "run", "--data", (dir_ / "data").c_str(), "--script",
            (dir_ / "long.txt").c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  // fork gives -1 on failure, and kill with -1 would signal every process this user may signal.
  ASSERT_GT(first, 0);
  // Until the first run holds the folder.
  for (int i = 0; i < 500; ++i) {
    // The probe takes the lock itself when the folder is free, so it must release it at once for
    // the first run to get it. 500 tries with 10 ms between them wait about 5 seconds.
    FolderLock probe;
    if (probe.Take(dir_ / "data") == FolderLock::Result::InUse) break;
    probe.Release();
    ::usleep(10'000);
  }
  Result r = Run("state\n");
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "error: the data folder " + (dir_ / "data").string() +
                       " is in use by another leafnook\n");

  ::kill(first, SIGKILL);
  // Waiting reaps the child, so it has fully ended before the folder is used again. WIFSIGNALED
  // shows that it was still running when killed rather than having finished its waits.
  int raw = 0;
  ::waitpid(first, &raw, 0);
  EXPECT_TRUE(WIFSIGNALED(raw));
  r = Run("state\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(nlohmann::json::parse(r.out)["frame"], 0);
}

TEST_F(CliTest, BadOptionsAndHelp) {
  EXPECT_EQ(Run("", "--dt 0").status, 2);
  EXPECT_EQ(Run("", "--screen 10by20").status, 2);
  EXPECT_EQ(Run("", "--clock tomorrow").status, 2);
  EXPECT_EQ(Run("", "--data ''").status, 2) << "an empty folder name would keep nothing";
  FILE* p = popen((std::string(LEAFNOOK_CLI) + " --help").c_str(), "r");
  std::string help;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0)
    help.append(buf, n);
  EXPECT_EQ(pclose(p), 0);
  // The usage texts come from the command set itself, so a command added later must show up in
  // --help as well for this test to pass.
  CommandSet game;
  AddGameCommands(game);
  for (const char* name : {"press", "tap-world", "hold-world", "locate", "debug"})
    EXPECT_NE(game.Find(name), nullptr) << name;
  for (auto& c : game.commands())
    EXPECT_NE(help.find(c.usage), std::string::npos) << c.name;
}

// The same driver in-process: what the web page and integration tests use.
TEST(DriverTest, WaitsAdvanceWholeFramesAndLogLinesEcho) {
  std::vector<std::string> out, err;
  DriverOptions o;
  o.clock = WallTime{0, 0};
  Driver d(
      o, [&](std::string_view s) { out.emplace_back(s); },
      [&](std::string_view s) { err.emplace_back(s); });
  // At the default step, 0.1 seconds is 6 frames and 1 second is 60; 0.01 is less than one frame
  // and rounds up to 1. These calls run nothing: the frame count below is 6 from the wait alone.
  EXPECT_EQ(d.FramesFor(0.1), 6);
  EXPECT_EQ(d.FramesFor(1.0), 60);
  EXPECT_EQ(d.FramesFor(0.01), 1);
  // RunText gives an empty string on success and otherwise the error text, without a line prefix.
  EXPECT_EQ(d.RunText("wait 0.1"), "");
  EXPECT_EQ(Time::frameCount(), 6);
  EXPECT_EQ(d.RunText("log on"), "");
  Log::Info("hello");
  EXPECT_EQ(out.back(), "log: hello");
  EXPECT_EQ(d.RunText("frames x"), "'x' is not a frame count");
  // 1e-308 is below the smallest normal double, about 2.2e-308, so a conversion may flag it as out
  // of range like 1e309; it must be accepted all the same.
  EXPECT_EQ(d.RunText("wait 1e-308"), "") << "tiny is a number too";
}

}  // namespace
}  // namespace leaf::automation
