// The building shop and the sunbeam catcher as a player meets them through the driver: offers and
// their locks, build mode by tap, cancel, the catcher's question, its countdown and its chests.
#include <gtest/gtest.h>

#include "attractions/sunbeam_catcher.hpp"
#include "content/attraction_art.hpp"
#include "game_fixture.hpp"
#include "platform/format.hpp"
#include "platform/prefs.hpp"
#include "services/analytics_hub.hpp"
#include "state/configuration.hpp"
#include "state/saves.hpp"
#include "tools/ui_tools.hpp"
#include "windows/building_window.hpp"
#include "windows/buy_zone_window.hpp"
#include "windows/interface.hpp"
#include "world/furniture.hpp"
#include "world/level.hpp"

namespace leaf::automation {
namespace {

using Velmo::Saves::Saves;
using Velmo::UI::Tools::UITools;

// Drives the building shop and the sunbeam catcher with text commands, then checks the JSON from
// State() and, where that is not enough, the live Level and window objects. A purchase runs in two
// stages: Buy opens the shop and presses an offer, then a tap in the room builds the piece, or for
// the catcher a yes or no answers the question. Likes must be set before Buy, since an offer that
// costs more than the player has cannot be pressed. CatcherTest, further down, starts from a room
// with a confirmed catcher and a five-second countdown, and OpenOneChest takes it through one full
// round.
class BuildingTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    Do("frames 2");
  }
  static Level& L() { return *Map::Instance()->CurrentLevel; }
  static BuildingWindow& W() { return *Interface::Instance()->Windows().Building; }
  // An offer's price in likes, by its place in the record: shelf, rack, stand, pendant, catcher.
  static int32_t Price(int k) {
    return Configuration::Data().Buildings.at(static_cast<size_t>(k)).Price;
  }
  static std::string Likes(int32_t n) { return "debug likes " + std::to_string(n); }
  // Opens the shop on a tab and presses the k-th offer's buy button.
  void Buy(int tab, int k) {
    // Tab 0 needs no press, because each opening of the shop starts on the racks whatever tab was
    // shown last.
    Do("press Building/showButton\nframes 1");
    if (tab != 0) Do("press Building/tabs/" + std::to_string(tab) + "\nframes 1");
    Do("press Building/items/" + std::to_string(k) + "/buyButton");
  }
  // Returns a snapshot of the offer and closes the shop again, so the caller must set likes first
  // and can call Buy straight afterwards.
  json Item(int tab, int k) {
    Do("press Building/showButton\nframes 1");
    if (tab != 0) Do("press Building/tabs/" + std::to_string(tab) + "\nframes 1");
    json item = State()["Building"]["items"][static_cast<size_t>(k)];
    Do("press Building/Hide");
    return item;
  }
  // Looks at racks, their shelves and stands, the three kinds of piece that build mode can light
  // up, so false means no highlight was left behind.
  bool AnyHighlight() {
    for (auto& r : L().Racks) {
      if (r->selectionShown()) return true;
      for (Shelf* s : r->Shelves())
        if (s->selectionShown()) return true;
    }
    for (auto& s : L().Stands)
      if (s->selectionShown()) return true;
    return false;
  }
  // Gives exactly the catcher's price, so the player has 0 likes once the question is answered
  // with yes.
  void PlaceCatcher() {
    Do(Likes(Price(4)));
    Buy(2, 0);
    Do("press Building/popupYes");
  }
};

TEST_F(BuildingTest, AnOfferCanBeBoughtWithItsPriceInLikesAndNotWithOneLess) {
  struct Case {
    int tab, k;
    int32_t price;
  };
  for (Case c : {Case{0, 0, Price(0)}, Case{0, 1, Price(1)}, Case{1, 0, Price(2)},
                 Case{1, 1, Price(3)}, Case{2, 0, Price(4)}}) {
    SCOPED_TRACE(testing::Message() << "tab " << c.tab << " item " << c.k);
    // The two sides of the limit: with exactly the price the button works, with one like less it
    // does not.
    Do("debug likes " + std::to_string(c.price));
    json item = Item(c.tab, c.k);
    EXPECT_TRUE(item["buyButton"]["interactable"]);
    EXPECT_EQ(item["priceLabel"]["text"], UITools::ToMoneyFormat(c.price));
    EXPECT_TRUE(item["openedPanel"]["active"]);
    Do("debug likes " + std::to_string(c.price - 1));
    EXPECT_FALSE(Item(c.tab, c.k)["buyButton"]["interactable"]);
  }
  // The loop last looked at tab 2, so finding racks here shows that the tab is not remembered
  // between openings.
  Do("debug likes 1500000\npress Building/showButton\nframes 1");
  EXPECT_EQ(State()["Building"]["category"], "Rack") << "every opening shows racks";
  EXPECT_EQ(State()["Building"]["items"][0]["priceLabel"]["text"],
            UITools::ToMoneyFormat(Price(0)));
}

