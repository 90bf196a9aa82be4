/*
 * Runs a decoration that earns a chest by counting down, and the window that pays the chest out.
 * One coroutine, Coroutine_Worker, owns the cycle: it counts, shows the HUD's chest button, waits
 * for a tap, waits for the window to open and close, and starts over. The other methods steer it
 * through flags it polls each frame: Collect sets _collected and the video's callback sets
 * _forceStopTimer. OpenChest pays and stores the reward in its own coroutine, and the Hide at its
 * end lets the worker go on. The elapsed time is put in the preference store when the app pauses,
 * loses focus or quits.
 */
#include "attractions/sunbeam_catcher.hpp"

#include <algorithm>
#include <cmath>

#include "hud/hud.hpp"
#include "localization/localized_text.hpp"
#include "platform/camera.hpp"
#include "platform/format.hpp"
#include "platform/input.hpp"
#include "platform/log.hpp"
#include "platform/physics.hpp"
#include "platform/prefs.hpp"
#include "platform/time.hpp"
#include "services/ads_manager.hpp"
#include "services/analytics_hub.hpp"
#include "state/configuration.hpp"
#include "state/saves.hpp"
#include "tools/ui_tools.hpp"
#include "windows/building_window.hpp"
#include "world/furniture.hpp"
#include "world/layers.hpp"
#include "world/level.hpp"

using Velmo::Saves::Saves;
using Velmo::UI::Tools::UITools;
using TimeTools = Corvane::Tools::UI::UITools;

namespace {

leaf::GameObject* ChestButton() {
  GameWindow* hud = Interface::Hud();
  return hud ? hud->GetChestButton() : nullptr;
}

// A missing interface or window counts as closed, so the worker's wait on this cannot hang on it.
bool BuildingOpen() {
  Interface* ui = Interface::Instance();
  const WindowCore* w = ui ? ui->Windows().Building.Get() : nullptr;
  return w && w->Opened();
}

// Turns an object to face the camera, so its canvas reads from the front.
void FaceCamera(leaf::Transform& t) {
  leaf::Camera* cam = leaf::Camera::main();
  if (!cam) return;
  const glm::vec3 to = cam->transform().position() - t.position();
  // With the camera practically at the object there is no direction to normalize, so the old
  // rotation stays.
  if (glm::length(to) < 1e-5f) return;
  // The look rotation points local +Z at the camera; the half turn, applied first, about the
  // object's own Y axis, makes -Z the side that faces it.
  t.SetRotation(glm::quatLookAtLH(glm::normalize(to), glm::vec3(0, 1, 0)) *
                glm::angleAxis(glm::pi<float>(), glm::vec3(0, 1, 0)));
}

}  // namespace

// ---- SunbeamCatcher ----

SunbeamCatcher* SunbeamCatcher::Current() {
  // Null at any step of the chain gives null, and so does a decoration that has no SunbeamCatcher
  // on it.
  Level* level = CurrentLevel();
  BuildingPoint* point =
      level ? level->GetBuildingPoint(world_enums::BuildingCategory::Decoration) : nullptr;
  leaf::GameObject* o = point ? point->_object.Get() : nullptr;
  return o ? o->GetComponent<SunbeamCatcher>() : nullptr;
}

void SunbeamCatcher::OnStart() {
  StartRoutine(Coroutine_Worker());
  if (PromtHolder* p = PromtHolder::Instance()) p->Hide(true);
}

