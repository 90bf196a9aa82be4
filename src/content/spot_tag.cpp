/*
 * Builds a price tag as a world-space canvas under a spot's mark and refits it on each update.
 * SaleTag assembles the hidden tag and hands SpotTag the spot's width and its step-up flag;
 * OnUpdate then measures the camera's scale at the mark and derives the tag's local size and
 * height from it.
 */
#include "content/spot_tag.hpp"

#include <cmath>
#include <string>

#include "content/ui_kit.hpp"
#include "hud/hud.hpp"
#include "platform/camera.hpp"
#include "platform/screen.hpp"
#include "platform/ui.hpp"
#include "state/configuration.hpp"

namespace content {

namespace {
constexpr glm::vec2 kTagSize{140, 84};
}

void SpotTag::OnUpdate() {
  leaf::Camera* cam = leaf::Camera::main();
  leaf::GameObject* mark = gameObject().parent();
  if (!cam || !mark) return;
  // Pixels a metre where the spot is, across the screen.
  const glm::vec3 at = mark->transform().position();
  const glm::vec3 a = cam->WorldToScreenPoint(at);
  // Stepping along the camera's own right axis keeps both points equally deep, so the scale
  // doesn't depend on how the spot is turned.
  const glm::vec3 b = cam->WorldToScreenPoint(at + cam->transform().right() * 0.5f);
  const float per_metre = glm::length(glm::vec2(b - a)) / 0.5f;
  // Leaves the last size and place standing, and keeps the division below away from zero.
  if (a.z <= 0.0f || per_metre < 1e-3f) return;
  // At pixel ratio 2 and 100 pixels a metre this is 0.0052, making the tag 0.728 m wide: over a
  // 0.6 m spot, so a raised one steps up.
  const float unit = cssPerUnit * leaf::Screen::pixelRatio() / per_metre;  // metres a unit
  const float high = kTagSize.y * unit;
  const bool step_up = raised && kTagSize.x * unit > width;
  // Local to the mark, so these metres hold only while the mark is unscaled.
  transform().SetLocalScale(glm::vec3(unit));
  transform().SetLocalPosition(
      {0.0f, 0.5f * high + 0.03f + (step_up ? high * 1.15f : 0.0f), -0.02f});
}

leaf::GameObject* SaleTag(leaf::GameObject* mark, float width, bool raised) {
  using namespace ui;
  leaf::GameObject* tag = leaf::GameObject::Create("Tag", mark);
  auto* look = tag->AddComponent<SpotTag>();
  look->width = width;
  look->raised = raised;
  tag->AddComponent<leaf::RectTransform>()->sizeDelta = kTagSize;
  tag->AddComponent<leaf::Canvas>()->renderMode = leaf::Canvas::RenderMode::WorldSpace;
  tag->AddComponent<KeepClearOfBubbles>();
  auto* back = tag->AddComponent<leaf::Image>();
  back->color = {1.0f, 0.98f, 0.93f, 0.97f};
  back->cornerRadius = 40;
  back->outlineWidth = 4;
  back->outlineColor = {0.93f, 0.68f, 0.15f, 1};
  back->raycastTarget = false;  // a tap on the tag reaches the spot
  leaf::GameObject* text = leaf::GameObject::Create("Price", tag);
  text->AddComponent<leaf::RectTransform>()->Place(kCentre, {0, -4}, {136, 76});
  auto* label = text->AddComponent<leaf::TextLabel>();
  label->fontSize = 56;
  label->color = kInk;
  label->text = std::to_string(Configuration::Formulas::GetShelfPrice());
  leaf::GameObject* coin = leaf::GameObject::Create("Coin", tag);
  coin->AddComponent<leaf::RectTransform>()->Place(kTop, {0, 8}, {48, 48});
  auto* icon = coin->AddComponent<leaf::Image>();
  icon->sprite = "icon:coin";
  icon->color = {0.98f, 0.78f, 0.2f, 1};
  icon->raycastTarget = false;
  tag->SetActive(false);
  return tag;
}

}  // namespace content
