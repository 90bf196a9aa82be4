/*
 * Shows the level's tasks and pays likes for the completed ones. Each row shares its Task object
 * with the level, so Redraw reads the current counts and a claim made in the row changes the
 * level's own task. Buy closes the task, credits the likes and updates the save at once; the icons
 * flying to the counter afterwards are display and decide nothing. Tutorial step 0 holds the list
 * still and refuses Hide.
 */
#include "windows/tasks_window.hpp"

#include "hud/hud.hpp"
#include "platform/function.hpp"
#include "platform/log.hpp"
#include "platform/resources.hpp"
#include "platform/tween.hpp"
#include "services/analytics_hub.hpp"
#include "services/sound_effects.hpp"
#include "state/saves.hpp"
#include "tools/ui_tools.hpp"
#include "world/level.hpp"

using Velmo::Saves::Saves;
using Velmo::UI::Tools::UITools;

// ---- TasksWindow ----

void TasksWindow::Show() {
  leaf::Log::Info("класс TaskWindow - метод Show() - Открываем окно TaskWindow");
  leaf::Log::Info("класс TaskWindow - метод Show() - CantOpen = {}", CantOpen ? "True" : "False");
  Velmo::Analytics::Analytics::OnPressButton.Raise("Tasks", CantOpen);
  if (CantOpen) return;
  if (!_scroll) {
    auto found = gameObject().GetComponentsInChildren<leaf::ScrollView>(true);
    if (!found.empty()) _scroll = found.front();
  }
  // Set on each show, so scrolling returns at the first opening after step 0.
  if (leaf::ScrollView* s = _scroll.Get()) s->SetEnabled(Saves::TutorialStep() != 0);
  // Built while the root is empty. If the level or its task list is not there yet, nothing is
  // added and the next show tries again.
  if (leaf::GameObject* root = _itemsRoot.Get(); root && root->childCount() == 0)
    if (Level* level = CurrentLevel(); level && level->tasks)
      for (const auto& task : *level->tasks)
        if (leaf::GameObject* o = leaf::Resources::Instantiate("Prefabs/Interface/TaskItem", root))
          if (auto* item = o->GetComponent<TaskItem>()) item->Set(task);
  if (leaf::GameObject* w = _windowRoot.Get()) w->SetActive(true);
  Interface::ShowShopButtons(false);
  WindowCore::Show();
}

bool TasksWindow::CanClose() const {
  return Saves::TutorialStep() != 0;
}

void TasksWindow::Hide() {
  // A refused close returns before the shop buttons are brought back, so they stay hidden as long
  // as the window is up.
  if (!CanClose()) return;
  WindowCore::Hide();
  Interface::ShowShopButtons(true);
}

void TasksWindow::ShowButton(bool active) {
  if (leaf::GameObject* b = _showButton.Get()) b->SetActive(active);
}

const ControlTable& TasksWindow::Controls() {
  static const ControlTable table = {Control("windowRoot", &TasksWindow::_windowRoot),
                                     Control("showButton", &TasksWindow::_showButton),
                                     Control("itemsRoot", &TasksWindow::_itemsRoot)};
  return table;
}

// ---- TaskItem ----

void TaskItem::OnCreate() {
  Actions::OnGemsRedraw.Add(this, &TaskItem::Redraw);
  leaf::Localization::SelectedLocaleChanged().Add(this, &TaskItem::OnLocaleChanged);
  _runner = static_cast<leaf::Component*>(this);
}

void TaskItem::OnEnable() {
  // The row can be enabled before Set has given it a task.
  if (_task) Redraw();
}

void TaskItem::OnDestroy() {
  Actions::OnGemsRedraw.Remove(this, &TaskItem::Redraw);
  leaf::Localization::SelectedLocaleChanged().Remove(this, &TaskItem::OnLocaleChanged);
}

// The task must not be null: its title is read straight away. A task without a title gets an empty
// key.
void TaskItem::Set(std::shared_ptr<Task> task) {
  _runner = static_cast<leaf::Component*>(this);
  _task = std::move(task);
  _titleLabelLocalization = std::make_shared<LocalizaText>(
      _titleLabel.Get(), _stringTableCollectionName, _task->Title.value_or(""), this);
  leaf::Log::Info("Класс TaskItem - метод Set(task) - _task.IsCompleted = {}",
                  _task->IsCompleted ? "True" : "False");
  Redraw();
}

