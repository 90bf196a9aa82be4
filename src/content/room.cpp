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
#include "content/plant_art.hpp"
#include "content/spot_tag.hpp"
#include "content/tasks_ui.hpp"
#include "content/ui_kit.hpp"
#include "hud/hud.hpp"
#include "hud/stats_card.hpp"
#include "localization/localized_text.hpp"
#include "platform/camera.hpp"
#include "platform/effects.hpp"
#include "platform/physics.hpp"
#include "platform/render.hpp"
#include "platform/resources.hpp"
#include "platform/scene.hpp"
#include "platform/touch_camera.hpp"
#include "platform/ui.hpp"
#include "platform/vector_art.hpp"
#include "services/ads_manager.hpp"
#include "services/am_analytics.hpp"
#include "services/sound_effects.hpp"
#include "services/stats_counter.hpp"
#include "state/configuration.hpp"
#include "tools/settings.hpp"
#include "tools/ui_tools.hpp"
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

const Color kWood{0.62f, 0.44f, 0.29f, 1}, kDarkWood{0.5f, 0.35f, 0.24f, 1},
    kPlankWood{0.8f, 0.62f, 0.43f, 1}, kLipWood{0.67f, 0.49f, 0.33f, 1},
    kShadow{0.22f, 0.14f, 0.08f, 0.16f};
// The shell is painted first, back to front in this order, whatever its faces' distances; layers
// lie further apart than the spread of distances within one (the floor strips span 40 m).
constexpr float kWallBias = -60, kOnWallBias = -56, kFloorBias = -70, kOnFloorBias = -50,
                kShadowBias = -45;

Shape* Box(GameObject* parent, const std::string& name, glm::vec3 at, glm::vec3 size, Color color,
           float bias = 0) {
  Shape* s = Solid(Child(parent, name, at), Shape::Kind::Box, size, color);
  s->depthBias = bias;
  return s;
}

// A flat round thing lying on what is under it: a rug, a shadow.
Shape* Disc(GameObject* parent, const std::string& name, glm::vec3 at, glm::vec3 size, Color color,
            float bias = 0, int sides = 20) {
  Shape* s = Solid(Child(parent, name, at), Shape::Kind::Disc, size, color);
  s->depthBias = bias;
  s->sides = sides;
  return s;
}

// From one spot of a shelf to the next.
constexpr float kZoneSpacing = 0.62f;

int32_t PriceOf(world_enums::BuildingType type) {
  for (const auto& b : Configuration::Data().Buildings)
    if (b.Type == type) return b.Price;
  return 0;
}

// What a piece costs, on a small card in the room: a lock, a heart and the likes.
void PriceTag(GameObject* parent, glm::vec3 at, world_enums::BuildingType type) {
  GameObject* tag = Child(parent, "Tag", at);
  tag->transform().SetLocalScale(glm::vec3(0.0026f));
  tag->AddComponent<leaf::RectTransform>()->sizeDelta = {290, 110};
  tag->AddComponent<leaf::Canvas>()->renderMode = leaf::Canvas::RenderMode::WorldSpace;
  auto* back = tag->AddComponent<leaf::Image>();
  back->color = {1.0f, 0.98f, 0.93f, 0.96f};
  back->cornerRadius = 55;
  back->outlineWidth = 5;
  back->outlineColor = {0.95f, 0.75f, 0.35f, 1};
  back->raycastTarget = false;
  auto icon = [&](const char* name, const char* sprite, float x, float size, Color color) {
    GameObject* o = Child(tag, name);
    o->AddComponent<leaf::RectTransform>()->Place({0, 0.5f}, {x, 0}, {size, size});
    auto* img = o->AddComponent<leaf::Image>();
    img->sprite = sprite;
    img->color = color;
    img->raycastTarget = false;
  };
  icon("Lock", "icon:lock", 52, 62, ui::kSoftInk);
  icon("Heart", "icon:heart", 118, 52, {0.93f, 0.4f, 0.55f, 1});
  GameObject* text = Child(tag, "Price");
  text->AddComponent<leaf::RectTransform>()->Place({0, 0.5f}, {205, 0}, {150, 90});
  auto* label = text->AddComponent<leaf::TextLabel>();
  label->fontSize = 58;
  label->color = ui::kInk;
  label->text = Velmo::UI::Tools::UITools::ToMoneyFormat(PriceOf(type));
}

// A pale dashed box: how a piece not built yet is shown.
Shape* DashedBox(GameObject* g, glm::vec3 size, float alpha, float stroke) {
  Shape* s = Solid(g, Shape::Kind::Box, size, {1.0f, 0.97f, 0.86f, alpha});
  s->stroke = stroke;
  s->strokeColor = {0.96f, 0.72f, 0.3f, 1};
  s->dashed = true;
  return s;
}

// A piece not built yet, as the building shop offers it: a pale dashed shape with its price.
GameObject* Ghost(GameObject* parent, const std::string& name, glm::vec3 at, glm::vec3 size,
                  world_enums::BuildingType type, glm::vec3 tag_at, float alpha = 0.22f) {
  GameObject* g = Child(parent, name, at);
  DashedBox(g, size, alpha, 5);
  PriceTag(g, tag_at, type);
  g->SetActive(false);
  return g;
}

