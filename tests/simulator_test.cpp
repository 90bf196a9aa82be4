// `leafnook simulate`: a short run of each player leaves the four files a designer reads.
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support.hpp"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Goes through the built program rather than its functions: a test sees the exit status, the two
// output streams and the files left behind. Output of each run lands under dir_, which TearDown
// removes.
class SimulateCliTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = leaf::test::FreshTempDir("simulate");
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  int Run(const std::string& flags) {
    // The flags go to the shell unquoted, which lets one string carry several options; no value in
    // them may hold a space.
    const std::string cmd = std::string(LEAFNOOK_CLI) + " simulate " + flags + " >" +
                            (dir_ / "out.txt").string() + " 2>" + (dir_ / "err.txt").string();
    const int raw = std::system(cmd.c_str());
    out_ = Read(dir_ / "out.txt");
    err_ = Read(dir_ / "err.txt");
    // std::system gives a wait status, not the exit code, so it has to be unpacked. A status that
    // is no normal exit becomes -1, which equals neither the 0 nor the 2 the tests expect.
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  }
  static std::string Read(const fs::path& p) {
    std::ifstream f(p);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  }
  // The header and the rows of a CSV file.
  static std::vector<std::string> Lines(const fs::path& p) {
    std::vector<std::string> lines;
    std::istringstream in(Read(p));
    // A line break at the end of the file adds no empty row, so the size is the header plus the
    // rows.
    for (std::string l; std::getline(in, l);)
      lines.push_back(l);
    return lines;
  }

  fs::path dir_;
  std::string out_, err_;
};

TEST_F(SimulateCliTest, AShortEngagedRunWritesTheFourFilesWithTheirFields) {
  const fs::path out = dir_ / "engaged";
  ASSERT_EQ(Run("--player engaged --hours 0.1 --seed 3 --out " + out.string()), 0) << err_;
  for (const char* name : {"timeline.csv", "events.csv", "summary.json", "chart.svg"})
    EXPECT_TRUE(fs::is_regular_file(out / name)) << name;

  const json s = json::parse(Read(out / "summary.json"));
  for (const char* field :
       {"first_purchase_s", "tutorial_done_s", "longest_gap_first_hour_s", "last_likes_purchase_s",
        "last_purchase_s", "content_done_s", "chests_opened", "videos_watched"})
    EXPECT_TRUE(s.contains(field)) << field;
  EXPECT_EQ(s["player"], "engaged");
  EXPECT_EQ(s["seed"], 3);
  // A milestone that was not reached is still written, as null: the loop above has already asked
  // for the key itself.
  EXPECT_TRUE(s["content_done_s"].is_null()) << "six minutes do not max the room";
  EXPECT_LT(s["first_purchase_s"].get<double>(), 10.0) << "the guide's first plant";
  EXPECT_EQ(s["errors"], json::array()) << "the game refused none of the player's touches";

  const auto timeline = Lines(out / "timeline.csv");
  EXPECT_EQ(timeline.at(0), "t_s,gold,likes,plants,gold_per_min,likes_per_min,purchases");
  // 0.1 hours is 360 s, so rows at 0, 60 and on to 360 make seven, and the header makes eight.
  EXPECT_EQ(timeline.size(), 1u + 7u) << "a row every minute of play, the start included";
  const auto events = Lines(out / "events.csv");
  EXPECT_EQ(events.at(0), "t_s,day,visit,event,what,gold,likes");
  // The commas on both sides pin whole fields: the event is exactly plant, and the place name has
  // nothing after it.
  EXPECT_NE(Read(out / "events.csv").find(",plant,Fern in Level/Racks/0/Zones/0,"),
            std::string::npos);
  const std::string svg = Read(out / "chart.svg");
  // Searching backwards from position 0 can match only at the very start, so this asks that the
  // file begins with the tag.
  EXPECT_EQ(svg.rfind("<svg", 0), 0u);
  for (const char* series : {"gold", "likes", "gold a minute", "purchases so far"})
    EXPECT_NE(svg.find(series), std::string::npos) << series;
  EXPECT_NE(out_.find("first purchase"), std::string::npos) << "the milestones are printed";
}

TEST_F(SimulateCliTest, ACasualRunListsItsVisitsByDay) {
  const fs::path out = dir_ / "casual";
  ASSERT_EQ(
      Run("--player casual --days 2 --visits-per-day 2 --visit-minutes 1 --out " + out.string()), 0)
      << err_;
  const json s = json::parse(Read(out / "summary.json"));
  // Two days of two visits make four. This has to stop the test on a mismatch, because index 3 is
  // read below.
  ASSERT_EQ(s["visits"].size(), 4u);
  EXPECT_EQ(s["visits"][0]["day"], 1);
  EXPECT_EQ(s["visits"][3]["day"], 2);
  EXPECT_FALSE(s["visits"][0]["bought"].empty()) << "the guide's plant, at least";
  EXPECT_NEAR(s["played_s"].get<double>(), 4 * 60.0, 1.0) << "four visits of a minute";
}

TEST_F(SimulateCliTest, BadOptionsAreRefused) {
  // In order: no player, an unknown player, a casual run with no days, zero days, and negative
  // hours. Each must end with status 2.
  for (const char* flags :
       {"--out x", "--player lazy --out x", "--player casual", "--player casual --days 0 --out x",
        "--player engaged --hours -1 --out x"})
    EXPECT_EQ(Run(flags), 2) << flags;
  // The name is relative, so a folder made by mistake would stand in the working directory, where
  // TearDown does not reach.
  EXPECT_FALSE(fs::exists("x"));
}

}  // namespace
