// The sound and vibration switches as a player uses them, the sound player, and the end windows'
// vibration.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "content/room.hpp"
#include "game_fixture.hpp"
#include "platform/audio.hpp"
#include "platform/prefs.hpp"
#include "state/configuration.hpp"
#include "state/saves.hpp"
#include "tools/settings.hpp"
#include "windows/debug_options.hpp"
#include "world/furniture.hpp"
#include "world/level.hpp"
#include "world/plant.hpp"

namespace leaf::automation {
namespace {

using Velmo::Saves::Saves;

class SettingsTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    Do("frames 2");
  }
  // The settings, their card made (it is made at its first opening).
  static Settings& S() {
    Settings& s = *Scene::Current().FindObjectOfType<Settings>();
    s.EnsureCard();
    return s;
  }
  static std::string SoundIcon() { return S()._soundsButton->overrideSprite.value_or(""); }
};

TEST_F(SettingsTest, StoredSilenceMutesEverySourceIncludingInactiveOnesAtStart) {
  Saves::Sounds() = false;
  // Pausing gets the changed switch stored before Restart drops the running game.
  Do("lifecycle pause");
  // A source that is not active when the panel starts is muted all the same.
  on_boot_ = [] {
    GameObject* o = GameObject::Create("Quiet");
    o->AddComponent<AudioSource>();
    o->SetActive(false);
  };
  Restart();
  Do("frames 2");
  json s = State();
  EXPECT_TRUE(s["audio"]["muted"]);
  // The game's own source and "Quiet", so the count includes inactive sources.
  EXPECT_EQ(s["audio"]["sources"], 2);
  EXPECT_EQ(SoundIcon(), "icon:sound-off");
  // A source made after the last press keeps its own flag.
  GameObject::Create("Later")->AddComponent<AudioSource>();
  // One unmuted source is enough to turn the reported flag off, so "muted" in the state means that
  // every source is.
  EXPECT_FALSE(State()["audio"]["muted"]);
}

TEST_F(SettingsTest, TwoPressesRestoreEachSwitchAndItsIcon) {
  EXPECT_EQ(SoundIcon(), "icon:sound-on");
  // The first press opens the card; its switches can be pressed only after that.
  Do("press Settings/Switch\npress Settings/SwitchSound");
  EXPECT_TRUE(State()["audio"]["muted"]);
  EXPECT_EQ(SoundIcon(), "icon:sound-off");
  Do("press Settings/SwitchSound\npress Settings/SwitchVibro\npress Settings/SwitchVibro");
  const json s = State();
  EXPECT_FALSE(s["audio"]["muted"]);
  EXPECT_EQ(SoundIcon(), "icon:sound-on");
  EXPECT_TRUE(s["haptics"]["enabled"]);
  EXPECT_EQ(S()._vibroButton->overrideSprite.value_or(""), "icon:vibro-on");
  EXPECT_TRUE(s["Saves"]["Sounds"]);
}

TEST_F(SettingsTest, TheCardOpensClearOfTheGuidesBannerAndBackUnderTheGearWithout) {
  auto bounds = [](const GameObject& o) { return o.GetComponent<RectTransform>()->ScreenBounds(); };
  // The comparisons are strict, so rectangles that merely share an edge do not overlap: one ending
  // at y = 100 and one starting at 100 count as clear.
  auto overlap = [](ScreenRect a, ScreenRect b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
  };
  Do("press Settings/Switch\nframes 1");
  // Measured without the banner, as the position that the last check expects back exactly.
  const ScreenRect alone = bounds(*S()._content);
  // The gear toggles, so this press closes the card; it must be opened again for its place to be
  // chosen with the banner up.
  Do("press Settings/Switch\ndebug tutorial-step 0\nwait 1");
  ASSERT_FALSE(State()["tutorial"]["text"].is_null()) << "the guide's banner shows";
  const GameObject& banner = S()._keepClearOf->gameObject();
  Do("press Settings/Switch\nframes 1");
  const ScreenRect under = bounds(*S()._content);
  EXPECT_FALSE(overlap(under, bounds(banner)));
  EXPECT_GT(under.y, alone.y);
  // The switches move with it, and a press finds them there.
  Do("press Settings/SwitchSound");
  EXPECT_TRUE(State()["audio"]["muted"]);
  // Without the banner it opens where it always did.
  Do("press Settings/Switch\ndebug tutorial-step -1\nwait 1\npress Settings/Switch\nframes 1");
  EXPECT_EQ(bounds(*S()._content).y, alone.y);
}

