// The windows over the room and the list items they build: the plant shop, the plant view, the
// pots, the zone purchase and the end windows, all inside the screen's safe area.
#include <algorithm>
#include <string>

#include "attractions/cats.hpp"
#include "attractions/sunbeam_catcher.hpp"
#include "content/building_ui.hpp"
#include "content/room.hpp"
#include "content/tasks_ui.hpp"
#include "content/ui_kit.hpp"
#include "content/welcome_ui.hpp"
#include "hud/hud.hpp"
#include "localization/localized_text.hpp"
#include "platform/effects.hpp"
#include "platform/resources.hpp"
#include "tools/screen_layout.hpp"
#include "tutorial/tutorial_hand.hpp"
#include "windows/building_window.hpp"
#include "windows/buy_zone_window.hpp"
#include "windows/interface.hpp"
#include "windows/plant_view_window.hpp"
#include "windows/plants_window.hpp"
#include "windows/tasks_window.hpp"
#include "windows/welcome_back_window.hpp"

using leaf::GameObject;
using leaf::TextLabel;

namespace content {
namespace {

using namespace ui;

void BuildPlantItem(GameObject& root) {
  leaf::Image* icon;
  TextLabel *title, *income;
  Card(root, &icon, &title, &income);
  GameObject* card = &root;
  auto* item = card->AddComponent<PlantItem>();
  item->_iconHolder = icon;
  icon->color = kGreen;
  item->_titleLabel = title;
  item->_incomeLabel = income;

  GameObject* opened = Fill(card, "Opened");
  TextLabel* price = nullptr;
  leaf::Button* buy =
      MakeButton(opened, "buyButton", "", kRight, {-170, 0}, {290, kMinTarget}, kGold, &price);
  buy->onClick.Add(item, &PlantItem::Buy);
  price->alignment = TextLabel::Align::Center;
  price->gameObject().GetComponent<leaf::RectTransform>()->Place(kCentre, {28, 0}, {200, 100});
  GameObject* coin = Rect(&buy->gameObject(), "Coin", kLeft, {52, 0}, {60, 60});
  Panel(coin, {1, 0.97f, 0.8f, 1}, 0, false)->sprite = "icon:coin";
  item->_buyButton = buy;
  item->_priceLabel = price;
  item->_openedPanel = opened;

  // Locked: its price behind a lock beside the name, and under both what opens it.
  GameObject* locked = Fill(card, "Locked");
  item->_unlockLabel = Text(locked, "Unlock", "", kSmallText, kSoftInk, kLeft, {602, -56},
                            {725, 106}, TextLabel::Align::Left);
  // Room between the lock and the coin for a price of four signs ("1.5K") at a small phone's
  // least text size.
  GameObject* tag = Rect(locked, "Price", kRight, {-185, 40}, {320, 100});
  Panel(tag, kLockedTag, 50, false);
  Panel(Rect(tag, "Lock", kLeft, {50, 0}, {52, 52}), kSoftInk, 0, false)->sprite = "icon:lock";
  item->_lockedPriceLabel =
      Text(tag, "Value", "", kText, kInk, kCentre, {0, 0}, {180, 100}, TextLabel::Align::Center);
  Panel(Rect(tag, "Coin", kRight, {-50, 0}, {52, 52}), kGold, 0, false)->sprite = "icon:coin";
  item->_lockedPanel = locked;
  CheckControls(*item, PlantItem::Controls(), "plant shop item");
}

// A button's word beside the small icon at its left: the rest of the button's width, however
// wide the button is laid out.
void BesideIcon(TextLabel* label) {
  auto* r = label->gameObject().GetComponent<leaf::RectTransform>();
  r->anchorMin = {0, 0.5f};
  r->anchorMax = {1, 0.5f};
  r->sizeDelta = {-58, 100};
  r->anchoredPosition = {23, 0};
}

void BuildPotItem(GameObject& root) {
  leaf::Image* icon;
  TextLabel *title, *income;
  Card(root, &icon, &title, &income);
  GameObject* card = &root;
  // Taller than a plant's card: pot names are long, and a locked pot also says where it comes
  // from; both lines run the card's width, over and under the button.
  card->GetComponent<leaf::RectTransform>()->sizeDelta.y = 300;
  title->gameObject().GetComponent<leaf::RectTransform>()->Place(kLeft, {602, 98}, {725, 70});
  // Beside the button, with room for a second line.
  income->gameObject().GetComponent<leaf::RectTransform>()->Place(kLeft, {440, 5}, {400, 110});
  auto* item = card->AddComponent<PotItem>();
  item->_originLabel = Text(card, "Origin", "", kSmallText, kSoftInk, kLeft, {602, -112}, {725, 56},
                            TextLabel::Align::Left);
  icon->color = {0.78f, 0.5f, 0.36f, 1};
  item->_iconHolder = icon;
  item->_titleLabel = title;
  item->_incomeLabel = income;
  TextLabel* caption = nullptr;
  leaf::Button* use =
      MakeButton(card, "buyButton", "", kRight, {-170, -20}, {290, kMinTarget}, kGreen, &caption);
  GameObject::Destroy(&caption->gameObject());
  use->onClick.Add(item, &PotItem::Use);
  item->_buyButton = use;
  GameObject* b = &use->gameObject();
  GameObject* opened = Fill(b, "Opened");
  Text(opened, "Text", Words{"Windows", "pot_use"}, kText, {1, 1, 1, 1}, kCentre, {0, 0},
       {260, 100});
  GameObject* used = Fill(b, "Used");
  BesideIcon(Text(used, "Text", Words{"Windows", "pot_in_use"}, kSmallText + 4, {1, 1, 1, 1},
                  kCentre, {0, 0}, {100, 100}));
  Panel(Rect(used, "Check", kLeft, {30, 0}, {36, 36}), {1, 1, 1, 1}, 0, false)->sprite =
      "icon:check";
  GameObject* locked = Fill(b, "Locked");
  BesideIcon(Text(locked, "Text", Words{"Windows", "pot_locked"}, kSmallText + 4, {1, 1, 1, 1},
                  kCentre, {0, 0}, {100, 100}));
  Panel(Rect(locked, "Lock", kLeft, {30, 0}, {36, 36}), {1, 1, 1, 1}, 0, false)->sprite =
      "icon:lock";
  item->_openedPanel = opened;
  item->_usedPanel = used;
  item->_lockedPanel = locked;
  CheckControls(*item, PotItem::Controls(), "pots item");
}

PlantsWindow* BuildPlantsWindow(GameObject* windows, GameObject* show_button) {
  GameObject* o = WindowRoot(windows, "Plants");
  auto* w = o->AddComponent<PlantsWindow>();
  GameObject* root = Fill(o, "Root");
  Panel(root, kDim);
  TapOutside(root)->onClick.Add(static_cast<WindowCore*>(w), &WindowCore::Hide);
  GameObject* sheet = Sheet(SafeArea(root), 1560);
  Text(sheet, "Title", Words{"Windows", "plant_shop_title"}, kTitleText, kInk, kTop, {-60, -90},
       {700, 100});
  IconButton(sheet, "Hide", "close", kTop, {410, -90}, kMinTarget, {0.9f, 0.88f, 0.82f, 1}, kInk)
      ->onClick.Add(static_cast<WindowCore*>(w), &WindowCore::Hide);
  GameObject* content = List(sheet, {0, -180}, {1000, 1350});
  w->_windowRoot = root;
  w->_itemsRoot = content;
  w->_showButton = show_button;
  // Over the list's first rows while nothing could be placed.
  GameObject* notice = Rect(sheet, "NoSpot", kTop, {0, -180}, {980, 150}, {0.5f, 1.0f});
  Panel(notice, kNotice, 40, false);
  w->_noSpotLabel = Text(notice, "Text", "", kSmallText, kInk, kCentre, {0, 0}, {920, 140},
                         TextLabel::Align::Center);
  notice->SetActive(false);
  w->_noSpotNotice = notice;

  GameObject* cancel_area = SafeArea(o);
  leaf::Button* cancel =
      PromptedCancel(cancel_area, "cancelPlantButton", Words{"Windows", "place_cancel"},
                     Words{"Windows", "place_hint"});
  cancel->onClick.Add(w, &PlantsWindow::CancelPlant);
  cancel->gameObject().SetActive(false);
  w->_cancelPlantButton = &cancel->gameObject();
  return w;
}

PlantViewWindow* BuildPlantView(GameObject* windows) {
  GameObject* o = WindowRoot(windows, "PlantView");
  auto* w = o->AddComponent<PlantViewWindow>();
  GameObject* sheet = Sheet(SafeArea(o), 760);
  // The plant: its name, its level and gold a second, and the pot it wears.
  w->_nameLabel = Text(sheet, "Name", "", kTitleText, kInk, {0, 1}, {390, -90}, {660, 100},
                       TextLabel::Align::Left);
  w->_levelLabel =
      Text(sheet, "Level", "", kText, kInk, {0, 1}, {170, -172}, {220, 70}, TextLabel::Align::Left);
  Panel(Rect(sheet, "Coin", {0, 1}, {325, -172}, {50, 50}), kGold, 0, false)->sprite = "icon:coin";
  w->_incomeLabel = Text(sheet, "Income", "", kSmallText, kSoftInk, {0, 1}, {545, -172}, {360, 60},
                         TextLabel::Align::Left);
  Panel(Rect(sheet, "Pot", {0, 1}, {85, -240}, {50, 50}), kPot, 0, false)->sprite = "icon:pot";
  w->_potLabel = Text(sheet, "PotText", "", kSmallText, kSoftInk, {0, 1}, {560, -240}, {860, 60},
                      TextLabel::Align::Left);
  leaf::Button* back = IconButton(sheet, "Back", "close", kTop, {410, -90}, kMinTarget,
                                  {0.9f, 0.88f, 0.82f, 1}, kInk);
  back->onClick.Add(w, &PlantViewWindow::Back);
  w->_backPosition = &back->gameObject();

  // The upgrade control shows its price, the word "max" or the running timer.
  TextLabel* caption = nullptr;
  leaf::Button* up = MakeButton(sheet, "upgradeButton", Words{"Windows", "plant_upgrade"}, kTop,
                                {0, -385}, {600, 190}, kGreen, &caption);
  caption->gameObject().GetComponent<leaf::RectTransform>()->Place(kTop, {0, -50}, {560, 80});
  up->onClick.Add(w, &PlantViewWindow::Upgrade);
  w->_upgradeButton = up;
  up->gameObject().AddComponent<leaf::ShineEffect>();
  up->gameObject().AddComponent<leaf::Animator>()->states = {"Pulse"};
  GameObject* b = &up->gameObject();
  GameObject* price = Fill(b, "Price");
  // The coin and the price beside it, clear of each other.
  Panel(Rect(price, "Coin", kBottom, {-75, 50}, {56, 56}), {1, 0.95f, 0.7f, 1}, 0, false)->sprite =
      "icon:coin";
  w->_upgradePriceLabel = Text(price, "Value", "", kText, {1, 1, 1, 1}, kBottom, {55, 50},
                               {180, 70}, TextLabel::Align::Left);
  w->_pricePanel = price;
  GameObject* max = Fill(b, "Max");
  Text(max, "Text", Words{"Windows", "plant_top_level"}, kText, {1, 1, 1, 1}, kBottom, {0, 50},
       {500, 70});
  w->_maxPanel = max;
  GameObject* timer = Fill(b, "Timer");
  Panel(Rect(timer, "Clock", kBottom, {-140, 50}, {56, 56}), {1, 1, 1, 1}, 0, false)->sprite =
      "icon:clock";
  w->_timerValue = Text(timer, "Value", "", kText, {1, 1, 1, 1}, kBottom, {20, 50}, {240, 70},
                        TextLabel::Align::Left);
  w->_timerPanel = timer;
  timer->SetActive(false);

  TextLabel* now_caption = nullptr;
  leaf::Button* now = MakeButton(sheet, "upgradeNowButton", Words{"Windows", "plant_finish"}, kTop,
                                 {320, -385}, {300, 190}, kBlue, &now_caption);
  // The upgrade stands in the middle, and steps aside while the finish control shows.
  auto* row = up->gameObject().AddComponent<ShareRow>();
  row->partner = &now->gameObject();
  row->alone = 0;
  row->beside = -170;
  StretchAcross(*now_caption->GetComponent<leaf::RectTransform>(), 0.0f, 50, 70);
  Panel(Rect(&now->gameObject(), "Play", kTop, {0, -60}, {70, 70}), {1, 1, 1, 1}, 0, false)
      ->sprite = "icon:play";
  now->onClick.Add(w, &PlantViewWindow::UpgradeNow);
  now->gameObject().SetActive(false);
  w->_upgradeNowButton = &now->gameObject();

  // Selling asks first: its caption becomes the question, over the whole row.
  TextLabel* sell_caption = nullptr;
  leaf::Button* sell =
      MakeButton(sheet, "Sell", "", kBottom, {-345, 120}, {300, 150}, kRed, &sell_caption);
  StretchAcross(*sell_caption->GetComponent<leaf::RectTransform>(), 1.0f, -45, 70);
  GameObject* value = Rect(&sell->gameObject(), "Value", kBottom, {0, 40}, {280, 60});
  Panel(Rect(value, "Coin", kCentre, {-50, 0}, {48, 48}), {1, 0.95f, 0.7f, 1}, 0, false)->sprite =
      "icon:coin";
  w->_sellIncomeLabel = Text(value, "Text", "", kSmallText, {1, 1, 1, 1}, kCentre, {50, 0},
                             {140, 60}, TextLabel::Align::Left);
  // The question's price carries its coin too, at the end of the spread control.
  GameObject* ask_coin = Rect(&sell->gameObject(), "AskCoin", kRight, {-80, 0}, {56, 56});
  Panel(ask_coin, {1, 0.95f, 0.7f, 1}, 0, false)->sprite = "icon:coin";
  ask_coin->SetActive(false);
  w->_sellAskCoin = ask_coin;
  sell->onClick.Add(w, &PlantViewWindow::Sell);
  w->_sellButton = sell;
  w->_sellLabel = sell_caption;
  w->_sellValue = value;
  // The row's three as wide as the sheet lets them, for their captions in either language.
  leaf::Button* move = MakeButton(sheet, "Move", Words{"Windows", "plant_move"}, kBottom, {0, 120},
                                  {360, 150}, kBlue);
  move->onClick.Add(w, &PlantViewWindow::Move);
  w->_moveButton = &move->gameObject();
  leaf::Button* pots = MakeButton(sheet, "OpenPots", Words{"Windows", "plant_pots"}, kBottom,
                                  {345, 120}, {300, 150}, kPot);
  pots->onClick.Add(w, &PlantViewWindow::OpenPots);
  w->_potsButton = &pots->gameObject();

  // Move mode stands over the room while the view is closed: what to tap, and a way back.
  GameObject* moving = Fill(windows, "PlantMove");
  TextLabel* move_hint = nullptr;
  leaf::Button* cancel =
      PromptedCancel(SafeArea(moving), "CancelMove", Words{"Windows", "move_cancel"},
                     Words{"Windows", "move_hint"}, &move_hint);
  w->_moveHintLabel = move_hint;
  cancel->onClick.Add(w, &PlantViewWindow::CancelMove);
  moving->SetActive(false);
  w->_movePanel = moving;
  w->_cancelMoveButton = &cancel->gameObject();
  return w;
}

PotsWindow* BuildPots(GameObject* windows) {
  GameObject* o = WindowRoot(windows, "Pots");
  Panel(o, kDim);
  auto* w = o->AddComponent<PotsWindow>();
  TapOutside(o)->onClick.Add(static_cast<WindowCore*>(w), &WindowCore::Hide);
  GameObject* sheet = Sheet(SafeArea(o), 1500);
  Text(sheet, "Title", Words{"Windows", "pots_title"}, kTitleText, kInk, kTop, {-60, -90},
       {700, 100});
  IconButton(sheet, "Hide", "close", kTop, {410, -90}, kMinTarget, {0.9f, 0.88f, 0.82f, 1}, kInk)
      ->onClick.Add(static_cast<WindowCore*>(w), &WindowCore::Hide);
  w->_itemsRoot = List(sheet, {0, -180}, {1000, 1290});
  return w;
}

BuyZoneWindow* BuildBuyZone(GameObject* windows) {
  GameObject* o = WindowRoot(windows, "BuyZone");
  Panel(o, kDim);
  auto* w = o->AddComponent<BuyZoneWindow>();
  TapOutside(o)->onClick.Add(w, &BuyZoneWindow::Cancel);
  GameObject* box = Rect(SafeArea(o), "Panel", kCentre, {0, 0}, {880, 700});
  Panel(box, kPaper, 56);
  Text(box, "Title", Words{"Windows", "zone_title"}, kTitleText, kInk, kTop, {0, -100}, {800, 100});
  Text(box, "Text", Words{"Windows", "zone_text"}, kSmallText, kSoftInk, kTop, {0, -200},
       {800, 70});
  GameObject* price = Rect(box, "Price", kTop, {0, -320}, {400, 110});
  Panel(Rect(price, "Coin", kLeft, {60, 0}, {90, 90}), kGold, 0, false)->sprite = "icon:coin";
  w->_priceLabel = Text(price, "Value", "500", kTitleText, kInk, kLeft, {250, 0}, {260, 100},
                        TextLabel::Align::Left);
  leaf::Button* buy = MakeButton(box, "buyButton", Words{"Windows", "zone_buy"}, kBottom,
                                 {190, 120}, {360, kMinTarget + 10}, kGreen);
  buy->gameObject().AddComponent<leaf::ShineEffect>();
  buy->gameObject().AddComponent<leaf::Animator>()->states = {"Pulse"};
  buy->onClick.Add(w, &BuyZoneWindow::Buy);
  w->_buyButton = buy;
  MakeButton(box, "Cancel", Words{"Windows", "zone_not_now"}, kBottom, {-190, 120},
             {360, kMinTarget + 10}, kGrey)
      ->onClick.Add(w, &BuyZoneWindow::Cancel);
  return w;
}

// A centred dialog with a title and one button, for the windows without gameplay of their own.
template <class W>
W* Dialog(GameObject* windows, const char* name, const char* title, const char* button,
          const char* method, leaf::Button** out_button) {
  GameObject* o = WindowRoot(windows, name);
  Panel(o, kDim);
  W* w = o->AddComponent<W>();
  GameObject* box = Rect(SafeArea(o), "Panel", kCentre, {0, 0}, {860, 560});
  Panel(box, kPaper, 48);
  Text(box, "Title", Words{"Windows", title}, 72, kInk, kTop, {0, -110}, {780, 100});
  *out_button =
      MakeButton(box, method, Words{"Windows", button}, kBottom, {0, 130}, {460, 150}, kGreen);
  return w;
}

// The tutorial's camera targets, hand anchors, built-in hand and prompt keys.
void BuildTutorial(TutorialWindow& t, GameObject* plants_button, GameObject* building_button) {
  struct Point {
    glm::vec3 at;
    glm::vec3 angles;
  };
  // 0: the first rack for the first plant; 1: the first rack, nearer; 2: both racks; 3: home.
  // Far enough that the rack's likes bubble stays clear of the banner.
  const Point points[4] = {{{-0.6f, 3.6f, -12.0f}, {8, 0, 0}},
                           {{-0.6f, 3.6f, -12.0f}, {8, 0, 0}},
                           {{0.0f, 4.1f, -13.5f}, {8, 0, 0}},
                           {{0.0f, 4.4f, -14.5f}, {8, 0, 0}}};
  GameObject* cams = GameObject::Create("TutorialCameraPoints");
  for (int k = 0; k < 4; ++k) {
    GameObject* p = GameObject::Create(std::to_string(k), cams);
    p->transform().SetLocalPosition(points[k].at);
    p->transform().SetLocalEulerAngles(points[k].angles);
    t._cameraPoint.push_back(p);
  }
  t._plantsHandPoint = plants_button;
  t._buildingHandPoint = building_button;
  // The built-in hand of the first stage: its fingertip on the shop button's rim, above the
  // middle, so that the hand hanging from it stays clear of the label under the button (a long
  // caption, as in Russian, reaches well past the button's sides).
  GameObject* hand = Rect(plants_button, "TutorialHand", {1, 0.5f}, {-25, 60}, {150, 150}, {0, 1});
  leaf::Image* hand_picture = Panel(hand, {1, 1, 1, 1}, 0, false);
  hand_picture->sprite = "icon:hand";
  // On a screen lying on its side the buttons stand in a column at the right edge: the hand
  // comes from the left there, mirrored, instead of hanging off the screen.
  hand->AddComponent<Adapt>()->rule = [picture = leaf::Ref<leaf::Image>(hand_picture)](
                                          leaf::RectTransform& rect, glm::vec2) {
    const leaf::RectTransform* button = rect.parentRect();
    const bool side = button && layout::LandscapeAround(*button);
    rect.Place({side ? 0.0f : 1.0f, 0.5f}, {side ? 25.0f : -25.0f, 60}, rect.sizeDelta,
               {side ? 1.0f : 0.0f, 1.0f});
    if (leaf::Image* i = picture.Get()) i->sprite = side ? "icon:hand-left" : "icon:hand";
  };
  hand->SetActive(false);
  t._tutorialHand = hand;
  for (int k = 0; k < 9; ++k)
    t.localizedKeys.push_back("tutorial_" + std::to_string(k));
}

}  // namespace

void RegisterWindowTemplates() {
  leaf::Resources::RegisterTemplate("Prefabs/Interface/PlantItem", BuildPlantItem);
  leaf::Resources::RegisterTemplate("Prefabs/Interface/TutorialHand", [](GameObject& root) {
    auto* rect = root.AddComponent<leaf::RectTransform>();
    rect->sizeDelta = {150, 150};
    auto* img = root.AddComponent<leaf::Image>();
    img->sprite = "icon:hand";
    img->raycastTarget = false;  // the hand shows the way; the touch goes to what it points at
    root.AddComponent<TutorialHand>();
  });
  leaf::Resources::RegisterTemplate("Velmo/[CreativeHand]", [](GameObject& root) {
    root.AddComponent<leaf::RectTransform>()->sizeDelta = {120, 120};
    root.AddComponent<Velmo::Creative::CreativeHand>();
    GameObject* finger = GameObject::Create("Finger", &root);
    auto* r = finger->AddComponent<leaf::RectTransform>();
    r->sizeDelta = {120, 120};
    auto* img = finger->AddComponent<leaf::Image>();
    img->sprite = "icon:hand";
    img->color = {1, 1, 1, 0.9f};
    img->raycastTarget = false;
    finger->transform().SetLocalEulerAngles({0, 0, 35});
  });
  leaf::Resources::RegisterTemplate("Prefabs/Interface/PotItem", BuildPotItem);
}

Interface* BuildWindows(GameObject& game, GameWindow& hud, GameObject* plants_button,
                        GameObject* building_button, GameObject* tasks_button) {
  GameObject* windows = Fill(&game, "Windows");
  auto* registry = game.AddComponent<Interface>();
  auto& slots = registry->_windows;
  slots.Plants = BuildPlantsWindow(windows, plants_button);
  slots.Building = BuildBuildingWindow(windows, building_button);
  slots.SunbeamCatcher = BuildSunbeamCatcherWindow(windows);
  slots.Tasks = BuildTasksWindow(windows, tasks_button);
  slots.CatReward = BuildCatRewardWindow(windows, hud);
  slots.PlantView = BuildPlantView(windows);
  slots.Pots = BuildPots(windows);
  slots.BuyZone = BuildBuyZone(windows);
  slots.WelcomeBack = BuildWelcomeBack(windows);

  leaf::Button *next = nullptr, *restart = nullptr, *play = nullptr;
  auto* complete =
      Dialog<CompleteWindow>(windows, "Complete", "complete_title", "complete_next", "Next", &next);
  next->onClick.Add(complete, &CompleteWindow::Next);
  auto* fail =
      Dialog<FailWindow>(windows, "Fail", "fail_title", "fail_restart", "Restart", &restart);
  restart->onClick.Add(fail, &FailWindow::Restart);
  auto* menu = Dialog<MenuWindow>(windows, "Menu", "menu_title", "menu_play", "Hide", &play);
  play->onClick.Add(static_cast<WindowCore*>(menu), &WindowCore::Hide);
  // The menu's one button only closes it, so a tap around it does too; the end windows wait for
  // their button.
  TapOutside(&menu->gameObject())->onClick.Add(static_cast<WindowCore*>(menu), &WindowCore::Hide);
  GameObject* tutorial = Fill(windows, "Tutorial");
  auto* t = tutorial->AddComponent<TutorialWindow>();
  BuildTutorial(*t, plants_button, building_button);
  t->_upgradePlantHandPoint = &slots.PlantView->_upgradeButton->gameObject();
  tutorial->SetActive(false);
  slots.Complete = complete;
  slots.Fail = fail;
  slots.Menu = menu;
  slots.Game = &hud;
  slots.Tutorial = t;
  CheckControls(*slots.Plants, PlantsWindow::Controls(), "plant shop");
  CheckControls(*slots.PlantView, PlantViewWindow::Controls(), "plant view");
  CheckControls(*slots.Pots, PotsWindow::Controls(), "pots window");
  CheckControls(*slots.BuyZone, BuyZoneWindow::Controls(), "zone offer");

  // The prompt banner the tutorial writes to, hidden until it has something to say.
  GameObject* banner = Rect(SafeArea(windows), "Promt", kTop, {0, -300}, {980, 150});
  // Beside the room a window's sheet takes the screen's right: the banner stands over the room's
  // part then, clear of the sheet's title.
  banner->AddComponent<Adapt>()->rule = [](leaf::RectTransform& rect, glm::vec2 parent) {
    if (!Landscape(parent)) {
      // Inside a narrow phone's edges with a margin, as the sheets are.
      rect.Place(kTop, {0, -300}, {std::min(980.0f, parent.x - 2 * layout::kSheetMargin), 150});
      return;
    }
    const float room = parent.x - layout::SheetWidth(parent.x, true) - layout::kSheetMargin;
    rect.Place({0, 1}, {room / 2, -300}, {std::min(980.0f, room - 2 * layout::kSheetMargin), 150});
  };
  Panel(banner, {1, 1, 1, 0.94f}, 50, false);
  GameObject* text_root = Fill(banner, "Text");
  auto* label = text_root->AddComponent<TextLabel>();
  label->fontSize = kText;
  label->color = kInk;
  text_root->SetActive(false);
  auto* promt = banner->AddComponent<PromtHolder>();
  promt->_promtText = label;
  promt->stringTableCollectionName = "Tutorial";
  promt->ruFont = Texts::RussianFont();
  return registry;
}

}  // namespace content
