#include "camera/camera_manager.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "platform/camera.hpp"
#include "platform/screen.hpp"
#include "platform/tween.hpp"
#include "platform/ui.hpp"
#include "state/saves.hpp"
#include "tools/screen_layout.hpp"
#include "tools/ui_tools.hpp"
#include "world/furniture.hpp"
#include "world/layers.hpp"
#include "world/room_hooks.hpp"

using Velmo::Saves::Saves;

namespace {

// A camera keeps the width of its widest shape on a wider screen and loses height: the zoom
// that shows a view as tall as it is there (the zoom itself on any narrower screen).
float AsTallAsOnTheWidest(float zoom) {
  const leaf::Camera* cam = leaf::Camera::main();
  const float aspect = static_cast<float>(leaf::Screen::width()) /
                       static_cast<float>(std::max(1, leaf::Screen::height()));
  if (!cam || cam->widestAspect <= 0.0f || aspect <= cam->widestAspect) return zoom;
  const float t = std::tan(glm::radians(zoom) * 0.5f);
  return glm::degrees(2.0f * std::atan(t * aspect / cam->widestAspect));
}
constexpr float kPlantFocusZoom = 9.0f;
constexpr float kZoomTime = 0.5f;

using Pose = CameraManager::Pose;
using Target = CameraManager::Target;

// The camera's pixels a unit at unit depth with another field of view, on this screen.
float FocalAt(const leaf::Camera& cam, float zoom) {
  const float now = std::tan(glm::radians(cam.fieldOfView()) * 0.5f);
  return cam.FocalLength() * now / std::tan(glm::radians(zoom) * 0.5f);
}

glm::vec3 Project(const Pose& pose, float focal, glm::vec3 p) {
  const glm::vec3 v = glm::inverse(pose.rotation) * (p - pose.position);
  const float z = std::max(v.z, 1e-3f);
  return {leaf::Screen::width() * 0.5f + v.x / z * focal,
          leaf::Screen::height() * 0.5f - v.y / z * focal, z};
}

// A target's rectangle on the screen: min x, min y, max x, max y.
glm::vec4 OnScreen(const Pose& pose, float focal, const Target& t) {
  glm::vec4 r{INFINITY, INFINITY, -INFINITY, -INFINITY};
  for (float sx : {-1.0f, 1.0f})
    for (float sy : {-1.0f, 1.0f}) {
      const glm::vec3 s =
          Project(pose, focal, t.centre + glm::vec3(sx * t.half.x, sy * t.half.y, 0));
      r = {std::min(r.x, s.x), std::min(r.y, s.y), std::max(r.z, s.x), std::max(r.w, s.y)};
    }
  return r;
}

glm::vec4 Bounds(const Pose& pose, float focal, const std::vector<Target>& targets) {
  glm::vec4 r{INFINITY, INFINITY, -INFINITY, -INFINITY};
  for (const Target& t : targets) {
    const glm::vec4 b = OnScreen(pose, focal, t);
    r = {std::min(r.x, b.x), std::min(r.y, b.y), std::max(r.z, b.z), std::max(r.w, b.w)};
  }
  return r;
}

float Depth(const Pose& pose, const std::vector<Target>& targets) {
  float sum = 0.0f;
  for (const Target& t : targets)
    sum += (glm::inverse(pose.rotation) * (t.centre - pose.position)).z;
  return targets.empty() ? 1.0f : sum / static_cast<float>(targets.size());
}

// Moves the camera across its own view so that what it shows moves `by` on the screen (pixels,
// y down); exact for things at `depth`.
void Shift(Pose& pose, float focal, float depth, glm::vec2 by) {
  pose.position -= pose.rotation * glm::vec3(by.x * depth / focal, -by.y * depth / focal, 0.0f);
}

// Along one screen axis: how far to move intervals [lo, hi] so that as many as can lie whole
// inside [a, b], none cut by its ends. Those that fit together are centred between the ends.
float ChooseWindow(const std::vector<glm::vec2>& spans, float a, float b) {
  float lo = INFINITY, hi = -INFINITY;
  for (glm::vec2 s : spans) {
    lo = std::min(lo, s.x);
    hi = std::max(hi, s.y);
  }
  if (spans.empty()) return 0.0f;
  const float length = b - a;
  if (hi - lo <= length) return (a + b) * 0.5f - (lo + hi) * 0.5f;
  const float middle = (lo + hi) * 0.5f;
  float best = 0.0f, best_off = INFINITY;
  int best_count = -1;
  bool best_clean = false;
  for (glm::vec2 first : spans) {
    const float w0 = first.x - 2.0f, w1 = w0 + length;
    int count = 0;
    bool clean = true;
    float in_lo = INFINITY, in_hi = -INFINITY;
    for (glm::vec2 s : spans) {
      if (s.x >= w0 && s.y <= w1) {
        ++count;
        in_lo = std::min(in_lo, s.x);
        in_hi = std::max(in_hi, s.y);
      } else if (s.y > w0 && s.x < w1) {
        clean = false;
      }
    }
    // Centred over the ones it holds, unless that cuts one of the others.
    float shift = a - w0;
    const float centred = (a + b) * 0.5f - (in_lo + in_hi) * 0.5f;
    bool centred_clean = true;
    for (glm::vec2 s : spans) {
      const bool inside = s.x + centred >= a && s.y + centred <= b;
      if (!inside && s.y + centred > a && s.x + centred < b) centred_clean = false;
    }
    if (centred_clean) {
      shift = centred;
      clean = true;
    }
    const float off = std::abs((a + b) * 0.5f - (middle + shift));
    const bool better = clean != best_clean   ? clean
                        : count != best_count ? count > best_count
                                              : off < best_off;
    if (best_count < 0 || better) {
      best = shift;
      best_off = off;
      best_count = count;
      best_clean = clean;
    }
  }
  return best;
}

// The furnished wall, as far as a home view must show it: the stands' feet and shadows on the
// floor, the racks and the pendants with their bubbles beside them, and the window up to its
// curtain rod.
const std::vector<Target>& WallBox() {
  static const std::vector<Target> box = {{{0.0f, -0.1f, 2.75f}, {2.95f, 0.15f}},
                                          {{0.0f, 3.7f, 2.9f}, {2.95f, 0.4f}},
                                          {{0.0f, 6.8f, 3.45f}, {1.95f, 0.05f}}};
  return box;
}

bool Inside(glm::vec4 r, glm::vec4 area) {
  return r.x >= area.x - 0.5f && r.y >= area.y - 0.5f && r.z <= area.z + 0.5f &&
         r.w <= area.w + 0.5f;
}
}  // namespace

