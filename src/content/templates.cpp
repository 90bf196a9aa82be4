// The game's object templates, by resource path: plants, pots, the building, the HUD widgets.
#include <cmath>
#include <string>

#include "attractions/sunbeam_catcher.hpp"
#include "content/room.hpp"
#include "hud/hud.hpp"
#include "platform/effects.hpp"
#include "platform/physics.hpp"
#include "platform/render.hpp"
#include "platform/resources.hpp"
#include "platform/ui.hpp"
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

// One leaf of a model, tilted out from the stem, on a growth layer.
void Leaf(GameObject& model, int layer, float height, float angle_deg, float tilt_deg,
          glm::vec2 size, Color color, Shape::Kind kind = Shape::Kind::Leaf) {
  GameObject* l = Child(model, "Leaf", {0, height, 0});
  l->transform().SetLocalEulerAngles({tilt_deg, angle_deg, 0});
  AddShape(*l, kind, {size.x, size.y, size.x}, color, {0, size.y * 0.5f, 0}, layer);
}

// Nine houseplants, each with five growth layers: layer 4 shows from level 1, layer 0 only at 5.
void BuildModel(GameObject& root, int type) {
  root.transform().SetLocalScale(glm::vec3(1.8f));  // models are drawn small and scaled up
  auto* mesh = root.AddComponent<leaf::SkinnedMesh>();
  mesh->weights.assign(5, 0.0f);
  const Color green{0.33f, 0.62f, 0.32f, 1}, dark{0.2f, 0.45f, 0.25f, 1},
      light{0.55f, 0.78f, 0.4f, 1};
  for (int layer = 4; layer >= 0; --layer) {
    const int step = 4 - layer;  // 0 for the first layer to show
    const float h = 0.05f + 0.08f * step;
    switch (type) {
      case 0:  // Fern: many thin fronds arching out
        for (int k = 0; k < 4; ++k)
          Leaf(root, layer, h * 0.5f, step * 23.0f + k * 90.0f, 55.0f - step * 5,
               {0.12f, 0.45f + 0.05f * step}, light);
        break;
      case 1:  // Cactus: columns that rise
        AddShape(*Child(root, "Column", {(step % 2 ? 0.12f : -0.12f) * (step > 0), 0, 0}),
                 Shape::Kind::Cylinder, {0.16f, 0.3f + 0.12f * step, 0.16f},
                 {0.35f, 0.6f, 0.38f, 1}, {0, 0.15f + 0.06f * step, 0}, layer)
            ->sides = 8;
        break;
      case 2:  // Monstera: big round leaves
        Leaf(root, layer, h, step * 72.0f, 40.0f, {0.4f, 0.5f}, dark);
        break;
      case 3:  // Snake plant: tall upright blades
        for (int k = 0; k < 2; ++k)
          Leaf(root, layer, 0.02f, step * 37.0f + k * 180.0f, 8.0f, {0.1f, 0.5f + 0.1f * step},
               {0.35f, 0.55f, 0.25f, 1});
        break;
      case 4:  // Pothos: trailing heart leaves
        for (int k = 0; k < 2; ++k)
          Leaf(root, layer, h * 0.6f, step * 50.0f + k * 160.0f, 100.0f,
               {0.18f, 0.22f + 0.05f * step}, {0.5f, 0.72f, 0.3f, 1});
        break;
      case 5:  // Peace lily: leaves and, late, white flowers
        Leaf(root, layer, h * 0.5f, step * 72.0f, 30.0f, {0.18f, 0.45f}, dark);
        if (step >= 3)
          AddShape(*Child(root, "Flower", {0.05f * step - 0.15f, 0.55f + 0.04f * step, 0}),
                   Shape::Kind::Sphere, {0.12f, 0.12f, 0.12f}, {0.97f, 0.97f, 0.93f, 1}, {}, layer);
        break;
      case 6:  // Aloe: spiky rosette
        for (int k = 0; k < 3; ++k)
          Leaf(root, layer, 0.02f, step * 24.0f + k * 120.0f, 45.0f, {0.08f, 0.3f + 0.05f * step},
               {0.45f, 0.68f, 0.55f, 1});
        break;
      case 7:  // Fiddle fig: a trunk and big leaves up high
        if (step == 0)
          AddShape(*Child(root, "Trunk"), Shape::Kind::Cylinder, {0.06f, 0.9f, 0.06f},
                   {0.45f, 0.3f, 0.2f, 1}, {0, 0.45f, 0}, layer);
        Leaf(root, layer, 0.3f + 0.15f * step, step * 90.0f, 50.0f, {0.3f, 0.38f}, green);
        break;
      default:  // Bonsai: a crooked trunk and round canopies
        if (step == 0)
          AddShape(*Child(root, "Trunk"), Shape::Kind::Cylinder, {0.08f, 0.35f, 0.08f},
                   {0.42f, 0.28f, 0.18f, 1}, {0, 0.17f, 0}, layer);
        AddShape(*Child(root, "Canopy", {(step - 2) * 0.09f, 0.35f + 0.04f * (step % 2), 0}),
                 Shape::Kind::Sphere, {0.22f, 0.22f, 0.22f}, {0.3f, 0.52f, 0.28f, 1}, {}, layer);
        break;
    }
  }
}