TEST_F(SettingsTest, TheEndWindowsVibrateOnlyWithVibrationOn) {
  Do("debug window Fail\nwait 1.1");
  EXPECT_EQ(State()["haptics"]["played"], json::array({"failure"}));
  Do("press Fail/Restart");
  // Reading the state also empties the list of played effects, so "failure" from the read before
  // is gone and only the button's own effect is left.
  EXPECT_EQ(State()["haptics"]["played"], json::array({"light"}));
  // The list is read once after both the window and its button, so silence is proved for the two
  // together.
  Do("press Settings/Switch\npress Settings/SwitchVibro\ndebug window Complete\nwait 1.1\n"
     "press Complete/Next");
  EXPECT_TRUE(State()["haptics"]["played"].empty()) << "switched off: nothing";
}

TEST_F(SettingsTest, TheSoundPlayerPlaysByIndexAndNothingOutsideItsList) {
  auto* sounds = Velmo::Sounds::Sounds::Instance();
  ASSERT_TRUE(sounds);
  State();  // forget what was played so far
  const int count = static_cast<int>(sounds->_sounds.size());
  // The count is the first index past the end, and -1 the first before the beginning; both must be
  // ignored without a sound.
  sounds->PlaySound(count);
  sounds->PlaySound(-1);
  EXPECT_TRUE(State()["audio"]["played"].empty());
  sounds->PlaySound(0);
  EXPECT_EQ(State()["audio"]["played"], json::array({"coin"}));
  // A collected bubble plays its effect.
  Do("debug place Plant_0 Level/Racks/0/Zones/0\nwait 10.2");
  const json rewards = State()["rewards"];
  for (size_t i = 0; i < rewards.size(); ++i)
    if (rewards[i]["kind"] == "gold")
      Do("tap-world Game/rewards/" + std::to_string(i) + "\nwait 1");
  // The read above emptied the list, so this single "coin" comes from tapping one gold bubble;
  // bubbles of other kinds are skipped by the loop.
  EXPECT_EQ(State()["audio"]["played"], json::array({"coin"}));
}

// The card says what its controls are, closes by its own control, by Escape and under a window,
// and its language choice takes effect at once and is kept for the next run.
TEST_F(SettingsTest, TheCardNamesItsSwitchesChoosesTheLanguageAndCloses) {
  auto card_open = [] { return S()._content->activeSelf(); };
  auto texts = [this] {
    out_.clear();
    Do("draw");
    return json::parse(out_)["texts"];
  };
  auto shows = [](const json& t, const std::string& text) {
    return std::find(t.begin(), t.end(), text) != t.end();
  };
  Do("press Settings/Switch\nframes 1");
  json t = texts();
  for (const char* label :
       {"Settings", "Sound", "Vibration", "Language", "System", "English", "Русский"})
    EXPECT_TRUE(shows(t, label)) << label;
  EXPECT_EQ(State()["locale"], "en");

  // Russian at once, everywhere, and kept.
  Do("press Settings/language/ru\nframes 1");
  EXPECT_EQ(State()["locale"], "ru");
  t = texts();
  EXPECT_TRUE(shows(t, "Звук"));
  EXPECT_TRUE(shows(t, "Магазин")) << "the HUD too";
  EXPECT_EQ(Prefs::GetString("Language"), "ru");
  EXPECT_TRUE(card_open()) << "the card stays for the next choice";
  Do("press Settings/closeButton");
  EXPECT_FALSE(card_open());
  Restart();
  Do("frames 2");
  EXPECT_EQ(State()["locale"], "ru") << "the choice outlives the run";

  // System: the device's language again (English here).
  Do("press Settings/Switch\npress Settings/language/system\nframes 1");
  EXPECT_EQ(State()["locale"], "en");
  EXPECT_EQ(Prefs::GetString("Language"), "system");
  Do("press Settings/language/en");
  EXPECT_EQ(Prefs::GetString("Language"), "en");

  // Escape closes it, and so does a window opening over it.
  Do("key Escape");
  EXPECT_FALSE(card_open());
  Do("press Settings/Switch\npress Plants/showButton");
  EXPECT_FALSE(card_open()) << "not seen through the shop's dim";
  EXPECT_TRUE(State()["windows"]["Plants"]);
}