void GhostPart(GameObject* ghost, glm::vec3 at, glm::vec3 size) {
  DashedBox(Child(ghost, "Part", at), size, 0.3f, 4);
}

PlantZone* Zone(GameObject* parent, const std::string& name, glm::vec3 at, bool open, float width) {
  GameObject* z = Child(parent, name, at);
  z->SetLayer(Layers::kPlantZones);
  auto* collider = z->AddComponent<leaf::BoxCollider>();
  // As wide as the spot goes before its neighbour's (neighbours meet, so the nearer spot takes a
  // tap between them), and tall as a grown plant: the biggest target the shelf has room for.
  collider->center = {0, 0.4f, 0};
  collider->size = {width, 0.8f, 0.6f};
  auto* zone = z->AddComponent<PlantZone>();
  zone->_openedOnStart = open;
  // The mark stands up from the spot, facing the player: flat on the shelf it would be a line.
  GameObject* sel = Child(z, "Selection");
  auto* mark = sel->AddComponent<leaf::VectorArt>();
  mark->drawing = GetDrawing("Spots/Free");
  mark->depthBias = 0.12f;
  mark->SetEnabled(false);
  zone->_selection = mark;
  // Of three spots in a row, the middle one's tag steps up where tags are wider than spots.
  zone->_saleTag = SaleTag(sel, width, std::abs(at.x) < 0.01f);
  zone->_plantRoot = Child(z, "PlantRoot");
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
  // Its shadows: soft on the wall behind, darker on the floor under.
  Box(body, "WallShadow", {0.1f, 1.45f, 0.36f}, {2.2f, 3.1f, 0.01f}, {0.3f, 0.2f, 0.1f, 0.1f},
      kOnWallBias + 2);
  Box(body, "FloorShadow", {0.06f, 0.004f, -0.02f}, {2.3f, 0.004f, 0.8f}, kShadow, kShadowBias);
  Box(body, "Back", {0, 1.52f, 0.3f}, {2.0f, 2.96f, 0.03f}, {0.92f, 0.84f, 0.7f, 1});
  for (float px : {-1.0f, 1.0f}) {
    GameObject* post = Child(body, "Post", {px, 1.52f, -0.26f});
    rack->_rackBordersToHide.push_back(Solid(post, Shape::Kind::Box, {0.09f, 3.04f, 0.09f}, kWood));
    Box(body, "BackPost", {px, 1.52f, 0.26f}, {0.09f, 3.04f, 0.09f}, kDarkWood);
    Box(body, "Rail", {px, 2.98f, 0}, {0.05f, 0.06f, 0.44f}, kDarkWood);
    Box(body, "Foot", {px, 0.015f, -0.26f}, {0.12f, 0.03f, 0.12f}, {0.35f, 0.25f, 0.18f, 1});
  }
  Box(body, "Cap", {0, 3.06f, 0}, {2.16f, 0.06f, 0.66f}, kPlankWood);
  Box(body, "CapLip", {0, 3.04f, -0.33f}, {2.16f, 0.08f, 0.025f}, kLipWood);
  rack->_availableObject = body;
  // Its ghost: posts, shelves and cap, dashed.
  GameObject* ghost = Ghost(r, "Locked", {0, 1.52f, 0}, {2.1f, 3.04f, 0.62f},
                            world_enums::BuildingType::Rack, {0, 0.1f, -0.4f}, 0.08f);
  for (float px : {-1.0f, 1.0f})
    GhostPart(ghost, {px, 0, -0.26f}, {0.09f, 3.04f, 0.09f});
  for (float py : {-1.02f, -0.02f, 0.98f, 1.54f})
    GhostPart(ghost, {0, py, 0}, {2.1f, 0.06f, 0.6f});
  rack->_lockedObject = ghost;
  rack->_likesPoint = Child(r, "LikesPoint", {0, 3.45f, 0});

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
    Box(plank, "Top", {}, {1.91f, 0.05f, 0.58f}, kPlankWood);
    Box(plank, "Lip", {0, -0.012f, -0.3f}, {1.91f, 0.075f, 0.03f}, kLipWood);
    shelf->_availableObject = plank;
    shelf->_selectionObject = Ghost(s, "Selection", {}, {1.91f, 0.08f, 0.6f},
                                    world_enums::BuildingType::Shelf, {0, 0.36f, -0.32f});
  }
  // Six zones: positions 0, 2, 4 on the lower shelf, 1, 3, 5 (the upper ones) on the middle one.
  // On the first rack 0 and 2 are free from the start, the rest for sale.
  GameObject* zones = Child(r, "Zones");
  for (int j = 0; j < 6; ++j) {
    const float zx = kZoneSpacing * static_cast<float>(j / 2 - 1);
    const float zy = (j % 2 ? heights[1] : heights[0]) + 0.025f;
    PlantZone* z =
        Zone(zones, std::to_string(j), {zx, zy, 0}, open && (j == 0 || j == 2), kZoneSpacing);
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
  const bool floor = type == Stand::Type::Stand;
  if (floor) {
    c->center = {0, 0.4f, 0};
    c->size = {0.6f, 0.8f, 0.6f};
    Disc(body, "Shadow", {0.04f, 0.004f, 0}, {0.7f, 0.004f, 0.45f}, kShadow, kShadowBias);
    for (float lx : {-0.17f, 0.17f}) {
      GameObject* leg = Child(body, "Leg", {lx, 0.37f, -0.08f});
      leg->transform().SetLocalEulerAngles({0, 0, lx > 0 ? 7.0f : -7.0f});
      Solid(leg, Shape::Kind::Box, {0.04f, 0.74f, 0.04f}, kWood);
    }
    Box(body, "BackLeg", {0, 0.37f, 0.14f}, {0.04f, 0.74f, 0.04f}, kDarkWood);
    Box(body, "Brace", {0, 0.3f, -0.08f}, {0.34f, 0.03f, 0.03f}, kDarkWood);
    Solid(Child(body, "Apron", {0, 0.72f, 0}), Shape::Kind::Cylinder, {0.44f, 0.05f, 0.34f},
          kDarkWood)
        ->sides = 16;
    Solid(Child(body, "Top", {0, 0.755f, 0}), Shape::Kind::Cylinder, {0.52f, 0.04f, 0.4f},
          kPlankWood)
        ->sides = 16;
  } else {
    c->center = {0, 0.25f, 0};
    c->size = {0.6f, 0.7f, 0.6f};
    const Color rope{0.9f, 0.82f, 0.66f, 1};
    Box(body, "Cord", {0, 0.45f + 2.0f, 0}, {0.015f, 4.0f, 0.015f}, {0.55f, 0.45f, 0.35f, 1});
    Solid(Child(body, "Knot", {0, 0.45f, -0.01f}), Shape::Kind::Sphere, {0.07f, 0.07f, 0.07f},
          rope);
    for (float side : {-1.0f, 1.0f}) {
      GameObject* cord = Child(body, "Strap", {side * 0.11f, 0.27f, -0.05f});
      cord->transform().SetLocalEulerAngles({0, 0, side * 32.0f});
      Solid(cord, Shape::Kind::Box, {0.014f, 0.42f, 0.014f}, rope);
    }
    Solid(Child(body, "Basket"), Shape::Kind::Cylinder, {0.46f, 0.16f, 0.4f}, rope)->sides = 14;
    Solid(Child(body, "Band", {0, 0.02f, 0}), Shape::Kind::Cylinder, {0.48f, 0.04f, 0.42f},
          {0.78f, 0.66f, 0.48f, 1})
        ->sides = 14;
    Box(body, "Tassel", {0, -0.12f, -0.12f}, {0.04f, 0.09f, 0.01f}, {0.78f, 0.66f, 0.48f, 1});
  }
  stand->_availableObject = body;
  stand->_lockedObject = floor ? Ghost(s, "Locked", {0, 0.39f, 0}, {0.56f, 0.78f, 0.5f},
                                       world_enums::BuildingType::Stand, {0, 0.65f, -0.3f})
                               : Ghost(s, "Locked", {0, 0.0f, 0}, {0.48f, 0.18f, 0.42f},
                                       world_enums::BuildingType::Pendant, {0, 0.35f, -0.3f});
  // Alone beside the racks, a stand's spot has room for a wider target than a shelf's.
  Zone(s, "Zone", {0, floor ? 0.775f : 0.08f, 0}, false, 0.8f)->_ownerStand = stand;
}