const std::vector<CameraManager::Target>& CameraManager::FurnishedWall() {
  return WallBox();
}

void CameraManager::OnCreate() {
  Singleton<CameraManager>::OnCreate();
  _touchController = GetComponent<leaf::TouchCameraController>();
  _focusController = GetComponent<leaf::FocusController>();
  TouchesActive = true;
  if (leaf::TouchCameraController* c = _touchController.Get())
    c->OnPick.Add(this, &CameraManager::OnPickItem);
  // The plants ask these while they live; the room outlives no camera.
  RoomHooks::Current().FocusStart = [] {
    if (CameraManager* m = CameraManager::Instance())
      m->Focus(Configuration::CameraPointType::Start);
  };
}

void CameraManager::OnDestroy() {
  if (leaf::TouchCameraController* c = _touchController.Get())
    c->OnPick.Remove(this, &CameraManager::OnPickItem);
}

bool CameraManager::CanMove() const {
  return Saves::TutorialStep() < 0;
}

void CameraManager::Focus(Configuration::CameraPointType focusPoint) {
  const Configuration::CameraPointPreset preset = Configuration::Data().GetCameraPoint(focusPoint);
  if (focusPoint == Configuration::CameraPointType::Start) {
    if (!CanMove()) return;
    GoHome(kZoomTime);
    return;
  }
  float zoom = preset.Zoom;
  // On a screen lying on its side the view keeps the width of an upright one and loses height:
  // a rack's top shelf and its price went under the counters. The point is shown as tall as on
  // the widest screen that keeps the width, though never wider than home.
  const float tall = AsTallAsOnTheWidest(zoom);
  if (tall != zoom) zoom = std::max(zoom, std::min(tall, Home().zoom));
  Focus(preset.Point, zoom, 0.5f);
}

void CameraManager::Focus(glm::vec3 point, float zoom, float /*focusTime: the controller's own*/) {
  if (!CanMove()) return;
  if (leaf::FocusController* f = _focusController.Get())
    f->FocusOn(point, transform().rotation(), zoom);
}