TEST_F(BuildingTest, EachPieceIsBuiltByATapAndPaidOnlyThen) {
  struct Case {
    int tab, k;
    const char* tap;
    int32_t price;
  };
  const Case cases[] = {{0, 0, "Level/Racks/0/Shelves/1", Price(0)},
                        {0, 1, "Level/Racks/1", Price(1)},
                        {1, 0, "Level/Stands/1", Price(2)},
                        {1, 1, "Level/Stands/3", Price(3)}};
  // Starts 10 above the sum of the four prices and drops by one price per round, so 10 are left at
  // the end and no round is short of likes.
  int32_t likes = Price(0) + Price(1) + Price(2) + Price(3) + 10;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tap);
    Do("debug likes " + std::to_string(likes));
    Buy(c.tab, c.k);
    EXPECT_EQ(State()["Building"]["mode"], "build");
    EXPECT_TRUE(AnyHighlight());
    EXPECT_EQ(State()["Saves"]["Likes"], likes) << "nothing is paid before the build";
    // Pressing for 0.15 s on the right piece must leave build mode waiting; the quick tap that
    // follows is what builds and pays.
    Do(std::string("hold-world ") + c.tap + " 0.15");
    EXPECT_EQ(State()["Building"]["mode"], "build") << "a hold is not a tap";
    Do(std::string("tap-world ") + c.tap);
    const json s = State();
    likes -= c.price;
    EXPECT_EQ(s["Saves"]["Likes"], likes);
    EXPECT_EQ(s["Building"]["mode"], "closed");
    EXPECT_FALSE(AnyHighlight());
  }
  // The pause writes the save, so the checks after the restart read stored data and not what was
  // in memory.
  Do("lifecycle pause");
  Restart();
  Do("frames 2");
  const json d = State()["Data"];
  EXPECT_EQ(d["Racks"][0]["Shelves"][1]["Status"], 1);
  EXPECT_EQ(d["Racks"][1]["Status"], 1);
  EXPECT_EQ(d["Stands"][1]["Status"], 1);
  EXPECT_EQ(d["Stands"][3]["Status"], 1);
  // A stand nobody bought stays 0, which shows that the 1s above come from the purchases.
  EXPECT_EQ(d["Stands"][0]["Status"], 0);
  EXPECT_EQ(L().Racks[1]->MyStatus, Rack::Status::Available);
}

TEST_F(BuildingTest, OnlyHighlightedPiecesCanBeBuilt) {
  // Enough for both offers used here, so a refusal comes from the piece tapped and not from a lack
  // of likes.
  const int32_t likes = Price(0) + Price(3);
  Do(Likes(likes));
  Buy(0, 0);  // a shelf: only the first rack is built
  // Three different refusals: a shelf that is already built, a shelf whose rack is not built, and
  // a stand while a shelf is being placed.
  for (const char* tap : {"Level/Racks/0/Shelves/0", "Level/Racks/1/Shelves/1", "Level/Stands/0"})
    Do(std::string("tap-world ") + tap);
  EXPECT_EQ(State()["Building"]["mode"], "build") << "built, or on an unbuilt rack";
  EXPECT_EQ(State()["Saves"]["Likes"], likes);
  EXPECT_EQ(L().Racks[1]->Shelves()[1]->MyStatus, Shelf::Status::Locked);
  Do("press Building/cancelButton");

  Buy(1, 1);  // a pendant: the floor stands are not highlighted
  Do("tap-world Level/Stands/0");
  EXPECT_EQ(L().Stands[0]->MyStatus, Stand::Status::Locked);
  EXPECT_EQ(State()["Building"]["mode"], "build");
}