// The room around the furniture, wider and deeper than any view of it: a back wall with a
// window of daylight, wainscot and skirting, a plank floor with a rug, and a ceiling.
void BuildShell(GameObject* map) {
  GameObject* shell = Child(map, "Room");
  const float w = 44;
  Box(shell, "Wall", {0, 3.8f, 3.7f}, {w, 7.6f, 0.2f}, {0.96f, 0.89f, 0.78f, 1}, kWallBias);
  Box(shell, "Wainscot", {0, 0.55f, 3.59f}, {w, 1.1f, 0.02f}, {0.72f, 0.78f, 0.65f, 1},
      kOnWallBias - 3);
  Box(shell, "Rail", {0, 1.11f, 3.57f}, {w, 0.06f, 0.05f}, {0.98f, 0.95f, 0.89f, 1},
      kOnWallBias - 2);
  Box(shell, "Skirting", {0, 0.07f, 3.57f}, {w, 0.14f, 0.05f}, {0.98f, 0.95f, 0.89f, 1},
      kOnWallBias - 2);
  Box(shell, "Cornice", {0, 7.52f, 3.55f}, {w, 0.16f, 0.1f}, {0.99f, 0.97f, 0.93f, 1},
      kOnWallBias - 2);
  // Floor, its boards' seams and the ceiling as flat strips: one face each (a thin box's edges
  // would be drawn as hairlines), and short enough that those behind the camera, left out
  // whole, are never those in view.
  // Each kind on one object turned to lie flat, its strips placed by offset: the room has
  // hundreds of them, and every object costs the frame a walk.
  auto layer = [&](const char* name) {
    GameObject* o = Child(shell, name);
    o->transform().SetLocalEulerAngles({90, 0, 0});  // local (x, y, z) lies at (x, -z, y)
    return o;
  };
  GameObject *floor = layer("Floor"), *ceiling = layer("Ceiling"), *boards = layer("Boards");
  auto flat = [&](GameObject* o, glm::vec3 at, glm::vec2 size, Color color, float bias) {
    Shape* s = Solid(o, Shape::Kind::Quad, {size.x, size.y, 0.01f}, color);
    s->offset = {at.x, at.z, -at.y};
    s->depthBias = bias;
  };
  for (int k = 0; k < 14; ++k) {
    const float z = 3.6f - 3.0f * static_cast<float>(k) - 1.5f;
    flat(floor, {0, 0, z}, {w, 3.02f}, {0.78f, 0.59f, 0.42f, 1}, kFloorBias);
    flat(ceiling, {0, 7.6f, z}, {w, 3.02f}, {1.0f, 0.92f, 0.8f, 1}, kWallBias);
    if (k % 2 == 0 && k < 4)
      for (int b = -16; b <= 16; ++b)
        flat(boards, {0.55f * static_cast<float>(b), 0.001f, z - 1.5f}, {0.014f, 6.0f},
             {0.64f, 0.47f, 0.32f, 1}, kFloorBias + 10);
  }
  flat(floor, {0, 0, 3.65f}, {w, 0.12f}, {0.78f, 0.59f, 0.42f, 1}, kFloorBias);
  Disc(shell, "Rug", {0, 0.005f, 1.55f}, {4.8f, 0.01f, 2.1f}, {0.8f, 0.49f, 0.4f, 1}, kOnFloorBias,
       32);
  Disc(shell, "RugBand", {0, 0.008f, 1.55f}, {4.3f, 0.01f, 1.75f}, {0.95f, 0.84f, 0.68f, 1},
       kOnFloorBias + 1, 32);
  Disc(shell, "RugMiddle", {0, 0.011f, 1.55f}, {3.5f, 0.01f, 1.2f}, {0.84f, 0.56f, 0.45f, 1},
       kOnFloorBias + 2, 32);
  Disc(shell, "Sunlight", {-0.6f, 0.014f, 0.9f}, {2.6f, 0.01f, 1.1f}, {1.0f, 0.94f, 0.7f, 0.18f},
       kOnFloorBias + 3, 24);

  // The window over the racks, its sky, sun and far trees, a sill, curtains and their rod.
  GameObject* window = Child(shell, "Window", {0, 5.25f, 3.55f});
  // Daylight on the wall round the window: rings of glow, fainter outwards.
  for (int k = 0; k < 4; ++k) {
    const float d = 5.2f - 0.7f * static_cast<float>(k);
    Shape* glow = Solid(Child(window, "Glow", {0, -0.2f, 0.05f}), Shape::Kind::Sphere, glm::vec3(d),
                        {1.0f, 0.97f, 0.86f, 0.13f});
    glow->depthBias = kOnWallBias - 3 + 0.1f * static_cast<float>(k);
    glow->sides = 32;
  }
  Box(window, "Frame", {}, {2.8f, 2.6f, 0.04f}, {0.97f, 0.95f, 0.9f, 1}, kOnWallBias);
  Box(window, "Sky", {0, 0, -0.03f}, {2.5f, 2.3f, 0.01f}, {0.62f, 0.8f, 0.95f, 1}, kOnWallBias + 1);
  Box(window, "Haze", {0, -0.7f, -0.035f}, {2.5f, 0.9f, 0.01f}, {0.82f, 0.91f, 0.96f, 1},
      kOnWallBias + 1.2f);
  auto ball = [&](const char* name, glm::vec3 at, float d, Color c, float bias) {
    Shape* b = Solid(Child(window, name, at), Shape::Kind::Sphere, glm::vec3(d), c);
    b->depthBias = bias;
    b->sides = 20;
  };
  ball("Sun", {0.62f, 0.55f, -0.04f}, 0.5f, {1.0f, 0.95f, 0.72f, 1}, kOnWallBias + 1.4f);
  ball("Cloud", {-0.6f, 0.6f, -0.04f}, 0.34f, {1, 1, 1, 0.9f}, kOnWallBias + 1.5f);
  ball("Cloud", {-0.35f, 0.62f, -0.04f}, 0.44f, {1, 1, 1, 0.9f}, kOnWallBias + 1.5f);
  ball("Cloud", {-0.1f, 0.58f, -0.04f}, 0.3f, {1, 1, 1, 0.9f}, kOnWallBias + 1.5f);
  for (int k = 0; k < 6; ++k)
    ball("Tree", {-1.0f + 0.4f * k, -0.92f + 0.05f * (k % 2), -0.04f}, 0.42f + 0.08f * (k % 3),
         {0.5f + 0.04f * (k % 2), 0.7f, 0.46f, 1}, kOnWallBias + 1.6f);
  const Color frame{0.98f, 0.96f, 0.92f, 1};
  Box(window, "Top", {0, 1.2f, -0.05f}, {2.6f, 0.14f, 0.03f}, frame, kOnWallBias + 2);
  Box(window, "Bottom", {0, -1.2f, -0.05f}, {2.6f, 0.14f, 0.03f}, frame, kOnWallBias + 2);
  Box(window, "Left", {-1.25f, 0, -0.05f}, {0.12f, 2.5f, 0.03f}, frame, kOnWallBias + 2);
  Box(window, "Right", {1.25f, 0, -0.05f}, {0.12f, 2.5f, 0.03f}, frame, kOnWallBias + 2);
  Box(window, "Mullion", {0, 0, -0.055f}, {0.06f, 2.3f, 0.03f}, frame, kOnWallBias + 2.1f);
  Box(window, "Transom", {0, 0.25f, -0.055f}, {2.4f, 0.06f, 0.03f}, frame, kOnWallBias + 2.1f);
  Box(window, "Sill", {0, -1.27f, -0.12f}, {3.0f, 0.07f, 0.34f}, frame, kOnWallBias + 3);
  Box(window, "Rod", {0, 1.45f, -0.1f}, {3.9f, 0.045f, 0.045f}, {0.78f, 0.6f, 0.3f, 1},
      kOnWallBias + 5);
  for (float side : {-1.0f, 1.0f}) {
    const Color curtain{0.93f, 0.69f, 0.56f, 1}, fold{0.84f, 0.58f, 0.47f, 1};
    Box(window, "Curtain", {side * 1.62f, -0.05f, -0.1f}, {0.56f, 3.0f, 0.03f}, curtain,
        kOnWallBias + 4);
    for (float f : {-0.13f, 0.1f})
      Box(window, "Fold", {side * 1.62f + f, -0.05f, -0.115f}, {0.05f, 2.96f, 0.01f}, fold,
          kOnWallBias + 4.1f);
    Box(window, "Tie", {side * 1.62f, -0.35f, -0.125f}, {0.6f, 0.06f, 0.01f},
        {0.78f, 0.6f, 0.3f, 1}, kOnWallBias + 4.2f);
  }
  // Soft beams from the window, over the wall and behind the furniture.
  for (int k = 0; k < 2; ++k) {
    GameObject* beam = Child(shell, "Beam", {-0.9f + 0.9f * k, 3.3f, 3.3f});
    beam->transform().SetLocalEulerAngles({0, 0, -24.0f});
    Shape* b =
        Solid(beam, Shape::Kind::Quad, {0.7f + 0.2f * k, 4.4f, 0.01f}, {1.0f, 0.96f, 0.8f, 0.1f});
    b->depthBias = kOnWallBias + 6;
  }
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

namespace {
// Every close, cancel and "not now" control of the windows is a way back for Escape.
void MarkWaysBack(GameObject& o) {
  // (The prompted ways back of placing, moving and building are marked where they are made.)
  static constexpr std::string_view kNames[] = {"Hide", "Back", "Cancel", "popupNo"};
  if (o.GetComponent<leaf::Button>() && !o.GetComponent<leaf::CancelControl>())
    for (std::string_view n : kNames)
      if (o.name() == n) {
        o.AddComponent<leaf::CancelControl>();
        if (n == "Hide" || n == "Back") o.AddComponent<ui::ClosesWhenItCan>();
      }
  for (size_t i = 0; i < o.childCount(); ++i)
    MarkWaysBack(*o.child(i));
}

// The statistics card: opened from the settings panel in its place under the gear, a row a
// figure, closed by its cross, the gear or Escape.
GameObject* BuildStatsCard(GameObject& gear, Settings& settings) {
  constexpr float kRow = 80.0f, kFirstRow = -200.0f;
  const float height = -kFirstRow + kRow * static_cast<float>(Velmo::Stats::kFigures) + 20.0f;
  GameObject* card = ui::Rect(&gear, "Stats", {0.5f, 0}, {0, -30}, {960, height}, {0.5f, 1});
  ui::Panel(card, ui::kPaper, 40);
  ui::Text(card, "Title", ui::Words{"Stats", "stats_title"}, ui::kTitleText, ui::kInk, ui::kTop,
           {-60, -90}, {700, 100});
  leaf::Button* close = ui::IconButton(card, "CloseStats", "close", ui::kTop, {390, -90},
                                       ui::kMinTarget, {0.9f, 0.88f, 0.82f, 1}, ui::kInk);
  close->onClick.Add(&settings, &Settings::CloseStats);
  close->gameObject().AddComponent<leaf::CancelControl>();
  auto* view = card->AddComponent<StatsCard>();
  for (size_t i = 0; i < Velmo::Stats::kFigures; ++i) {
    const auto f = static_cast<Velmo::Stats::Figure>(i);
    const float y = kFirstRow - kRow * static_cast<float>(i);
    // A figure's label is keyed by its own name (a literal, so a C string).
    ui::Text(card, "Name", ui::Words{"Stats", Velmo::Stats::Name(f).data()}, ui::kText,
             ui::kSoftInk, ui::kTop, {-170, y}, {540, kRow}, leaf::TextLabel::Align::Left);
    view->_values.push_back(ui::Text(card, "Value", std::string(), ui::kText, ui::kInk, ui::kTop,
                                     {260, y}, {360, kRow}, leaf::TextLabel::Align::Right));
  }
  card->SetActive(false);
  return card;
}

}  // namespace

namespace {

// Over everything, the last child: the room under it takes no touch.
GameObject* BuildTabNotice(TabNotice& notice) {
  GameObject* root = ui::Fill(&notice.gameObject(), "TabNotice");
  ui::Panel(root, ui::kDim);
  GameObject* box = ui::Rect(ui::SafeArea(root), "Box", ui::kCentre, {0, 0}, {900, 480});
  ui::Panel(box, ui::kPaper, 48);
  ui::Text(box, "Text", ui::Words{"Hud", "tab_elsewhere"}, ui::kTitleText, ui::kInk, ui::kTop,
           {0, -150}, {800, 200});
  ui::MakeButton(box, "PlayHere", ui::Words{"Hud", "tab_play_here"}, ui::kBottom, {0, 130},
                 {560, 150}, ui::kGreen)
      ->onClick.Add(&notice, &TabNotice::PlayHere);
  return root;
}

}  // namespace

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
  // 890 wide: the narrowest phone's screen (945 units) keeps a margin at both sides.
  GameObject* bar = Child(safe, "Counters");
  bar->AddComponent<leaf::RectTransform>()->Place({0.5f, 1}, {0, -110}, {890, 130});
  for (int k = 0; k < 2; ++k) {
    const bool gold = k == 0;
    GameObject* pill = Child(bar, gold ? "Gold" : "Likes");
    pill->AddComponent<leaf::RectTransform>()->Place({gold ? 0.0f : 1.0f, 0.5f},
                                                     {gold ? 200.0f : -200.0f, 0}, {380, 110});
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
    // Between the icon and the pill's end, however wide the pill is.
    auto* text_rect = text->AddComponent<leaf::RectTransform>();
    text_rect->anchorMin = {0, 0.5f};
    text_rect->anchorMax = {1, 0.5f};
    text_rect->anchoredPosition = {50, 0};
    text_rect->sizeDelta = {-140, 100};
    auto* label = text->AddComponent<leaf::TextLabel>();
    label->fontSize = 64;
    label->minFontSize = 54;
    label->color = {0.25f, 0.3f, 0.2f, 1};
    (gold ? gems->_goldLabel : gems->_likesLabel) = label;
    (gold ? gems->_goldIconRoot : gems->_likesIconRoot) = icon_rect;
    icon->AddComponent<leaf::Punch>();  // swells as the currency lands
  }
  GameObject* notice = ui::Rect(safe, "SaveNotice", {0.5f, 1}, {0, -235}, {960, 80});
  ui::Panel(notice, {0.62f, 0.22f, 0.2f, 0.94f}, 40, false);
  leaf::TextLabel* notice_text =
      LocalizedText(notice, "Text", "Hud", "save_failed", 34, {1, 1, 1, 1}, ui::kCentre, {0, 0},
                    {920, 70}, leaf::TextLabel::Align::Center);
  notice->SetActive(false);
  auto* save_notice = safe->AddComponent<SaveNotice>();
  save_notice->_content = notice;
  save_notice->_label = notice_text->GetComponent<LocalizedLabel>();
  // The three captions stand 260 apart: each fits in 224, so that long ones (Russian) shrink a
  // little and still read as three words.
  constexpr glm::vec2 kCaption{224, 60};
  leaf::Button* shop = ui::IconButton(safe, "PlantsButton", "leaf", {0.5f, 0}, {-260, 250}, 200,
                                      ui::kGreen, {1, 1, 1, 1});
  ui::Text(&shop->gameObject(), "Text", ui::Words{"Hud", "shop_button"}, ui::kText, ui::kInk,
           {0.5f, 0}, {0, -45}, kCaption);
  leaf::Button* build = ui::IconButton(safe, "BuildingButton", "build", {0.5f, 0}, {0, 250}, 200,
                                       ui::kClay, {1, 1, 1, 1});
  LocalizedText(&build->gameObject(), "Text", "Building", "building_button", ui::kText, ui::kInk,
                {0.5f, 0}, {0, -45}, kCaption, leaf::TextLabel::Align::Center);
  leaf::Button* tasks = ui::IconButton(safe, "TasksButton", "check", {0.5f, 0}, {260, 250}, 200,
                                       ui::kBlue, {1, 1, 1, 1});
  LocalizedText(&tasks->gameObject(), "Text", "Tasks", "tasks_button", ui::kText, ui::kInk,
                {0.5f, 0}, {0, -45}, kCaption, leaf::TextLabel::Align::Center);
  // On a screen lying on its side the room's lowest shelf would sit behind a row at the bottom:
  // the three stand in a column at the right instead, clear of the room's middle.
  const struct {
    leaf::Button* button;
    float across, up;
  } row[] = {{shop, -260, 790}, {build, 0, 500}, {tasks, 260, 210}};
  for (const auto& r : row)
    r.button->gameObject().AddComponent<ui::Adapt>()->rule =
        [across = r.across, up = r.up](leaf::RectTransform& rect, glm::vec2 parent) {
          if (ui::Landscape(parent))
            rect.Place({1, 0}, {-170, up}, rect.sizeDelta);
          else
            rect.Place({0.5f, 0}, {across, 250}, rect.sizeDelta);
        };
  // The settings: a gear under the counters opens a card that says what each control is: the
  // sound and vibration switches, the language, and a way to close it.
  leaf::Button* gear = ui::IconButton(safe, "Switch", "gear", {0.5f, 1}, {0, -110}, ui::kMinTarget,
                                      {1, 1, 1, 0.9f}, ui::kInk);
  auto* settings = gear->gameObject().AddComponent<Settings>();
  gear->onClick.Add(settings, &Settings::Switch);
  settings->_soundIcons = {"icon:sound-off", "icon:sound-on"};
  settings->_vibroIcons = {"icon:vibro-off", "icon:vibro-on"};
  // Made at its first opening: a new player's first frame has no use for it.
  settings->buildCard = [gear] {
    auto* settings = gear->gameObject().GetComponent<Settings>();
    GameObject* card =
        ui::Rect(&gear->gameObject(), "Content", {0.5f, 0}, {0, -30}, {900, 1010}, {0.5f, 1});
    ui::Panel(card, ui::kPaper, 40);
    LocalizedText(card, "Title", "Hud", "settings_title", ui::kText, ui::kInk, {0, 1}, {290, -85},
                  {500, 90}, leaf::TextLabel::Align::Left);
    leaf::Button* close = ui::IconButton(card, "closeButton", "close", {1, 1}, {-85, -85},
                                         ui::kMinTarget, {0.9f, 0.88f, 0.82f, 1}, ui::kInk);
    close->gameObject().AddComponent<leaf::CancelControl>();
    close->onClick.Add(settings, &Settings::Close);
    for (bool sound : {true, false}) {
      const float y = sound ? -230.0f : -380.0f;
      LocalizedText(card, sound ? "SoundLabel" : "VibroLabel", "Hud",
                    sound ? "settings_sound" : "settings_vibration", ui::kText, ui::kInk, {0, 1},
                    {270, y}, {460, 100}, leaf::TextLabel::Align::Left);
      leaf::Button* b = ui::IconButton(card, sound ? "SwitchSound" : "SwitchVibro",
                                       sound ? "sound-on" : "vibro-on", {1, 1}, {-120, y},
                                       ui::kMinTarget, ui::kGreen, {1, 1, 1, 1});
      b->onClick.Add(settings, sound ? &Settings::SwitchSound : &Settings::SwitchVibro);
      leaf::Image* icon = b->gameObject().child(0)->GetComponent<leaf::Image>();
      (sound ? settings->_soundsButton : settings->_vibroButton) = icon;
    }
    LocalizedText(card, "LanguageLabel", "Hud", "settings_language", ui::kSmallText, ui::kSoftInk,
                  {0, 1}, {270, -500}, {460, 70}, leaf::TextLabel::Align::Left);
    GameObject* languages = ui::Rect(card, "language", {0.5f, 1}, {0, -610}, {860, 130});
    const struct {
      const char* choice;
      const char* key;
    } choices[] = {{"system", "language_system"}, {"en", "language_en"}, {"ru", "language_ru"}};
    for (size_t k = 0; k < 3; ++k) {
      leaf::TextLabel* caption = nullptr;
      leaf::Button* b =
          ui::MakeButton(languages, choices[k].choice, ui::Words{"Hud", choices[k].key},
                         {0.5f, 0.5f}, {-290.0f + 290.0f * static_cast<float>(k), 0},
                         {280, ui::kMinTarget}, ui::kPaper, &caption);
      if (caption) {
        caption->color = ui::kInk;
        caption->fontSize = ui::kSmallText;
      }
      const std::string choice = choices[k].choice;
      b->onClick.Add([settings = leaf::Ref<Settings>(settings), choice] {
        if (Settings* s = settings.Get()) s->SetLanguage(choice);
      });
      settings->_languageButtons.push_back({choice, b->GetComponent<leaf::Image>()});
    }
    ui::MakeButton(card, "ShowStats", ui::Words{"Stats", "stats_button"}, {0.5f, 1}, {-260, -770},
                   {340, ui::kMinTarget}, ui::kGreen)
        ->onClick.Add(settings, &Settings::ShowStats);
    // The garden carried out and back, and whether the browser keeps it.
    for (bool out : {true, false}) {
      leaf::Button* b = ui::MakeButton(card, out ? "exportButton" : "importButton",
                                       ui::Words{"Hud", out ? "export_button" : "import_button"},
                                       {0.5f, 1}, {out ? 45.0f : 305.0f, -770},
                                       {250, ui::kMinTarget}, out ? ui::kBlue : ui::kClay);
      b->onClick.Add(settings, out ? &Settings::Export : &Settings::Import);
    }
    for (bool kept : {true, false}) {
      leaf::TextLabel* note = ui::Text(card, kept ? "storageKept" : "storageNotKept",
                                       ui::Words{"Hud", kept ? "storage_kept" : "storage_not_kept"},
                                       ui::kSmallText, ui::kInk, {0.5f, 1}, {0, -915}, {820, 130});
      note->gameObject().SetActive(false);
      (kept ? settings->_keptNote : settings->_notKeptNote) = &note->gameObject();
    }
    card->SetActive(false);
    settings->_content = card;
    settings->_stats = BuildStatsCard(gear->gameObject(), *settings);
  };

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
  if (PromtHolder* banner = game->GetComponentInChildren<PromtHolder>(true))
    settings->_keepClearOf = banner->GetComponent<leaf::Image>();
  BuildDebugPanel(*game);
  game->AddComponent<TabNotice>()->build = BuildTabNotice;
  MarkWaysBack(*game);
  game->SetActive(true);
}

