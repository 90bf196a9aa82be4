// What the windows say and where they lead: every text drawn comes from the string tables of the
// language on screen (numbers aside), and no window leaves the player stuck: a full room's shop,
// move mode's way back, a sale that asks first, a tap beside a sheet, locked rows and pots that
// say how to open them, and disabled controls that stay legible.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "attractions/cats.hpp"
#include "attractions/sunbeam_catcher.hpp"
#include "game_fixture.hpp"
#include "platform/resources.hpp"
#include "platform/ui.hpp"
#include "services/analytics_hub.hpp"
#include "state/configuration.hpp"
#include "tools/ui_tools.hpp"
#include "windows/interface.hpp"
#include "windows/plant_view_window.hpp"
#include "windows/plants_window.hpp"
#include "world/level.hpp"

namespace leaf::automation {
namespace {

using Velmo::Saves::Saves;

// Zones 0 and 2 are open in a new game and zone 4 is still for sale. The tests lean on this: a
// plant in 0 and another in 2 leave the room with no free spot, and once zone 4 is opened it needs
// a third plant.
constexpr const char* kZone0 = "Level/Racks/0/Zones/0";
constexpr const char* kZone2 = "Level/Racks/0/Zones/2";
constexpr const char* kForSale = "Level/Racks/0/Zones/4";

// Every text of the game's string tables in one language (the engine's sample room aside).
struct Tables {
  // Exact texts, compared byte for byte. A set suffices because the table a text came from plays
  // no part in the check.
  std::set<std::string> texts;
  std::vector<std::string> patterns;  // the texts with {0}, {1}, ... in them

  // Reads the JSON files straight from the data folder instead of asking the running game, so the
  // expected texts do not depend on what the game itself has loaded. Each directory under
  // Localization is one collection, with one file per language code.
  explicit Tables(const std::string& code) {
    for (const auto& dir : fs::directory_iterator(Resources::dataRoot() / "Localization")) {
      const std::string collection = dir.path().filename().string();
      if (collection == "Sample") continue;
      auto doc = Resources::ReadJson("Localization/" + collection + "/" + code + ".json");
      // A collection without a file for this language adds nothing, so a text drawn from it in
      // another language later shows up as a stranger.
      if (!doc) continue;
      for (const JsonMember& m : doc->members()) {
        // A value that is not a string is reported with its collection and key, and the check does
        // not stop the loop.
        EXPECT_TRUE(m.value.is_string()) << collection << "/" << code << ": " << m.key;
        const std::string& text = m.value.AsString();
        if (text.find('{') != std::string::npos) patterns.push_back(text);
        texts.insert(text);
      }
    }
  }

  // A number as the game writes amounts, times and rates: 3, +3, 1.5K, 1,1, 00:30, 25, /.
  static bool IsNumberForm(const std::string& t) {
    // A lone slash has no digit and would fail the scan below, so it is let through first.
    if (t == "/") return true;
    // Punctuation alone is no number: "+" or ":" passes through the loop but ends with this still
    // false. An empty text is refused the same way.
    bool digit = false;
    for (size_t i = 0; i < t.size(); ++i) {
      const unsigned char c = static_cast<unsigned char>(t[i]);
      if (c >= '0' && c <= '9') {
        digit = true;
      } else if (c == '+' || c == '-' || c == '.' || c == ',' || c == ':' || c == '%' || c == ' ') {
      } else if (c == 0xC2 && i + 1 < t.size() && static_cast<unsigned char>(t[i + 1]) == 0xA0) {
        // The separator is two bytes in UTF-8. Stepping over the second keeps the next turn from
        // taking 0xA0 for an unknown character.
        ++i;  // the Russian group separator, a no-break space
      } else {
        // A short-number suffix ends the text.
        const std::string rest = t.substr(i);
        // The whole tail must be the suffix, and a digit must come before it. "1.5K" reaches here
        // with the tail "K" and passes; "K" alone has no digit yet and fails; "+1.1/sec" stops at
        // the slash with the tail "/sec" and fails, so it has to match a pattern instead.
        return digit && (rest == "K" || rest == "M" || rest == "B" || rest == "T" || rest == "Qa" ||
                         rest == "Qi");
      }
    }
    return digit;
  }