void CameraManager::ChangeZoom(float zoom) {
  if (leaf::Camera* cam = leaf::Camera::main()) leaf::DOFieldOfView(*cam, zoom, kZoomTime);
}

void CameraManager::MoveToPoint(const leaf::GameObject* point, float speed) {
  if (!point) return;
  const glm::vec3 at = point->transform().position();
  const glm::quat turn = point->transform().rotation();
  if (speed <= 0) {
    transform().SetPositionAndRotation(at, turn);
    return;
  }
  leaf::DOMove(transform(), at, speed);
  leaf::DORotateQuaternion(transform(), turn, speed);
}

void CameraManager::OnPickItem(const leaf::RaycastHit& hit) {
  if (!TouchesActive || Velmo::UI::Tools::UITools::IsPointerOverUI() || !hit.collider) return;
  if (hit.gameObject().layer() != Layers::kPlantZones) return;
  if (PlantZone* zone = hit.gameObject().GetComponentInParent<PlantZone>())
    OnZonePicked.Raise(*zone);
}

void CameraManager::FocusOnPlant(glm::vec3 point) {
  if (!CanMove() && Saves::TutorialStep() < 2) return;
  leaf::FocusController* f = _focusController.Get();
  if (!f) return;
  const glm::quat rotation = transform().rotation();
  float zoom = kPlantFocusZoom;
  // On a screen lying on its side the plant view's sheet stands at the right and the counters
  // take a larger share of the height: the plant is shown as tall as on an upright phone (a wide
  // screen otherwise narrows the view to keep the wall's width) and brought into the middle of
  // what is left, its pot low, so that neither covers it.
  const float w = static_cast<float>(leaf::Screen::width());
  const float h = static_cast<float>(leaf::Screen::height());
  if (layout::Landscape(w, h)) {
    const float t = std::tan(glm::radians(kPlantFocusZoom) * 0.5f);
    zoom = AsTallAsOnTheWidest(kPlantFocusZoom);
    const float units = leaf::Canvas::ScreenScale();
    const float sheet = (layout::SheetWidth(w / units, true) + layout::kSheetMargin) * units;
    const float counters = layout::kTopReserve * units;
    const float per_pixel = f->focusDistance * 2.0f * t / h;
    const float down = counters * 0.5f + h * 0.2f;
    point += rotation * glm::vec3(sheet * 0.5f * per_pixel, down * per_pixel, 0.0f);
  }
  f->FocusOn(point, rotation, zoom);
}

CameraManager::Target CameraManager::TouchTarget(const PlantZone& zone) {
  const leaf::Transform& t = zone.transform();
  // Its face towards the room: a finger's ray meets that before anything behind it.
  if (const auto* c = zone.GetComponent<leaf::BoxCollider>())
    return {t.position() + t.rotation() * (c->center - glm::vec3(0, 0, c->size.z * 0.5f)),
            glm::vec2(c->size.x, c->size.y) * 0.5f};
  return {t.position(), glm::vec2(0.3f)};
}

glm::vec4 CameraManager::ClearArea(bool prompts) {
  const float w = static_cast<float>(leaf::Screen::width());
  const float h = static_cast<float>(leaf::Screen::height());
  const leaf::ScreenRect safe = leaf::Screen::safeArea();
  const float units = leaf::Canvas::ScreenScale();
  // As the HUD lays itself out: counters 175 units down from the safe top; the buttons' row
  // (or column, on a screen on its side) and the prompts of placing and moving.
  const float top = h - (safe.y + safe.height) + layout::kTopReserve * units;
  if (layout::Landscape(w, h)) {
    const float right = w - (safe.x + safe.width) + (prompts ? 620.0f : 340.0f) * units;
    return {safe.x, top, w - right, h - safe.y};
  }
  const float bottom = safe.y + (prompts ? 490.0f : 370.0f) * units;
  return {safe.x, top, safe.x + safe.width, h - bottom};
}

CameraManager::Pose CameraManager::Current() const {
  Pose p{transform().position(), transform().rotation(), 27.0f};
  if (const leaf::Camera* cam = leaf::Camera::main()) p.zoom = cam->fieldOfView();
  return p;
}

bool CameraManager::Pose::Near(const Pose& o) const {
  return glm::length(position - o.position) < 0.01f && std::abs(zoom - o.zoom) < 0.01f &&
         std::abs(glm::dot(rotation, o.rotation)) > 0.9999f;
}

