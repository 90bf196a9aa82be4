// The building shop over the room: its tabs, its list items, build mode's cancel control and the
// question that follows placing the sunbeam catcher.
#include "content/building_ui.hpp"

#include "attractions/sunbeam_catcher.hpp"
#include "content/attraction_art.hpp"
#include "content/ui_kit.hpp"
#include "localization/localized_text.hpp"
#include "platform/resources.hpp"
#include "windows/building_window.hpp"

using leaf::GameObject;
using leaf::TextLabel;

namespace content {
namespace {

using namespace ui;

}  // namespace

// Builds the interface trees of the building shop, its list item and the chest window, and wires
// their controls. The behaviour lives in the components: each builder adds one, stores the parts
// it will need in its fields, and binds clicks to its methods. The list item is registered as a
// template under a resource path, while the two windows are built directly and returned to the
// caller. Each of the three ends with CheckControls on the component's Controls(), so a new
// control has to be assigned before that call.
TextLabel* LocalizedText(GameObject* parent, const char* name, const char* table, const char* key,
                         float size, leaf::Color color, glm::vec2 anchor, glm::vec2 at,
                         glm::vec2 box, TextLabel::Align align) {
  return Text(parent, name, Words{table, key}, size, color, anchor, at, box, align);
}

namespace {

void BuildBuildingItem(GameObject& root) {
  leaf::Image* icon;
  TextLabel *title, *desc;
  // The three pointers have no value until Card sets them, so nothing may use them earlier.
  Card(root, &icon, &title, &desc);
  auto* item = root.AddComponent<BuildingItem>();
  icon->color = {0.78f, 0.6f, 0.42f, 1};
  item->_iconHolder = icon;
  item->_titleLabel = title;
  item->_descLabel = desc;

  // "Opened" and "Locked" both fill the whole card and neither is switched off here; the item gets
  // both, to choose between them.
  GameObject* opened = Fill(&root, "Opened");
  TextLabel* price = nullptr;
  // The caption starts empty and its label comes back through `price`, for the item to fill in.
  leaf::Button* buy =
      MakeButton(opened, "buyButton", "", kRight, {-170, 0}, {290, kMinTarget}, kPink, &price);
  buy->onClick.Add(item, &BuildingItem::Buy);
  // Moves the caption 28 to the right of the button's middle to make room for the heart at its
  // left end.
  price->gameObject().GetComponent<leaf::RectTransform>()->Place(kCentre, {28, 0}, {200, 100});
  GameObject* heart = Rect(&buy->gameObject(), "Heart", kLeft, {52, 0}, {60, 60});
  Panel(heart, {1, 1, 1, 1}, 0, false)->sprite = "icon:heart";
  item->_buyButton = buy;
  item->_priceLabel = price;
  item->_openedPanel = opened;

  GameObject* locked = Fill(&root, "Locked");
  // Not quite opaque, so the card's picture and words still show faintly through the veil.
  Panel(locked, {0.93f, 0.92f, 0.88f, 0.82f}, 40, false);
  Panel(Rect(locked, "Lock", kRight, {-250, 0}, {70, 70}), kSoftInk, 0, false)->sprite =
      "icon:lock";
  LocalizedText(locked, "Text", "Building", "building_all_built", kSmallText, kSoftInk, kRight,
                {-120, 0}, {200, 100}, TextLabel::Align::Left);
  item->_lockedPanel = locked;
  CheckControls(*item, BuildingItem::Controls(), "building shop item");
}

}  // namespace

// Only hands over the builder. The path is the key under which the item is asked for, so a change
// here must be made there too.
void RegisterBuildingTemplates() {
  leaf::Resources::RegisterTemplate("Prefabs/Interface/BuildingItem", BuildBuildingItem);
}

BuildingWindow* BuildBuildingWindow(GameObject* windows, GameObject* show_button) {
  GameObject* o = WindowRoot(windows, "Building");
  auto* w = o->AddComponent<BuildingWindow>();
  GameObject* root = Fill(o, "Root");
  Panel(root, kDim);
  // The cast makes the object and the method pointer name the same class, as Hide is taken from
  // WindowCore.
  TapOutside(root)->onClick.Add(static_cast<WindowCore*>(w), &WindowCore::Hide);
  GameObject* sheet = Sheet(SafeArea(root), 1560);
  LocalizedText(sheet, "Title", "Building", "building_shop_title", kTitleText, kInk, kTop,
                {-60, -90}, {700, 100}, TextLabel::Align::Center);
  IconButton(sheet, "Hide", "close", kTop, {410, -90}, kMinTarget, {0.9f, 0.88f, 0.82f, 1}, kInk)
      ->onClick.Add(static_cast<WindowCore*>(w), &WindowCore::Hide);

  // Three tabs, in category order; the one on is filled.
  const char* tab_keys[3] = {"building_tab_rack", "building_tab_stand", "building_tab_decoration"};
  for (int k = 0; k < 3; ++k) {
    // Tab middles lie at -330, 0 and 330; at 310 wide they leave gaps of 20.
    GameObject* tab = Rect(sheet, "Tab", kTop, {-330.0f + 330.0f * k, -230}, {310, kMinTarget});
    Panel(tab, {0.9f, 0.88f, 0.82f, 1}, kMinTarget * 0.5f);
    auto* toggle = tab->AddComponent<leaf::Toggle>();
    GameObject* on = Fill(tab, "On");
    Panel(on, kLightGreen, kMinTarget * 0.5f, false);
    toggle->graphic = on;
    TextLabel* caption = LocalizedText(tab, "Text", "Building", tab_keys[k], kSmallText, kInk,
                                       kCentre, {0, 0}, {262, 90}, TextLabel::Align::Center);
    StretchAcross(*caption->GetComponent<leaf::RectTransform>(), 0.5f, 0, 90);
    // Categories count from 1 while tabs count from 0, so _tabs[0] stands for category 1.
    const int category = k + 1;  // Rack, Stand, Decoration
    // Captures `category` by value, so each tab keeps its own number after the loop has moved on.
    // The window pointer is a plain one; the tabs hang in the window's own tree.
    toggle->onValueChanged.Add([w, category](bool) { w->ChangeType(category); });
    w->_tabs.push_back(toggle);
  }
  w->_itemsRoot = List(sheet, {0, -330}, {1000, 1200});
  // Only the dimmed sheet is the window's root. The cancel control and the question are its
  // siblings under `o`, so they can show over the room while the sheet is switched off.
  w->_windowRoot = root;
  w->_showButton = show_button;

  // Build mode: a hint over the room and a way back to the list.
  GameObject* cancel_area = SafeArea(o);
  leaf::Button* cancel =
      PromptedCancel(cancel_area, "cancelButton", Words{"Building", "building_cancel"},
                     Words{"Building", "building_hint"});
  cancel->onClick.Add(w, &BuildingWindow::CancelBuild);
  // Starts hidden, as it belongs to build mode and not to the open list.
  cancel->gameObject().SetActive(false);
  w->_cancelButton = &cancel->gameObject();

  // The question once the sunbeam catcher stands at its spot.
  GameObject* popup = Fill(o, "Question");
  GameObject* box = Rect(SafeArea(popup), "Panel", kBottom, {0, 60}, {940, 520}, {0.5f, 0.0f});
  Panel(box, kPaper, 56);
  LocalizedText(box, "Title", "Building", "building_question_title", kTitleText, kInk, kTop,
                {0, -90}, {860, 100}, TextLabel::Align::Center);
  LocalizedText(box, "Text", "Building", "building_question_text", kSmallText, kSoftInk, kTop,
                {0, -190}, {860, 90}, TextLabel::Align::Center);
  // Yes stands on the right and No on the left. At 380 wide and 210 off the middle, they leave 40
  // between them.
  for (bool yes : {true, false}) {
    leaf::Button* b = MakeButton(
        box, yes ? "popupYes" : "popupNo",
        Words{"Building", yes ? "building_question_yes" : "building_question_no"}, kBottom,
        {yes ? 210.0f : -210.0f, 110}, {380, kMinTarget + 10}, yes ? kGreen : kGrey);
    b->onClick.Add(w, yes ? &BuildingWindow::PopupYes : &BuildingWindow::PopupNo);
  }
  // Hidden until it is asked. It gets no tap-outside handler, unlike the sheet, so its two buttons
  // are the answers wired here.
  popup->SetActive(false);
  w->_buildQuestionPopup = popup;
  CheckControls(*w, BuildingWindow::Controls(), "building shop");
  return w;
}

SunbeamCatcherWindow* BuildSunbeamCatcherWindow(GameObject* windows) {
  GameObject* o = WindowRoot(windows, "SunbeamCatcher");
  Panel(o, kDim);
  auto* w = o->AddComponent<SunbeamCatcherWindow>();
  TapOutside(o)->onClick.Add(static_cast<WindowCore*>(w), &WindowCore::Hide);
  GameObject* box = Rect(SafeArea(o), "Panel", kCentre, {0, 0}, {900, 1000});
  Panel(box, kPaper, 56);
  LocalizedText(box, "Title", "Chest", "chest_title", kTitleText, kInk, kTop, {-40, -100},
                {700, 100}, TextLabel::Align::Center);
  IconButton(box, "Hide", "close", kTop, {370, -100}, kMinTarget, {0.9f, 0.88f, 0.82f, 1}, kInk)
      ->onClick.Add(static_cast<WindowCore*>(w), &WindowCore::Hide);
  GameObject* chest = Rect(box, "Chest", kCentre, {0, 70}, {380, 380});
  // The animator goes on before BuildChestLook, which looks it up on the same object.
  w->_chestAnimator = chest->AddComponent<leaf::Animator>();
  // ChestLook compares the state with "Open" by its text, so renaming that one here would leave
  // the chest closed. Any other name counts as closed.
  w->_chestAnimator->states = {"Idle", "Open"};
  BuildChestLook(chest);

  leaf::Button* open = MakeButton(box, "openButton", Words{"Chest", "chest_open"}, kBottom,
                                  {0, 120}, {460, kMinTarget + 10}, kGreen);
  open->onClick.Add(w, &SunbeamCatcherWindow::OpenChest);
  w->_openButton = &open->gameObject();

  // Takes nearly the same place at the panel's foot as the open button, so the two are not meant
  // to show together; the holder starts hidden below.
  GameObject* holder = Rect(box, "Reward", kBottom, {0, 150}, {800, 150});
  Panel(holder, {1, 1, 1, 1}, 75, false);
  GameObject* icon = Rect(holder, "Icon", kLeft, {110, 0}, {110, 110});
  w->_rewardIcon = Panel(icon, kGold, 0, false);
  w->_rewardIcon->sprite = "icon:coin";
  w->_rewardTitleLabel = Text(holder, "Title", "", kTitleText, kInk, kLeft, {430, 0}, {540, 110},
                              TextLabel::Align::Left);
  auto* pair = holder->AddComponent<CentredPair>();
  pair->icon = icon->GetComponent<leaf::RectTransform>();
  pair->label = w->_rewardTitleLabel.Get();
  holder->SetActive(false);
  w->_rewardHolder = holder;

  // The chests' rewards, in the order they are paid; then the base reward for ever.
  GameObject* rewards = GameObject::Create("Rewards", o);
  // Each reward is a component on an object of its own under "Rewards", which hangs in the
  // window's tree and so belongs to it.
  auto gold = [&](const char* name, int32_t value) {
    auto* r = GameObject::Create(name, rewards)->AddComponent<Gold_ChestReward>();
    r->_rewardValue = value;
    r->_rewardIcon = "icon:coin";
    return r;
  };
  // A pot reward is given only its type; unlike gold it gets no amount or icon here.
  auto pot = [&](const char* name, world_enums::PotType type) {
    auto* r = GameObject::Create(name, rewards)->AddComponent<Pot_ChestReward>();
    r->_pot = type;
    return r;
  };
  // Gold and pots alternate, and the order is the order of payment, so inserting an entry shifts
  // all the later ones.
  w->_chestRewards = {gold("Gold100", 100), pot("CeramicPot", world_enums::PotType::Pot_1),
                      gold("Gold250", 250), pot("WovenBasket", world_enums::PotType::Pot_2),
                      gold("Gold500", 500), pot("GoldenPot", world_enums::PotType::Pot_3)};
  // Kept out of the list, since it is the reward that goes on after the six are used up.
  w->_baseChestReward = gold("Gold150", 150);
  CheckControls(*w, SunbeamCatcherWindow::Controls(), "chest window");
  return w;
}

}  // namespace content
