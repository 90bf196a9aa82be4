// The game's object templates, by resource path: plants, pots, the building, the HUD widgets.
#include <cmath>
#include <string>

#include "attractions/sunbeam_catcher.hpp"
#include "content/attraction_art.hpp"
#include "content/plant_art.hpp"
#include "content/room.hpp"
#include "hud/hud.hpp"
#include "platform/effects.hpp"
#include "platform/physics.hpp"
#include "platform/render.hpp"
#include "platform/resources.hpp"
#include "platform/ui.hpp"
#include "platform/vector_art.hpp"
#include "world/layers.hpp"
#include "world/plant.hpp"

using leaf::Color;
using leaf::GameObject;
using leaf::Shape;

namespace content {
namespace {

GameObject* Child(GameObject& parent, const char* name, glm::vec3 at = {0, 0, 0}) {
  GameObject* o = GameObject::Create(name, &parent);
  o->transform().SetLocalPosition(at);
  return o;
}

Shape* AddShape(GameObject& o, Shape::Kind kind, glm::vec3 size, Color color,
                glm::vec3 offset = {0, 0, 0}, int layer = -1) {
  auto* s = o.AddComponent<Shape>();
  s->kind = kind;
  s->size = size;
  s->color = color;
  s->offset = offset;
  s->blendShape = layer;
  return s;
}

// Nine houseplants, each a painted picture with five growth layers: layer 4 shows from level 1,
// layer 0 only at 5. The picture stands just behind its pot, its trailing parts in front.
void BuildModel(GameObject& root, int type) {
  auto* mesh = root.AddComponent<leaf::SkinnedMesh>();
  mesh->weights.assign(5, 0.0f);
  auto* art = root.AddComponent<leaf::VectorArt>();
  art->drawing = GetDrawing("Plants/Plant_" + std::to_string(type));
  art->growWhole = true;
  art->depthBias = kPlantDepthBias;
}

leaf::RectTransform* Rect(GameObject& o, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size) {
  auto* r = o.AddComponent<leaf::RectTransform>();
  r->Place(anchor, pos, size);
  return r;
}

leaf::TextLabel* Label(GameObject& parent, const char* name, glm::vec2 pos, glm::vec2 size,
                       float font, Color color) {
  GameObject* o = GameObject::Create(name, &parent);
  Rect(*o, {0.5f, 0.5f}, pos, size);
  auto* t = o->AddComponent<leaf::TextLabel>();
  t->fontSize = font;
  t->color = color;
  t->outlineWidth = 0.15f;
  t->outlineColor = {1, 1, 1, 1};
  return t;
}

// A picture in a child of its own that shows and never takes the touch meant for what lies under.
leaf::Image* Picture(GameObject& parent, const char* name, glm::vec2 anchor, glm::vec2 pos,
                     glm::vec2 size, std::string sprite, Color color = leaf::colors::kWhite) {
  GameObject* o = GameObject::Create(name, &parent);
  Rect(*o, anchor, pos, size);
  auto* image = o->AddComponent<leaf::Image>();
  image->sprite = std::move(sprite);
  image->color = color;
  image->raycastTarget = false;
  return image;
}

template <class Bubble>
void BuildBubble(GameObject& root, const char* icon, Color icon_color) {
  // A finger's size on the smallest phone; the layout grows it where a finger needs more.
  Rect(root, {0, 0}, {0, 0}, {130, 130});
  const Color white{1, 1, 1, 0.92f};
  // The tail first, under the bubble: dots from its rim to the plant it came from.
  RewardBubble* bubble = root.AddComponent<Bubble>();
  for (int k = 0; k < 5; ++k) {
    const float size = 28.0f - 4.0f * static_cast<float>(k);
    leaf::Image* dot = Picture(root, "Tail", {0.5f, 0.5f}, {0, 0}, {size, size}, "circle", white);
    bubble->_tail.push_back(dot->GetComponent<leaf::RectTransform>());
    dot->gameObject().SetActive(false);
  }
  auto* bg = root.AddComponent<leaf::Image>();
  bg->sprite = "circle";
  bg->color = white;
  auto* button = root.AddComponent<leaf::Button>();
  root.AddComponent<leaf::Animator>()->states = {"Idle", "Collect"};
  button->onClick.Add(bubble, &RewardBubble::Collect);

  bubble->_iconObject = Picture(root, "Icon", {0.5f, 0.5f}, {0, 12}, {76, 76},
                                std::string("icon:") + icon, icon_color)
                            ->GetComponent<leaf::RectTransform>();

  GameObject* count = GameObject::Create("Count", &root);
  Rect(*count, {0.5f, 0.5f}, {0, -38}, {130, 46});
  bubble->_countTextRoot = count;
  bubble->_countText = Label(*count, "Text", {0, 0}, {130, 46}, 36, {0.25f, 0.3f, 0.2f, 1});

  GameObject* counter = GameObject::Create("Counter", &root);
  Rect(*counter, {1, 1}, {-10, -10}, {56, 56});
  counter->AddComponent<leaf::Image>()->sprite = "circle";
  counter->GetComponent<leaf::Image>()->color = {0.9f, 0.3f, 0.3f, 1};
  bubble->_counterRoot = counter;
  bubble->_counterLabel = Label(*counter, "Text", {0, 0}, {56, 56}, 32, {1, 1, 1, 1});
  counter->SetActive(false);
}

void BuildHeartTimer(GameObject& root) {
  Rect(root, {0, 0}, {0, 0}, {130, 130});
  auto* track = root.AddComponent<leaf::Image>();
  track->sprite = "circle";
  track->color = {1, 1, 1, 0.8f};
  track->raycastTarget = false;
  auto* timer = root.AddComponent<HeartTimer>();
  GameObject* fill = GameObject::Create("Fill", &root);
  Rect(*fill, {0.5f, 0.5f}, {0, 0}, {130, 130});
  auto* ring = fill->AddComponent<leaf::Image>();
  ring->sprite = "ring";
  ring->type = leaf::Image::Type::Filled;
  ring->fillMethod = leaf::Image::FillMethod::Radial360;
  ring->color = {0.93f, 0.4f, 0.55f, 1};
  ring->raycastTarget = false;
  timer->fillImage = ring;
  Picture(root, "Heart", {0.5f, 0.5f}, {0, 0}, {64, 64}, "icon:heart", {0.93f, 0.4f, 0.55f, 1});
}

void BuildStatusBar(GameObject& root) {
  Rect(root, {0.5f, 0.5f}, {0, 0}, {420, 56});
  auto* bg = root.AddComponent<leaf::Image>();
  bg->color = {1, 1, 1, 0.85f};
  bg->cornerRadius = 28;
  bg->raycastTarget = false;  // it tells; a bubble under it is still tapped
  auto* bar = root.AddComponent<StatusBar>();
  GameObject* fill = GameObject::Create("Fill", &root);
  fill->AddComponent<leaf::RectTransform>()->Stretch();
  auto* f = fill->AddComponent<leaf::Image>();
  f->type = leaf::Image::Type::Filled;
  f->fillMethod = leaf::Image::FillMethod::Horizontal;
  f->color = {0.45f, 0.75f, 0.4f, 1};
  f->cornerRadius = 28;
  f->raycastTarget = false;
  bar->fillImage = f;
  // Read as "♥ 10 / 40": the likes gathered of the likes the step asks for.
  const Color ink{0.2f, 0.25f, 0.2f, 1};
  Picture(root, "Icon", {0, 0.5f}, {34, 0}, {44, 44}, "icon:heart", {0.93f, 0.38f, 0.55f, 1});
  bar->_curentCountLabel = Label(root, "Current", {-70, 0}, {110, 50}, 34, ink);
  bar->_curentCountLabel->alignment = leaf::TextLabel::Align::Right;
  Label(root, "Of", {0, 0}, {30, 50}, 34, ink)->text = "/";
  bar->_maxCountLabel = Label(root, "Max", {70, 0}, {110, 50}, 34, ink);
  bar->_maxCountLabel->alignment = leaf::TextLabel::Align::Left;
}

void BuildPlant(GameObject& root) {
  auto* plant = root.AddComponent<Plant>();
  root.SetLayer(Layers::kPlantZones);
  root.AddComponent<leaf::Animator>()->states = {"Idle", "Upgrade", "Sell"};
  root.AddComponent<leaf::Outline>()->SetEnabled(false);
  // Taps on the plant reach its zone through the parents.
  auto* hit = root.AddComponent<leaf::BoxCollider>();
  hit->center = {0, 0.42f, 0};
  hit->size = {0.55f, 0.84f, 0.55f};
  // Just over a grown plant, clear of the middle of it where a tap opens its view; its tail
  // shows whose it is.
  plant->_incomeRoot = Child(root, "IncomeRoot", {0, 1.1f, 0});
  // A badge on the pot's corner, well inside the plant's own spot.
  GameObject* arrow = Child(root, "UpgradeArrow", {0.15f, 0.07f, 0});
  auto* badge = arrow->AddComponent<leaf::VectorArt>();
  badge->drawing = GetDrawing("Marks/Upgrade");
  badge->depthBias = kPlantDepthBias + 0.05f;
  arrow->SetActive(false);
  plant->_upgradeArrow = arrow;
  // The progress ring stands in the room on a small world canvas.
  // Low enough that, grown to its least size in the room, it stays under the plant's bubble.
  GameObject* ring = Child(root, "UpgradeProgress", {-0.2f, 0.28f, -0.2f});
  ring->transform().SetLocalScale(glm::vec3(Plant::kRingScale));
  auto* rt = ring->AddComponent<leaf::RectTransform>();
  rt->sizeDelta = {120, 120};
  ring->AddComponent<leaf::Canvas>()->renderMode = leaf::Canvas::RenderMode::WorldSpace;
  auto* back = ring->AddComponent<leaf::Image>();
  back->sprite = "circle";
  back->color = {1, 1, 1, 0.85f};
  back->raycastTarget = false;
  GameObject* fill = GameObject::Create("Fill", ring);
  fill->AddComponent<leaf::RectTransform>()->Stretch();
  auto* f = fill->AddComponent<leaf::Image>();
  f->sprite = "ring";
  f->type = leaf::Image::Type::Filled;
  f->color = {0.35f, 0.7f, 0.95f, 1};
  f->raycastTarget = false;
  plant->_upgradeProgressRoot = ring;
  plant->_upgradeProgressValue = f;
}

void BuildPot(GameObject& root, int index) {
  root.AddComponent<Pot>()->_plantPoint = Child(root, "PlantPoint", {0, kPotSoil, 0});
  auto* art = root.AddComponent<leaf::VectorArt>();
  art->drawing = GetDrawing("Pots/Pot_" + std::to_string(index));
  art->depthBias = kPlantDepthBias + 0.01f;
}

void BuildSunbeamCatcher(GameObject& root) {
  auto* catcher = root.AddComponent<SunbeamCatcher>();
  root.SetLayer(Layers::kDecoration);
  auto* hit = root.AddComponent<leaf::BoxCollider>();
  hit->center = {0, 0.35f, 0};
  hit->size = {0.5f, 0.7f, 0.4f};
  // A small brass stand with a crystal that catches the sun, on the window sill.
  AddShape(root, Shape::Kind::Cylinder, {0.28f, 0.04f, 0.2f}, {0.6f, 0.42f, 0.28f, 1},
           {0, 0.02f, 0})
      ->sides = 14;
  AddShape(root, Shape::Kind::Cylinder, {0.035f, 0.32f, 0.035f}, {0.85f, 0.66f, 0.3f, 1},
           {0, 0.2f, 0})
      ->sides = 6;
  GameObject* gem = Child(root, "Gem", {0, 0.46f, -0.02f});
  gem->transform().SetLocalEulerAngles({0, 0, 45});
  AddShape(*gem, Shape::Kind::Quad, {0.2f, 0.2f, 0.01f}, {0.75f, 0.9f, 1.0f, 0.95f});
  GameObject* glint = Child(*gem, "Glint", {-0.02f, 0.02f, -0.01f});
  AddShape(*glint, Shape::Kind::Quad, {0.07f, 0.07f, 0.01f}, {1, 1, 1, 0.9f});
  GameObject* halo = Child(root, "Halo", {0, 0.46f, 0.01f});
  AddShape(*halo, Shape::Kind::Sphere, {0.42f, 0.42f, 0.42f}, {1.0f, 0.93f, 0.6f, 0.35f});
  catcher->_shineEffect = root.AddComponent<leaf::ParticleEffect>();
  catcher->_getButtonPoint = Child(root, "ButtonPoint", {0, 0.95f, 0});

  // The countdown on a small world canvas above the gem, with the video that ends it. At the
  // room's own zoom the pill is a finger high (44 CSS pixels on the tests' phone), and the whole
  // of it starts the video: the play badge alone was half that.
  GameObject* panel = Child(root, "Timer", {0, 1.02f, -0.05f});
  panel->transform().SetLocalScale(glm::vec3(0.0042f));
  auto* rt = panel->AddComponent<leaf::RectTransform>();
  rt->sizeDelta = {420, 150};
  panel->AddComponent<leaf::Canvas>()->renderMode = leaf::Canvas::RenderMode::WorldSpace;
  auto* back = panel->AddComponent<leaf::Image>();
  back->color = {1, 1, 1, 0.92f};
  back->cornerRadius = 75;
  back->raycastTarget = false;
  GameObject* value = GameObject::Create("Value", panel);
  value->AddComponent<leaf::RectTransform>()->Place({0, 0.5f}, {140, 0}, {250, 110});
  auto* label = value->AddComponent<leaf::TextLabel>();
  label->fontSize = 62;
  label->color = {0.25f, 0.3f, 0.2f, 1};
  catcher->_timerValueLabel = label;
  // The video's control is the whole pill (one target, one stop for Tab); the round badge at
  // its end shows what it does.
  GameObject* ad = GameObject::Create("adButton", panel);
  ad->AddComponent<leaf::RectTransform>()->Stretch();
  auto* ad_hit = ad->AddComponent<leaf::Image>();
  ad_hit->color = leaf::colors::kClear;
  ad_hit->cornerRadius = 75;
  ad->AddComponent<leaf::Button>()->onClick.Add(catcher, &SunbeamCatcher::AdOpenNow);
  GameObject* badge = GameObject::Create("Badge", ad);
  badge->AddComponent<leaf::RectTransform>()->Place({1, 0.5f}, {-75, 0}, {130, 130});
  auto* ad_back = badge->AddComponent<leaf::Image>();
  ad_back->color = {0.35f, 0.55f, 0.8f, 1};
  ad_back->cornerRadius = 65;
  ad_back->raycastTarget = false;
  Picture(*badge, "Icon", {0.5f, 0.5f}, {0, 0}, {70, 70}, "icon:play");
  catcher->_adButton = ad;
  panel->SetActive(false);
  catcher->_timerRoot = panel;
}

}  // namespace

void RegisterTemplates() {
  using leaf::Resources;
  RegisterDrawings();
  RegisterAttractionDrawings();
  Resources::RegisterTemplate("Prefabs/Plant", BuildPlant);
  for (int i = 0; i < 4; ++i)
    Resources::RegisterTemplate("Prefabs/Pots/Pot_" + std::to_string(i),
                                [i](GameObject& o) { BuildPot(o, i); });
  for (int i = 0; i < 9; ++i)
    Resources::RegisterTemplate("Prefabs/Plants/Plant_" + std::to_string(i),
                                [i](GameObject& o) { BuildModel(o, i); });
  Resources::RegisterTemplate("Prefabs/Building/SunbeamCatcher", BuildSunbeamCatcher);
  Resources::RegisterTemplate("Prefabs/Interface/GoldReward", [](GameObject& o) {
    BuildBubble<GoldReward>(o, "coin", {0.98f, 0.78f, 0.2f, 1});
  });
  Resources::RegisterTemplate("Prefabs/Interface/LikesReward", [](GameObject& o) {
    BuildBubble<LikeReward>(o, "heart", {0.93f, 0.4f, 0.55f, 1});
  });
  Resources::RegisterTemplate("Prefabs/Interface/HeartTimer", BuildHeartTimer);
  Resources::RegisterTemplate("Prefabs/Interface/StatusBar", BuildStatusBar);

  auto normal = std::make_shared<leaf::Material>();
  normal->name = "RackBorderNormal";
  normal->colors["_Color"] = {0.62f, 0.45f, 0.3f, 1};
  Resources::RegisterMaterial("Materials/RackBorderNormal", normal);
  auto glass = std::make_shared<leaf::Material>();
  glass->name = "RackBorderGlass";
  glass->colors["_Color"] = {0.82f, 0.93f, 1.0f, 0.3f};
  Resources::RegisterMaterial("Materials/RackBorderGlass", glass);
}

}  // namespace content