TEST_F(BuildingTest, CancellingBuildModeChangesNothing) {
  Do("debug likes 500");
  // The whole stored record is kept for comparison, so a change to any piece would show, not only
  // one to the rack that was offered.
  const json before = State()["Data"];
  Buy(0, 1);
  Do("press Building/cancelButton");
  const json s = State();
  EXPECT_EQ(s["Building"]["mode"], "list");
  EXPECT_EQ(s["Saves"]["Likes"], 500);
  EXPECT_EQ(s["Data"], before);
  EXPECT_FALSE(AnyHighlight());
}

TEST_F(BuildingTest, OffersLockWhenNothingOfTheirKindIsLeft) {
  // Far more than everything costs, so an offer that locks in this test does so for want of pieces
  // and not of likes.
  Do(Likes(1000000));
  for (const char* shelf : {"Level/Racks/0/Shelves/1", "Level/Racks/0/Shelves/2"}) {
    Buy(0, 0);
    Do(std::string("tap-world ") + shelf);
  }
  EXPECT_TRUE(Item(0, 0)["lockedPanel"]["active"])
      << "the built rack has no shelf left; the unbuilt one does not count";
  EXPECT_FALSE(Item(0, 0)["buyButton"]["interactable"]);
  // Building the second rack moves both locks: the rack offer closes because no rack is left, and
  // the shelf offer opens again because that rack brings unbuilt shelves.
  Buy(0, 1);
  Do("tap-world Level/Racks/1");
  EXPECT_TRUE(Item(0, 1)["lockedPanel"]["active"]) << "every rack is built";
  EXPECT_FALSE(Item(0, 0)["lockedPanel"]["active"]) << "the new rack's upper shelves are left";
  // Stands 0 and 1 stand on the floor and belong to the first offer of tab 1; the pendants belong
  // to the second.
  for (const char* stand : {"Level/Stands/0", "Level/Stands/1"}) {
    Buy(1, 0);
    Do(std::string("tap-world ") + stand);
  }
  EXPECT_TRUE(Item(1, 0)["lockedPanel"]["active"]);
  EXPECT_FALSE(Item(1, 1)["lockedPanel"]["active"]) << "pendants are another kind";
}

TEST_F(BuildingTest, AZoneComesIntoTheRoomOnlyWithItsPiece) {
  PlantZone* zone = L().Stands[0]->GetPlantZone();
  BuyZoneWindow& offer = *Interface::Instance()->Windows().BuyZone;
  Do("debug gold 5000\ntap-world Level/Stands/0/Zone");
  // Compares the offer's target and not whether the window is open, since the tap may reach some
  // other zone; the Cancel below closes such an offer.
  EXPECT_NE(offer._targetZone.Get(), zone) << "the stand is not built: no zone to buy";
  Do("press BuyZone/Cancel");
  EXPECT_FALSE(zone->gameObject().activeInHierarchy());
  EXPECT_FALSE(L().Racks[0]->Zones()[1]->gameObject().activeInHierarchy()) << "middle shelf";
  // The same spot is tried with a bought plant in hand: a zone whose stand is not built must not
  // take it either.
  Do("press Plants/showButton\npress Plants/items/0/buyButton\ntap-world Level/Stands/0/Zone");
  EXPECT_TRUE(State()["plants"].empty());
  Do("press Plants/cancelPlantButton\npress Plants/Hide\n" + Likes(Price(2)));
  Buy(1, 0);
  Do("tap-world Level/Stands/0\nwait 1\ntap-world Level/Stands/0/Zone");
  EXPECT_TRUE(zone->gameObject().activeInHierarchy());
  ASSERT_TRUE(State()["windows"]["BuyZone"]) << "built: its zone is for sale";
  EXPECT_EQ(offer._targetZone.Get(), zone);
  Do("press BuyZone/buyButton");
  EXPECT_EQ(zone->MyStatus, PlantZone::Status::Available);
}

