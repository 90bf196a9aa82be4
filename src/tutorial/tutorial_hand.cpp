/*
 * Places two hand pictures in canvas units from screen pixels. TutorialHand works out its point
 * anew each late update, from a control, a world point or a fixed screen point, so it follows
 * whatever moves. CreativeHand chases the mouse at a limited speed and shrinks and tilts while the
 * button is down. Both turn the y axis over, since their points count down from the top and the
 * canvas anchors count up from the bottom.
 */
#include "tutorial/tutorial_hand.hpp"

#include <cmath>

#include "platform/camera.hpp"
#include "platform/input.hpp"
#include "platform/resources.hpp"
#include "platform/rest.hpp"
#include "platform/scene.hpp"
#include "platform/screen.hpp"
#include "platform/time.hpp"
#include "platform/tween.hpp"

glm::vec2 TutorialHand::Under(const leaf::RectTransform& control) {
  const leaf::ScreenRect b = control.ScreenBounds();
  // At 92% of the height, still inside the control: one at y 100 and 50 high is touched at y 146.
  return {b.x + b.width * 0.5f, b.y + b.height * 0.92f};
}

void TutorialHand::Place() {
  auto* rect = GetComponent<leaf::RectTransform>();
  if (!rect) return;
  if (const leaf::RectTransform* c = under.Get())
    screenPoint = onControl ? onControl(*c, flipped) : Under(*c);
  glm::vec2 p = screenPoint;
  // A world point wins over the screen point, even one just taken from a control.
  if (world) {
    leaf::Camera* cam = leaf::Camera::main();
    if (!cam) return;
    const glm::vec3 s = cam->WorldToScreenPoint(worldPoint);
    p = {s.x, s.y};
  }
  const float scale = leaf::Canvas::ScreenScale();
  rect->anchorMin = rect->anchorMax = {0.0f, 0.0f};
  // The fingertip is the rectangle's top corner on the pointing side; the hand hangs below it,
  // and a flipped one comes from the left with the mirrored picture.
  rect->pivot = {flipped ? 1.0f : 0.0f, 1.0f};
  // On a screen 800 high at scale 2, the pixel (100, 200) becomes (50, 300).
  rect->anchoredPosition = {p.x / scale, (leaf::Screen::height() - p.y) / scale};
  if (auto* img = GetComponent<leaf::Image>())
    img->sprite = flipped ? "icon:hand-left" : "icon:hand";
}

void TutorialHand::OnLateUpdate() {
  Place();
  // It pulses to be seen, and rests, half pressed, with the room.
  const float tap = 0.5f + 0.5f * leaf::Rest::motion() * std::sin(leaf::Time::time() * 6.0f);
  transform().SetLocalScale(glm::vec3(1.0f - 0.1f * tap, 1.0f - 0.1f * tap, 1.0f));
}

namespace Velmo::Creative {

void CreativeHand::Launch() {
  if (!leaf::Scene::HasCurrent()) return;
  for (leaf::Canvas* c : leaf::Canvas::All())
    if (c->renderMode == leaf::Canvas::RenderMode::ScreenSpace) {
      leaf::Resources::Instantiate("Velmo/[CreativeHand]", &c->gameObject());
      return;
    }
}

void CreativeHand::OnStart() {
  _myTranform = GetComponent<leaf::RectTransform>();
}

void CreativeHand::OnUpdate() {
  leaf::RectTransform* r = _myTranform.Get();
  if (!r) return;
  const float scale = leaf::Canvas::ScreenScale();
  const glm::vec2 m = leaf::Input::mousePosition();
  const glm::vec2 target{m.x / scale, (leaf::Screen::height() - m.y) / scale};
  r->anchorMin = r->anchorMax = {0.0f, 0.0f};
  const glm::vec2 d = target - r->anchoredPosition;
  const float step = 800.0f * leaf::Time::deltaTime();
  r->anchoredPosition =
      glm::length(d) <= step ? target : r->anchoredPosition + glm::normalize(d) * step;
  leaf::GameObject* child = gameObject().childCount() ? gameObject().child(0) : nullptr;
  if (leaf::Input::GetMouseButtonDown(0)) {
    leaf::DOScale(transform(), 0.8f, 0.1f);
    if (child) leaf::DOLocalRotate(child->transform(), {15, 15, 35}, 0.1f);
  }
  if (leaf::Input::GetMouseButtonUp(0)) {
    leaf::DOScale(transform(), 1.0f, 0.1f);
    if (child) leaf::DOLocalRotate(child->transform(), {0, 0, 35}, 0.1f);
  }
}

}  // namespace Velmo::Creative