  // The pattern with each {k} standing for a number or a text of the tables.
  bool Fills(const std::string& pattern, size_t p, const std::string& t, size_t at) const {
    // Recursive match of the pattern from p against the text from at. Both must run out together:
    // a pattern used up while text remains is a failure, which sends the caller back to try a
    // longer hole.
    if (p == pattern.size()) return at == t.size();
    // A hole is a brace, one character and a closing brace, which is why the match resumes at p +
    // 3. A longer placeholder would be compared as plain text.
    if (pattern[p] == '{' && p + 2 < pattern.size() && pattern[p + 2] == '}') {
      // Tries the shortest hole first and lengthens it until the rest fits; a hole is never empty.
      // With the pattern "for {0}" and the text "for 1.5", the hole "1" leaves ".5" over and
      // fails, then "1." fails, and "1.5" ends both strings and matches.
      for (size_t end = at + 1; end <= t.size(); ++end) {
        const std::string hole = t.substr(at, end - at);
        if ((IsNumberForm(hole) || texts.count(hole)) && Fills(pattern, p + 3, t, end)) return true;
      }
      return false;
    }
    // Plain characters are compared byte by byte, which also works for Cyrillic because equal
    // UTF-8 texts have equal bytes. The bounds test comes first so that t[at] is not read past the
    // end of a shorter text.
    return at < t.size() && pattern[p] == t[at] && Fills(pattern, p + 1, t, at + 1);
  }

  // Cheap checks go first: the exact text, then a bare number. Only what is left is tried against
  // each pattern, where the backtracking takes place.
  bool Has(const std::string& t) const {
    if (texts.count(t) || IsNumberForm(t)) return true;
    for (const auto& p : patterns)
      if (Fills(p, 0, t, 0)) return true;
    return false;
  }
};

// Drives the game through scripts and reads back either the drawn texts or the state as JSON.
// Tests that loop over a table of cases start a new game in each turn, so one case leaves nothing
// behind for the next.
class WindowTextsTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    Do("frames 2");
  }
  // Clears the collected output first, because what is parsed must be the answer to this one draw
  // and not that of earlier commands.
  std::vector<std::string> Drawn() {
    out_.clear();
    Do("draw");
    return json::parse(out_)["texts"].get<std::vector<std::string>>();
  }
  // The texts on screen now that no table of the language holds.
  std::vector<std::string> Strangers(const Tables& tables) {
    // Returns the texts themselves and not a count, so that a failed comparison with an empty list
    // prints the offending words. Empty labels are ignored.
    std::vector<std::string> out;
    for (const std::string& t : Drawn())
      if (!t.empty() && !tables.Has(t)) out.push_back(t);
    return out;
  }
  // Looked up afresh at each call. NewGame replaces the running game, so a set of windows kept
  // from before it would belong to the old one.
  Interface::WindowsPreset Windows() { return Interface::Instance()->Windows(); }
  // A new game on an empty data folder, as each case of a table needs.
  void NewGame() {
    // The running game is let go before its folder is deleted, so it is not left working on files
    // that have gone. The start time is fixed, which gives each case the same clock.
    driver_.reset();
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    Start(*ParseIso8601("2026-12-22T10:00:00+03:00"));
    Do("frames 2");
  }
  // A new game whose rack has its spots for sale opened or not, with a plant in each of `planted`.
  void NewRoom(bool open_sale_zones, const std::vector<std::string>& planted) {
    NewGame();
    // Opens the zones directly, without spending gold or going through the purchase window. This
    // has to come before the planting, since one of the planted zones may be a spot that starts
    // out for sale. Inactive zones are left alone.
    if (open_sale_zones)
      for (PlantZone* z : Map::Instance()->CurrentLevel->Racks[0]->Zones())
        if (z->MyStatus == PlantZone::Status::Locked && z->gameObject().activeInHierarchy())
          z->Unlock(true);
    for (const std::string& zone : planted)
      Do("debug place Plant_0 " + zone);
  }
  // Leaves a level 1 plant in zone 0, 100 gold on a new game and the plant's window open. The
  // assertion stops here if the tap did not open it, since what follows would then press controls
  // that are not on screen.
  void OpenPlant() {
    Do(std::string("debug place Plant_0 ") + kZone0 + "\ndebug gold 100\ntap-world " + kZone0 +
       "/Plant");
    ASSERT_TRUE(State()["windows"]["PlantView"]);
  }
};