TEST_F(BuildingTest, TheCatcherIsKeptOnlyWhenConfirmed) {
  std::vector<std::string> built;
  // The handler holds a reference to the local vector built, so it has to be removed by its token
  // before this test returns.
  auto token = Velmo::Analytics::Analytics::OnBuild.Add(
      [&](const std::string& name) { built.push_back(name); });
  Do(Likes(Price(4)));
  Buy(2, 0);
  json s = State();
  EXPECT_EQ(s["Building"]["mode"], "question");
  EXPECT_EQ(s["sunbeam"]["phase"], "waiting") << "placed at once, counting only once closed";
  // Answering no takes the catcher away again and costs nothing, so the second purchase below
  // starts from the same likes.
  Do("press Building/popupNo");
  s = State();
  EXPECT_EQ(s["Building"]["mode"], "closed");
  EXPECT_EQ(s["sunbeam"]["phase"], "none");
  EXPECT_EQ(s["Saves"]["Likes"], Price(4));
  EXPECT_TRUE(s["Data"]["Building"].empty());

  Buy(2, 0);
  Do("press Building/popupYes\nframes 1");
  s = State();
  EXPECT_EQ(s["Building"]["mode"], "closed");
  EXPECT_EQ(s["Saves"]["Likes"], 0);
  EXPECT_EQ(s["sunbeam"]["phase"], "counting");
  EXPECT_EQ(s["Data"]["Building"][0]["Type"], 5);
  // The refused purchase is reported as well as the confirmed one, so this event does not mean
  // that a catcher was kept.
  EXPECT_EQ(built, (std::vector<std::string>{"SunbeamCatcher", "SunbeamCatcher"}));
  Velmo::Analytics::Analytics::OnBuild.Remove(token);
}

TEST_F(BuildingTest, APlacedCatcherIsNotSavedBeforeItIsConfirmed) {
  Do(Likes(Price(4) + 100));
  Buy(2, 0);
  Velmo::Saves::Saves::UpdateData();  // a plant's upgrade finishing, say, while the question is up
  EXPECT_TRUE(State()["Data"]["Building"].empty());
  // The pause saves while the question is still unanswered; neither the catcher nor its cost may
  // be in what the restart loads.
  Do("lifecycle pause");
  Restart();
  Do("frames 2");
  EXPECT_EQ(State()["sunbeam"]["phase"], "none");
  EXPECT_EQ(State()["Saves"]["Likes"], Price(4) + 100);
}

TEST_F(BuildingTest, APieceWhoseLikesWentElsewhereIsNotBuilt) {
  Do(Likes(Price(0)));
  Buy(0, 0);
  // The price was there when the offer was pressed and is gone at the tap, so the cost must be
  // checked again at the moment of building. The shop then returns to its list with the highlights
  // off.
  Do("debug likes 0\ntap-world Level/Racks/0/Shelves/1");
  const json s = State();
  EXPECT_EQ(L().Racks[0]->Shelves()[1]->MyStatus, Shelf::Status::Locked);
  EXPECT_EQ(s["Saves"]["Likes"], 0);
  EXPECT_EQ(s["Building"]["mode"], "list");
  EXPECT_FALSE(AnyHighlight());
}

TEST_F(BuildingTest, TheTutorialsSecondStepHoldsTheShopOpenOnItsShelf) {
  // Steps count from 0, so 1 is the second step.
  Saves::TutorialStep() = 1;  // the shop's own rules for that step, without the guide's script
  Do(Likes(100) + "\npress Building/showButton\nframes 1");
  Do("press Building/tabs/1\nframes 1");
  EXPECT_EQ(State()["Building"]["category"], "Rack") << "tabs refuse";
  EXPECT_FALSE(State()["Building"]["tabs"][1]["interactable"]);
  // The press on Hide is ignored in this step, and the next check finds the window still up.
  Do("press Building/Hide");
  EXPECT_TRUE(State()["windows"]["Building"]);
  Do("press Building/items/0/buyButton");
  EXPECT_TRUE(L().Racks[0]->Shelves()[1]->selectionShown());
  EXPECT_FALSE(L().Racks[0]->Shelves()[0]->selectionShown());
  Do("tap-world Level/Racks/0/Shelves/1");
  const json s = State();
  EXPECT_EQ(s["Saves"]["Likes"], 100 - Price(0));
  EXPECT_EQ(s["Building"]["mode"], "idle") << "built, but the window may not close";
  EXPECT_FALSE(L().Racks[0]->Shelves()[1]->selectionShown()) << "the highlight went with it";

  // With the step at -1 the tutorial's rules no longer apply, so the direct Hide below can close
  // the window that refused before.
  Saves::TutorialStep() = -1;
  W().Hide();  // as the tutorial does once it moves on
  Do("debug likes 1000\npress Building/showButton\nframes 1");
  // Holds the window open by its flag alone, without the tutorial: both the cancel and the hide
  // that follow must leave build mode as it is.
  W().CantClose = true;
  Do("press Building/items/1/buyButton\npress Building/cancelButton\npress Building/Hide");
  EXPECT_EQ(State()["Building"]["mode"], "build") << "nothing closes while it cannot";
}