const Color kPotColors[4] = {{0.78f, 0.45f, 0.3f, 1},
                             {0.92f, 0.9f, 0.85f, 1},
                             {0.76f, 0.62f, 0.42f, 1},
                             {0.95f, 0.78f, 0.25f, 1}};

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

template <class Bubble>
void BuildBubble(GameObject& root, const char* icon, Color icon_color) {
  Rect(root, {0, 0}, {0, 0}, {150, 150});
  auto* bg = root.AddComponent<leaf::Image>();
  bg->sprite = "circle";
  bg->color = {1, 1, 1, 0.92f};
  auto* button = root.AddComponent<leaf::Button>();
  root.AddComponent<leaf::Animator>()->states = {"Idle", "Collect"};
  RewardBubble* bubble = root.AddComponent<Bubble>();
  button->onClick.Add(bubble, &RewardBubble::Collect);

  GameObject* i = GameObject::Create("Icon", &root);
  bubble->_iconObject = Rect(*i, {0.5f, 0.5f}, {0, 12}, {90, 90});
  auto* img = i->AddComponent<leaf::Image>();
  img->sprite = std::string("icon:") + icon;
  img->color = icon_color;
  img->raycastTarget = false;

  GameObject* count = GameObject::Create("Count", &root);
  Rect(*count, {0.5f, 0.5f}, {0, -45}, {150, 50});
  bubble->_countTextRoot = count;
  bubble->_countText = Label(*count, "Text", {0, 0}, {150, 50}, 40, {0.25f, 0.3f, 0.2f, 1});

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
  GameObject* heart = GameObject::Create("Heart", &root);
  Rect(*heart, {0.5f, 0.5f}, {0, 0}, {64, 64});
  auto* h = heart->AddComponent<leaf::Image>();
  h->sprite = "icon:heart";
  h->color = {0.93f, 0.4f, 0.55f, 1};
  h->raycastTarget = false;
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
  bar->_curentCountLabel = Label(root, "Current", {-60, 0}, {120, 50}, 34, {0.2f, 0.25f, 0.2f, 1});
  bar->_maxCountLabel = Label(root, "Max", {60, 0}, {120, 50}, 34, {0.2f, 0.25f, 0.2f, 1});
}

