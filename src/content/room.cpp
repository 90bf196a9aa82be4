// The room as authored: two racks of six zones and three shelves, two floor stands, two pendants,
// the sunbeam catcher's spot; the camera rig; the HUD with its counters.
#include "content/room.hpp"

#include <algorithm>
#include <charconv>
#include <string>

#include "attractions/cats.hpp"
#include "attractions/sunbeam_catcher.hpp"
#include "camera/camera_manager.hpp"
#include "content/building_ui.hpp"
#include "content/model_kit.hpp"
#include "content/tasks_ui.hpp"
#include "content/ui_kit.hpp"
#include "hud/hud.hpp"
#include "platform/camera.hpp"
#include "platform/effects.hpp"
#include "platform/physics.hpp"
#include "platform/render.hpp"
#include "platform/resources.hpp"
#include "platform/scene.hpp"
#include "platform/touch_camera.hpp"
#include "platform/ui.hpp"
#include "services/ads_manager.hpp"
#include "services/am_analytics.hpp"
#include "services/sound_effects.hpp"
#include "tools/settings.hpp"
#include "windows/building_window.hpp"
#include "windows/buy_zone_window.hpp"
#include "windows/debug_options.hpp"
#include "windows/interface.hpp"
#include "windows/plants_window.hpp"
#include "windows/tasks_window.hpp"
#include "world/layers.hpp"
#include "world/level.hpp"
#include "world/plant.hpp"
#include "world/room_hooks.hpp"

using leaf::Color;
using leaf::GameObject;
using leaf::Shape;