// ---- the catcher ----

class CatcherTest : public BuildingTest {
 protected:
  // The countdown is shortened before the catcher is placed, so its first countdown already runs 5
  // s. The same function is kept in on_boot_ because a restart would otherwise bring back the
  // configured length.
  void SetUp() override {
    BuildingTest::SetUp();
    ShortCountdown();
    on_boot_ = ShortCountdown;  // a restart reads the record again
    PlaceCatcher();
  }
  static void ShortCountdown() {
    Configuration c = Configuration::Data();
    c.SunbeamCatcherTimer = 5;
    Configuration::Replace(c);
  }
  std::string Phase() { return State()["sunbeam"]["phase"]; }
  // Waits out the countdown, claims the chest and opens it; returns the gold it paid.
  int32_t OpenOneChest() {
    // Expects a countdown that has at most 5 s left and no window in the way; 5.1 s is just past
    // its end. On return the window has been closed for about 0.2 s and the next countdown is
    // running, so calls can follow one another.
    Do("wait 5.1");
    EXPECT_EQ(Phase(), "ready");
    const int32_t before = Saves::Gold();
    Do("tap-world Level/BuildingPoints/0/Object");
    EXPECT_TRUE(State()["windows"]["SunbeamCatcher"]);
    Do("press SunbeamCatcher/openButton\nwait 3.2");
    EXPECT_FALSE(State()["windows"]["SunbeamCatcher"]) << "closes 3 s after opening";
    return Saves::Gold() - before;
  }
};

// Each chest names what it gave: the gold, or the pot by its name.
TEST_F(CatcherTest, ChestsPayTheSequenceInOrderThenTheBaseReward) {
  // A 0 marks a chest that gives a pot. The sequence is 100, pot, 250, pot, 500, pot, and from the
  // seventh chest on the base reward of 150.
  const int32_t gold[] = {100, 0, 250, 0, 500, 0, 150, 150};
  const char* lines[] = {"+100", "Ceramic Pot!", "+250", "Woven Basket!",
                         "+500", "Golden Pot!",  "+150", "+150"};
  const world_enums::PotType pots[] = {world_enums::PotType::Pot_1, world_enums::PotType::Pot_2,
                                       world_enums::PotType::Pot_3};
  int pot = 0;
  for (size_t k = 0; k < std::size(gold); ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(OpenOneChest(), gold[k]);
    EXPECT_EQ(State()["SunbeamCatcher"]["rewardTitleLabel"]["text"], lines[k]);
    // Uses pot before the check below advances it: at k = 1 pot is 0, so the icon is Pot_1, and at
    // k = 3 it is 1, giving Pot_2.
    EXPECT_EQ(SunbeamCatcherWindow::Current()->_rewardIcon->activeSprite(),
              gold[k] ? "icon:coin" : "art:Icons/Pot_" + std::to_string(pot + 1));
    if (gold[k] == 0) {
      EXPECT_TRUE(Saves::PotStatus::IsPotOpened(pots[pot++]));
    }
    // The stored index keeps counting past the six listed rewards, reaching 7 with the last chest
    // here.
    EXPECT_EQ(State()["sunbeam"]["LastChestReward"], static_cast<int>(k));
    EXPECT_EQ(Phase(), "counting") << "the next countdown begins when the window closes";
  }
}

