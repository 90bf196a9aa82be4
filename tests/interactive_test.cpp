// `leafnook run --interactive`: another program plays the game a line at a time and reads each
// answer before it sends the next.
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "automation/driver.hpp"
#include "automation/game_commands.hpp"
#include "automation/interactive.hpp"
#include "support.hpp"

namespace leaf::automation {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> RunLines(const std::string& input) {
  std::vector<std::string> out;
  DriverOptions o;
  o.clock = WallTime{0, 0};
  Driver d(
      o, [&](std::string_view s) { out.emplace_back(s); }, [](std::string_view) {});
  std::istringstream in(input);
  EXPECT_EQ(RunInteractive(d, in, [&](std::string_view s) { out.emplace_back(s); }), 0);
  return out;
}

TEST(InteractiveTest, EveryLineIsAnsweredAndAnErrorEndsNothing) {
  const auto out =
      RunLines("frames 2\r\ndance\n\n# a note\nstate now\nstate\nlifecycle quit\nstate\n");
  ASSERT_EQ(out.size(), 8u);
  EXPECT_EQ(out[0], "> ok");
  EXPECT_EQ(out[1], "> error: unknown command 'dance'");
  EXPECT_EQ(out[2], "> ok") << "a blank line is answered too";
  EXPECT_EQ(out[3], "> ok");
  EXPECT_EQ(out[4], "> error: usage: state");
  EXPECT_EQ(nlohmann::json::parse(out[5])["frame"], 2) << "the line's own output comes first";
  EXPECT_EQ(out[6], "> ok");
  EXPECT_EQ(out[7], "> ok") << "the quit is answered, and nothing runs after it";
}

TEST(InteractiveTest, ALastLineWithoutItsEndAndAnOverlongLineAreAnswered) {
  const auto out = RunLines(std::string(kMaxInteractiveLine + 10, 'x') + "\nframes 1");
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0], "> error: the line is longer than 1048576 bytes");
  EXPECT_EQ(out[1], "> ok");
  EXPECT_EQ(RunLines("\xEF\xBB\xBF"
                     "frames 1\n")[0],
            "> ok")
      << "an editor's byte order mark";
}

// The program itself, on two pipes: each answer is read before the next line is written.
class InteractiveCliTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = test::FreshTempDir("interactive");
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  void Start() {
    int to_child[2], from_child[2];
    ASSERT_EQ(pipe(to_child), 0);
    ASSERT_EQ(pipe(from_child), 0);
    pid_ = fork();
    ASSERT_GE(pid_, 0);
    if (pid_ == 0) {
      dup2(to_child[0], 0);
      dup2(from_child[1], 1);
      close(to_child[1]);
      close(from_child[0]);
      const std::string data = (dir_ / "data").string();
      execl(LEAFNOOK_CLI, LEAFNOOK_CLI, "run", "--interactive", "--data", data.c_str(), "--clock",
            "2026-12-22T10:00:00+03:00", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(to_child[0]);
    close(from_child[1]);
    in_ = fdopen(to_child[1], "w");
    out_ = fdopen(from_child[0], "r");
  }
  // Sends one line and reads what comes back up to and with its answer.
  std::vector<std::string> Send(const std::string& line) {
    std::fputs((line + "\n").c_str(), in_);
    std::fflush(in_);
    std::vector<std::string> got;
    char buf[1 << 16];
    while (std::fgets(buf, sizeof buf, out_)) {
      std::string l(buf);
      if (!l.empty() && l.back() == '\n') l.pop_back();
      got.push_back(l);
      if (l.rfind("> ", 0) == 0) break;
    }
    return got;
  }
  // Closes the input: the end of the run.
  int Finish() {
    std::fclose(in_);
    char buf[256];
    rest_.clear();
    while (std::fgets(buf, sizeof buf, out_))
      rest_ += buf;
    std::fclose(out_);
    int status = 0;
    waitpid(pid_, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  fs::path dir_;
  pid_t pid_ = -1;
  FILE* in_ = nullptr;
  FILE* out_ = nullptr;
  std::string rest_;
};

TEST_F(InteractiveCliTest, AProgramPlaysOnWhatItSeesAndTheEndOfInputIsAKill) {
  std::signal(SIGPIPE, SIG_IGN);
  Start();
  EXPECT_EQ(Send("debug tutorial-step -1"), std::vector<std::string>{"> ok"});
  EXPECT_EQ(Send("wait 2"), std::vector<std::string>{"> ok"});  // the room's first save is made
  // What it does next depends on what it read: it buys the plant the shop offers first.
  auto state = Send("state");
  ASSERT_EQ(state.size(), 2u);
  EXPECT_EQ(state[1], "> ok");
  const int gold = nlohmann::json::parse(state[0])["Saves"]["Gold"].get<int>();
  EXPECT_EQ(Send("press Plants/showButton"), std::vector<std::string>{"> ok"});
  EXPECT_EQ(Send("press Plants/items/9/buyButton").back().rfind("> error: ", 0), 0u);
  EXPECT_EQ(Send("press Plants/items/0/buyButton"), std::vector<std::string>{"> ok"});
  EXPECT_EQ(Send("tap-world Level/Racks/0/Zones/0"), std::vector<std::string>{"> ok"});
  state = Send("state");
  ASSERT_EQ(state.size(), 2u);
  EXPECT_EQ(nlohmann::json::parse(state[0])["plants"].size(), 1u);
  EXPECT_LT(nlohmann::json::parse(state[0])["Saves"]["Gold"].get<int>(), gold);
  // Changed after the last save, then the input ends: nothing more is written.
  EXPECT_EQ(Send("debug gold 7777"), std::vector<std::string>{"> ok"});
  EXPECT_EQ(Finish(), 0);
  EXPECT_EQ(rest_, "");

  Start();
  state = Send("state");
  ASSERT_EQ(state.size(), 2u);
  EXPECT_NE(nlohmann::json::parse(state[0])["Saves"]["Gold"], 7777);
  EXPECT_EQ(Finish(), 0);
}

}  // namespace
}  // namespace leaf::automation