namespace content {
namespace {

const Color kWood{0.62f, 0.45f, 0.3f, 1}, kHighlight{1.0f, 0.85f, 0.3f, 0.45f};

PlantZone* Zone(GameObject* parent, const std::string& name, glm::vec3 at, bool open) {
  GameObject* z = Child(parent, name, at);
  z->SetLayer(Layers::kPlantZones);
  auto* collider = z->AddComponent<leaf::BoxCollider>();
  collider->center = {0, 0.3f, 0};
  collider->size = {0.58f, 0.6f, 0.6f};
  auto* zone = z->AddComponent<PlantZone>();
  zone->_openedOnStart = open;
  GameObject* sel = Child(z, "Selection", {0, 0.015f, 0});
  Shape* s = Solid(sel, Shape::Kind::Box, {0.56f, 0.03f, 0.56f}, {1, 1, 1, 0.8f});
  s->SetEnabled(false);
  zone->_selection = s;
  zone->_plantRoot = Child(z, "PlantRoot", {0, 0.03f, 0});
  GameObject* price = Child(z, "Price", {0, 0.5f, 0});
  price->SetActive(false);
  zone->_priceRoot = price;
  return zone;
}

void BuildRack(GameObject* racks, int index, float x, bool open) {
  GameObject* r = Child(racks, std::to_string(index), {x, 0, 3.2f});
  r->SetLayer(Layers::kRacks);
  auto* rack = r->AddComponent<Rack>();
  rack->_openedOnStart = open;
  auto* collider = r->AddComponent<leaf::BoxCollider>();
  collider->center = {0, 1.5f, 0.1f};
  collider->size = {2.1f, 3.0f, 0.7f};
  GameObject* body = Child(r, "Body");
  for (float px : {-1.0f, 1.0f}) {
    GameObject* post = Child(body, "Post", {px, 1.5f, 0});
    rack->_rackBordersToHide.push_back(Solid(post, Shape::Kind::Box, {0.1f, 3.0f, 0.6f}, kWood));
  }
  GameObject* back = Child(body, "Back", {0, 1.5f, 0.32f});
  Solid(back, Shape::Kind::Box, {2.1f, 3.0f, 0.04f}, {0.85f, 0.78f, 0.66f, 1});
  rack->_availableObject = body;
  GameObject* locked = Child(r, "Locked", {0, 1.5f, 0});
  Solid(locked, Shape::Kind::Box, {2.2f, 3.1f, 0.7f}, kHighlight);
  locked->SetActive(false);
  rack->_lockedObject = locked;
  rack->_likesPoint = Child(r, "LikesPoint", {0, 3.4f, 0});

  GameObject* shelves = Child(r, "Shelves");
  // Three shelves: the lower two carry the zones, the top one is the rack's crown.
  const float heights[3] = {0.5f, 1.5f, 2.5f};
  Shelf* made[3] = {};
  for (int j = 0; j < 3; ++j) {
    GameObject* s = Child(shelves, std::to_string(j), {0, heights[j], 0});
    s->SetLayer(Layers::kShelves);
    auto* shelf = s->AddComponent<Shelf>();
    // The lowest shelf comes with its rack: a rack bought is a rack that takes plants.
    shelf->_openedOnStart = j == 0;
    shelf->_ownerRack = rack;
    made[j] = shelf;
    auto* c = s->AddComponent<leaf::BoxCollider>();
    c->size = {1.9f, 0.12f, 0.6f};
    GameObject* plank = Child(s, "Plank");
    Solid(plank, Shape::Kind::Box, {1.9f, 0.08f, 0.6f}, {0.74f, 0.56f, 0.38f, 1});
    shelf->_availableObject = plank;
    GameObject* sel = Child(s, "Selection");
    Solid(sel, Shape::Kind::Box, {1.95f, 0.12f, 0.64f}, kHighlight);
    sel->SetActive(false);
    shelf->_selectionObject = sel;
  }
  // Six zones: positions 0, 2, 4 on the lower shelf, 1, 3, 5 (the upper ones) on the middle one.
  // On the first rack 0 and 2 are free from the start, the rest for sale.
  GameObject* zones = Child(r, "Zones");
  for (int j = 0; j < 6; ++j) {
    const float zx = -0.62f + 0.62f * static_cast<float>(j / 2);
    const float zy = (j % 2 ? heights[1] : heights[0]) + 0.04f;
    PlantZone* z = Zone(zones, std::to_string(j), {zx, zy, 0}, open && (j == 0 || j == 2));
    Shelf* under = made[j % 2];
    z->_ownerShelf = under;
    under->_zones.push_back(z);
    if (j % 2) z->_restrictions.push_back({world_enums::PlantType::Plant_7, 2});  // tall fig
  }
}

void BuildStand(GameObject* stands, int index, glm::vec3 at, Stand::Type type) {
  GameObject* s = Child(stands, std::to_string(index), at);
  s->SetLayer(Layers::kStands);
  auto* stand = s->AddComponent<Stand>();
  stand->_myType = type;
  auto* c = s->AddComponent<leaf::BoxCollider>();
  GameObject* body = Child(s, "Body");
  if (type == Stand::Type::Stand) {
    c->center = {0, 0.35f, 0};
    c->size = {0.7f, 0.7f, 0.7f};
    Solid(Child(body, "Leg"), Shape::Kind::Cylinder, {0.12f, 0.7f, 0.12f}, kWood, {0, 0.35f, 0});
    Solid(Child(body, "Top", {0, 0.7f, 0}), Shape::Kind::Cylinder, {0.7f, 0.06f, 0.7f}, kWood);
  } else {
    c->center = {0, 0.4f, 0};
    c->size = {0.7f, 0.8f, 0.7f};
    Solid(Child(body, "Cord", {0, 1.0f, 0}), Shape::Kind::Box, {0.02f, 1.2f, 0.02f},
          {0.3f, 0.25f, 0.2f, 1});
    Solid(Child(body, "Basket"), Shape::Kind::Cylinder, {0.6f, 0.08f, 0.6f}, {0.8f, 0.7f, 0.5f, 1});
  }
  stand->_availableObject = body;
  GameObject* locked = Child(s, "Locked", {0, 0.4f, 0});
  Solid(locked, Shape::Kind::Box, {0.8f, 0.9f, 0.8f}, kHighlight);
  locked->SetActive(false);
  stand->_lockedObject = locked;
  Zone(s, "Zone", {0, type == Stand::Type::Stand ? 0.73f : 0.05f, 0}, false)->_ownerStand = stand;
}

}  // namespace

// The testers' panel and the test ads network's screen, over everything, hidden.
void BuildDebugPanel(GameObject& game) {
  GameObject* root = ui::Fill(&game, "Debug");
  auto* panel = root->AddComponent<DebugPanel>();
  GameObject* content = ui::Fill(root, "Content");
  ui::Panel(content, ui::kDim);
  GameObject* sheet = ui::Sheet(ui::SafeArea(content), 1250);
  ui::Text(sheet, "Title", "Debug", ui::kTitleText, ui::kInk, ui::kTop, {-60, -90}, {700, 100});
  ui::IconButton(sheet, "Hide", "close", ui::kTop, {410, -90}, ui::kMinTarget,
                 {0.9f, 0.88f, 0.82f, 1}, ui::kInk)
      ->onClick.Add(panel, &DebugPanel::Hide);
  // The container's commands, a row of buttons under each category.
  float y = -220;
  std::string category;
  int column = 0;
  // A HUD built without the game's options (a benchmark's room) has a panel without commands.
  static const std::vector<DebugOptions::Command> kNone;
  const DebugOptions* options = DebugOptions::Current();
  for (const DebugOptions::Command& c : options ? options->Commands() : kNone) {
    if (c.category != category) {
      if (!category.empty()) y -= 250;  // the next category's row
      category = c.category;
      ui::Text(sheet, "Category", category, ui::kText, ui::kSoftInk, ui::kTop, {0, y}, {900, 70});
      column = 0;
    }
    auto run = c.run;
    leaf::TextLabel* caption = nullptr;
    ui::MakeButton(sheet, c.name, c.name, ui::kTop, {-320.0f + 320.0f * column, y - 110},
                   {300, ui::kMinTarget}, ui::kBlue, &caption)
        ->onClick.Add([run] { run(); });
    caption->fontSize = 36;  // the commands' own names, long ones included
    ++column;
  }
  content->SetActive(false);
  panel->_content = content;

  GameObject* ads_root = ui::Fill(&game, "Ads");
  auto* screen = ads_root->AddComponent<AdsTestScreen>();
  GameObject* ads = ui::Fill(ads_root, "Content");
  ui::Panel(ads, ui::kDim);
  GameObject* box = ui::Rect(ui::SafeArea(ads), "Panel", ui::kCentre, {0, 0}, {900, 420});
  ui::Panel(box, ui::kPaper, 48);
  screen->_text =
      ui::Text(box, "Text", "", ui::kSmallText, ui::kInk, ui::kTop, {0, -110}, {860, 90});
  ui::MakeButton(box, "Hide", "Close", ui::kBottom, {0, 100}, {360, ui::kMinTarget}, ui::kGreen)
      ->onClick.Add(screen, &AdsTestScreen::Hide);
  ads->SetActive(false);
  screen->_content = ads;
}

void OpenDebugPanel() {
  if (DebugPanel* panel = DebugPanel::Current()) panel->Show();
}

void BuildHud() {
  GameObject* game = GameObject::Create("Game");
  game->SetActive(false);
  game->AddComponent<leaf::RectTransform>();
  game->AddComponent<leaf::Canvas>();
  auto* window = game->AddComponent<GameWindow>();
  GameObject* rewards = Child(game, "rewards");
  rewards->AddComponent<leaf::RectTransform>()->Stretch();
  window->_rewardRoot = rewards;

  auto* gems = game->AddComponent<GemsHolder>();
  GameObject* safe = Child(game, "Safe");
  safe->AddComponent<leaf::RectTransform>()->Stretch();
  safe->AddComponent<SafeAreaContainer>();
  GameObject* bar = Child(safe, "Counters");
  bar->AddComponent<leaf::RectTransform>()->Place({0.5f, 1}, {0, -110}, {1000, 130});
  for (int k = 0; k < 2; ++k) {
    const bool gold = k == 0;
    GameObject* pill = Child(bar, gold ? "Gold" : "Likes");
    pill->AddComponent<leaf::RectTransform>()->Place({gold ? 0.0f : 1.0f, 0.5f},
                                                     {gold ? 230.0f : -230.0f, 0}, {420, 110});
    auto* bg = pill->AddComponent<leaf::Image>();
    bg->color = {1, 1, 1, 0.9f};
    bg->cornerRadius = 55;
    bg->raycastTarget = false;
    GameObject* icon = Child(pill, "Icon");
    auto* icon_rect = icon->AddComponent<leaf::RectTransform>();
    icon_rect->Place({0, 0.5f}, {65, 0}, {90, 90});
    auto* img = icon->AddComponent<leaf::Image>();
    img->sprite = gold ? "icon:coin" : "icon:heart";
    img->color = gold ? Color{0.98f, 0.78f, 0.2f, 1} : Color{0.93f, 0.4f, 0.55f, 1};
    img->raycastTarget = false;
    GameObject* text = Child(pill, "Label");
    text->AddComponent<leaf::RectTransform>()->Place({0.5f, 0.5f}, {40, 0}, {300, 100});
    auto* label = text->AddComponent<leaf::TextLabel>();
    label->fontSize = 64;
    label->color = {0.25f, 0.3f, 0.2f, 1};
    (gold ? gems->_goldLabel : gems->_likesLabel) = label;
    (gold ? gems->_goldIconRoot : gems->_likesIconRoot) = icon_rect;
    icon->AddComponent<leaf::Punch>();  // swells as the currency lands
  }
  GameObject* notice = ui::Rect(safe, "SaveNotice", {0.5f, 1}, {0, -235}, {960, 80});
  ui::Panel(notice, {0.62f, 0.22f, 0.2f, 0.94f}, 40, false);
  LocalizedText(notice, "Text", "Hud", "save_failed", 34, {1, 1, 1, 1}, ui::kCentre, {0, 0},
                {920, 70}, leaf::TextLabel::Align::Center);
  notice->SetActive(false);
  safe->AddComponent<SaveNotice>()->_content = notice;
  leaf::Button* shop = ui::IconButton(safe, "PlantsButton", "leaf", {0.5f, 0}, {-260, 250}, 200,
                                      ui::kGreen, {1, 1, 1, 1});
  ui::Text(&shop->gameObject(), "Text", ui::Words{"Hud", "shop_button"}, ui::kText, ui::kInk,
           {0.5f, 0}, {0, -45}, {300, 60});
  leaf::Button* build = ui::IconButton(safe, "BuildingButton", "build", {0.5f, 0}, {0, 250}, 200,
                                       {0.78f, 0.5f, 0.36f, 1}, {1, 1, 1, 1});
  LocalizedText(&build->gameObject(), "Text", "Building", "building_button", ui::kText, ui::kInk,
                {0.5f, 0}, {0, -45}, {300, 60}, leaf::TextLabel::Align::Center);
  leaf::Button* tasks = ui::IconButton(safe, "TasksButton", "check", {0.5f, 0}, {260, 250}, 200,
                                       ui::kBlue, {1, 1, 1, 1});
  LocalizedText(&tasks->gameObject(), "Text", "Tasks", "tasks_button", ui::kText, ui::kInk,
                {0.5f, 0}, {0, -45}, {300, 60}, leaf::TextLabel::Align::Center);
  // The settings: a gear under the counters opens a small card with the two switches.
  leaf::Button* gear =
      ui::IconButton(safe, "Switch", "gear", {0.5f, 1}, {0, -110}, 120, {1, 1, 1, 0.9f}, ui::kInk);
  auto* settings = gear->gameObject().AddComponent<Settings>();
  gear->onClick.Add(settings, &Settings::Switch);
  GameObject* card =
      ui::Rect(&gear->gameObject(), "Content", {0.5f, 0}, {0, -30}, {330, 170}, {0.5f, 1});
  ui::Panel(card, ui::kPaper, 40);
  settings->_soundIcons = {"icon:sound-off", "icon:sound-on"};
  settings->_vibroIcons = {"icon:vibro-off", "icon:vibro-on"};
  for (bool sound : {true, false}) {
    leaf::Button* b = ui::IconButton(
        card, sound ? "SwitchSound" : "SwitchVibro", sound ? "sound-on" : "vibro-on", {0.5f, 0.5f},
        {sound ? -80.0f : 80.0f, 0}, ui::kMinTarget, ui::kGreen, {1, 1, 1, 1});
    b->onClick.Add(settings, sound ? &Settings::SwitchSound : &Settings::SwitchVibro);
    leaf::Image* icon = b->gameObject().child(0)->GetComponent<leaf::Image>();
    (sound ? settings->_soundsButton : settings->_vibroButton) = icon;
  }
  card->SetActive(false);
  settings->_content = card;

  // The button that hovers over a sunbeam catcher with a chest ready.
  leaf::Button* chest =
      ui::IconButton(game, "getChestButton", "chest", {0, 0}, {0, 0}, 150, ui::kGold, {1, 1, 1, 1});
  chest->gameObject().SetActive(false);
  chest->onClick.Add([] {
    if (SunbeamCatcher* c = SunbeamCatcher::Current()) c->Collect();
  });
  window->_getChestButton = &chest->gameObject();
  Interface* registry =
      BuildWindows(*game, *window, &shop->gameObject(), &build->gameObject(), &tasks->gameObject());
  shop->onClick.Add(static_cast<WindowCore*>(registry->_windows.Plants.Get()), &WindowCore::Show);
  build->onClick.Add(static_cast<WindowCore*>(registry->_windows.Building.Get()),
                     &WindowCore::Show);
  tasks->onClick.Add(static_cast<WindowCore*>(registry->_windows.Tasks.Get()), &WindowCore::Show);
  if (leaf::TextLabel* gold = gems->_goldLabel.Get())
    gold->gameObject().parent()->AddComponent<HoldToOpenDebug>();
  BuildDebugPanel(*game);
  game->SetActive(true);
}

namespace {

void BuildCamera() {
  // Home frames the whole furnished wall on a phone held upright, between the counters and the
  // buttons, from a little above, so shelves show their tops and the floor runs under the stands.
  const glm::vec3 home{0, 4.4f, -14.5f}, home_angles{8, 0, 0};
  GameObject* start = GameObject::Create("CameraStart");
  start->transform().SetLocalPosition(home);
  start->transform().SetLocalEulerAngles(home_angles);
  GameObject* rig = GameObject::Create("CameraRig");
  rig->SetActive(false);
  rig->transform().SetLocalPosition(home);
  rig->transform().SetLocalEulerAngles(home_angles);
  auto* controller = rig->AddComponent<leaf::TouchCameraController>();
  controller->boundsMin = {-3, 1.0f, -20};
  controller->boundsMax = {3, 6.5f, -8};
  controller->minZoom = 8;
  controller->maxZoom = 30;
  rig->AddComponent<leaf::FocusController>()->focusDistance = 18;
  GameObject* cam = Child(rig, "Camera");
  auto* camera = cam->AddComponent<leaf::Camera>();
  camera->SetFieldOfView(27);
  // Every phone upright sees the width a 9:16 screen sees; a landscape window no more than about
  // twice that, so it never looks past the room's walls.
  camera->referenceAspect = 9.0f / 16.0f;
  camera->widestAspect = 1.24f;
  // Only the zones take picks: a rack's own collider stands in front of its zones.
  controller->pickLayerMask = 1 << Layers::kPlantZones;
  rig->AddComponent<CameraManager>()->_startPoint = start;
  rig->SetActive(true);
}

// The camera's pans and pinches stay inside the room the shell encloses: the top of its floor
// and its front edge, the face of its back wall and the top of that wall, the narrower of the two
// for the sides.
void KeepCameraInRoom(GameObject& shell) {
  GameObject* floor = shell.Find("Floor");
  GameObject* wall = shell.Find("Wall");
  const Shape* f = floor ? floor->GetComponent<Shape>() : nullptr;
  const Shape* w = wall ? wall->GetComponent<Shape>() : nullptr;
  leaf::Camera* cam = leaf::Camera::main();
  auto* controller = cam ? cam->GetComponentInParent<leaf::TouchCameraController>() : nullptr;
  if (!f || !w || !controller) return;
  const glm::vec3 fc = floor->transform().position() + f->offset, fh = f->size * 0.5f;
  const glm::vec3 wc = wall->transform().position() + w->offset, wh = w->size * 0.5f;
  const float side = std::min({fh.x - fc.x, fh.x + fc.x, wh.x - wc.x, wh.x + wc.x});
  controller->roomMin = {-side, fc.y + fh.y, fc.z - fh.z};
  controller->roomMax = {side, wc.y + wh.y, wc.z - wh.z};
}

IDailyTaskObservable* PlantShop() {
  Interface* ui = Interface::Instance();
  return ui ? ui->Windows().Plants.Get() : nullptr;
}

void BuildLevel(GameObject& root) {
  GameObject* l = &root;
  auto* level = l->AddComponent<Level>();
  level->_likesPoint = Child(l, "LikesPoint", {0, 4.2f, 3});
  GameObject* racks = Child(l, "Racks");
  BuildRack(racks, 0, -1.15f, true);
  BuildRack(racks, 1, 1.15f, false);
  GameObject* stands = Child(l, "Stands");
  BuildStand(stands, 0, {-0.6f, 0, 1.4f}, Stand::Type::Stand);
  BuildStand(stands, 1, {0.6f, 0, 1.4f}, Stand::Type::Stand);
  BuildStand(stands, 2, {-0.6f, 3.5f, 2.3f}, Stand::Type::Pendant);
  BuildStand(stands, 3, {0.6f, 3.5f, 2.3f}, Stand::Type::Pendant);
  GameObject* points = Child(l, "BuildingPoints");
  GameObject* p = Child(points, "0", {1.45f, 0, 0.8f});
  auto* point = p->AddComponent<BuildingPoint>();
  point->_id = 1;
  point->_cameraPoint = Child(p, "CameraPoint", {0, 1, -6});
  // The catcher stands on the point itself.
  level->_buildingPoints.SunbeamCatcher = point;
  BuildCatSpawner(*l);
}

void BuildRoom() {
  GameObject* map = GameObject::Create("Map");
  map->SetActive(false);
  map->AddComponent<Map>();
  GameObject* shell = Child(map, "Room");
  Solid(Child(shell, "Floor", {0, -0.1f, -2.5f}), Shape::Kind::Box, {12, 0.2f, 12.6f},
        {0.8f, 0.68f, 0.52f, 1});
  Solid(Child(shell, "Wall", {0, 3.5f, 3.7f}), Shape::Kind::Box, {12, 7.2f, 0.2f},
        {0.93f, 0.9f, 0.82f, 1});

  leaf::Resources::Instantiate("Levels/Level_0", map);
  // One step: map, then level, then furniture are created in that order.
  map->SetActive(true);
  KeepCameraInRoom(*shell);
}

}  // namespace

void BootGame(leaf::App&) {
  RegisterTemplates();
  RegisterWindowTemplates();
  RegisterBuildingTemplates();
  RegisterTasksTemplates();
  leaf::Resources::RegisterTemplate("Levels/Level_0", BuildLevel);
  RoomHooks::Current().ObservedOnFirstFrame.push_back(&PlantShop);
  RoomHooks::Current().ObservedOnFirstFrame.push_back(
      []() -> IDailyTaskObservable* { return CatRewardWindow::Current(); });
  DebugOptions::OnStartup();
  GameObject* services = GameObject::Create("Services");
  services->AddComponent<AdsManager>();
  services->AddComponent<AM_Analytics>();
  services->AddComponent<leaf::AudioSource>();
  auto* sounds = services->AddComponent<Velmo::Sounds::Sounds>();
  for (const char* clip : SoundEffects::kClips)
    sounds->_sounds.push_back({clip});
  services->AddComponent<SoundEffects>();
  BuildCamera();
  BuildHud();  // the counters exist before the map asks them to redraw
  BuildRoom();
}

GameObject* FindPath(std::string_view path) {
  if (!leaf::Scene::HasCurrent()) return nullptr;
  const size_t slash = path.find('/');
  const std::string_view root_name = path.substr(0, slash);
  std::string_view rest = slash == std::string_view::npos ? "" : path.substr(slash + 1);
  GameObject* root = nullptr;
  if (root_name == "Level") {
    Map* map = Map::Instance();
    if (Level* level = map ? map->CurrentLevel.Get() : nullptr) root = &level->gameObject();
  } else if (root_name == "Game" || root_name == "Cats") {
    root = leaf::Scene::Current().FindRoot(std::string(root_name));
  }
  if (!root) return nullptr;
  // A zone's plant is named by its id at run time: "Plant" means whatever stands in the zone.
  constexpr std::string_view kPlant = "/Plant";
  if (rest.size() >= kPlant.size() && rest.substr(rest.size() - kPlant.size()) == kPlant) {
    GameObject* zone = root->Find(rest.substr(0, rest.size() - kPlant.size()));
    PlantZone* z = zone ? zone->GetComponent<PlantZone>() : nullptr;
    Plant* p = z ? z->PlantInside.Get() : nullptr;
    return p ? &p->gameObject() : nullptr;
  }
  // Each segment names a child; a number that names none is a child's position ("rewards/2").
  GameObject* at = root;
  while (at && !rest.empty()) {
    const size_t cut = rest.find('/');
    const std::string_view name = rest.substr(0, cut);
    rest = cut == std::string_view::npos ? "" : rest.substr(cut + 1);
    GameObject* next = nullptr;
    for (size_t i = 0; i < at->childCount() && !next; ++i)
      if (at->child(i)->name() == name) next = at->child(i);
    size_t index = 0;
    auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), index);
    if (!next && ec == std::errc() && end == name.data() + name.size()) {
      // Children on their way out are not counted.
      size_t seen = 0;
      for (size_t i = 0; i < at->childCount() && !next; ++i)
        if (!at->child(i)->destroying() && seen++ == index) next = at->child(i);
    }
    at = next;
  }
  return at;
}

}  // namespace content