void SunbeamCatcher::OnUpdate() {
  if (leaf::GameObject* r = _timerRoot.Get(); r && r->activeInHierarchy())
    FaceCamera(r->transform());
  // A tap on the catcher's own collider: down and up both on it, not through a widget.
  if (!leaf::Input::GetMouseButtonDown(0) && !leaf::Input::GetMouseButtonUp(0)) return;
  leaf::Camera* cam = leaf::Camera::main();
  leaf::RaycastHit hit;
  // Worked out afresh on the press frame and on the release frame, so dragging off the catcher, or
  // onto a widget, cancels the tap.
  const bool on_me =
      cam && !UITools::IsPointerOverUI() &&
      leaf::Physics::Raycast(cam->ScreenPointToRay(leaf::Input::mousePosition()), hit,
                             leaf::Physics::kInfinity, 1 << Layers::kDecoration) &&
      hit.collider && &hit.collider->gameObject() == &gameObject();
  // The press is handled before the release so that a tap whose down and up fall in the same frame
  // still counts.
  if (leaf::Input::GetMouseButtonDown(0)) pressed_on_me_ = on_me;
  if (leaf::Input::GetMouseButtonUp(0)) {
    if (pressed_on_me_ && on_me) OnTapped();
    // Cleared on every release, wherever it lands, so an old press cannot pair with a later
    // release.
    pressed_on_me_ = false;
  }
}

void SunbeamCatcher::OnTapped() {
  // The button's active state is the gate: the worker shows it when the chest is ready and hides
  // it once claimed, so a tap during the countdown does nothing. Without a HUD there is no button
  // and taps are ignored.
  leaf::GameObject* button = ChestButton();
  if (button && button->activeSelf()) Collect();
}

void SunbeamCatcher::Collect() {
  // Only raises the flag; the worker sees it on its next pass and changes the phase itself.
  _collected = true;
  if (leaf::ParticleEffect* s = _shineEffect.Get()) s->Stop();
  if (SunbeamCatcherWindow* w = SunbeamCatcherWindow::Current()) w->Show();
}

void SunbeamCatcher::AdOpenNow() {
  AdsManager* ads = AdsManager::Instance();
  if (!ads) return;
  // The video can outlast the catcher, so the callback goes through a Ref and does nothing if the
  // catcher is gone.
  leaf::Ref<SunbeamCatcher> self = this;
  ads->ShowRewardedAd("OpenSunbeamCatcher", [self] {
    if (SunbeamCatcher* c = self.Get()) c->Callback_AdOpenNow();
  });
}

void SunbeamCatcher::ForgetCountdown() {
  // Resets the stored value only; the running elapsed_ is set back by the worker after the window
  // closes.
  leaf::Prefs::SetInt(kCountdownKey, 0);
}

void SunbeamCatcher::KeepCountdown() const {
  // Nothing is written while Waiting, because elapsed_ has not been loaded yet and would overwrite
  // the stored progress with 0. A running countdown drops its fraction, 12.9 s becoming 12. A
  // waiting chest rounds the full length up, 90.5 s becoming 91, so that the next start finds the
  // countdown already complete.
  const float total = Configuration::Data().SunbeamCatcherTimer;
  if (phase_ == Phase::Counting)
    leaf::Prefs::SetInt(kCountdownKey, static_cast<int32_t>(std::clamp(elapsed_, 0.0f, total)));
  else if (phase_ == Phase::Ready || phase_ == Phase::Claimed)
    leaf::Prefs::SetInt(kCountdownKey, static_cast<int32_t>(std::ceil(total)));
}

// Written where the game saves: the preference store is written once every component has heard
// the notification, so the countdown goes into that save.
void SunbeamCatcher::OnAppPause(bool paused) {
  if (paused) KeepCountdown();
}
void SunbeamCatcher::OnAppFocus(bool focused) {
  if (!focused) KeepCountdown();
}
void SunbeamCatcher::OnAppQuit() {
  KeepCountdown();
}

float SunbeamCatcher::secondsLeft() const {
  if (phase_ != Phase::Counting) return 0.0f;
  // The last frame can carry elapsed_ past the total before the worker leaves its loop, hence the
  // floor at 0.
  return std::max(0.0f, Configuration::Data().SunbeamCatcherTimer - elapsed_);
}

