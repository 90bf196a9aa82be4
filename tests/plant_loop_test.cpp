// The plant loop as a player plays it through the driver: shop, placement, plant view, upgrade
// with and without timers and videos, sale, move, pots, zone purchase and what a tap opens.
#include <gtest/gtest.h>

#include "camera/camera_manager.hpp"
#include "game_fixture.hpp"
#include "hud/hud.hpp"
#include "platform/ads.hpp"
#include "platform/camera.hpp"
#include "platform/physics.hpp"
#include "platform/prefs.hpp"
#include "platform/screen.hpp"
#include "platform/ui.hpp"
#include "services/analytics_hub.hpp"
#include "state/configuration.hpp"
#include "state/saves.hpp"
#include "tools/ui_tools.hpp"
#include "windows/interface.hpp"
#include "windows/plant_view_window.hpp"
#include "windows/plants_window.hpp"
#include "world/layers.hpp"
#include "world/level.hpp"
#include "world/plant.hpp"

namespace leaf::automation {
namespace {

using Velmo::Saves::Saves;

// The same text serves as the driver's target and as the "zone" value State() reports for a plant,
// so it can be compared directly. With "/Plant" appended, a tap aims at the plant standing in the
// zone instead of the zone itself.
constexpr const char* kZone0 = "Level/Racks/0/Zones/0";

// Helpers shared by the tests below. Do() runs driver commands separated by line breaks, and
// State() gives the game's condition as JSON. A JSON value taken earlier is a snapshot, so tests
// fetch it again after each action they want to check.
class PlantLoopTest : public GameTest {
 protected:
  // The base fixture goes first. The two frames then let the game step before a test reads its
  // state.
  void SetUp() override {
    GameTest::SetUp();
    Do("frames 2");
  }
  // Looks the zone up through the current level on each call, so it holds no pointer between
  // calls. The index j matches the last number in a "Level/Racks/0/Zones/j" path and must be an
  // existing zone of rack 0.
  static PlantZone* Zone(int j) { return Map::Instance()->CurrentLevel->Racks[0]->Zones()[j]; }
  // A plant's price in the shop, by its place in the list.
  static int32_t Price(int k) {
    // at() throws on an index outside the list, so a wrong k stops the test instead of giving a
    // meaningless price.
    return Configuration::Data().Plants.at(static_cast<size_t>(k)).Price;
  }
  static std::string TimeText(int64_t seconds) {
    // Expected texts go through the game's own formatter, so comparisons with it check how many
    // seconds are shown and not how a time is written.
    return Corvane::Tools::UI::UITools::ToTimeFormat(seconds, true);
  }
  // Buys shop item k and taps the zone at `path`, from a closed shop.
  void BuyInto(int k, const std::string& path) {
    // Three steps: open the shop, choose the item, then answer the placement question with a tap.
    // The shop must be closed beforehand because its show button is inactive while the shop is
    // open.
    Do("press Plants/showButton\npress Plants/items/" + std::to_string(k) +
       "/buyButton\ntap-world " + path);
  }
  // A plant of level 1 in zone 0, its view open.
  void OpenPlantedView(int32_t gold) {
    // The plant is placed by a debug command, without the shop. The gold is set, not added: after
    // OpenPlantedView(100), an upgrade for 20 leaves 80 whatever the player had before.
    Do("debug place Plant_0 " + std::string(kZone0) + "\ndebug gold " + std::to_string(gold) +
       "\ntap-world " + kZone0 + "/Plant");
    // A failed ASSERT returns from this helper only. The calling test is marked as failed but
    // carries on with its next line.
    ASSERT_TRUE(State()["windows"]["PlantView"]);
  }
};

TEST_F(PlantLoopTest, APurchasePaysOnlyOnceThePlantStandsAndOpensTheNextItem) {
  Do("press Plants/showButton\nframes 1");  // the names arrive a frame later
  json s = State();
  ASSERT_TRUE(s["windows"]["Plants"]);
  ASSERT_EQ(s["Plants"]["items"].size(), Configuration::Data().Plants.size());
  // An item is open when its index is at most LastOpenedPlant + 1. A new game has -1 there, so
  // item 0 is open and item 1 is locked.
  EXPECT_FALSE(s["Plants"]["items"][0]["lockedPanel"]["active"]);
  EXPECT_TRUE(s["Plants"]["items"][0]["buyButton"]["interactable"]);
  EXPECT_TRUE(s["Plants"]["items"][1]["lockedPanel"]["active"]);
  EXPECT_FALSE(s["Plants"]["items"][1]["buyButton"]["interactable"]);
  EXPECT_EQ(s["Plants"]["items"][0]["titleLabel"]["text"], "Fern");
  // What each plant pays at level 1, in the plant view's form: not a whole number that makes a
  // Bonsai look twice a Fern.
  const char* incomes[] = {"+1.1/sec", "+1.2/sec", "+1.3/sec", "+1.4/sec", "+1.5/sec",
                           "+1.6/sec", "+1.7/sec", "+1.8/sec", "+1.9/sec"};
  // The figures are a 10 second bubble divided by ten: Fern pays 11, shown as 1.1. The streamed
  // index tells which row failed.
  for (size_t k = 0; k < std::size(incomes); ++k)
    EXPECT_EQ(s["Plants"]["items"][k]["incomeLabel"]["text"], incomes[k]) << k;
  EXPECT_FALSE(s["Plants"]["showButton"]["active"]);

  Do("press Plants/items/0/buyButton");
  s = State();
  // Choosing an item takes no gold yet. The window stays open with its list hidden while it waits
  // for a zone to be tapped, and a zone that can take the plant shows its selection mark.
  EXPECT_TRUE(s["Plants"]["PlantQuestionOpen"]);
  EXPECT_FALSE(s["Plants"]["windowRoot"]["active"]);
  EXPECT_TRUE(Zone(0)->selectionShown());
  Do(std::string("hold-world ") + kZone0 + " 0.15");
  EXPECT_TRUE(State()["plants"].empty()) << "a hold is a pan, not a tap";
  Do("tap-world Level/Racks/0/Zones/4");
  EXPECT_TRUE(State()["plants"].empty()) << "a zone still for sale takes no plant";
  // Both refused taps leave the starting 50 gold untouched, and the question is still open for the
  // tap that follows.
  EXPECT_EQ(State()["Saves"]["Gold"], 50);

  Do(std::string("tap-world ") + kZone0);
  s = State();
  ASSERT_EQ(s["plants"].size(), 1u);
  EXPECT_EQ(s["plants"][0]["zone"], kZone0);
  EXPECT_EQ(s["Saves"]["Gold"], 50 - Price(0));
  // The saved index goes from -1 to 0, which is what unlocks item 1 when the shop opens next.
  EXPECT_EQ(s["Saves"]["LastOpenedPlant"], 0);
  EXPECT_FALSE(s["windows"]["Plants"]);
  EXPECT_TRUE(s["Plants"]["showButton"]["active"]);
  EXPECT_FALSE(Zone(0)->selectionShown());
  EXPECT_EQ(s["Data"]["Racks"][0]["Zones"][0]["Plant"]["Level"], 1);

  // One gold below the price separates the two conditions: the item is no longer locked, yet it
  // cannot be bought.
  Do("debug gold " + std::to_string(Price(1) - 1) + "\npress Plants/showButton");
  s = State();
  // The second opening must reuse the rows. Adding them again would double the count.
  EXPECT_EQ(s["Plants"]["items"].size(), Configuration::Data().Plants.size()) << "built once";
  EXPECT_FALSE(s["Plants"]["items"][1]["lockedPanel"]["active"]);
  EXPECT_FALSE(s["Plants"]["items"][1]["buyButton"]["interactable"]) << "one gold short";

  // Buying an early plant again does not lock later ones.
  Saves::LastOpenedPlant() = 3;
  // Frees the zone directly, without going through its purchase window, so that it can take the
  // second plant.
  Zone(2)->Unlock(false);
  // Gold equals the price exactly, which tests the boundary from the other side: the purchase goes
  // through and leaves 0. The shop is closed first because BuyInto starts by pressing its show
  // button.
  Do("debug gold " + std::to_string(Price(0)) + "\npress Plants/Hide");
  BuyInto(0, "Level/Racks/0/Zones/2");
  s = State();
  EXPECT_EQ(s["plants"].size(), 2u);
  // The saved index keeps the larger value: buying item 0 while it stands at 3 leaves 3, where a
  // plain assignment would lock items 2 to 4 again.
  EXPECT_EQ(s["Saves"]["LastOpenedPlant"], 3);
  EXPECT_EQ(s["Saves"]["Gold"], 0) << "exactly the price is enough";
}

// A plant taken away before it ever drew a frame leaves quietly, and the spot takes another.
TEST_F(PlantLoopTest, APlantTakenAwayBeforeItsFirstFrameLeavesQuietly) {
  // No frame may run between this placement and the Destroy below, or the plant would already have
  // been drawn and the case would be lost.
  Do("debug place Plant_0 Level/Racks/0/Zones/0");
  PlantZone* zone = Zone(0);
  ASSERT_NE(zone->PlantInside.Get(), nullptr);
  // The object and the zone's hold on it are dropped in two steps: Destroy removes the plant, and
  // ClearPlant empties the zone so that Plant_1 can be placed there.
  GameObject::Destroy(&zone->PlantInside->gameObject());
  zone->ClearPlant();
  Do("frames 3\ndebug place Plant_1 Level/Racks/0/Zones/0\nframes 3");
  const json plants = State()["plants"];
  // Exactly one plant must remain. Two would mean the destroyed one is still counted, none that
  // the zone refused its successor.
  ASSERT_EQ(plants.size(), 1u);
  EXPECT_EQ(plants[0]["MyType"], "Plant_1");
}

// The gold drops after the item is chosen but before the zone is tapped, so the price has to be
// checked again at the moment of placing.
TEST_F(PlantLoopTest, APlacementThatCanNoLongerBePaidPlacesNothing) {
  // One gold less than the price is the closest failing amount. A payment made without the check
  // would leave -1.
  const int32_t short_of = Price(0) - 1;
  Do("press Plants/showButton\npress Plants/items/0/buyButton\ndebug gold " +
     std::to_string(short_of));
  Do(std::string("tap-world ") + kZone0);
  const json s = State();
  EXPECT_TRUE(s["plants"].empty());
  EXPECT_EQ(s["Saves"]["Gold"], short_of);
  EXPECT_FALSE(s["Plants"]["PlantQuestionOpen"]);
  EXPECT_TRUE(s["Plants"]["windowRoot"]["active"]) << "back to the list";
}

TEST_F(PlantLoopTest, CancellingPlacementChangesNothing) {
  Do("press Plants/showButton\npress Plants/items/0/buyButton\npress Plants/cancelPlantButton");
  json s = State();
  EXPECT_TRUE(s["windows"]["Plants"]);
  EXPECT_TRUE(s["Plants"]["windowRoot"]["active"]);
  EXPECT_FALSE(s["Plants"]["PlantQuestionOpen"]);
  EXPECT_FALSE(Zone(0)->selectionShown());
  // The list is up again and no choice is pending, so the same tap that would have placed the
  // plant must now do nothing.
  Do(std::string("tap-world ") + kZone0);
  s = State();
  EXPECT_TRUE(s["plants"].empty());
  EXPECT_EQ(s["Saves"]["Gold"], 50);
  // Still -1, the value of a player who has bought nothing, so a cancelled choice unlocks no
  // further item.
  EXPECT_EQ(s["Saves"]["LastOpenedPlant"], -1);
}

TEST_F(PlantLoopTest, TheTallFigKeepsOutOfAZoneThatForbidsItEvenWhenFree) {
  // With 6 saved, items up to index 7 are open, which just reaches Plant_7.
  Saves::LastOpenedPlant() = 6;
  Zone(2)->Unlock(false);
  // Replaces the zone's whole restriction list, so Plant_7 is what this zone refuses here although
  // it is empty and unlocked.
  Zone(2)->_restrictions = {{Plant::Type::Plant_7, -1}};
  Do("debug gold 1000000\npress Plants/showButton\nframes 1");
  leaf::ScrollView* list = Interface::Instance()->Windows().Plants->_scroll.Get();
  Do("drag 540 1600 540 500 0.3");  // the fig sits below the fold
  // The normalized position is 1 at the top of the list and 0 at its end, so a value below 0.5
  // means the drag passed the middle.
  EXPECT_LT(list->verticalNormalizedPosition(), 0.5f) << "the list scrolls by drag";
  // After the refused tap the question stays open. The next tap, on zone 0, places the plant
  // without the buy button being pressed again.
  Do("press Plants/items/7/buyButton\ntap-world Level/Racks/0/Zones/2");
  EXPECT_TRUE(State()["plants"].empty());
  Do(std::string("tap-world ") + kZone0);
  json s = State();
  ASSERT_EQ(s["plants"].size(), 1u);
  EXPECT_EQ(s["plants"][0]["MyType"], "Plant_7");
  EXPECT_EQ(s["plants"][0]["zone"], kZone0);
}

TEST_F(PlantLoopTest, TheTutorialsFirstStepAllowsOnlyTheFirstZoneAndKeepsTheShopUp) {
  // Zone 2 is made free so that the refusal further down can come only from the tutorial's rule
  // and not from the zone being for sale.
  Zone(2)->Unlock(false);
  Saves::TutorialStep() = 0;  // the shop's own rules for that step, without the guide's script
  Do("press Plants/showButton");
  Interface* ui = Interface::Instance();
  EXPECT_TRUE(ui->Windows().Plants->_scroll->enabled()) << "the wheel scrolls it, guide or not";
  Do("press Plants/items/0/buyButton\npress Plants/cancelPlantButton");
  EXPECT_TRUE(State()["Plants"]["PlantQuestionOpen"]) << "cancel does nothing";
  Do("tap-world Level/Racks/0/Zones/2");
  EXPECT_TRUE(State()["plants"].empty()) << "only the first zone of the first rack";
  Do(std::string("tap-world ") + kZone0);
  json s = State();
  ASSERT_EQ(s["plants"].size(), 1u);
  EXPECT_TRUE(s["windows"]["Plants"]) << "the tutorial closes it itself";
  // After the placement the window still counts as open, but its list and its cancel button are
  // hidden. The Hide press below is refused too, since closing is left to the tutorial.
  EXPECT_FALSE(s["Plants"]["windowRoot"]["active"]);
  EXPECT_FALSE(s["Plants"]["cancelPlantButton"]["active"]);
  Do("press Plants/Hide");
  EXPECT_TRUE(State()["windows"]["Plants"]);
}

TEST_F(PlantLoopTest, UpgradingWithTheTimerShowsItAndRedrawsWhenItEnds) {
  OpenPlantedView(100);
  json v = State()["PlantView"];
  // At level 1 the sale pays 3 gold per level, hence "+3". With 100 gold the price of 20 is
  // covered, so the button is active and shines.
  EXPECT_EQ(v["levelLabel"]["text"], "Lvl.1");
  EXPECT_EQ(v["upgradePriceLabel"]["text"], "20");
  EXPECT_EQ(v["sellIncomeLabel"]["text"], "+3");
  EXPECT_TRUE(v["upgradeButton"]["interactable"]);
  EXPECT_TRUE(v["upgradeButton"]["shine"]);

  // The price is taken when the timer starts, 100 - 20 = 80, while the level rises only when the
  // timer ends.
  Do("press PlantView/upgradeButton");
  json s = State();
  EXPECT_EQ(s["Saves"]["Gold"], 80);
  EXPECT_TRUE(s["PlantView"]["timerPanel"]["active"]);
  EXPECT_FALSE(s["PlantView"]["pricePanel"]["active"]);
  EXPECT_TRUE(s["PlantView"]["upgradeNowButton"]["active"]);
  EXPECT_FALSE(s["PlantView"]["upgradeButton"]["interactable"]);
  // The length is looked up by the level the plant has before the upgrade, and it is in seconds,
  // as the subtraction after "wait 5" shows.
  const int64_t timer = Configuration::Data().UpgradeTimer(1);
  EXPECT_EQ(s["PlantView"]["timerValue"]["text"], TimeText(timer)) << "the full length at once";
  Do("wait 5");
  EXPECT_EQ(State()["PlantView"]["timerValue"]["text"], TimeText(timer - 5));
  // Together with the 5 seconds already waited this makes timer + 2, so the end is passed by two
  // seconds instead of being hit exactly.
  Do("wait " + std::to_string(timer - 3));
  s = State();
  EXPECT_EQ(s["plants"][0]["Level"], 2);
  EXPECT_EQ(s["PlantView"]["levelLabel"]["text"], "Lvl.2");
  EXPECT_TRUE(s["PlantView"]["pricePanel"]["active"]);
  EXPECT_FALSE(s["PlantView"]["timerPanel"]["active"]);
  EXPECT_EQ(s["PlantView"]["upgradePriceLabel"]["text"], "60");
}

TEST_F(PlantLoopTest, WithoutTimersAnUpgradeIsAtOnceAndTheTopLevelShowsMax) {
  // Settings are changed on a copy and put in with Replace, before the plant is placed and its
  // view opens.
  Configuration c = Configuration::Data();
  c.UseUpgradesTimer = false;
  Configuration::Replace(c);
  OpenPlantedView(1000);
  // Four presses take the plant from level 1 to 5. The frame after each lets the view catch up
  // before the next press.
  for (int i = 0; i < 4; ++i)
    Do("press PlantView/upgradeButton\nframes 1");
  json s = State();
  EXPECT_EQ(s["plants"][0]["Level"], 5);
  // 1000 - 400 = 600 gold is left, so the button is inactive because of the top level and not for
  // lack of money.
  EXPECT_EQ(s["Saves"]["Gold"], 1000 - 20 - 60 - 120 - 200);
  EXPECT_TRUE(s["PlantView"]["maxPanel"]["active"]);
  EXPECT_FALSE(s["PlantView"]["pricePanel"]["active"]);
  EXPECT_FALSE(s["PlantView"]["upgradeButton"]["interactable"]);
  EXPECT_FALSE(s["PlantView"]["timerPanel"]["active"]);
}

TEST_F(PlantLoopTest, AVideoFinishesTheTimerOnlyWhenWatchedToTheEnd) {
  std::vector<std::string> watched;
  // The handler writes to the local `watched` by reference, so it is removed by its token before
  // the test ends.
  auto token = Velmo::Analytics::Analytics::OnAdRewardWatched.Add(
      [&](const std::string& placement) { watched.push_back(placement); });
  OpenPlantedView(100);
  // With the automatic mode off, a video stays up until the script closes or finishes it, which
  // lets both endings be tested.
  Do("ads auto off\npress PlantView/upgradeButton\nwait 1");

  Do("ads fill off\npress PlantView/upgradeNowButton\nframes 2");
  json s = State();
  EXPECT_FALSE(s["ads"]["showing"]) << "no video, nothing happens";
  // A value other than 0 means that the timer is still running, and 0 means that there is none.
  EXPECT_NE(s["plants"][0]["upgradeEnds"], 0);

  Do("ads fill on\npress PlantView/upgradeNowButton\nads close\nframes 2");
  EXPECT_NE(State()["plants"][0]["upgradeEnds"], 0) << "closed early pays nothing";
  EXPECT_TRUE(watched.empty());

  Do("press PlantView/upgradeNowButton\nads finish\nwait 0.6");  // the plant sees it next step
  s = State();
  EXPECT_EQ(s["plants"][0]["upgradeEnds"], 0);
  EXPECT_EQ(s["plants"][0]["Level"], 2);
  // 100 - 20 = 80: the upgrade was paid for at its start, and cutting the wait short costs nothing
  // more.
  EXPECT_EQ(s["Saves"]["Gold"], 80) << "the video is free";
  EXPECT_EQ(s["PlantView"]["levelLabel"]["text"], "Lvl.2");
  EXPECT_EQ(watched, std::vector<std::string>{"PlantUpgrade"}) << "paid once";
  Velmo::Analytics::Analytics::OnAdRewardWatched.Remove(token);
}

TEST_F(PlantLoopTest, AfterAVideoTheViewOffersTheUpgradeOnlyAtThePriceAPressCharges) {
  // 200 gold leaves 180 after the first upgrade, enough for the next one at 60. A disabled button
  // in the loop is therefore not caused by missing gold.
  OpenPlantedView(200);
  Do("ads auto off\npress PlantView/upgradeButton\nwait 1");
  ASSERT_EQ(State()["Saves"]["Gold"], 180);
  Do("press PlantView/upgradeNowButton\nads finish\nframes 1");
  // Every frame from the video's end on, the view offers exactly what a press would do.
  for (int frame = 0; frame < 40; ++frame) {
    const json s = State();
    const json& v = s["PlantView"];
    // While the button is inactive nothing is promised, so nothing is checked. Once it is active,
    // level and price must already be the new ones: the old label of 20 would stand for a press
    // that takes 60.
    if (v["upgradeButton"]["interactable"]) {
      EXPECT_EQ(s["plants"][0]["Level"], 2) << "frame " << frame;
      EXPECT_EQ(v["levelLabel"]["text"], "Lvl.2");
      // ASSERT, so that the press is not made at a price already known to be wrong.
      ASSERT_EQ(v["upgradePriceLabel"]["text"], "60");
      Do("press PlantView/upgradeButton");
      EXPECT_EQ(State()["Saves"]["Gold"], 120) << "charged the price it showed";
      return;
    }
    Do("frames 1");
  }
  FAIL() << "the view never offered the next upgrade";
}

TEST_F(PlantLoopTest, AVideoThatEndsTheTimerAtOnceStillRaisesTheLevel) {
  OpenPlantedView(100);
  // Unlike the two tests above, no time passes between the start of the upgrade and the end of the
  // video, so the timer can be gone before the plant has taken a step with it running. The level
  // must still rise.
  Do("ads auto off\npress PlantView/upgradeButton\npress PlantView/upgradeNowButton\n"
     "ads finish\nframes 2\nwait 1");
  const json s = State();
  EXPECT_EQ(s["plants"][0]["Level"], 2) << "paid for: the level rises";
  EXPECT_EQ(s["plants"][0]["upgradeEnds"], 0);
  EXPECT_EQ(s["Saves"]["Gold"], 80);
}

TEST_F(PlantLoopTest, AnUpgradeTimersKeyGoesWhenItEndsOrThePlantIsSold) {
  OpenPlantedView(100);
  // The key contains the plant's ID. It is copied into a string now because the plant itself is
  // gone by the time the last check needs it.
  const std::string key = "Upgrades_" + Zone(0)->PlantInside->ID;
  Do("press PlantView/upgradeButton");
  EXPECT_TRUE(Prefs::HasKey(key));
  Do("wait " + std::to_string(Configuration::Data().UpgradeTimer(1) + 1));
  EXPECT_FALSE(Prefs::HasKey(key)) << "ended: no key is left behind";
  // The second upgrade costs 60 of the remaining 80 gold, so a new timer is running when the plant
  // is sold.
  Do("press PlantView/upgradeButton");
  ASSERT_TRUE(Prefs::HasKey(key));
  // The sale is made by pressing Sell twice. The wait covers the half second until the view closes
  // and the plant is gone.
  Do("press PlantView/Sell\npress PlantView/Sell\nwait 0.6");
  EXPECT_FALSE(Prefs::HasKey(key)) << "sold: its timer goes with it";
}

TEST_F(PlantLoopTest, AnUpgradeKilledTheFrameItIsPaidForIsPaidAndRunningAfterARestart) {
  OpenPlantedView(100);
  // A pause comes before the press, so anything stored at that point still holds the 100 gold from
  // before the payment. The restart must bring back the later amount.
  Do("lifecycle pause\nlifecycle resume");
  const std::string key = "Upgrades_" + Zone(0)->PlantInside->ID;
  Do("press PlantView/upgradeButton");
  // This is the gold left after the payment, not the price. The ASSERT makes sure something was
  // charged, or the comparison after the restart would prove nothing.
  const int32_t paid = Saves::Gold();
  ASSERT_LT(paid, 100);
  Restart();  // killed right after the frame of the press
  Do("frames 2");
  EXPECT_EQ(Saves::Gold(), paid) << "the timer was stored, so the payment was too";
  EXPECT_TRUE(Prefs::HasKey(key));
}

TEST_F(PlantLoopTest, ASaleStartedTakesNoFurtherPresses) {
  OpenPlantedView(10);
  // The first two presses make the sale and the other two come while the view is closing. One sale
  // gives 10 + 3 = 13, and a second payment would give 16.
  Do("press PlantView/Sell\npress PlantView/Sell\npress PlantView/Sell\npress PlantView/Sell");
  json s = State();
  EXPECT_EQ(s["Saves"]["Gold"], 13) << "one sale pays once";
  EXPECT_FALSE(s["PlantView"]["upgradeButton"]["interactable"]);
  // Both presses fall in the half second before the view closes. If Move were accepted, it would
  // carry away a plant that is already sold.
  Do("press PlantView/Move\npress PlantView/OpenPots\nwait 0.6");
  s = State();
  EXPECT_FALSE(s["windows"]["PlantView"]);
  EXPECT_FALSE(s["windows"]["Pots"]);
  EXPECT_FALSE(s["PlantView"]["PlantMoving"]);
  EXPECT_TRUE(s["plants"].empty());
  // The next plant's view starts afresh (taps on the room come back half a second after closing).
  Do("wait 0.6");
  // Gold is set back to 10, so reaching 13 again shows that the block from the first sale does not
  // last into the next view.
  OpenPlantedView(10);
  Do("press PlantView/Sell\npress PlantView/Sell");
  EXPECT_EQ(State()["Saves"]["Gold"], 13);
}

TEST_F(PlantLoopTest, APotMultipliesTheGoldBubbleRoundedHalfUp) {
  struct Case {
    int pot;  // index in the pots list
    const char* type;
    int level;
    int bubble;
    const char* shown;  // the bubble's gold over its 10 s
    const char* wears;
  };
  // Fern pays 11 a level, Pothos (Plant_4) 15: 11 x 1.5 = 16.5 pays 17, 15 x 1.25 = 18.75 pays 19.
  const Case cases[] = {{0, "Plant_0", 1, 11, "+1.1/sec", "Clay Pot, no bonus"},
                        {2, "Plant_0", 1, 17, "+1.7/sec", "Woven Basket +50%"},
                        {1, "Plant_4", 1, 19, "+1.9/sec", "Ceramic Pot +25%"},
                        {3, "Plant_0", 2, 44, "+4.4/sec", "Golden Pot +100%"}};
  // The last case works out as 11 x 2 levels = 22, doubled by the +100% pot to 44, which over 10
  // seconds reads "+4.4/sec". The label and the bubble are checked separately, as both must agree
  // on the rounded amount.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    Configuration config = Configuration::Data();
    config.UseUpgradesTimer = false;
    Configuration::Replace(config);
    Do(std::string("debug place ") + c.type + " " + kZone0 + "\nframes 1");
    Plant* plant = Zone(0)->PlantInside.Get();
    ASSERT_TRUE(plant);
    // Level and pot are set on the plant directly, before the tap, so the view opens with the
    // values of this case.
    plant->Level = c.level;
    plant->SetPot(Configuration::Data().Pots[static_cast<size_t>(c.pot)].Type);
    Do(std::string("tap-world ") + kZone0 + "/Plant");
    EXPECT_EQ(State()["PlantView"]["incomeLabel"]["text"], c.shown);
    EXPECT_EQ(State()["PlantView"]["potLabel"]["text"], c.wears);
    // Just over 10 seconds, enough for one gold bubble to appear.
    Do("press PlantView/Back\nwait 10.1");
    const json s = State();
    // Stays -1 if no gold bubble is found, which matches none of the expected amounts.
    int paid = -1;
    for (auto& r : s["rewards"])
      if (r["kind"] == "gold") paid = r["value"];
    EXPECT_EQ(paid, c.bubble);
    // Sells the plant without the view, so that zone 0 is empty again for the next case.
    plant->Callback_Sell();
    Do("wait 1.5");
  }
}

TEST_F(PlantLoopTest, SellingPaysThreePerLevelAndClosesHalfASecondLater) {
  OpenPlantedView(10);
  Do("press PlantView/Sell\npress PlantView/Sell");
  EXPECT_EQ(State()["Saves"]["Gold"], 13);
  // The two waits of 0.3 s lie on either side of the half second: the view is still open after the
  // first and closed after the second.
  Do("wait 0.3");
  EXPECT_TRUE(State()["windows"]["PlantView"]);
  Do("wait 0.3");
  json s = State();
  EXPECT_FALSE(s["windows"]["PlantView"]);
  EXPECT_TRUE(s["plants"].empty());
  EXPECT_EQ(Zone(0)->MyStatus, PlantZone::Status::Available);
}

TEST_F(PlantLoopTest, InteractionLockRefusesSellMoveAndPotsButStillReports) {
  std::vector<std::string> pressed;
  auto token =
      Velmo::Analytics::Analytics::OnPressButton.Add([&](const std::string& name, bool refused) {
        // Accepted presses are left out, so the list holds just what the lock turned away.
        if (refused) pressed.push_back(name);
      });
  OpenPlantedView(100);
  Interface::Instance()->Windows().PlantView->CantInteractWithPlant = true;
  // The 40 frames give a sale, move or window that was wrongly accepted time to show up.
  Do("press PlantView/Sell\npress PlantView/Move\npress PlantView/OpenPots\nframes 40");
  json s = State();
  // The reported names differ from the control names: Sell reports "Delete" and OpenPots reports
  // "Pots". The order of the presses is compared as well.
  EXPECT_EQ(pressed, (std::vector<std::string>{"Delete", "Move", "Pots"}));
  EXPECT_EQ(s["plants"].size(), 1u);
  EXPECT_FALSE(s["PlantView"]["PlantMoving"]);
  EXPECT_FALSE(s["windows"]["Pots"]);
  Do("press PlantView/upgradeButton");
  EXPECT_EQ(State()["Saves"]["Gold"], 80) << "upgrading is not locked";
  Velmo::Analytics::Analytics::OnPressButton.Remove(token);
}

TEST_F(PlantLoopTest, MovingTakesOwnAndFreeZonesButNotAnOccupiedOneOrOneForSale) {
  Zone(2)->Unlock(false);
  Do("debug place Plant_1 Level/Racks/0/Zones/2");  // an occupied zone
  // The plant to be moved stands in zone 0 and the player has no gold, so the moves below also
  // show that moving costs nothing.
  OpenPlantedView(0);
  Do("press PlantView/Move");
  json s = State();
  EXPECT_TRUE(s["PlantView"]["PlantMoving"]);
  EXPECT_FALSE(s["windows"]["PlantView"]);
  EXPECT_FALSE(s["Plants"]["showButton"]["active"]);
  // Taps on the room are accepted again half a second after the view closes. Without the wait, the
  // tap could be ignored for that reason and the check would pass wrongly.
  Do("wait 0.6\ntap-world Level/Racks/0/Zones/2");
  EXPECT_TRUE(State()["PlantView"]["PlantMoving"]) << "that zone holds another plant";
  Do(std::string("tap-world ") + kZone0);
  s = State();
  EXPECT_FALSE(s["PlantView"]["PlantMoving"]);
  EXPECT_FALSE(s["windows"]["PlantView"]) << "the view is not reopened";
  EXPECT_TRUE(s["Plants"]["showButton"]["active"]);
  // Plants are listed in zone order, not in the order they were placed: Plant_1 was placed first,
  // yet index 0 is the one in zone 0. After the move to zone 4 the same plant is found at index 1,
  // behind the one in zone 2.
  EXPECT_EQ(s["plants"][0]["zone"], kZone0);
  EXPECT_EQ(s["plants"][0]["MyType"], "Plant_0");

  // A spot still for sale is bought, never given away by a move there (and back).
  Do(std::string("tap-world ") + kZone0 + "/Plant\npress PlantView/Move\nwait 0.6\n" +
     "tap-world Level/Racks/0/Zones/4");
  s = State();
  EXPECT_TRUE(s["PlantView"]["PlantMoving"]) << "a zone still for sale";
  EXPECT_EQ(s["plants"][0]["zone"], kZone0);
  EXPECT_EQ(Zone(4)->MyStatus, PlantZone::Status::Locked);
  // The move is still pending after the refusal, so once the zone is free the same tap completes
  // it.
  Zone(4)->Unlock(false);
  Do("tap-world Level/Racks/0/Zones/4");
  s = State();
  EXPECT_FALSE(s["PlantView"]["PlantMoving"]);
  EXPECT_EQ(s["plants"][1]["zone"], "Level/Racks/0/Zones/4") << "once bought";
  EXPECT_EQ(s["Data"]["Racks"][0]["Zones"][4]["Status"], 2);
  EXPECT_EQ(Zone(0)->MyStatus, PlantZone::Status::Available);
}

TEST_F(PlantLoopTest, AWaitingBubbleMovesWithItsPlant) {
  OpenPlantedView(0);
  Do("press PlantView/Back\nwait 10.5");  // the first gold bubble is up and waits
  Plant* plant = Zone(0)->PlantInside.Get();
  GoldReward* bubble = GameWindow::Instance()->GetGoldReward();
  ASSERT_TRUE(plant && bubble);
  // Copied by value, since the bubble's target is expected to change during the move.
  const glm::vec3 before = bubble->_worldTarget;
  Do(std::string("tap-world ") + kZone0 + "/Plant\npress PlantView/Move\nwait 0.6\n" +
     "tap-world Level/Racks/0/Zones/2\nframes 1");
  // The very same plant object must stand in the new zone, so the pointer taken before the move is
  // still good for the checks below.
  ASSERT_EQ(Zone(2)->PlantInside.Get(), plant);
  ASSERT_EQ(GameWindow::Instance()->GetGoldReward(), bubble) << "still waiting";
  // The bubble stands over the plant's income root where it has one, and otherwise over the
  // plant's own position.
  const glm::vec3 at = plant->_incomeRoot ? plant->_incomeRoot->transform().position()
                                          : plant->transform().position();
  EXPECT_GT(glm::length(bubble->_worldTarget - before), 0.1f) << "it left the old spot";
  EXPECT_LT(glm::length(bubble->_worldTarget - at), 1e-3f) << "it is over its plant";
}

TEST_F(PlantLoopTest, PotsOpenOneByOneAndTheWornOneShowsAsUsed) {
  OpenPlantedView(0);
  Do("press PlantView/OpenPots");
  json s = State();
  EXPECT_TRUE(s["windows"]["Pots"]);
  EXPECT_TRUE(s["windows"]["PlantView"]) << "the view stays underneath";
  ASSERT_EQ(s["Pots"]["items"].size(), Configuration::Data().Pots.size());
  // The worn pot shows the "used" panel instead of the "opened" one, so the two states exclude
  // each other. Pot 1 is not opened yet and therefore cannot be pressed.
  EXPECT_TRUE(s["Pots"]["items"][0]["usedPanel"]["active"]);
  EXPECT_FALSE(s["Pots"]["items"][0]["openedPanel"]["active"]);
  EXPECT_TRUE(s["Pots"]["items"][1]["lockedPanel"]["active"]);
  EXPECT_FALSE(s["Pots"]["items"][1]["buyButton"]["interactable"]);
  EXPECT_EQ(s["Pots"]["items"][1]["incomeLabel"]["text"], "+25% to income");

  Do("press Pots/items/1/buyButton");
  EXPECT_EQ(State()["plants"].size(), 1u);
  // Opens the pot directly in the saves. The window is then closed and opened again so that its
  // rows show the new state.
  Saves::PotStatus::OpenPot(Pot::Type::Pot_1);
  Do("press Pots/Hide\npress PlantView/OpenPots\npress Pots/items/1/buyButton\nframes 1");
  s = State();
  EXPECT_TRUE(s["windows"]["Pots"]) << "the window stays open";
  EXPECT_TRUE(s["Pots"]["items"][1]["usedPanel"]["active"]);
  EXPECT_TRUE(s["Pots"]["items"][0]["openedPanel"]["active"]);
  // The saved number is one higher than the place in the list: item 1 is stored as 2.
  EXPECT_EQ(s["Data"]["Racks"][0]["Zones"][0]["Plant"]["Pot"], 2);
  Do("press Pots/Hide");
  s = State();
  EXPECT_FALSE(s["windows"]["Pots"]);
  EXPECT_FALSE(GameWindow::Instance()->_rewardRoot->activeSelf()) << "the plant view still counts";
}

TEST_F(PlantLoopTest, AZoneCostsFiveHundred) {
  struct Case {
    int32_t gold;
    bool can;
  };
  // The two amounts lie on either side of the price. The order matters, because the first case
  // leaves zone 4 for sale and the second one buys it.
  for (Case c : {Case{499, false}, Case{500, true}}) {
    SCOPED_TRACE(c.gold);
    Do("debug gold " + std::to_string(c.gold) + "\ntap-world Level/Racks/0/Zones/4");
    json s = State();
    ASSERT_TRUE(s["windows"]["BuyZone"]);
    EXPECT_EQ(s["BuyZone"]["priceLabel"]["text"], "500");
    EXPECT_EQ(s["BuyZone"]["buyButton"]["interactable"], c.can);
    EXPECT_EQ(s["BuyZone"]["buyButton"]["shine"], c.can);
    EXPECT_EQ(s["BuyZone"]["buyButton"]["pulse"], c.can);
    Do("press BuyZone/buyButton");
    s = State();
    EXPECT_EQ(s["windows"]["BuyZone"], !c.can);
    EXPECT_EQ(s["Saves"]["Gold"], c.can ? 0 : c.gold);
    EXPECT_EQ(Zone(4)->MyStatus, c.can ? PlantZone::Status::Available : PlantZone::Status::Locked);
    // The refused purchase leaves the window open, so it is closed by hand before the next case
    // taps the zone.
    if (!c.can) Do("press BuyZone/Cancel");
    EXPECT_FALSE(State()["windows"]["BuyZone"]);
  }
}

TEST_F(PlantLoopTest, WhatATapOnTheRoomOpens) {
  Do("tap-world " + std::string(kZone0));
  EXPECT_TRUE(State()["windows"]["Plants"]) << "an empty bought zone opens the shop";
  EXPECT_FALSE(State()["windows"]["BuyZone"]);
  Do("press Plants/Hide\ndebug place Plant_0 " + std::string(kZone0) +
     "\npress Plants/showButton\ntap-world " + kZone0 + "/Plant");
  EXPECT_FALSE(State()["windows"]["PlantView"]) << "not over the plant shop";
  Do("press Plants/Hide");
  // With touches off, the same tap on the plant opens nothing. They are switched on again
  // afterwards because the cases below depend on taps.
  CameraManager::Instance()->TouchesActive = false;
  Do(std::string("tap-world ") + kZone0 + "/Plant");
  EXPECT_FALSE(State()["windows"]["PlantView"]);
  CameraManager::Instance()->TouchesActive = true;

  // The focus follows the tutorial: none in its first two steps, from step 2 on, and after it.
  struct Case {
    int step;
    bool focus;
  };
  // Step -1 stands for a finished tutorial, so the rule cannot be simply "step 2 or higher".
  for (Case c : {Case{0, false}, Case{1, false}, Case{2, true}, Case{-1, true}}) {
    SCOPED_TRACE(c.step);
    Saves::TutorialStep() = c.step;  // the camera's own rule, without the guide's script
    Do(std::string("tap-world ") + kZone0 + "/Plant\nwait 0.6");
    json s = State();
    EXPECT_TRUE(s["windows"]["PlantView"]);
    EXPECT_FALSE(s["camera"]["TouchesActive"]);
    // A field of view of exactly 9 means the camera has zoomed in on the plant. The 0.6 s wait
    // lets it arrive, so an exact comparison works, and the dump shows the camera's state on
    // failure.
    EXPECT_EQ(s["camera"]["fieldOfView"] == 9.0, c.focus) << s["camera"].dump();
    Do("press PlantView/Back\nwait 0.6");
    s = State();
    EXPECT_FALSE(s["windows"]["PlantView"]);
    EXPECT_TRUE(s["camera"]["TouchesActive"]);
    EXPECT_EQ(s["camera"]["fieldOfView"], 27.0) << "back to the room's zoom";
  }
}

// A tap on a free spot opens the shop for it: the plant bought goes straight there, unless the
// spot cannot take it, or went meanwhile; a plain opening is for no spot.
TEST_F(PlantLoopTest, AShopOpenedFromAFreeSpotPlantsThePurchaseThere) {
  Zone(2)->Unlock(false);
  Zone(4)->Unlock(false);
  // The gold covers the purchases of this test, so a plant that is not placed is down to the spot
  // and not to the price.
  Do("debug gold 5000\ntap-world Level/Racks/0/Zones/2");
  json s = State();
  ASSERT_TRUE(s["windows"]["Plants"]);
  Do("press Plants/items/0/buyButton");
  s = State();
  ASSERT_EQ(s["plants"].size(), 1u);
  EXPECT_EQ(s["plants"][0]["zone"], "Level/Racks/0/Zones/2") << "no spot to choose";
  EXPECT_FALSE(s["windows"]["Plants"]) << "the shop closes as after any purchase";
  EXPECT_FALSE(s["Plants"]["PlantQuestionOpen"]);
  EXPECT_LT(s["Saves"]["Gold"].get<int>(), 5000);
  // As with pots, the saved number is one higher than the place in the list: item 0 is stored as
  // 1.
  EXPECT_EQ(s["Data"]["Racks"][0]["Zones"][2]["Plant"]["Plant"], 1) << "saved like any purchase";

  // The shop button's opening forgets the spot: the next purchase asks for one.
  Do("tap-world Level/Racks/0/Zones/4\npress Plants/Hide\npress Plants/showButton\n"
     "press Plants/items/0/buyButton");
  EXPECT_TRUE(State()["Plants"]["PlantQuestionOpen"]);
  Do("press Plants/cancelPlantButton\npress Plants/Hide");

  // A spot taken meanwhile: the purchase asks for another.
  Do("tap-world Level/Racks/0/Zones/4\ndebug place Plant_1 Level/Racks/0/Zones/4\n"
     "press Plants/items/0/buyButton");
  // The two plants are the one bought into zone 2 and the one the debug command put in zone 4. The
  // purchase just made is still waiting for a zone, and the tap on zone 0 makes it the third.
  s = State();
  EXPECT_TRUE(s["Plants"]["PlantQuestionOpen"]);
  EXPECT_EQ(s["plants"].size(), 2u);
  Do("tap-world " + std::string(kZone0));
  EXPECT_EQ(State()["plants"].size(), 3u);
}

TEST_F(PlantLoopTest, TheShopOpensAtItsFirstRowThePlayerCanBuy) {
  // The content's offset is 0 with the list at its top and grows as later rows scroll into view.
  // It is read afresh on each call.
  auto top = [] {
    const ScrollView* list = Interface::Instance()->Windows().Plants->_scroll.Get();
    return list->content->anchoredPosition.y;
  };
  Do("press Plants/showButton\nframes 1");
  EXPECT_EQ(top(), 0.0f) << "a new player's first plant is the first row";
  Do("press Plants/Hide\ndebug gold 100000");
  // With 4 saved, items 0 to 5 are open, which makes item 5 the last open row.
  Saves::LastOpenedPlant() = 4;
  Do("debug gold 1\npress Plants/showButton\nframes 1");
  // Nothing affordable: the last open row, what the player saves for, is at the top.
  const json items = State()["Plants"]["items"];
  EXPECT_FALSE(items[0]["buyButton"]["interactable"]);
  const float none = top();
  EXPECT_GT(none, 0.0f);
  // The output is emptied first, so that the search finds the answer to this one command. The "x"
  // in it shows that the button has a position on the screen.
  out_.clear();
  Do("locate Plants/items/5/buyButton");
  EXPECT_NE(out_.find("\"x\""), std::string::npos) << "its row is on the screen: " << out_;
  // Scrolled away by the wheel over the list, and opened again with gold for the first plant:
  // that row comes back to the top.
  Do("wheel 540 1100 -300");
  // The wheel has moved the list back towards its top, so the offset is smaller than the one the
  // shop opened with.
  EXPECT_LT(top(), none);
  Do("press Plants/Hide\ndebug gold " + std::to_string(Configuration::Data().Plants[0].Price) +
     "\npress Plants/showButton\nframes 1");
  EXPECT_EQ(top(), 0.0f);
}

// RunText returns the error text, and an empty string stands for success. It is called directly
// here because the errors are what is being checked.
TEST_F(PlantLoopTest, UnknownControlsAreScriptErrors) {
  EXPECT_NE(driver_->RunText("press Plants/nothing"), "");
  EXPECT_NE(driver_->RunText("press Nowhere/showButton"), "");
  // The rows are built when the shop first opens, so before that even a correct item path leads
  // nowhere.
  EXPECT_NE(driver_->RunText("press Plants/items/0/buyButton"), "") << "no list before opening";
  EXPECT_NE(driver_->RunText("hold-world " + std::string(kZone0) + " soon"), "");
}

// Stored numbers come from outside: the far ends of their types must not wrap the arithmetic.
TEST_F(PlantLoopTest, AStoredUpgradeEndAtItsLimitsDoesNotWrap) {
  OpenPlantedView(100);
  Plant* plant = Zone(0)->PlantInside.Get();
  const int32_t level = plant->Level;
  // Working out the remaining time as end minus now would wrap here: INT64_MIN - 1 becomes the
  // largest positive number, and the upgrade would seem to lie far in the future.
  plant->SetUpgradeEndsTime(INT64_MIN);  // long past: the upgrade ends at once
  Do("wait 0.6");
  EXPECT_EQ(plant->Level, level + 1);
  EXPECT_FALSE(plant->IsActiveUpgradeTimer());
  // The other end needs a negative clock: INT64_MAX minus a negative number passes the top of the
  // type and turns negative, which would look like a timer that has already ended.
  Do("clock -1e10");
  plant->SetUpgradeEndsTime(INT64_MAX);  // far ahead: still counting down
  Do("wait 0.6");
  EXPECT_TRUE(plant->IsActiveUpgradeTimer());
  EXPECT_EQ(plant->Level, level + 1);
}

TEST_F(PlantLoopTest, TheLastOpenedPlantAtItsLimitOpensEveryItem) {
  // The shop opens items up to this value plus one. In 32 bits that sum would wrap to the lowest
  // number and lock the whole list.
  Saves::LastOpenedPlant() = INT32_MAX;
  Do("press Plants/showButton\nframes 1");
  const json items = State()["Plants"]["items"];
  // Without this check an empty list would pass, since the loop would have nothing to look at.
  ASSERT_FALSE(items.empty());
  for (const auto& item : items)
    EXPECT_FALSE(item["lockedPanel"]["active"]);
}

// A bubble stands over the plant above its own: a tap on it collects it, whatever is under it
// in the room, and opens nothing.
TEST_F(PlantLoopTest, ATapOnABubbleOverAnotherPlantCollectsTheBubble) {
  Do("debug place Plant_0 " + std::string(kZone0) +
     "\ndebug build Level/Racks/0/Shelves/1\ndebug place Plant_1 Level/Racks/0/Zones/1\n"
     "debug focus Start\nwait 10.5");
  Plant* lower = Zone(0)->PlantInside.Get();
  ASSERT_TRUE(lower && Zone(1)->PlantInside);
  // Asks the lower plant for its own bubble, as the upper one may have one waiting by now too.
  GoldReward* bubble = lower->incomeBubble();
  ASSERT_TRUE(bubble) << "the lower plant's bubble is up";
  const ScreenRect b = bubble->GetComponent<RectTransform>()->ScreenBounds();
  const glm::vec2 at{b.x + b.width * 0.5f, b.y + b.height * 0.5f};
  // The tap lands on the upper plant's zone in the room, under the bubble.
  RaycastHit hit;
  // The ray tests the plant zone layer alone, through its bit in the mask. It proves that the tap
  // point really lies over the upper plant's zone, without which the test would show nothing.
  ASSERT_TRUE(Physics::Raycast(Camera::main()->ScreenPointToRay(at), hit, Physics::kInfinity,
                               1 << Layers::kPlantZones));
  ASSERT_EQ(hit.collider->gameObject().GetComponent<PlantZone>(), Zone(1));
  // Anywhere on its disc a finger takes the bubble, at every screen size.
  for (glm::ivec2 screen : {glm::ivec2(1170, 2532), glm::ivec2(2532, 1170), glm::ivec2(640, 1136),
                            glm::ivec2(1640, 2360), glm::ivec2(1280, 800)}) {
    Screen::SetSize(screen.x, screen.y);
    // A screen with a side above 1500 pixels gets a ratio of 3 and a smaller one 2: 1170x2532
    // takes 3, 1280x800 takes 2.
    Screen::SetPixelRatio(screen.x > 1500 || screen.y > 1500 ? 3.0f : 2.0f);
    // The camera is framed again and two frames run before the bounds are read, because the
    // bubble's place and size on the screen depend on the new dimensions.
    Do("debug focus Start\nframes 2");
    const ScreenRect r = bubble->GetComponent<RectTransform>()->ScreenBounds();
    const glm::vec2 c{r.x + r.width * 0.5f, r.y + r.height * 0.5f};
    for (int k = 0; k < 8; ++k) {
      // Eight points 45 degrees apart, 0.785398 being a quarter of pi. They lie at 0.42 of the
      // shorter side from the centre, just inside the edge at 0.5: on a bubble 100 wide, 42 out of
      // 50.
      const float a = static_cast<float>(k) * 0.785398f;
      const glm::vec2 p =
          c + glm::vec2(std::cos(a), std::sin(a)) * (std::min(r.width, r.height) * 0.42f);
      const Selectable* s = UiSystem::TapTarget(p);
      // The objects are compared by address, so another bubble or button in front does not count.
      // A null target means the tap would go through to the room.
      EXPECT_TRUE(s && &s->gameObject() == &bubble->gameObject())
          << screen.x << "x" << screen.y << " at " << k << ": "
          << (s ? s->gameObject().name() : std::string("the room"));
    }
  }
  // The point `at` was measured before the loop changed the screen, so size, ratio and framing are
  // set again before it is used for the tap.
  Screen::SetSize(1080, 1920);
  Screen::SetPixelRatio(1.0f);
  Do("debug focus Start\nframes 2");
  const int32_t gold = Saves::Gold();
  const glm::vec2 ref = at / Canvas::ScreenScale();  // taps are given in reference units
  // The wait gives the collected bubble time to pay, as the gold is compared only afterwards.
  Do("tap " + std::to_string(ref.x) + " " + std::to_string(ref.y) + "\nwait 1.1");
  EXPECT_GT(Saves::Gold(), gold) << "the bubble paid";
  json s = State();
  EXPECT_FALSE(s["windows"]["PlantView"]) << "the plant under the bubble stays shut";
}

}  // namespace
}  // namespace leaf::automation