// Walks one game per language through its screens, and after each step demands that no drawn text
// is foreign to that language's tables.
TEST_F(WindowTextsTest, EveryTextDrawnComesFromTheTablesOfTheLanguageOnScreen) {
  for (const char* code : {"en", "ru"}) {
    SCOPED_TRACE(code);
    NewGame();
    // The language is set before any window opens, and the gold and likes let the later steps buy
    // and upgrade without running short.
    Do(std::string("locale ") + code + "\nframes 2\ndebug gold 1000\ndebug likes 1000");
    const Tables tables(code);
    // Each step leaves a screen to read; C++ steps open what no control of the room opens.
    struct Step {
      const char* name;
      std::string script;
      // Runs ahead of the script. The default lets most steps be written with just a name and a
      // script.
      std::function<void()> before = nullptr;
    };
    // The order matters: the steps share one game, and many scripts begin by closing what the step
    // before left open. The upgrade step, for one, first waits 3.1 seconds so that the sale
    // question lapses, and the full-room step only needs a plant in zone 2 because zone 0 was
    // filled during placement.
    const std::vector<Step> steps = {
        {"room", "frames 1"},
        {"plant shop", "press Plants/showButton\nframes 2"},
        {"placement", "press Plants/items/0/buyButton"},
        {"plant view",
         std::string("tap-world ") + kZone0 + "\nwait 0.6\ntap-world " + kZone0 + "/Plant"},
        {"sale question", "press PlantView/Sell"},
        {"upgrade timer", "wait 3.1\npress PlantView/upgradeButton\nwait 1"},
        {"pots", "press PlantView/OpenPots\nframes 1"},
        {"move mode", "press Pots/Hide\npress PlantView/Move"},
        {"shop of a full room", std::string("press PlantView/CancelMove\ndebug place Plant_1 ") +
                                    kZone2 + "\nwait 0.6\npress Plants/showButton\nframes 2"},
        {"zone offer", std::string("press Plants/Hide\ntap-world ") + kForSale},
        {"building shop", "press BuyZone/Cancel\npress Building/showButton\nframes 2"},
        {"building stands", "press Building/tabs/1\nframes 2"},
        {"building decor", "press Building/tabs/2\nframes 2"},
        {"build mode", "press Building/tabs/0\npress Building/items/0/buyButton"},
        {"tasks",
         "press Building/cancelButton\npress Building/Hide\npress Tasks/showButton\n"
         "frames 2"},
        {"cat offer", "press Tasks/Hide\nframes 2", [&] { Windows().CatReward->Show(); }},
        {"chest", "press CatReward/Back\nframes 2", [&] { Windows().SunbeamCatcher->Show(); }},
        {"chest opened", "press SunbeamCatcher/openButton\nwait 2"},
        {"settings", "press SunbeamCatcher/Hide\nwait 0.6\npress Settings/Switch"},
        {"well done", "press Settings/Switch\ndebug window Complete\nwait 1.5"},
        {"try again", "debug window Fail\nwait 1.5", [&] { Windows().Complete->Hide(); }},
        {"menu", "frames 2",
         [&] {
           Windows().Fail->Hide();
           Windows().Menu->Show();
         }},
        {"tutorial banner", "press Menu/Hide\ndebug tutorial-step 0\nframes 5"},
    };
    for (const Step& step : steps) {
      SCOPED_TRACE(step.name);
      // A window shown here can briefly overlap the one from the previous step, which the script
      // then closes before the texts are read.
      if (step.before) step.before();
      Do(step.script);
      EXPECT_EQ(Strangers(tables), std::vector<std::string>{});
    }
  }
}