leaf::Routine SunbeamCatcher::Coroutine_Worker() {
  phase_ = Phase::Waiting;
  // A catcher just placed holds its countdown back until the building window has closed.
  co_await leaf::While(BuildingOpen);
  // Where the last visit left the countdown (nothing stored for a catcher just placed).
  elapsed_ = std::max(0.0f, static_cast<float>(leaf::Prefs::GetInt(kCountdownKey, 0)));
  if (leaf::GameObject* r = _timerRoot.Get()) r->SetActive(true);
  for (;;) {
    phase_ = Phase::Counting;
    const float total = Configuration::Data().SunbeamCatcherTimer;
    // A stored value at or above the total skips this loop, so a chest left waiting is offered
    // again at once. A forced stop leaves the loop without touching elapsed_.
    while (elapsed_ < total && !_forceStopTimer) {
      elapsed_ += leaf::Time::deltaTime();
      if (leaf::TextLabel* l = _timerValueLabel.Get())
        l->text = TimeTools::ToTimeFormat(total - elapsed_, true);
      co_await leaf::NextFrame();
    }
    phase_ = Phase::Ready;
    if (leaf::GameObject* r = _timerRoot.Get()) r->SetActive(false);
    // Consumed here, so that one video ends one countdown and not the following one too.
    _forceStopTimer = false;
    if (leaf::ParticleEffect* s = _shineEffect.Get()) s->Play();
    if (leaf::GameObject* b = ChestButton()) b->SetActive(true);
    // The button is placed again each frame because it is a HUD element following a point in the
    // world, which moves on screen with the camera.
    while (!_collected) {
      if (leaf::GameObject* b = ChestButton())
        if (auto* rect = b->GetComponent<leaf::RectTransform>())
          PlaceOverWorldPoint(*rect, _getButtonPoint ? _getButtonPoint->transform().position()
                                                     : transform().position());
      co_await leaf::NextFrame();
    }
    phase_ = Phase::Claimed;
    if (leaf::GameObject* b = ChestButton()) b->SetActive(false);
    // Waiting for the window to open must come before waiting for it to close; otherwise the
    // second wait could pass before the window was up. If there is no window, both waits pass and
    // the next countdown starts.
    co_await leaf::Until([] {
      SunbeamCatcherWindow* w = SunbeamCatcherWindow::Current();
      return !w || w->Opened();
    });
    co_await leaf::While([] {
      SunbeamCatcherWindow* w = SunbeamCatcherWindow::Current();
      return w && w->Opened();
    });
    // Must be cleared before the next round: left true, it would skip the tap loop and leave the
    // worker waiting for a window that no tap had opened.
    _collected = false;
    elapsed_ = 0.0f;
    if (leaf::GameObject* r = _timerRoot.Get()) r->SetActive(true);
  }
}

// ---- rewards ----

void Gold_ChestReward::GetReward() {
  Saves::AddGold(_rewardValue);
  // The balance has already changed, so the counter on screen is redrawn to match. Storing the
  // gold is left to Coroutine_OpenChest.
  if (GemsHolder* g = GemsHolder::Instance()) g->Redraw();
  if (SunbeamCatcherWindow* w = SunbeamCatcherWindow::Current())
    w->SetReward(_rewardIcon, leaf::Format("+{}", _rewardValue));
}

void Pot_ChestReward::GetReward() {
  Saves::PotStatus::OpenPot(_pot);
  std::string icon, title;
  // The configuration supplies the picture and the title, which serves as the key into the "Pots"
  // texts and is not shown as it stands.
  for (const auto& p : Configuration::Data().Pots)
    if (p.Type == _pot) {
      icon = p.Icon;
      title = p.Title;
      break;
    }
  // The pot by its name in the player's language ("Ceramic Pot!"), beside its picture.
  if (SunbeamCatcherWindow* w = SunbeamCatcherWindow::Current())
    w->SetReward(icon, Texts::Format("Chest", "chest_pot_reward", {Texts::Text("Pots", title)}));
}