void BuildPlant(GameObject& root) {
  auto* plant = root.AddComponent<Plant>();
  root.SetLayer(Layers::kPlantZones);
  root.AddComponent<leaf::Animator>()->states = {"Idle", "Upgrade", "Sell"};
  root.AddComponent<leaf::Outline>()->SetEnabled(false);
  // Taps on the plant reach its zone through the parents.
  auto* hit = root.AddComponent<leaf::BoxCollider>();
  hit->center = {0, 0.45f, 0};
  hit->size = {0.55f, 0.9f, 0.55f};
  plant->_incomeRoot = Child(root, "IncomeRoot", {0, 1.6f, 0});
  GameObject* arrow = Child(root, "UpgradeArrow", {0.32f, 0.9f, 0});
  AddShape(*arrow, Shape::Kind::Leaf, {0.14f, 0.2f, 0.14f}, {0.35f, 0.85f, 0.35f, 1});
  arrow->SetActive(false);
  plant->_upgradeArrow = arrow;
  // The progress ring stands in the room on a small world canvas.
  GameObject* ring = Child(root, "UpgradeProgress", {-0.15f, 1.0f, -0.2f});
  ring->transform().SetLocalScale(glm::vec3(0.0025f));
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
  root.AddComponent<Pot>()->_plantPoint = Child(root, "PlantPoint", {0, 0.55f, 0});
  AddShape(root, Shape::Kind::Cylinder, {0.52f, 0.55f, 0.52f}, kPotColors[index], {0, 0.275f, 0})
      ->sides = 10;
  // A rim, so pots read as pots.
  AddShape(*Child(root, "Rim", {0, 0.55f, 0}), Shape::Kind::Cylinder, {0.58f, 0.07f, 0.58f},
           kPotColors[index] * glm::vec4(0.85f, 0.85f, 0.85f, 1))
      ->sides = 10;
  AddShape(*Child(root, "Soil", {0, 0.53f, 0}), Shape::Kind::Cylinder, {0.46f, 0.02f, 0.46f},
           {0.35f, 0.25f, 0.18f, 1})
      ->sides = 10;
}

void BuildSunbeamCatcher(GameObject& root) {
  auto* catcher = root.AddComponent<SunbeamCatcher>();
  root.SetLayer(Layers::kDecoration);
  auto* hit = root.AddComponent<leaf::BoxCollider>();
  hit->center = {0, 0.9f, 0};
  hit->size = {0.6f, 1.8f, 0.6f};
  AddShape(root, Shape::Kind::Cylinder, {0.1f, 1.4f, 0.1f}, {0.6f, 0.55f, 0.5f, 1}, {0, 0.7f, 0});
  AddShape(*Child(root, "Gem", {0, 1.55f, 0}), Shape::Kind::Sphere, {0.36f, 0.36f, 0.36f},
           {1.0f, 0.85f, 0.35f, 1});
  catcher->_shineEffect = root.AddComponent<leaf::ParticleEffect>();
  catcher->_getButtonPoint = Child(root, "ButtonPoint", {0, 2.3f, 0});

  // The countdown on a small world canvas above the gem, with the video that ends it.
  GameObject* panel = Child(root, "Timer", {0, 2.15f, 0});
  panel->transform().SetLocalScale(glm::vec3(0.0025f));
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
  GameObject* ad = GameObject::Create("adButton", panel);
  ad->AddComponent<leaf::RectTransform>()->Place({1, 0.5f}, {-75, 0}, {130, 130});
  auto* ad_back = ad->AddComponent<leaf::Image>();
  ad_back->color = {0.35f, 0.55f, 0.8f, 1};
  ad_back->cornerRadius = 65;
  ad->AddComponent<leaf::Button>()->onClick.Add(catcher, &SunbeamCatcher::AdOpenNow);
  GameObject* play = GameObject::Create("Icon", ad);
  play->AddComponent<leaf::RectTransform>()->Place({0.5f, 0.5f}, {0, 0}, {70, 70});
  auto* play_icon = play->AddComponent<leaf::Image>();
  play_icon->sprite = "icon:play";
  play_icon->raycastTarget = false;
  catcher->_adButton = ad;
  panel->SetActive(false);
  catcher->_timerRoot = panel;
}

}  // namespace

void RegisterTemplates() {
  using leaf::Resources;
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
  glass->colors["_Color"] = {0.7f, 0.88f, 0.95f, 0.35f};
  Resources::RegisterMaterial("Materials/RackBorderGlass", glass);
}

}  // namespace content