namespace {

void BuildCamera() {
  // Home frames the whole furnished wall on a phone held upright, between the counters and the
  // buttons, from a little above, so shelves show their tops and the floor runs under the stands;
  // far enough back for the stands and pendants beside the racks.
  const glm::vec3 home{0, 5.05f, -19.1f}, home_angles{8, 0, 0};
  GameObject* start = GameObject::Create("CameraStart");
  start->transform().SetLocalPosition(home);
  start->transform().SetLocalEulerAngles(home_angles);
  GameObject* rig = GameObject::Create("CameraRig");
  rig->SetActive(false);
  rig->transform().SetLocalPosition(home);
  rig->transform().SetLocalEulerAngles(home_angles);
  auto* controller = rig->AddComponent<leaf::TouchCameraController>();
  // Up to 7.4, under the ceiling: a screen on its side sees the whole wall from higher up.
  controller->boundsMin = {-3, 1.0f, -20};
  controller->boundsMax = {3, 7.4f, -8};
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

// The camera's pans and pinches stay inside what the shell draws: its wall and floor are 44 m
// wide, the floor runs 42 m out from the wall, and a look up meets the ceiling before the top of
// the wall (so the wall counts as reaching up out of sight).
constexpr float kRoomHalfWidth = 20.0f, kRoomFront = -36.0f, kWallFace = 3.6f, kViewTop = 30.0f;

void KeepCameraInRoom() {
  leaf::Camera* cam = leaf::Camera::main();
  auto* controller = cam ? cam->GetComponentInParent<leaf::TouchCameraController>() : nullptr;
  if (!controller) return;
  controller->roomMin = {-kRoomHalfWidth, 0.0f, kRoomFront};
  controller->roomMax = {kRoomHalfWidth, kViewTop, kWallFace};
}

IDailyTaskObservable* PlantShop() {
  Interface* ui = Interface::Instance();
  return ui ? ui->Windows().Plants.Get() : nullptr;
}

void BuildLevel(GameObject& root) {
  GameObject* l = &root;
  auto* level = l->AddComponent<Level>();
  level->_likesPoint = Child(l, "LikesPoint", {0, 3.45f, 3.0f});
  GameObject* racks = Child(l, "Racks");
  BuildRack(racks, 0, -1.15f, true);
  BuildRack(racks, 1, 1.15f, false);
  // Stands and pendants beside the racks, never in front of a shelf.
  GameObject* stands = Child(l, "Stands");
  BuildStand(stands, 0, {-2.6f, 0, 2.75f}, Stand::Type::Stand);
  BuildStand(stands, 1, {2.6f, 0, 2.75f}, Stand::Type::Stand);
  BuildStand(stands, 2, {-2.6f, 3.3f, 2.9f}, Stand::Type::Pendant);
  BuildStand(stands, 3, {2.6f, 3.3f, 2.9f}, Stand::Type::Pendant);
  GameObject* points = Child(l, "BuildingPoints");
  // The catcher's spot: a round plinth on the window sill, in the sun.
  GameObject* p = Child(points, "0", {0, 4.015f, 3.38f});
  Solid(Child(p, "Spot", {0, 0.008f, 0}), Shape::Kind::Cylinder, {0.36f, 0.016f, 0.24f},
        {0.74f, 0.56f, 0.38f, 1})
      ->sides = 16;
  auto* point = p->AddComponent<BuildingPoint>();
  point->_id = 1;
  point->_cameraPoint = Child(p, "CameraPoint", {0, 0.4f, -6});
  // The catcher stands on the point itself.
  level->_buildingPoints.SunbeamCatcher = point;
  BuildCatSpawner(*l);
}

void BuildRoom() {
  GameObject* map = GameObject::Create("Map");
  map->SetActive(false);
  map->AddComponent<Map>();
  BuildShell(map);

  leaf::Resources::Instantiate("Levels/Level_0", map);
  // One step: map, then level, then furniture are created in that order.
  map->SetActive(true);
  KeepCameraInRoom();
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
  services->AddComponent<StatsCounter>();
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