CameraManager::Pose CameraManager::Authored() const {
  Pose authored;
  authored.zoom = Configuration::Data().GetCameraPoint(Configuration::CameraPointType::Start).Zoom;
  if (const leaf::GameObject* s = _startPoint.Get()) {
    authored.position = s->transform().position();
    authored.rotation = s->transform().rotation();
  }
  return authored;
}

CameraManager::Pose CameraManager::Home() const {
  return Fitted(Authored(), WallBox(), ClearArea(false));
}

CameraManager::Pose CameraManager::Fitted(const Pose& authored, const std::vector<Target>& box,
                                          glm::vec4 area) const {
  const leaf::Camera* cam = leaf::Camera::main();
  if (!cam || box.empty()) return authored;
  if (Inside(Bounds(authored, FocalAt(*cam, authored.zoom), box), area)) return authored;
  // A wider view from the same place, turned the same way, moved across it to centre the wall
  // in the clear area: as narrow as still shows all of it.
  auto placed = [&](float zoom) {
    Pose p = authored;
    p.zoom = zoom;
    const float focal = FocalAt(*cam, zoom);
    for (int i = 0; i < 3; ++i) {
      const glm::vec4 b = Bounds(p, focal, box);
      const glm::vec2 miss = glm::vec2(b.x + b.z, b.y + b.w) * 0.5f -
                             glm::vec2(area.x + area.z, area.y + area.w) * 0.5f;
      Shift(p, focal, Depth(p, box), -miss);
    }
    return p;
  };
  auto fits = [&](float zoom) {
    return Inside(Bounds(placed(zoom), FocalAt(*cam, zoom), box), area);
  };
  if (fits(authored.zoom)) return placed(authored.zoom);
  float ok = 60.0f, bad = authored.zoom;
  for (int i = 0; i < 20; ++i) {
    const float mid = (ok + bad) * 0.5f;
    (fits(mid) ? ok : bad) = mid;
  }
  return placed(ok);
}

void CameraManager::WidenPinch(const Pose& home) {
  leaf::TouchCameraController* c = _touchController.Get();
  if (!c) return;
  // A pinch out from home goes no wider than home, and never jumps in from it.
  c->maxZoom = std::max(kWidestPinch, home.zoom);
  // Pans and pinches keep the furnished wall on the screen: no side shows more than a quarter
  // of the screen beside it, or than home does on a screen whose home must (the wall fitted
  // between the counters and the buttons of a tall phone).
  // The furnished wall's box (WallBox's outer corners).
  c->contentMin = {-2.95f, -0.25f, 2.75f};
  c->contentMax = {2.95f, 6.85f, 3.45f};
  c->allowEmpty = [home] {
    const leaf::Camera* cam = leaf::Camera::main();
    const float w = static_cast<float>(leaf::Screen::width());
    const float h = static_cast<float>(leaf::Screen::height());
    if (!cam || w <= 0 || h <= 0) return glm::vec4(kMostEmpty);
    const glm::vec4 r = Bounds(home, FocalAt(*cam, home.zoom), WallBox());
    const glm::vec4 at_home{r.x / w, r.y / h, (w - r.z) / w, (h - r.w) / h};
    return glm::max(glm::vec4(kMostEmpty), at_home + glm::vec4(0.01f));
  };
}

void CameraManager::MoveTo(const Pose& pose, float seconds) {
  leaf::Camera* cam = leaf::Camera::main();
  // Whatever glide was under way gives way to this one.
  leaf::Tweens::Kill(&gameObject());
  if (cam) leaf::Tweens::Kill(cam);
  if (seconds <= 0.0f) {
    transform().SetPositionAndRotation(pose.position, pose.rotation);
    if (cam) cam->SetFieldOfView(pose.zoom);
    return;
  }
  leaf::DOMove(transform(), pose.position, seconds);
  leaf::DORotateQuaternion(transform(), pose.rotation, seconds);
  if (cam) leaf::DOFieldOfView(*cam, pose.zoom, seconds);
}

void CameraManager::MoveToShow(const leaf::GameObject* point, const std::vector<Target>& region,
                               float seconds, bool under_banner) {
  guide_region_ = region;
  guide_under_banner_ = under_banner;
  MoveToShow(point, seconds);
}