// ---- SunbeamCatcherWindow ----

int32_t SunbeamCatcherWindow::_lastChestReward() {
  return leaf::Prefs::GetInt("LastChestReward", -1);
}

void SunbeamCatcherWindow::SetLastChestReward(int32_t index) {
  leaf::Prefs::SetInt("LastChestReward", index);
}

SunbeamCatcherWindow* SunbeamCatcherWindow::Current() {
  Interface* ui = Interface::Instance();
  return ui ? dynamic_cast<SunbeamCatcherWindow*>(ui->Windows().SunbeamCatcher.Get()) : nullptr;
}

void SunbeamCatcherWindow::Show() {
  leaf::Log::Info("Показываем окошко санбима");
  // Puts the view back to an unopened chest, since the previous opening left the reward showing
  // and the button hidden.
  if (leaf::GameObject* h = _rewardHolder.Get()) h->SetActive(false);
  if (leaf::GameObject* b = _openButton.Get()) b->SetActive(true);
  if (leaf::Animator* a = _chestAnimator.Get()) a->Play("Idle");
  WindowCore::Show();
}

void SunbeamCatcherWindow::SetReward(const std::string& icon, const std::string& title) {
  // Filled in while the reward holder is still hidden; the coroutine reveals it a second later.
  if (leaf::TextLabel* l = _rewardTitleLabel.Get()) l->text = title;
  if (leaf::Image* i = _rewardIcon.Get()) i->overrideSprite = icon;
}

void SunbeamCatcherWindow::OpenChest() {
  // Hidden before anything is paid, so a second press cannot start another payout.
  if (leaf::GameObject* b = _openButton.Get()) b->SetActive(false);
  Velmo::Analytics::Analytics::OnOpenSunbeamCatcher.Raise();
  StartRoutine(Coroutine_OpenChest());
}

leaf::Routine SunbeamCatcherWindow::Coroutine_OpenChest() {
  if (leaf::Animator* a = _chestAnimator.Get()) a->Play("Open");
  for (auto& r : _chestRewards)
    if (ChestReward* reward = r.Get()) reward->gameObject().SetActive(false);
  // With three authored rewards, a stored -1 gives n = 0, the first one, and a stored 2 gives n =
  // 3, past the end, so the base reward is paid. The index keeps growing after that, which keeps
  // the base reward coming.
  const int32_t n = _lastChestReward() + 1;
  ChestReward* chosen = n >= 0 && n < static_cast<int32_t>(_chestRewards.size())
                            ? _chestRewards[static_cast<size_t>(n)].Get()
                            : _baseChestReward.Get();
  if (chosen) {
    chosen->gameObject().SetActive(true);
    chosen->GetReward();
  }
  SetLastChestReward(n);
  SunbeamCatcher::ForgetCountdown();
  // The reward, the sequence's new position and the countdown's new start are stored together,
  // now: a kill after this neither loses the gold nor pays the chest again.
  Saves::Save();
  leaf::Prefs::Save();
  // The reward appears after 1 s and stays for 2 s; then Hide ends the worker's wait and the next
  // countdown can begin.
  co_await leaf::Wait(1.0);
  if (leaf::GameObject* h = _rewardHolder.Get()) h->SetActive(true);
  co_await leaf::Wait(2.0);
  Hide();
}

const ControlTable& SunbeamCatcherWindow::Controls() {
  // Holds pointers to members, not controls, so one table built on the first call serves any
  // instance.
  static const ControlTable table = {
      Control("openButton", &SunbeamCatcherWindow::_openButton),
      Control("rewardTitleLabel", &SunbeamCatcherWindow::_rewardTitleLabel),
      Control("rewardIcon", &SunbeamCatcherWindow::_rewardIcon),
      Control("rewardHolder", &SunbeamCatcherWindow::_rewardHolder)};
  return table;
}
