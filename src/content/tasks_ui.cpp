// The tasks window and its items, the visiting cat with its poses and gift, and the cat's offer.
#include "content/tasks_ui.hpp"

#include "attractions/cats.hpp"
#include "content/attraction_art.hpp"
#include "content/building_ui.hpp"
#include "content/ui_kit.hpp"
#include "hud/hud.hpp"
#include "localization/localized_text.hpp"
#include "platform/physics.hpp"
#include "platform/render.hpp"
#include "platform/resources.hpp"
#include "windows/tasks_window.hpp"

using leaf::GameObject;
using leaf::TextLabel;

namespace content {
namespace {

using namespace ui;

// How big the cat is drawn: a body of about three quarters of a metre, nose to tail.
constexpr float kCatScale = 1.4f;

// Builds one row and hands its parts to the TaskItem through pointers. Opened, which holds the
// claim button, and Locked, which holds the done mark, both cover the whole card and are both left
// active here.
void BuildTaskItem(GameObject& root) {
  root.AddComponent<leaf::RectTransform>()->sizeDelta = {980, 250};
  Panel(&root, kCard, 40);
  auto* item = root.AddComponent<TaskItem>();
  item->_titleLabel = Text(&root, "Title", "", kText + 4, kInk, {0, 1}, {330, -60}, {600, 70},
                           TextLabel::Align::Left);
  // Progress: a bar with the count over the target.
  GameObject* bar = Rect(&root, "Bar", {0, 0}, {330, 70}, {600, 56});
  Panel(bar, {0.9f, 0.88f, 0.82f, 1}, 28, false);
  // The fill is stretched over the whole bar, and the item gets its Image to show progress.
  // Horizontal filling draws a share of that width, so the rect itself need not be resized.
  GameObject* fill = Fill(bar, "Fill");
  leaf::Image* f = Panel(fill, kLightGreen, 28, false);
  f->type = leaf::Image::Type::Filled;
  f->fillMethod = leaf::Image::FillMethod::Horizontal;
  item->fillImage = f;
  // Three labels keep the slash in the middle whatever the digits. The count is right-aligned and
  // ends at -62 + 50 = -12, the slash covers -10 to 10, and the maximum is left-aligned from 12.
  item->_curentCountLabel = Text(bar, "Current", "", kSmallText, kInk, kCentre, {-62, 0}, {100, 56},
                                 TextLabel::Align::Right);
  Text(bar, "Slash", "/", kSmallText, kInk, kCentre, {0, 0}, {20, 56});
  item->_maxCountLabel =
      Text(bar, "Max", "", kSmallText, kInk, kCentre, {62, 0}, {100, 56}, TextLabel::Align::Left);

  GameObject* opened = Fill(&root, "Opened");
  TextLabel* price = nullptr;
  // MakeButton hands back its label through the last argument, so price is usable only after this
  // call. The label is then moved 28 to the right and narrowed to 170 of the button's 250, which
  // leaves the left side to the heart.
  leaf::Button* claim =
      MakeButton(opened, "buyButton", "", kRight, {-150, 0}, {250, kMinTarget}, kPink, &price);
  claim->onClick.Add(item, &TaskItem::Buy);
  price->gameObject().GetComponent<leaf::RectTransform>()->Place(kCentre, {28, 0}, {170, 100});
  Panel(Rect(&claim->gameObject(), "Heart", kLeft, {50, 0}, {56, 56}), {1, 1, 1, 1}, 0, false)
      ->sprite = "icon:heart";
  item->_buyButton = claim;
  item->_priceLabel = price;
  item->_openedPanel = opened;
  // The two hearts that fly to the counter when the task is claimed.
  for (int k = 0; k < 2; ++k) {
    // The first pass makes "Icon" at -30 and the second "Icon2" at 30. Both start inactive, and
    // the conditional at the end of the loop picks which of the two fields receives the transform.
    GameObject* icon = Rect(&claim->gameObject(), k ? "Icon2" : "Icon", kCentre,
                            {k ? 30.0f : -30.0f, 0}, {80, 80});
    Panel(icon, kPink, 0, false)->sprite = "icon:heart";
    icon->SetActive(false);
    (k ? item->_iconObject2 : item->_iconObject) = icon->GetComponent<leaf::RectTransform>();
  }
  GameObject* locked = Fill(&root, "Locked");
  // The alpha of 0.82 lets the title and the bar show faintly through the cover.
  Panel(locked, {0.93f, 0.92f, 0.88f, 0.82f}, 40, false);
  Panel(Rect(locked, "Check", kRight, {-220, 0}, {70, 70}), kGreen, 0, false)->sprite =
      "icon:check";
  LocalizedText(locked, "Text", "Tasks", "tasks_done", kSmallText, kSoftInk, kRight, {-90, 0},
                {170, 100}, TextLabel::Align::Left);
  item->_lockedPanel = locked;
  // Keep this after the assignments above, since it is given the item whose fields they set.
  CheckControls(*item, TaskItem::Controls(), "task item");
}

// A small ginger cat, painted as the plants are, walking to the right across the floor: a walk
// of four steps, sitting with its tail round its paws, and standing tall with its tail up.
void BuildCat(GameObject& root) {
  root.transform().SetLocalScale(glm::vec3(kCatScale));  // read at a glance from the start view
  auto* move = root.AddComponent<NewCatMovement>();
  auto* anim = root.AddComponent<leaf::Animator>();
  anim->states = {"Walk", "Sit", "Stand"};
  move->animator = anim;
  auto* poses = root.AddComponent<CatPoses>();
  poses->animator = anim;
  for (int k = 0; k < kCatWalkFrames; ++k)
    poses->steps.push_back(leaf::Drawings::Get("Cat/Walk" + std::to_string(k)));
  for (const char* pose : {"Walk", "Sit", "Stand"}) {
    auto* art = GameObject::Create(pose, &root)->AddComponent<leaf::VectorArt>();
    art->drawing = leaf::Drawings::Get(std::string("Cat/") + (pose[0] == 'W' ? "Walk0" : pose));
    if (pose[0] == 'W') poses->walk = art;
  }

  // The gift floats above it on a small world canvas, and opens the cat's offer.
  GameObject* gift = GameObject::Create("gift", &root);
  gift->transform().SetLocalPosition({0, 0.75f, 0});
  gift->transform().SetLocalScale(glm::vec3(0.0025f));
  gift->AddComponent<leaf::RectTransform>()->sizeDelta = {140, 140};
  gift->AddComponent<leaf::Canvas>()->renderMode = leaf::Canvas::RenderMode::WorldSpace;
  auto* back = gift->AddComponent<leaf::Image>();
  back->color = kPink;
  back->cornerRadius = 70;
  gift->AddComponent<leaf::Button>()->onClick.Add(move, &NewCatMovement::GetGiftButton);
  GameObject* icon = GameObject::Create("Icon", gift);
  icon->AddComponent<leaf::RectTransform>()->Place(kCentre, {0, 0}, {80, 80});
  auto* heart = icon->AddComponent<leaf::Image>();
  heart->sprite = "icon:heart";
  heart->raycastTarget = false;
  gift->AddComponent<GiftFacesCamera>();
  gift->AddComponent<GiftKeepsClear>();
}

}  // namespace

void RegisterTasksTemplates() {
  leaf::Resources::RegisterTemplate("Prefabs/Interface/TaskItem", BuildTaskItem);
  // BuildCatSpawner names the cat by this same path, so the two strings must stay equal.
  leaf::Resources::RegisterTemplate("Prefabs/Cat", BuildCat);
}

// The component sits on the outer object, while all that is drawn hangs under Root, which it
// receives as _windowRoot. Tapping outside the sheet and the close button both lead to Hide.
TasksWindow* BuildTasksWindow(GameObject* windows, GameObject* show_button) {
  GameObject* o = WindowRoot(windows, "Tasks");
  auto* w = o->AddComponent<TasksWindow>();
  GameObject* root = Fill(o, "Root");
  Panel(root, kDim);
  // The cast gives Add an object pointer of the same class as the method pointer, WindowCore.
  TapOutside(root)->onClick.Add(static_cast<WindowCore*>(w), &WindowCore::Hide);
  GameObject* sheet = Sheet(SafeArea(root), 1100);
  LocalizedText(sheet, "Title", "Tasks", "tasks_title", kTitleText, kInk, kTop, {-60, -90},
                {700, 100}, TextLabel::Align::Center);
  IconButton(sheet, "Hide", "close", kTop, {410, -90}, kMinTarget, {0.9f, 0.88f, 0.82f, 1}, kInk)
      ->onClick.Add(static_cast<WindowCore*>(w), &WindowCore::Hide);
  // Rows are 980 wide and 250 tall, so they fit the width of 1000, and at most three whole ones
  // fit the height of 880.
  w->_itemsRoot = List(sheet, {0, -180}, {1000, 880});
  w->_windowRoot = root;
  w->_showButton = show_button;
  CheckControls(*w, TasksWindow::Controls(), "tasks window");
  return w;
}

// The HUD's _rewardRoot is copied here, so it must be set before this call. Tapping outside and
// the close button both go to Back.
CatRewardWindow* BuildCatRewardWindow(GameObject* windows, GameWindow& hud) {
  GameObject* o = WindowRoot(windows, "CatReward");
  Panel(o, kDim);
  auto* w = o->AddComponent<CatRewardWindow>();
  TapOutside(o)->onClick.Add(w, &CatRewardWindow::Back);
  GameObject* box = Rect(SafeArea(o), "Panel", kCentre, {0, 0}, {880, 760});
  Panel(box, kPaper, 56);
  leaf::Button* back =
      IconButton(box, "Back", "close", kTop, {360, -90}, kMinTarget, {0.9f, 0.88f, 0.82f, 1}, kInk);
  back->onClick.Add(w, &CatRewardWindow::Back);
  // The title, text, heart and amount go under this holder, while the close and ad buttons belong
  // to the box, so hiding the holder leaves the buttons in place.
  GameObject* holder = Fill(box, "Offer");
  w->_rewardTitleLabel = LocalizedText(holder, "Title", "Cat", "cat_title", kTitleText, kInk, kTop,
                                       {-40, -100}, {680, 100}, TextLabel::Align::Center);
  LocalizedText(holder, "Text", "Cat", "cat_text", kSmallText, kSoftInk, kTop, {0, -200}, {800, 80},
                TextLabel::Align::Center);
  // The heart and its amount side by side, a gap between them, about the middle.
  GameObject* icon = Rect(holder, "Icon", kCentre, {-80, 30}, {160, 160});
  w->_rewardIcon = Panel(icon, kPink, 0, false);
  w->_rewardIcon->sprite = "icon:heart";
  // The label is overwritten at once from the window's reward, so 40 would read "+40". It is
  // written only here, at build time. The heart ends at x = 0 and the amount starts at 24, which
  // is the gap.
  Text(holder, "Amount", "+25", kTitleText, kInk, kCentre, {124, 30}, {200, 110},
       TextLabel::Align::Left)
      ->text = "+" + std::to_string(w->reward);
  w->_rewardHolder = holder;
  leaf::Button* ad = MakeButton(box, "adButton", Words{"Cat", "cat_watch"}, kBottom, {0, 120},
                                {520, kMinTarget + 10}, kBlue);
  Panel(Rect(&ad->gameObject(), "Play", kLeft, {60, 0}, {60, 60}), {1, 1, 1, 1}, 0, false)->sprite =
      "icon:play";
  ad->onClick.Add(w, &CatRewardWindow::GetLikesNow);
  w->_adButton = &ad->gameObject();
  w->_rewardRoot = hud._rewardRoot;
  CheckControls(*w, CatRewardWindow::Controls(), "cat reward window");
  return w;
}

void BuildCatSpawner(GameObject& level) {
  auto* spawner = GameObject::Create("CatSpawner", &level)->AddComponent<CatSpawner>();
  spawner->catPrefab = "Prefabs/Cat";
  spawner->spawnInterval = 90.0f;
  // The cat is modelled facing +z, so a quarter turn about y points it along +x, from the spawn
  // point at x = -3.6 towards the likes point at -0.6 on the same z.
  spawner->spawnAngleY = 90.0f;
  // In front of the stands, on the near half of the floor.
  spawner->spawnPosition = {-3.6f, 0.0f, -3.0f};
  // The cat's likes bubble shows over the middle of the floor, where the cats pass.
  GameObject* point = GameObject::Create("CatLikesPoint", &level);
  point->transform().SetLocalPosition({-0.6f, 1.0f, -3.0f});
  // The point is linked only if a CatRewardWindow is already current, so build that window first;
  // otherwise the point is created but no window refers to it.
  if (CatRewardWindow* w = CatRewardWindow::Current()) w->_likesPoint = point;
}

}  // namespace content