// The window stays open while the language changes, so this catches labels that are filled in only
// when a window is shown. The way back to English is checked too.
TEST_F(WindowTextsTest, ALanguageChangeRewritesTheWindowOnScreen) {
  struct Case {
    const char* name;
    std::string open;
    const char* english;  // a text of the window in each language
    const char* russian;
  };
  const std::vector<Case> cases = {
      {"plant shop", "press Plants/showButton\nframes 2", "Plant shop", "Магазин растений"},
      {"plant view",
       std::string("debug place Plant_0 ") + kZone0 + "\ntap-world " + kZone0 + "/Plant", "Lvl.1",
       "Ур.1"},
      {"pots",
       std::string("debug place Plant_0 ") + kZone0 + "\ntap-world " + kZone0 +
           "/Plant\npress PlantView/OpenPots",
       "Ceramic Pot", "Керамический горшок"},
      {"building shop", "press Building/showButton\nframes 2", "Racks", "Полки"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NewGame();
    Do(c.open);
    // Draws again at each call, so the same helper sees the screen as it is after each language
    // change.
    auto shows = [&](const char* text) {
      const auto texts = Drawn();
      return std::find(texts.begin(), texts.end(), text) != texts.end();
    };
    EXPECT_TRUE(shows(c.english));
    Do("locale ru\nframes 2");
    EXPECT_TRUE(shows(c.russian));
    // Finding the one Russian text is not enough: the rest of the screen must have changed as
    // well, and a leftover English label would be listed here.
    EXPECT_EQ(Strangers(Tables("ru")), std::vector<std::string>{}) << "nothing left in English";
    Do("locale en\nframes 2");
    EXPECT_TRUE(shows(c.english));
  }
}

// Three rooms: one with a free zone, one full with a spot still for sale, and one full with
// nothing left to buy. The last two need different advice.
TEST_F(WindowTextsTest, AFullRoomsShopSellsNothingAndSaysWhatToDo) {
  struct Case {
    const char* name;
    std::vector<std::string> planted;  // zones that get a plant
    bool open_sale_zones;              // every zone for sale bought first
    bool notice;
    const char* says;
  };
  const Case cases[] = {
      {"a free zone", {kZone0}, false, false, ""},
      {"full, spots for sale",
       {kZone0, kZone2},
       false,
       true,
       "No free spot — tap a spot for sale in the room"},
      {"full, nothing for sale",
       {kZone0, kZone2, kForSale},
       true,
       true,
       "No free spot — build a shelf or sell a plant"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NewRoom(c.open_sale_zones, c.planted);
    // With 1000 gold in hand, a buy button that sleeps does so for want of a spot and not for want
    // of money.
    Do("debug gold 1000\npress Plants/showButton");
    json s = State()["Plants"];
    EXPECT_EQ(s["noFreeSpot"], c.notice);
    EXPECT_EQ(s["noSpotNotice"]["visible"], c.notice);
    if (c.notice) {
      EXPECT_EQ(s["noSpotLabel"]["text"], c.says);
    }
    EXPECT_EQ(s["items"][0]["buyButton"]["interactable"], !c.notice);
    // A press of a sleeping buy button starts no placement.
    Do("press Plants/items/0/buyButton");
    EXPECT_EQ(State()["Plants"]["PlantQuestionOpen"], !c.notice);
  }
}

// Zone 2 is taken, zone 0 is free and zone 4 is for sale, so each plant type meets all three kinds
// of zone.
TEST_F(WindowTextsTest, PlacementShowsGreenExactlyWhereThePlantMayGo) {
  // The fig once took a green tint on zones still for sale, where it could not be placed.
  for (Plant::Type type : {Plant::Type::Plant_0, Plant::Type::Plant_7}) {
    SCOPED_TRACE(world_enums::Name(type));
    NewGame();
    Do(std::string("debug place Plant_1 ") + kZone2 + "\npress Plants/showButton");
    // The fig's row is below the fold; what its buy button starts, started directly.
    Windows().Plants->SetPlantToRack(type, nullptr);
    Do("frames 1");
    for (PlantZone* z : Map::Instance()->CurrentLevel->Racks[0]->Zones()) {
      if (!z->gameObject().activeInHierarchy()) continue;
      const bool free = z->MyStatus == PlantZone::Status::Available;
      // Comparing the two as booleans tests both directions: a free zone that is not green fails
      // just like a green one that is taken or for sale.
      EXPECT_EQ(z->LastColorStatus == PlantZone::Status::Available, free) << z->gameObject().name();
      EXPECT_TRUE(z->selectionShown()) << "every zone shows what it is";
    }
  }
}

TEST_F(WindowTextsTest, ATapOnTheDimBesideAWindowClosesItWhereItMayClose) {
  struct Case {
    const char* window;
    std::string open;
    std::function<void()> lock;  // what keeps it open, if anything
    bool closes;
  };
  // The table is built before NewGame runs, so the lock functions must fetch the windows when they
  // are called. Fetching them here would give those of an earlier game.
  auto ui = [this] { return Windows(); };
  const std::vector<Case> cases = {
      {"Plants", "press Plants/showButton", nullptr, true},
      {"Plants", "press Plants/showButton", [&] { ui().Plants->CantClose = true; }, false},
      {"Building", "press Building/showButton", nullptr, true},
      {"Tasks", "press Tasks/showButton", nullptr, true},
      {"BuyZone", std::string("tap-world ") + kForSale, nullptr, true},
      {"Pots",
       std::string("debug place Plant_0 ") + kZone0 + "\ntap-world " + kZone0 +
           "/Plant\npress PlantView/OpenPots",
       nullptr, true},
      {"CatReward", "frames 1", [&] { ui().CatReward->Show(); }, true},
      {"CatReward", "frames 1",
       [&] {
         ui().CatReward->Show();
         ui().CatReward->CantClose = true;
       },
       false},
      {"Complete", "debug window Complete\nwait 1.5", nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.window);
    NewGame();
    Do(c.open);
    // The lock comes after the opening script because CantClose is set on a window already open.
    // For the cat offer, which no script here opens, this step also shows the window.
    if (c.lock) c.lock();
    // Without this, a window that never opened would pass as one that the tap closed.
    ASSERT_TRUE(State()["windows"][c.window]);
    Do("tap 540 120\nframes 1");  // above every sheet and box, over the dim
    EXPECT_EQ(State()["windows"][c.window], !c.closes);
  }
}

TEST_F(WindowTextsTest, MoveModeSaysSoWhenThePlantHasNowhereElseToGo) {
  struct Case {
    const char* name;
    bool open_sale_zones;
    // OpenPlant fills zone 0 itself, so the lists name just the zones that must be taken for the
    // plant to have nowhere to go.
    std::vector<std::string> planted;  // besides the moving plant in zone 0
    const char* en;
    const char* ru;
  };
  const Case cases[] = {
      {"spots for sale",
       false,
       {kZone2},
       "No other free spot — cancel and buy one",
       "Других свободных мест нет — отмените и купите место"},
      {"nothing for sale",
       true,
       {kZone2, kForSale},
       "No other free spot — build a shelf or sell a plant",
       "Других свободных мест нет — постройте полку или продайте растение"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NewRoom(c.open_sale_zones, c.planted);
    OpenPlant();
    Do("press PlantView/Move");
    EXPECT_EQ(State()["PlantView"]["moveHintLabel"]["text"], c.en);
    // The move is cancelled and started again after the language change, so this checks the hint
    // as written for a new move, not one rewritten while it is showing.
    Do("press PlantView/CancelMove\nwait 0.6\nlocale ru\ntap-world " + std::string(kZone0) +
       "/Plant\npress PlantView/Move");
    EXPECT_EQ(State()["PlantView"]["moveHintLabel"]["text"], c.ru) << "and in Russian";
  }
}

TEST_F(WindowTextsTest, MoveModeShowsItsPromptAndItsCancelPutsEverythingBack) {
  OpenPlant();
  // Taken after the plant and gold are in place, so the later comparison shows only what the move
  // and its cancel did.
  const json before = State()["Data"];
  Do("press PlantView/Move");
  json s = State();
  EXPECT_TRUE(s["PlantView"]["PlantMoving"]);
  EXPECT_TRUE(s["PlantView"]["CancelMove"]["visible"]);
  EXPECT_TRUE(s["PlantView"]["CancelMove"]["interactable"]);
  EXPECT_EQ(s["PlantView"]["moveHintLabel"]["text"], "Tap a green spot to move your plant");
  EXPECT_FALSE(s["Plants"]["showButton"]["visible"]) << "the shop waits while a plant moves";
  Do("press PlantView/CancelMove\nwait 0.6");
  s = State();
  EXPECT_FALSE(s["PlantView"]["PlantMoving"]);
  EXPECT_FALSE(s["PlantView"]["movePanel"]["visible"]);
  EXPECT_TRUE(s["Plants"]["showButton"]["visible"]);
  EXPECT_EQ(s["plants"][0]["zone"], kZone0);
  EXPECT_EQ(s["Data"], before) << "nothing moved, nothing changed";
  // Zones that are not locked must lose their markers when the mode ends; locked ones are not
  // looked at.
  for (PlantZone* z : Map::Instance()->CurrentLevel->Racks[0]->Zones())
    if (z->MyStatus != PlantZone::Status::Locked) {
      EXPECT_FALSE(z->selectionShown());
    }
  // After a cancel the room answers taps as before, and a new move still moves.
  Do(std::string("tap-world ") + kZone0 + "/Plant\npress PlantView/Move\ntap-world " + kZone2);
  EXPECT_EQ(State()["plants"][0]["zone"], kZone2);
}

// The cases sit on both sides of the limit: 2.8 seconds still sells, 3.1 does not. The price is 3
// per level, so a level 3 plant brings 9 and the gold goes from 100 to 109.
TEST_F(WindowTextsTest, SellingTakesASecondPressWithinThreeSeconds) {
  struct Case {
    int level;
    double pause;  // between the two presses
    bool sold;
    const char* asks;
  };
  const Case cases[] = {{1, 0.5, true, "Tap again to sell for 3"},
                        {3, 2.8, true, "Tap again to sell for 9"},
                        {1, 3.1, false, "Tap again to sell for 3"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    // Two cases share level 1, so the pause is needed to tell which one failed.
    SCOPED_TRACE(c.pause);
    NewGame();
    int deletes = 0;
    // The listener holds a reference to the local counter, so it must be removed before this turn
    // of the loop ends; a later press would otherwise write to a variable that is gone.
    auto token = Velmo::Analytics::Analytics::OnPressButton.Add(
        [&](const std::string& name, bool) { deletes += name == "Delete"; });
    OpenPlant();
    // The level is set directly, so no upgrade cost or waiting time disturbs the 100 gold the case
    // counts on.
    Map::Instance()->CurrentLevel->Racks[0]->Zones()[0]->PlantInside->Level = c.level;
    Do("press PlantView/Sell");
    json s = State();
    EXPECT_TRUE(s["PlantView"]["SellPending"]);
    EXPECT_EQ(s["PlantView"]["sellLabel"]["text"], c.asks);
    // Passes when Move is missing from the state as well as when it is hidden; the test for an
    // object keeps the second lookup off a value that has no fields.
    EXPECT_FALSE(s["PlantView"]["Move"].is_object() && s["PlantView"]["Move"]["visible"]);
    EXPECT_EQ(s["Saves"]["Gold"], 100) << "the first press only asks";
    EXPECT_EQ(deletes, 1) << "the first press is reported, as a sale's press always was";
    Do("wait " + std::to_string(c.pause) + "\npress PlantView/Sell\nwait 0.6");
    s = State();
    EXPECT_EQ(s["plants"].empty(), c.sold);
    EXPECT_EQ(s["Saves"]["Gold"], c.sold ? 100 + 3 * c.level : 100);
    if (!c.sold) {
      // Too late: the question had gone, so that press asked again.
      EXPECT_TRUE(s["PlantView"]["SellPending"]);
      // The late press opened a new question, which must lapse in its turn and give the button its
      // plain word back.
      Do("wait 3.1");
      EXPECT_FALSE(State()["PlantView"]["SellPending"]);
      EXPECT_EQ(State()["PlantView"]["sellLabel"]["text"], "Sell");
    }
    Velmo::Analytics::Analytics::OnPressButton.Remove(token);
  }
}

TEST_F(WindowTextsTest, LockedRowsAndPotsSayHowTheyOpenAndTheViewNamesThePlant) {
  Do("debug gold 1000\npress Plants/showButton");
  json items = State()["Plants"]["items"];
  EXPECT_FALSE(items[0]["lockedPanel"]["active"]);
  const char* reasons[] = {"", "Buy a Fern first", "Buy a Cactus first", "Buy a Monstera first"};
  // Each locked row names the plant of the row before it. The expected price is formatted from the
  // configuration, so changing a price does not break the test.
  for (int k = 1; k < 4; ++k) {
    SCOPED_TRACE(k);
    EXPECT_TRUE(items[k]["lockedPanel"]["visible"]);
    EXPECT_EQ(items[k]["unlockLabel"]["text"], reasons[k]);
    EXPECT_EQ(items[k]["lockedPriceLabel"]["text"],
              Velmo::UI::Tools::UITools::ToMoneyFormat(
                  Configuration::Data().Plants[static_cast<size_t>(k)].Price));
    EXPECT_FALSE(items[k]["incomeLabel"]["visible"]) << "the reason stands where the income will";
  }
  // These two rows cover a two-word name and a name that takes "an" in place of "a".
  EXPECT_EQ(items[6]["unlockLabel"]["text"], "Buy a Peace Lily first");
  EXPECT_EQ(items[7]["unlockLabel"]["text"], "Buy an Aloe first");
  Do("press Plants/Hide");

  OpenPlant();
  json view = State()["PlantView"];
  EXPECT_EQ(view["nameLabel"]["text"], "Fern");
  EXPECT_EQ(view["levelLabel"]["text"], "Lvl.1");
  EXPECT_EQ(view["incomeLabel"]["text"], "+1.1/sec");
  EXPECT_EQ(view["potLabel"]["text"], "Clay Pot, no bonus");
  // Opened before the pot list is shown, so the list has an open pot between two locked ones: the
  // first is open from the start, and this one is the Woven Basket at index 2.
  Saves::PotStatus::OpenPot(world_enums::PotType::Pot_2);
  Do("press PlantView/OpenPots");
  json pots = State()["Pots"]["items"];
  const char* names[] = {"Clay Pot", "Ceramic Pot", "Woven Basket", "Golden Pot"};
  const bool locked[] = {false, true, false, true};
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE(names[k]);
    EXPECT_EQ(pots[k]["titleLabel"]["text"], names[k]);
    EXPECT_EQ(pots[k]["originLabel"]["visible"], locked[k]);
    if (locked[k]) {
      EXPECT_EQ(pots[k]["originLabel"]["text"], "From a sunbeam chest");
    }
  }
}

// Needs just the app's objects and no running game, so it builds on the plainer fixture.
class DisabledControlTest : public test::AppTest {};

TEST_F(DisabledControlTest, ADisabledControlsWordsStayLegibleOnItsFace) {
  // Relative luminance: each sRGB channel is made linear, then weighted by how bright it looks,
  // green most and blue least. Alpha is not taken into account.
  auto luminance = [](Color c) {
    auto lin = [](float v) {
      return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
    };
    return 0.2126f * lin(c.r) + 0.7152f * lin(c.g) + 0.0722f * lin(c.b);
  };
  // The faces of the game's buttons, each with white words and with dark ones.
  const Color faces[] = {{0.33f, 0.6f, 0.34f, 1}, {0.96f, 0.74f, 0.2f, 1}, {0.82f, 0.38f, 0.32f, 1},
                         {0.35f, 0.55f, 0.8f, 1}, {0.93f, 0.4f, 0.55f, 1}, {0.78f, 0.5f, 0.36f, 1},
                         {0.9f, 0.88f, 0.82f, 1}};
  for (const Color& face : faces)
    for (const Color words : {Color{1, 1, 1, 1}, Color{0.22f, 0.27f, 0.18f, 1}}) {
      GameObject* o = GameObject::Create("Button");
      auto* image = o->AddComponent<Image>();
      image->color = face;
      auto* button = o->AddComponent<Button>();
      // The label is a child of the button's object, so it is the button's disabled state that
      // must change how the words are drawn.
      GameObject* t = GameObject::Create("Text", o);
      auto* label = t->AddComponent<TextLabel>();
      label->color = words;
      button->interactable = false;
      const float a = luminance(image->DrawColor()), b = luminance(label->DrawColor());
      // The lighter colour goes on top, so the ratio is at least 1; white on black gives 1.05 /
      // 0.05 = 21. The limit of 4.5 below is the usual accessibility minimum for normal text.
      const float contrast = (std::max(a, b) + 0.05f) / (std::min(a, b) + 0.05f);
      EXPECT_GE(contrast, 4.5f) << face.r << "," << face.g << "," << face.b;
      // Rules out reaching the contrast by simply leaving the button's face as it was.
      EXPECT_NE(image->DrawColor(), face) << "it still looks asleep";
      // The same objects are woken again, so the sleeping look must not have overwritten the
      // label's own colour.
      button->interactable = true;
      EXPECT_EQ(label->DrawColor(), words) << "awake, the words keep their own colour";
    }
}

}  // namespace
}  // namespace leaf::automation
