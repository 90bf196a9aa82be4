// The player's statistics: counted from real play through the driver, kept in their own store of
// the save unit across a kill, and read back safely from whatever the file holds.
#include <fstream>

#include <gtest/gtest.h>

#include "game_fixture.hpp"
#include "hud/stats_card.hpp"
#include "state/configuration.hpp"
#include "state/stats.hpp"

namespace leaf::automation {
namespace {

using Velmo::Stats::Figure;
using Velmo::Stats::Stats;

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened reads as an empty
// string.
std::string Slurp(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Plays through driver scripts and reads the results from State(), so the figures are compared
// with the saved balances and not with a tally of the test's own.
class StatsTest : public GameTest {
 protected:
  // Runs a step of play and checks that the balances moved exactly as the figures say.
  json Step(const std::string& script) {
    const json before = State();
    Do(script);
    const json after = State();
    for (const char* kind : {"gold", "likes"}) {
      const std::string Kind = kind == std::string("gold") ? "Gold" : "Likes";
      // The difference is signed: buying a plant for p moves gold by -p, which must equal 0 earned
      // minus p spent. A step that both earns and spends has to balance in the same way.
      const int64_t moved =
          after["Saves"][Kind].get<int64_t>() - before["Saves"][Kind].get<int64_t>();
      const int64_t earned = after["stats"][std::string(kind) + "Earned"].get<int64_t>() -
                             before["stats"][std::string(kind) + "Earned"].get<int64_t>();
      const int64_t spent = after["stats"][std::string(kind) + "Spent"].get<int64_t>() -
                            before["stats"][std::string(kind) + "Spent"].get<int64_t>();
      EXPECT_EQ(moved, earned - spent) << kind << " in: " << script;
    }
    return after["stats"];
  }
  // Gives the bubble's place in the rewards list, which is also its number in a tap path. It holds
  // only for the state it was read from, so ask right before the tap. With no such bubble the test
  // is marked failed but runs on with 0.
  size_t Bubble(const std::string& kind) {
    const json rewards = State()["rewards"];
    for (size_t i = 0; i < rewards.size(); ++i)
      if (rewards[i]["kind"] == kind) return i;
    ADD_FAILURE() << "no " << kind << " bubble";
    return 0;
  }
};

TEST_F(StatsTest, RealPlayIsCountedAndKeptAcrossAKill) {
  json s = State()["stats"];
  EXPECT_EQ(s["daysPlayed"], 1) << "the first day counts";
  for (const char* zero : {"plantsBought", "goldEarned", "goldSpent", "bubblesCollected"})
    EXPECT_EQ(s[zero], 0) << zero;

  // In a fresh room first: the cat walks where nothing else is going on.
  s = Step(
      "debug cats 60\nwait 60.05\nwait 6\ntap-world Cats/0/gift\n"
      "ads auto off\npress CatReward/adButton\nwait 17\nads finish\nframes 2");
  EXPECT_EQ(s["catsPetted"], 1);
  s = Step("tap-world Game/rewards/" + std::to_string(Bubble("likes")) + "\nwait 1");
  EXPECT_EQ(s["bubblesCollected"], 1);
  EXPECT_GT(s["likesEarned"], 0);
  s = Step(
      "press Plants/showButton\npress Plants/items/0/buyButton\n"
      "tap-world Level/Racks/0/Zones/0");
  EXPECT_EQ(s["plantsBought"], 1);
  // Nothing was bought before this step, so the running total equals this one price. Taking it
  // from the configuration keeps the check right when prices are tuned.
  EXPECT_EQ(s["goldSpent"],
            Configuration::Data().GetPlantInfo(world_enums::PlantType::Plant_0).Price);

  // The next line looks up the gold bubble while its script is still being built, before any of it
  // runs, so the bubble must already be up by then.
  Do("wait 10.2");
  s = Step("tap-world Game/rewards/" + std::to_string(Bubble("gold")) + "\nwait 1");
  EXPECT_EQ(s["bubblesCollected"], 2);
  EXPECT_GT(s["goldEarned"], 0);

  // Changed before the upgrade step, which expects the upgrade to be counted with no wait after
  // the press.
  Configuration c = Configuration::Data();
  c.UseUpgradesTimer = false;
  c.SunbeamCatcherTimer = 5;
  Configuration::Replace(c);
  // A balance set by hand is neither earned nor spent.
  Do("debug gold 1000\ndebug likes " +
     std::to_string(Configuration::Data().Buildings.back().Price));
  // The whole object is compared, time played included, so the two debug commands may not move any
  // figure.
  EXPECT_EQ(State()["stats"], s);
  s = Step("wait 0.6\ntap-world Level/Racks/0/Zones/0/Plant\npress PlantView/upgradeButton");
  EXPECT_EQ(s["plantsUpgraded"], 1);
  // Two presses of Sell make one sale, so the count must be 1 and not 2.
  s = Step("press PlantView/Sell\npress PlantView/Sell\nwait 0.6");
  EXPECT_EQ(s["plantsSold"], 1);

  s = Step(
      "press Building/showButton\npress Building/tabs/2\n"
      "press Building/items/0/buyButton\npress Building/popupYes");
  EXPECT_GT(s["likesSpent"], 0);
  s = Step(
      "wait 1\nads auto off\npress Sunbeam/adButton\nads finish\nframes 2\n"
      "press Game/getChestButton\npress SunbeamCatcher/openButton\nwait 3.5");
  EXPECT_EQ(s["chestsOpened"], 1);

  // The waits in the scripts so far add up to 100.95 s: 83.05 with the cat and its ad, 12.2 up to
  // the second bubble, 1.2 around the upgrade and sale, and 4.5 for the chest.
  EXPECT_GE(s["timePlayed_s"], 100);

  Do("wait 2");  // the counted figures are saved by themselves within about a second
  const json kept = State()["stats"];
  Restart(60);  // killed: no lifecycle save
  json again = State()["stats"];
  EXPECT_LE(kept["timePlayed_s"].get<int>() - again["timePlayed_s"].get<int>(), 30)
      << "seconds played alone are saved every half minute";
  // Time played may lag behind, as just checked, so it is evened out here. All the other figures
  // must then match exactly.
  again["timePlayed_s"] = kept["timePlayed_s"];
  EXPECT_EQ(again, kept);

  Do("lifecycle pause\nwait 30\nlifecycle resume\nframes 1");
  EXPECT_LE(State()["stats"]["timePlayed_s"].get<int>(), kept["timePlayed_s"].get<int>() + 1)
      << "a hidden game is not being played";

  // 86400 seconds are one day. The restart 60 seconds on added no day, since daysPlayed was among
  // the figures found equal above.
  Restart(86400);
  EXPECT_EQ(State()["stats"]["daysPlayed"], 2) << "a start on a new day";
}

TEST(StatsFileTest, EachBadFigureTakesItsDefaultAndTheOthersStand) {
  struct Case {
    const char* value;
  } cases[] = {{"-1"}, {"\"7\""}, {"1.5"}, {"null"}, {"true"}, {"9007199254740992"}, {"[3]"}};
  for (const Case& c : cases) {
    const std::string text =
        std::string(R"({"plantsBought":)") + c.value + R"(,"goldEarned":120,"lastDay":5})";
    auto f = Stats::Parse(text);
    ASSERT_TRUE(f) << text;
    EXPECT_EQ((*f)[Figure::PlantsBought], 0) << text;
    EXPECT_EQ((*f)[Figure::GoldEarned], 120) << text;
    EXPECT_EQ(f->lastDay, 5) << text;
  }
  // Text that is not JSON, or is JSON but not an object, gives no result at all, unlike an object
  // with one bad figure.
  for (const char* junk : {"", "[]", "12", "{\"plantsBought\":", "\xff"})
    EXPECT_FALSE(Stats::Parse(junk)) << junk;
  Velmo::Stats::Figures f;
  // The largest figure allowed must itself come back from a round trip; the limit is inclusive.
  f[Figure::TimePlayed] = Stats::kMax;
  f.lastDay = 739971;
  EXPECT_EQ(Stats::Parse(Stats::Serialize(f))->values, f.values) << "round trip";
}

TEST_F(StatsTest, ADamagedStoreLosesNothingElse) {
  // Pauses once with the plant standing and once after its sale, so there is an earlier save
  // behind the last one. Ending on a pause makes the state read next the one on disk.
  Do("debug gold 1000\npress Plants/showButton\npress Plants/items/0/buyButton\n"
     "tap-world Level/Racks/0/Zones/0\nlifecycle pause\nlifecycle resume\nwait 0.6\n"
     "tap-world Level/Racks/0/Zones/0/Plant\npress PlantView/Sell\npress PlantView/Sell\n"
     "wait 0.6\nlifecycle pause");
  const json before = State();
  // Without a sale on record, the later checks that plantsSold survived would prove nothing.
  ASSERT_EQ(before["stats"]["plantsSold"], 1);
  const std::string good = Slurp(dir_ / Stats::kFile);

  // One bad figure: it alone takes its default, with a log line.
  std::string bad = good;
  // The quoted name and its colon are 12 characters, so this is where the value begins. The value
  // ends at a comma, or at a brace if it is the last one: "goldSpent":100, becomes
  // "goldSpent":"x", and the text is still valid JSON.
  const size_t at = bad.find("\"goldSpent\":") + 12;
  bad.replace(at, bad.find_first_of(",}", at) - at, "\"x\"");
  { std::ofstream(dir_ / Stats::kFile, std::ios::binary) << bad; }
  Restart();
  json s = State();
  EXPECT_EQ(s["stats"]["goldSpent"], 0);
  EXPECT_EQ(s["stats"]["plantsSold"], 1);
  EXPECT_EQ(s["Data"], before["Data"]);
  EXPECT_EQ(s["Saves"]["Gold"], before["Saves"]["Gold"]);
  bool logged = false;
  for (auto& line : s["log"])
    logged |= line.get<std::string>().find("'goldSpent'") != std::string::npos;
  EXPECT_TRUE(logged);

  // A file that is no store at all: kept aside, and the previous save's figures stand in.
  const auto backup = Stats::Parse(Slurp(dir_ / Stats::kBackup));
  ASSERT_TRUE(backup);
  { std::ofstream(dir_ / Stats::kFile, std::ios::binary) << "not json"; }
  Restart();
  s = State();
  EXPECT_EQ(s["stats"]["plantsSold"], (*backup)[Figure::PlantsSold]) << "the backup";
  EXPECT_EQ(s["Data"], before["Data"]);
  bool aside = false;
  // The name carries a further ending after the hyphen, so only its beginning is compared.
  for (auto& e : fs::directory_iterator(dir_))
    aside |= e.path().filename().string().rfind("stats.json.unreadable-", 0) == 0;
  EXPECT_TRUE(aside);
}

}  // namespace
}  // namespace leaf::automation

namespace leaf::automation {
namespace {

class StatsCardTest : public GameTest {
 protected:
  // The draw command answers with a JSON document in out_. It is cleared first, because output
  // left from earlier commands would be parsed along with it.
  std::vector<std::string> Texts() {
    out_.clear();
    Do("draw");
    return json::parse(out_)["texts"].get<std::vector<std::string>>();
  }
  // Compares whole texts, so a label inside a longer one does not count.
  bool Shows(const std::vector<std::string>& texts, const std::string& t) {
    return std::find(texts.begin(), texts.end(), t) != texts.end();
  }
};

TEST_F(StatsCardTest, TheSettingsOpenTheCardInBothLanguagesAndItFollowsPlay) {
  Do("debug gold 12345\npress Settings/Switch\npress Settings/ShowStats\nframes 1");
  auto texts = Texts();
  EXPECT_TRUE(Shows(texts, "Statistics"));
  EXPECT_TRUE(Shows(texts, "Plants bought"));

  // The card stays open while the player buys: the figure moves on it at once.
  Do("press Settings/CloseStats\npress Plants/showButton\npress Plants/items/0/buyButton\n"
     "tap-world Level/Racks/0/Zones/0\npress Settings/Switch\npress Settings/ShowStats\n"
     "locale ru\nframes 1");
  // The language changed with the card already open, so its labels must follow without being
  // opened again.
  texts = Texts();
  for (const char* t : {"Статистика", "Куплено растений", "Время в игре"})
    EXPECT_TRUE(Shows(texts, t)) << t;
  const auto at = std::find(texts.begin(), texts.end(), "Куплено растений");
  ASSERT_NE(at, texts.end());
  // The figure is looked for directly after its label in the list of drawn texts, and one plant
  // was bought.
  EXPECT_EQ(*(at + 1), "1");

  Do("key Escape\nframes 1");
  EXPECT_FALSE(Shows(Texts(), "Статистика")) << "Escape closes the card";
  Do("press Settings/Switch\npress Settings/ShowStats\npress Settings/Switch\nframes 1");
  EXPECT_FALSE(Shows(Texts(), "Статистика")) << "so does the gear";
}

TEST_F(StatsCardTest, NumbersAndTimeReadAsAPlayerWould) {
  using Velmo::Stats::Figure;
  // The values sit on both sides of each change of form: 999 and 1000 for grouping, 59 and 60 for
  // seconds against minutes. The last is 3604025 s, which is 1001 hours, 7 minutes and 5 seconds;
  // the 5 seconds are dropped.
  const struct {
    Figure figure;
    int64_t value;
    const char* text;
  } cases[] = {
      {Figure::GoldEarned, 0, "0"},
      {Figure::GoldEarned, 999, "999"},
      {Figure::GoldEarned, 1000, "1,000"},
      {Figure::GoldEarned, 1234567, "1,234,567"},
      {Figure::TimePlayed, 59, "59 s"},
      {Figure::TimePlayed, 60, "1 min"},
      {Figure::TimePlayed, 3600 * 1001 + 60 * 7 + 5, "1,001 h 7 min"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(StatsCard::Value(c.figure, c.value), c.text) << c.value;
  // Value is given no language, so it goes by the game's current one and this must come first.
  // Below, 3660 s is one hour and one minute.
  Do("locale ru");
  EXPECT_EQ(StatsCard::Value(Figure::GoldSpent, 12345), "12 345");
  EXPECT_EQ(StatsCard::Value(Figure::TimePlayed, 3660), "1 ч 1 мин");
}

}  // namespace
}  // namespace leaf::automation