// Every action of the player is heard, and a purchase, a level reached and a chest are felt.
TEST_F(SettingsTest, EveryActionHasItsSoundAndPurchasesLevelsAndChestsVibrate) {
  Configuration c = Configuration::Data();
  c.SunbeamCatcherTimer = 5;
  Configuration::Replace(c);
  Level* level = Map::Instance()->CurrentLevel.Get();
  level->Racks[0]->Zones()[2]->Unlock(false);
  Do("debug gold 100000\ndebug likes 1000");
  State();  // forget what was played so far
  // The first upgrade's timer, whatever the balance makes it.
  const std::string finish_upgrade =
      "wait " + std::to_string(Configuration::Data().UpgradeTimers[1] + 1);
  struct Step {
    std::string act;
    const char* sound;
    std::vector<std::string> haptics;
  };
  const Step steps[] = {
      {"press Plants/showButton\npress Plants/items/0/buyButton\ntap-world Level/Racks/0/Zones/0",
       "buy",
       {"light"}},
      {"wait 0.6\ntap-world Level/Racks/0/Zones/0/Plant\npress PlantView/upgradeButton",
       "upgrade",
       {}},
      {finish_upgrade, "upgraded", {"success"}},
      {"SETUP_POT\npress PlantView/OpenPots\npress Pots/items/1/buyButton\npress Pots/Hide",
       "repot",
       {}},
      {"press PlantView/Sell\npress PlantView/Sell\nwait 0.6", "sell", {}},
      {"wait 0.6\ntap-world Level/Racks/0/Zones/4\npress BuyZone/buyButton", "spot", {"light"}},
      {"SETUP_TASK\npress Tasks/showButton\nframes 1\npress Tasks/items/1/buyButton", "claim", {}},
      {"press Tasks/Hide\npress Building/showButton\npress Building/tabs/2\n"
       "press Building/items/0/buyButton\npress Building/popupYes\nwait 5.5\n"
       "press Game/getChestButton\npress SunbeamCatcher/openButton",
       "chest",
       {"success"}},
  };
  for (const Step& st : steps) {
    SCOPED_TRACE(st.sound);
    std::string act = st.act;
    if (act.rfind("SETUP_POT\n", 0) == 0) {
      Saves::PotStatus::OpenPot(Pot::Type::Pot_1);
      act = act.substr(10);
    }
    if (act.rfind("SETUP_TASK\n", 0) == 0) {
      Task& t = *(*level->tasks)[1];
      t.CurentCount = t.MaxCount;
      t.IsCompleted = true;
      act = act.substr(11);
    }
    Do(act);
    const json s = State();
    const json played = s["audio"]["played"];
    EXPECT_NE(std::find(played.begin(), played.end(), st.sound), played.end()) << played.dump();
    EXPECT_EQ(s["haptics"]["played"], json(st.haptics));
  }
  // Switched off, nothing vibrates.
  Do("wait 8\npress SunbeamCatcher/Hide\nwait 1");
  Do("press Settings/Switch\npress Settings/SwitchVibro\npress Settings/Switch\n"
     "press Plants/showButton\npress Plants/items/0/buyButton\ntap-world Level/Racks/0/Zones/2");
  const json s = State();
  EXPECT_EQ(s["plants"].size(), 1u);
  EXPECT_FALSE(s["Saves"]["Vibro"]);
  EXPECT_TRUE(s["haptics"]["played"].empty()) << s["haptics"].dump();
}

// ---- the testers' debug panel ----

class DebugTest : public GameTest {
 protected:
  void SetUp() override {
    // Must be set before the base SetUp, which boots the game.
    with_tutorial_ = true;  // the commands work during the tutorial too
    GameTest::SetUp();
    Do("frames 2");
  }
};

TEST_F(DebugTest, TheCommandsAddAtOnceAndOpenTheAdsScreen) {
  ASSERT_TRUE(DebugOptions::Current());
  EXPECT_FALSE(DebugPanel::Current()->Opened()) << "hidden until asked for";
  content::OpenDebugPanel();
  Do("press Debug/Add1000Gold\npress Debug/Add1000Gold");
  json s = State();
  // A new game starts with 50 gold, so two presses give 50 + 2 * 1000 = 2050, shown as 2.05K.
  EXPECT_EQ(s["Saves"]["Gold"], 2050);
  EXPECT_EQ(s["hud"]["gold"], "2.05K") << "at once, in the short form";
  EXPECT_EQ(s["tutorial"]["stage"], 0);
  Do("press Debug/Add100Likes\npress Debug/Add10Likes\npress Debug/Add10Gold\npress "
     "Debug/Add100Gold");
  s = State();
  // Likes also start at 50: 50 + 100 + 10 = 160. Gold goes from 2050 by 10 and 100 to 2160.
  EXPECT_EQ(s["Saves"]["Likes"], 160);
  EXPECT_EQ(s["Saves"]["Gold"], 2160);
  Do("press Debug/ShowAdDebugger\nframes 1");
  EXPECT_TRUE(State()["ads"]["debugger"]);
  // The ads screen is hidden first, then the panel beneath it, and each must report itself closed.
  Do("press Ads/Hide\npress Debug/Hide\nframes 1");
  EXPECT_FALSE(State()["ads"]["debugger"]);
  EXPECT_FALSE(DebugPanel::Current()->Opened());
}

TEST_F(DebugTest, AHoldOfTwoSecondsOnTheGoldCounterOpensThePanel) {
  // 1.5 s and 2.1 s lie on either side of the two seconds needed. The panel must still be closed
  // after the first hold, or the second would prove nothing.
  Do("hold-world Game/Safe/Counters/Gold 1.5");
  EXPECT_FALSE(DebugPanel::Current()->Opened()) << "a short hold does nothing";
  Do("hold-world Game/Safe/Counters/Gold 2.1");
  EXPECT_TRUE(DebugPanel::Current()->Opened());
}

}  // namespace
}  // namespace leaf::automation