// Opening, the chest shakes first, then its lid flies open with a glow; closed again at the next
// chest.
TEST_F(CatcherTest, TheChestShakesThenThrowsItsLidOpenWithAGlow) {
  Do("wait 5.1\ntap-world Level/BuildingPoints/0/Object\nframes 1");
  const auto* look =
      SunbeamCatcherWindow::Current()->_chestAnimator->GetComponent<content::ChestLook>();
  ASSERT_TRUE(look && look->chest && look->lid && look->glow);
  // Reads the live picture at each call: the chest's sideways offset, the lid's sprite and the
  // glow's opacity, in that order.
  auto seen = [&] {
    return std::tuple(look->chest->anchoredPosition.x, look->lid->sprite, look->glow->color.a);
  };
  EXPECT_EQ(std::get<1>(seen()), "art:Chest/Lid");
  EXPECT_EQ(std::get<2>(seen()), 0.0f) << "no glow while closed";
  Do("press SunbeamCatcher/openButton");
  float shake = 0.0f;
  for (int i = 0; i < 20; ++i) {  // the first third of a second
    Do("frames 1");
    // Keeps the largest offset to either side, since a single frame may catch the chest near its
    // middle.
    shake = std::max(shake, std::abs(std::get<0>(seen())));
    EXPECT_EQ(std::get<1>(seen()), "art:Chest/Lid") << "the lid holds while it shakes";
  }
  EXPECT_GT(shake, 4.0f) << "it shakes";
  Do("wait 0.6");
  EXPECT_EQ(std::get<1>(seen()), "art:Chest/LidOpen");
  EXPECT_GT(std::get<2>(seen()), 0.5f) << "it glows open";
  // Long enough for the window to close by itself and the next countdown to begin, which
  // OpenOneChest needs.
  Do("wait 3");
  // Opens a second chest in full, so the check at the end sees a lid that has been open and was
  // put back.
  OpenOneChest();
  Do("wait 5.1\ntap-world Level/BuildingPoints/0/Object\nframes 1");
  EXPECT_EQ(std::get<1>(seen()), "art:Chest/Lid") << "the next chest comes closed";
}

TEST_F(CatcherTest, TheChestNamesThePotItGaveInRussian) {
  // The language is switched before the first chest opens. Gold comes first in the sequence and
  // reads the same, so it takes the second chest to show a translated pot name.
  Do("locale ru");
  OpenOneChest();
  EXPECT_EQ(State()["SunbeamCatcher"]["rewardTitleLabel"]["text"], "+100");
  OpenOneChest();
  EXPECT_EQ(State()["SunbeamCatcher"]["rewardTitleLabel"]["text"], "Керамический горшок!");
}

TEST_F(CatcherTest, AChestClosedUnopenedPaysNothingAndKeepsItsPlace) {
  Do("wait 5.1\ntap-world Level/BuildingPoints/0/Object\npress SunbeamCatcher/Hide");
  // -1 means no chest has been opened yet; closing the window unopened starts a new countdown
  // without moving this index.
  EXPECT_EQ(State()["sunbeam"]["LastChestReward"], -1);
  EXPECT_EQ(Saves::Gold(), 50);
  EXPECT_EQ(Phase(), "counting");
  EXPECT_EQ(OpenOneChest(), 100) << "the first reward is still the next";
}

TEST_F(CatcherTest, AChestsRewardIsStoredTheMomentItOpens) {
  Do("wait 5.1\ntap-world Level/BuildingPoints/0/Object\npress SunbeamCatcher/openButton");
  // There is no pause and no wait for the window to close, so only what was stored by the opening
  // itself can survive.
  Restart();  // killed before any save of the usual kind
  Do("frames 2");
  // The 50 gold of a new game plus the first reward of 100.
  EXPECT_EQ(State()["Saves"]["Gold"], 150);
  EXPECT_EQ(State()["sunbeam"]["LastChestReward"], 0);
  EXPECT_EQ(Phase(), "counting") << "the opened chest started a fresh countdown";
  EXPECT_GT(State()["sunbeam"]["left"].get<double>(), 4.8);
}

// Short visits add up to a chest: the countdown goes on where the last save left it.
TEST_F(CatcherTest, TheCountdownGoesOnAcrossRestartsAndStartsAfreshAfterAChest) {
  struct Case {
    const char* played;  // before the game is put away (a pause), or killed
    bool killed;
    const char* phase;  // at the next start
    double left;
  };
  // With a 5 s countdown, 2 s of play leave 3. In the second case the pause stores 3 and the
  // further second is lost with the kill, so it is 3 again and not 2. In the third, 6 s outlast
  // the countdown.
  const Case cases[] = {
      {"wait 2", false, "counting", 3.0},
      {"wait 2\nlifecycle pause\nlifecycle resume\nwait 1", true, "counting", 3.0},
      {"wait 6", false, "ready", 0.0},  // the chest that waited is still there
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.played);
    Do("lifecycle pause");
    // Drops the countdown left by the case before, so each case starts from the full 5 s.
    SunbeamCatcher::ForgetCountdown();
    Do("frames 1");  // stored at the frame's end
    Restart();
    Do(std::string("frames 2\n") + c.played);
    if (!c.killed) Do("lifecycle pause");
    // An hour passes between the runs, yet the time left is expected unchanged: the countdown does
    // not run while the game is away.
    Restart(3600);
    Do("frames 2");
    EXPECT_EQ(Phase(), c.phase);
    EXPECT_NEAR(State()["sunbeam"]["left"].get<double>(), c.left, 0.1);
  }
  Do("press WelcomeBack/continueButton");  // an hour away
  Do("tap-world Level/BuildingPoints/0/Object\npress SunbeamCatcher/openButton");
  Restart();  // killed at once: the reward and the fresh countdown were stored together
  Do("frames 2");
  EXPECT_EQ(Phase(), "counting");
  EXPECT_NEAR(State()["sunbeam"]["left"].get<double>(), 5.0, 0.1);
}