void CameraManager::MoveToShow(const leaf::GameObject* point, float seconds) {
  if (!point) return;
  const std::vector<Target>& region = guide_region_;
  const Pose authored{point->transform().position(), point->transform().rotation(), kGuideZoom};
  // Under the counters and the guide's banner with its bar, whatever the screen.
  glm::vec4 area = ClearArea(false);
  const leaf::ScreenRect safe = leaf::Screen::safeArea();
  const float below_banner = static_cast<float>(leaf::Screen::height()) - (safe.y + safe.height) +
                             kBannerBottom * leaf::Canvas::ScreenScale();
  if (guide_under_banner_) area.y = std::max(area.y, below_banner);
  const Pose pose = Fitted(authored, region, area);
  framing_ = false;
  MoveTo(pose, seconds);
}

void CameraManager::GoHome(float seconds) {
  framing_ = false;
  home_ = Home();
  WidenPinch(home_);
  screen_ = {leaf::Screen::width(), leaf::Screen::height()};
  MoveTo(home_, seconds);
}

void CameraManager::OnUpdate() {
  const glm::ivec2 screen{leaf::Screen::width(), leaf::Screen::height()};
  if (screen == screen_) return;
  // The first frame: the rig stands where the room put it.
  if (screen_ == glm::ivec2(0) && _startPoint.Get()) home_ = Authored();
  screen_ = screen;
  // A camera resting at home when the screen changes (the page's first size, a phone turned)
  // rests at the new screen's home.
  const Pose now = Current();
  const bool at_home = now.Near(home_);
  const Pose home = Home();
  WidenPinch(home);
  home_ = home;
  if (framing_) {
    // The spots framed again for the new screen, and the way back leads to its home.
    if (before_home_) before_ = home;
    MoveTo(Framed().value_or(before_), 0.0f);
  } else if (at_home) {
    MoveTo(home, 0.0f);
  }
}

void CameraManager::FrameSpots(const std::vector<PlantZone*>& spots, bool back_home) {
  if (!CanMove() || !leaf::Camera::main() || spots.empty()) return;
  if (!framing_) {
    const Pose now = Current();
    // From home the way back is home, on whatever screen the framing ends: a phone turned while
    // a plant is in hand would otherwise come back to the other screen's home.
    before_home_ = back_home || now.Near(home_);
    before_ = back_home ? Home() : now;
  }
  framing_ = true;
  spots_.clear();
  spots_.reserve(spots.size());
  for (const PlantZone* z : spots)
    spots_.push_back(TouchTarget(*z));
  if (std::optional<Pose> pose = Framed()) MoveTo(*pose, kZoomTime);
}

std::optional<CameraManager::Pose> CameraManager::Framed() const {
  const leaf::Camera* cam = leaf::Camera::main();
  if (!cam || spots_.empty()) return std::nullopt;
  const std::vector<Target>& targets = spots_;
  float narrowest = INFINITY;
  for (const Target& t : targets)
    narrowest = std::min({narrowest, t.half.x, t.half.y});
  Pose pose = before_;
  const float focal = FocalAt(*cam, pose.zoom);
  const float touch = kTouchCss * leaf::Screen::pixelRatio();
  const glm::vec4 area = ClearArea(true);
  float far = 0.0f;
  for (const Target& t : targets)
    far = std::max(far, (glm::inverse(pose.rotation) * (t.centre - pose.position)).z);
  // Already near enough and all in the clear: the camera stays.
  if (focal * 2.0f * narrowest / far >= touch && Inside(Bounds(pose, focal, targets), area))
    return std::nullopt;
  // Near enough for the narrowest target to be a finger wide at the furthest one's depth.
  const float closer = far - focal * 2.0f * narrowest / touch;
  if (closer > 0.0f) pose.position += pose.rotation * glm::vec3(0, 0, closer);
  for (int i = 0; i < 3; ++i) {
    std::vector<glm::vec2> across, up;
    for (const Target& t : targets) {
      const glm::vec4 r = OnScreen(pose, focal, t);
      across.push_back({r.x, r.z});
      up.push_back({r.y, r.w});
    }
    const glm::vec2 by{ChooseWindow(across, area.x, area.z), ChooseWindow(up, area.y, area.w)};
    Shift(pose, focal, Depth(pose, targets), by);
  }
  return pose;
}

void CameraManager::EndFramingSpots() {
  if (!framing_) return;
  framing_ = false;
  MoveTo(before_, kZoomTime);
}