void TaskItem::Redraw() {
  if (!_task) return;
  const Task& t = *_task;
  // The locked panel here marks a task already claimed, not one still to be reached.
  if (leaf::GameObject* p = _lockedPanel.Get()) p->SetActive(t.IsClosed);
  if (leaf::GameObject* p = _openedPanel.Get()) p->SetActive(!t.IsClosed);
  // Awake between completion and claim; Buy clears IsCompleted and sets IsClosed, which puts it to
  // sleep for good.
  if (leaf::Button* b = _buyButton.Get()) b->interactable = t.IsCompleted && !t.IsClosed;
  if (_titleLabelLocalization) _titleLabelLocalization->RedrawLocalizedString();
  if (leaf::TextLabel* l = _priceLabel.Get()) l->text = UITools::ToMoneyFormat(t.Price);
  if (leaf::TextLabel* l = _curentCountLabel.Get()) l->text = UITools::ToMoneyFormat(t.CurentCount);
  if (leaf::TextLabel* l = _maxCountLabel.Get()) l->text = UITools::ToMoneyFormat(t.MaxCount);
  // The casts keep the fraction: 3 of 4 gives 0.75, where whole numbers would give 0. A goal of 0
  // counts as full and avoids the division.
  SetProgress(t.MaxCount != 0 ? static_cast<float>(t.CurentCount) / static_cast<float>(t.MaxCount)
                              : 1.0f);
}

// A count past its goal, such as 5 of 4, gives 1.25 and is held at a full bar.
void TaskItem::SetProgress(float progress) {
  if (leaf::Image* f = fillImage.Get()) f->SetFillAmount(std::clamp(progress, 0.0f, 1.0f));
}

// The icon shrinks and grows back over 0.4 s, sets off at 0.3 s and lands at 0.9 s. It is
// destroyed on landing, so an icon flies once.
void TaskItem::Fly(leaf::RectTransform& icon, leaf::Function<void()> arrived) {
  GemsHolder* gems = GemsHolder::Instance();
  leaf::RectTransform* target = gems ? gems->LikesIconRoot() : nullptr;
  leaf::GameObject* object = &icon.gameObject();
  object->SetActive(true);
  leaf::Transform* it = &icon.transform();
  leaf::DOScale(*it, 0.7f, 0.2f).OnComplete([it] { leaf::DOScale(*it, 1.0f, 0.2f); });
  if (!target) {
    // With no counter to fly to, an empty tween of 0.9 s stands in for the 0.3 s delay and 0.6 s
    // flight, so `arrived` comes at the same moment.
    leaf::Tweens::Custom(0.9f, [](float) {}).OnComplete([arrived, object] {
      arrived();
      leaf::GameObject::Destroy(object);
    });
    return;
  }
  // Over the window and its dim, from where the icon is on the screen to the counter.
  LiftToFlyingLayer(icon);
  leaf::DOAnchorPos(icon, OnFlyingLayer(target->ScreenCenter()), 0.6f)
      .SetDelay(0.3f)
      .OnComplete([arrived, object] {
        arrived();
        leaf::GameObject::Destroy(object);
      });
  // Runs from 0.3 s to 0.6 s, so the icon has the counter's size halfway through its flight.
  leaf::DOSize(icon, target->size(), 0.3f).SetDelay(0.3f);
}

void TaskItem::Buy() {
  // The flags are flipped right after this test, so a second tap during the flight ends here and
  // cannot pay twice.
  if (!_task || !_task->IsCompleted || _task->IsClosed) return;
  _task->IsCompleted = false;
  _task->IsClosed = true;
  // The reward is credited with the closing, at the tap: a save taken while the icons fly holds
  // both or neither. The counter shows it when they land.
  Saves::AddLikes(_task->Price);
  Saves::UpdateData();
  SoundEffects::Play(SoundEffects::Claim);
  // The same state Redraw would give a closed task, so a redraw during the flight changes nothing
  // here.
  if (leaf::Button* b = _buyButton.Get()) b->interactable = false;
  if (leaf::GameObject* p = _lockedPanel.Get()) p->SetActive(true);
  if (leaf::GameObject* p = _openedPanel.Get()) p->SetActive(false);
  auto redraw = [] {
    if (GemsHolder* g = GemsHolder::Instance()) g->Redraw();
  };
  // This icon lands without effect; the counter is refreshed by the other one, or at once when
  // that one is not there.
  if (leaf::RectTransform* i = _iconObject2.Get()) Fly(*i, [] {});
  if (leaf::RectTransform* i = _iconObject.Get())
    Fly(*i, redraw);
  else
    redraw();
}

const ControlTable& TaskItem::Controls() {
  static const ControlTable table = {Control("titleLabel", &TaskItem::_titleLabel),
                                     Control("priceLabel", &TaskItem::_priceLabel),
                                     Control("buyButton", &TaskItem::_buyButton),
                                     Control("curentCountLabel", &TaskItem::_curentCountLabel),
                                     Control("maxCountLabel", &TaskItem::_maxCountLabel),
                                     Control("iconObject", &TaskItem::_iconObject),
                                     Control("iconObject2", &TaskItem::_iconObject2),
                                     Control("fillImage", &TaskItem::fillImage),
                                     Control("lockedPanel", &TaskItem::_lockedPanel),
                                     Control("openedPanel", &TaskItem::_openedPanel)};
  return table;
}