TEST_F(CatcherTest, TheWholeCountdownPillStartsTheVideoAndIsAFingerHigh) {
  Do("wait 1\nads auto off");
  SunbeamCatcher* c = SunbeamCatcher::Current();
  ASSERT_TRUE(c && c->_timerValueLabel);
  const auto* pill = c->_timerValueLabel->gameObject().parent()->GetComponent<RectTransform>();
  const ScreenRect b = pill->ScreenBounds();
  // Screen bounds are in device pixels, so dividing by the pixel ratio gives CSS pixels.
  EXPECT_GE(b.height / Screen::pixelRatio(), 44.0f) << "CSS pixels at the room's own zoom";
  // On the countdown's digits, away from the play badge.
  const glm::vec2 at =
      Canvas::ScreenToReference(c->_timerValueLabel->GetComponent<RectTransform>()->ScreenCenter());
  // Taps by position and not by the button's path, so the press must really land on the pill at
  // its digits.
  Do(leaf::Format("tap {} {}\nframes 2\nads finish\nframes 2", at.x, at.y));
  EXPECT_EQ(Phase(), "ready");
}

TEST_F(CatcherTest, AVideoEndsTheCountdownAndTheNextRunsItsFullLength) {
  Do("wait 1\npress Sunbeam/adButton\nads finish\nframes 2");
  EXPECT_EQ(Phase(), "ready");
  // The video only ends the wait; the gold is still the 50 of a new game until the chest is
  // opened.
  EXPECT_EQ(State()["Saves"]["Gold"], 50);
  Do("press Game/getChestButton");
  EXPECT_TRUE(State()["windows"]["SunbeamCatcher"]) << "the chest button claims like a tap";
  // The window closes after 3 s, so 0.2 s and then 4.5 s make 4.7 s of the new countdown, still
  // short of 5. The 0.6 s below bring it to 5.3 s.
  Do("press SunbeamCatcher/openButton\nwait 3.2\nwait 4.5");
  EXPECT_EQ(Phase(), "counting") << "full length again after a video";
  Do("wait 0.6");
  EXPECT_EQ(Phase(), "ready");
}

TEST_F(CatcherTest, AVideoThatEndsAfterItsCountdownIsNotKeptForTheNext) {
  // The video starts 4.5 s into the countdown and lasts 1 s, so the chest is ready at 5 s while
  // the video is still up.
  Do("wait 4.5\nads auto off\npress Sunbeam/adButton\nwait 1\nads finish\nframes 2");
  ASSERT_EQ(Phase(), "ready") << "the countdown ran out before the video ended";
  // Leaves the next countdown about 1.2 s in; had the late video still counted, the catcher would
  // be ready here.
  Do("tap-world Level/BuildingPoints/0/Object\npress SunbeamCatcher/openButton\nwait 3.2\nwait 1");
  EXPECT_EQ(Phase(), "counting") << "the next countdown runs its full length";
}

TEST_F(CatcherTest, TapsDuringTheCountdownOrThroughAWidgetDoNothing) {
  Do("wait 2\ntap-world Level/BuildingPoints/0/Object");
  EXPECT_FALSE(State()["windows"]["SunbeamCatcher"]);
  // Together with the 2 s above this makes 5.1 s, so the early tap neither claimed anything nor
  // restarted the countdown.
  Do("wait 3.1");
  ASSERT_EQ(Phase(), "ready");
  // The chest button hovers over the catcher; a tap there lands on the widget, not the room,
  // and the button's own press is the claim. Open a window over the room instead.
  Do("press Plants/showButton\ntap-world Level/BuildingPoints/0/Object");
  EXPECT_FALSE(State()["windows"]["SunbeamCatcher"]) << "the shop's sheet is over it";
}

}  // namespace
}  // namespace leaf::automation
