/*
 * Runs the furniture shop from the list of offers to the finished piece. BuildingItem::Buy puts
 * the price in the window's _pendingPrice and calls TryToBuild with a callback that spends the
 * likes. A decoration is set at its point first and waits for an answer in BuildPopupClick, while
 * racks, shelves and stands start a routine that waits for a tap on a highlighted piece. That
 * routine checks the balance again, unlocks the piece and ends in FinishBuild, which runs the
 * callback and closes the window. CancelBuild leaves build mode without running the callback.
 */
#include "windows/building_window.hpp"

#include "camera/camera_manager.hpp"
#include "hud/hud.hpp"
#include "platform/function.hpp"
#include "platform/log.hpp"
#include "platform/resources.hpp"
#include "services/analytics_hub.hpp"
#include "state/saves.hpp"
#include "tools/tools.hpp"
#include "tools/ui_tools.hpp"
#include "windows/shop_item.hpp"
#include "windows/zone_tap.hpp"
#include "world/furniture.hpp"
#include "world/layers.hpp"
#include "world/level.hpp"

using Velmo::Saves::Saves;
using world_enums::BuildingCategory;
using world_enums::BuildingType;
using world_enums::StandType;
using CameraPoint = Configuration::CameraPointType;

namespace {

// Scrolling, tab switching and closing the window all ask here, so they are blocked and freed
// together. CancelBuild does not ask; it looks at CantClose alone.
bool BlockedByTutorial() {
  return Saves::TutorialStep() == 1;
}

// Which category each tab shows, in tab order.
constexpr BuildingCategory kTabCategories[] = {BuildingCategory::Rack, BuildingCategory::Stand,
                                               BuildingCategory::Decoration};

}  // namespace

// ---- BuildingWindow ----

bool BuildingWindow::CancelButtonActive() const {
  const leaf::GameObject* c = _cancelButton.Get();
  return c && c->activeSelf();
}

bool BuildingWindow::QuestionOpen() const {
  const leaf::GameObject* p = _buildQuestionPopup.Get();
  return p && p->activeSelf();
}

// Fills _tabs once and keeps it. RedrawTabs pairs tabs with kTabCategories by index, so the
// toggles must be found in that same order.
void BuildingWindow::TakeTabs() {
  if (!_tabs.empty()) return;
  for (leaf::Toggle* t : gameObject().GetComponentsInChildren<leaf::Toggle>(true))
    _tabs.push_back(t);
}

void BuildingWindow::RedrawTabs() {
  // Stops at the shorter of the two lists: with four toggles and three categories, the fourth
  // toggle is left as it is.
  for (size_t i = 0; i < _tabs.size() && i < std::size(kTabCategories); ++i)
    if (leaf::Toggle* t = _tabs[i].Get()) t->SetIsOn(kTabCategories[i] == _currentCategory, false);
}

void BuildingWindow::Show() {
  // Raised before the CantOpen test and carrying its value, so a refused press is reported too.
  Velmo::Analytics::Analytics::OnPressButton.Raise("Build", CantOpen);
  if (CantOpen) return;
  if (!_scroll) {
    auto found = gameObject().GetComponentsInChildren<leaf::ScrollView>(true);
    if (!found.empty()) _scroll = found.front();
  }
  if (leaf::ScrollView* s = _scroll.Get()) s->SetEnabled(!BlockedByTutorial());
  // Each opening starts on racks. The category has to be set before RedrawTabs and RedrawItems
  // below, as both read it.
  _currentCategory = BuildingCategory::Rack;
  TakeTabs();
  for (auto& t : _tabs)
    if (leaf::Toggle* toggle = t.Get()) toggle->interactable = !BlockedByTutorial();
  if (leaf::GameObject* w = _windowRoot.Get()) w->SetActive(true);
  // A question left open from an earlier decoration must not show over the fresh list.
  if (leaf::GameObject* p = _buildQuestionPopup.Get()) p->SetActive(false);
  Interface::ShowShopButtons(false);
  WindowCore::Show();
  RedrawTabs();
  RedrawItems();
}

bool BuildingWindow::CanClose() const {
  return !BlockedByTutorial() && !CantClose;
}

void BuildingWindow::Hide() {
  // A refused close changes nothing: camera and shop buttons stay as they are. ForceHide goes
  // round this test and both of those steps.
  if (!CanClose()) return;
  if (CameraManager* c = CameraManager::Instance()) c->Focus(CameraPoint::Start);
  Interface::ShowShopButtons(true);
  WindowCore::Hide();
}

void BuildingWindow::ShowButton(bool active) {
  if (leaf::GameObject* b = _showButton.Get()) b->SetActive(active);
}

void BuildingWindow::ChangeType(int id) {
  if (!BlockedByTutorial() && !CantClose) {
    // The id is cast, not looked up in kTabCategories, so callers must pass the numeric value of a
    // BuildingCategory rather than a tab position.
    _currentCategory = static_cast<BuildingCategory>(id);
    RedrawItems();
  }
  RedrawTabs();  // a refused change leaves the tab that was on
}

void BuildingWindow::RedrawItems() {
  leaf::GameObject* root = _itemsRoot.Get();
  if (!root) return;
  // The old rows go first, otherwise each category change or reopening would add its rows below
  // the previous ones.
  Corvane::Tools::SceneObjects::SceneObjectsTools::DestroyChilds(root->transform());
  for (const auto& offer : Configuration::Data().Buildings) {
    if (offer.Category != _currentCategory) continue;
    if (leaf::GameObject* o = leaf::Resources::Instantiate("Prefabs/Interface/BuildingItem", root))
      if (auto* item = o->GetComponent<BuildingItem>()) item->Set(offer);
  }
}

// Starts a build and returns without waiting for it. The category and type pick the branch, and
// each accepted branch also picks the camera point and the name for analytics. The callback runs
// only once the player has tapped a piece or said yes.
void BuildingWindow::TryToBuild(Category category, Type type, leaf::Function<void()> callback) {
  _buildCallback = callback;
  _currentType = type;
  Level* level = CurrentLevel();
  CameraPoint point = CameraPoint::None;
  const char* name = nullptr;
  if (category == BuildingCategory::Decoration) {
    // Without a level this is null. The question still opens, and each later use of the point
    // checks it.
    _currentPoint = level ? level->GetBuildingPoint(BuildingCategory::Decoration) : nullptr;
    if (leaf::GameObject* w = _windowRoot.Get()) w->SetActive(false);
    if (leaf::GameObject* p = _buildQuestionPopup.Get()) p->SetActive(true);
    if (BuildingPoint* p = _currentPoint.Get()) {
      // The piece is set before the player has agreed, so a "no" in BuildPopupClick has to take it
      // back with Clear.
      p->Set(_currentType);
      p->AwaitingConfirmation = true;
    }
    point = CameraPoint::SunbeamCatcher;
    name = "SunbeamCatcher";
  } else if (category == BuildingCategory::Stand && type == BuildingType::Pendant) {
    BuildStand(StandType::Pendant, callback);
    point = CameraPoint::Pendants;
    name = "Pendant";
  } else if (category == BuildingCategory::Stand && type == BuildingType::Stand) {
    BuildStand(StandType::Stand, callback);
    point = CameraPoint::Stands;
    name = "Stand";
  } else if (category == BuildingCategory::Rack && type == BuildingType::Rack) {
    BuildRack(callback);
    point = CameraPoint::SecondRack;
    name = "Rack";
  } else if (category == BuildingCategory::Rack && type == BuildingType::Shelf) {
    SetShelfToRack(callback);
    // The size test guards the index. With one rack, or a second one still Locked, the camera goes
    // to FirstRack; once the second has left Locked, it goes to TwoRacks so that the shelves of
    // both can be chosen.
    const bool second_built = level && level->Racks.size() > 1 && level->Racks[1] &&
                              level->Racks[1]->MyStatus != Rack::Status::Locked;
    point = second_built ? CameraPoint::TwoRacks : CameraPoint::FirstRack;
    name = "Shelf";
  } else {
    // A pair that fits no branch, such as Rack with Pendant, moves no camera and reports no build.
    return;
  }
  if (CameraManager* c = CameraManager::Instance()) c->Focus(point);
  // The name is set in every branch that gets here. The event marks the start of a build, so one
  // that is cancelled later has been reported as well.
  Velmo::Analytics::Analytics::OnBuild.Raise(name);
}

void BuildingWindow::BuildPopupClick(bool build) {
  if (leaf::GameObject* p = _buildQuestionPopup.Get()) p->SetActive(false);
  // The wait is over with either answer, so the flag is dropped before the two cases part.
  if (BuildingPoint* p = _currentPoint.Get()) p->AwaitingConfirmation = false;
  if (build) {
    if (_currentType == BuildingType::SunbeamCatcher) Hide();
    if (_buildCallback) _buildCallback();
  } else {
    if (BuildingPoint* p = _currentPoint.Get()) p->Clear();
    // TryToBuild switched the list off to show the question. It is switched on again here, so the
    // list is back even if Hide is refused.
    if (leaf::GameObject* w = _windowRoot.Get()) w->SetActive(true);
    Hide();
  }
  Saves::UpdateData();
  if (GemsHolder* g = GemsHolder::Instance()) g->Redraw();
}

void BuildingWindow::SetShelfToRack(leaf::Function<void()> callback) {
  // At most one build routine may wait for taps. If an earlier one stayed alive, it could answer
  // the same tap and finish with its own callback.
  StopAllRoutines();
  StartRoutine(Coroutine_SetShelf(std::move(callback)));
}

void BuildingWindow::BuildRack(leaf::Function<void()> callback) {
  StopAllRoutines();
  StartRoutine(Coroutine_BuildRack(std::move(callback)));
}

void BuildingWindow::BuildStand(StandType type, leaf::Function<void()> callback) {
  StopAllRoutines();
  StartRoutine(Coroutine_BuildStand(type, std::move(callback)));
}

void BuildingWindow::HideAllHighlights() {
  Level* level = CurrentLevel();
  if (!level) return;
  // Clears racks, shelf zones and stands alike, as it is not told which kind of build was on. The
  // routines accept a tap only where selectionShown is true, so a highlight left behind would stay
  // open to a later build on that layer.
  for (auto& r : level->Racks)
    if (Rack* rack = r.Get()) {
      rack->ShowSelection(false);
      rack->ShowShelvesZones(false);
    }
  for (auto& s : level->Stands)
    if (Stand* stand = s.Get()) stand->ShowSelection(false);
}

bool BuildingWindow::StillAffordable() {
  // An exact balance is enough: a price of 50 passes with 50 likes and is refused with 49.
  if (Saves::Likes() >= _pendingPrice) return true;
  // The likes went elsewhere while the piece waited for its tap: nothing is built.
  leaf::Log::Warning("A build of {} likes was refused: the balance is {}", _pendingPrice,
                     Saves::Likes());
  // Returns to the list much as CancelBuild does, but without StopAllRoutines: the caller is
  // itself the running routine and ends with co_return. The window stays open for another choice.
  if (leaf::GameObject* w = _windowRoot.Get()) w->SetActive(true);
  if (leaf::GameObject* c = _cancelButton.Get()) c->SetActive(false);
  HideAllHighlights();
  return false;
}

void BuildingWindow::FinishBuild(const leaf::Function<void()>& callback) {
  // This comes before the likes are spent; Callback_Buy calls UpdateData again after a successful
  // spend.
  Saves::UpdateData();
  HideAllHighlights();
  if (leaf::GameObject* c = _cancelButton.Get()) c->SetActive(false);
  if (callback) callback();
  // Comes last, and still obeys CanClose, so the window may stay open after a build.
  Hide();
}

// Each build routine: the list gives way to the cancel control, the room highlights what can be
// built, and a tap on a highlighted piece builds it. Only highlighted pieces count: a tap on a
// shelf of a rack not yet built, a stand of the other kind or a piece already built does nothing.
leaf::Routine BuildingWindow::Coroutine_SetShelf(leaf::Function<void()> callback) {
  if (leaf::GameObject* w = _windowRoot.Get()) w->SetActive(false);
  if (leaf::GameObject* c = _cancelButton.Get()) c->SetActive(true);
  if (Level* level = CurrentLevel())
    for (auto& r : level->Racks)
      if (Rack* rack = r.Get()) rack->ShowShelvesZones(true);
  leaf::Ref<Shelf> chosen;
  while (!chosen) {
    // A fresh, empty Ref for each round, so a tap that hits nothing cannot reuse the object from
    // the round before.
    leaf::Ref<leaf::GameObject> hit;
    co_await WaitForTapOnLayer(Layers::kShelves, &hit);
    // The tapped object may be a child of the shelf, so the Shelf is looked for up its parents. A
    // tap that fails the test below leaves chosen empty and the loop waits again.
    Shelf* shelf = hit ? hit->GetComponentInParent<Shelf>() : nullptr;
    if (shelf && shelf->MyStatus != Shelf::Status::Available && shelf->selectionShown())
      chosen = shelf;
  }
  // Must come before Unlock: the wait can last any length of time, and the balance seen when Buy
  // was pressed may have changed.
  if (!StillAffordable()) co_return;
  chosen->Unlock(true);
  FinishBuild(callback);
}

leaf::Routine BuildingWindow::Coroutine_BuildRack(leaf::Function<void()> callback) {
  if (leaf::GameObject* w = _windowRoot.Get()) w->SetActive(false);
  if (leaf::GameObject* c = _cancelButton.Get()) c->SetActive(true);
  // Each rack is asked to show its selection, whatever its status. The test after the tap drops
  // those already Available.
  if (Level* level = CurrentLevel())
    for (auto& r : level->Racks)
      if (Rack* rack = r.Get()) rack->ShowSelection(true);
  leaf::Ref<Rack> chosen;
  while (!chosen) {
    leaf::Ref<leaf::GameObject> hit;
    co_await WaitForTapOnLayer(Layers::kRacks, &hit);
    Rack* rack = hit ? hit->GetComponentInParent<Rack>() : nullptr;
    if (rack && rack->MyStatus != Rack::Status::Available && rack->selectionShown()) chosen = rack;
  }
  if (!StillAffordable()) co_return;
  chosen->Unlock(true);
  FinishBuild(callback);
}

leaf::Routine BuildingWindow::Coroutine_BuildStand(StandType type,
                                                   leaf::Function<void()> callback) {
  if (leaf::GameObject* w = _windowRoot.Get()) w->SetActive(false);
  if (leaf::GameObject* c = _cancelButton.Get()) c->SetActive(true);
  // The kind is filtered here alone. The tap test below does not compare types and relies on
  // selectionShown, so a Pendant build must highlight only pendants.
  if (Level* level = CurrentLevel())
    for (auto& s : level->Stands)
      if (Stand* stand = s.Get(); stand && stand->MyType() == type) stand->ShowSelection(true);
  leaf::Ref<Stand> chosen;
  while (!chosen) {
    leaf::Ref<leaf::GameObject> hit;
    co_await WaitForTapOnLayer(Layers::kStands, &hit);
    Stand* stand = hit ? hit->GetComponentInParent<Stand>() : nullptr;
    if (stand && stand->MyStatus != Stand::Status::Available && stand->selectionShown())
      chosen = stand;
  }
  if (!StillAffordable()) co_return;
  chosen->Unlock(true);
  FinishBuild(callback);
}

void BuildingWindow::CancelBuild() {
  if (CantClose) return;
  // Stopping the routine drops its wait for a tap, so no later tap can unlock a piece or spend
  // likes for this build.
  StopAllRoutines();
  if (leaf::GameObject* w = _windowRoot.Get()) w->SetActive(true);
  if (leaf::GameObject* c = _cancelButton.Get()) c->SetActive(false);
  HideAllHighlights();
}

const ControlTable& BuildingWindow::Controls() {
  // Built on the first call and kept, so the returned reference stays valid.
  static const ControlTable table = {
      Control("showButton", &BuildingWindow::_showButton),
      Control("windowRoot", &BuildingWindow::_windowRoot),
      Control("itemsRoot", &BuildingWindow::_itemsRoot),
      Control("buildQuestionPopup", &BuildingWindow::_buildQuestionPopup),
      Control("cancelButton", &BuildingWindow::_cancelButton)};
  return table;
}

// ---- BuildingItem ----

void BuildingItem::OnCreate() {
  Actions::OnGemsRedraw.Add(this, &BuildingItem::Redraw);
  leaf::Localization::SelectedLocaleChanged().Add(this, &BuildingItem::OnLocaleChanged);
  _runner = static_cast<leaf::Component*>(this);
}

void BuildingItem::OnEnable() {
  // An empty title means Set has not filled the row yet. Otherwise the row catches up here,
  // because OnLocaleChanged skips rows that are not active.
  if (!_info.Title.empty()) Redraw();
}

void BuildingItem::OnDestroy() {
  // Undoes both subscriptions of OnCreate, with the same object and method, so the events do not
  // call a destroyed row.
  Actions::OnGemsRedraw.Remove(this, &BuildingItem::Redraw);
  leaf::Localization::SelectedLocaleChanged().Remove(this, &BuildingItem::OnLocaleChanged);
}

void BuildingItem::Set(const Configuration::BuildingInfoPreset& info) {
  _info = info;
  // Set before the two texts are made, since they are handed this row and Runner() answers from
  // this field.
  _runner = static_cast<leaf::Component*>(this);
  _titleLabelLocalization = std::make_shared<LocalizaText>(
      _titleLabel.Get(), _stringTableCollectionName, info.Title, this);
  _descLabelLocalization = std::make_shared<LocalizaText>(
      _descLabel.Get(), _stringTableCollectionName, info.Description, this);
  Redraw();
}

void BuildingItem::Redraw() {
  if (_titleLabelLocalization) _titleLabelLocalization->RedrawLocalizedString();
  if (_descLabelLocalization) _descLabelLocalization->RedrawLocalizedString();
  if (leaf::TextLabel* l = _priceLabel.Get())
    l->text = Velmo::UI::Tools::UITools::ToMoneyFormat(_info.Price);
  if (leaf::Image* i = _iconHolder.Get()) i->overrideSprite = _info.Icon;
  // Two separate answers are passed on: whether the room has something of this kind left to build,
  // and whether the likes cover the price.
  ShowShopItemOpen(*this, _iconHolder.Get(), _buyButton.Get(), _lockedPanel.Get(),
                   _openedPanel.Get(), _opened(), Saves::Likes() >= _info.Price);
}

void BuildingItem::Buy() {
  Interface* ui = Interface::Instance();
  BuildingWindow* window = ui ? ui->Windows().Building.Get() : nullptr;
  if (!window) return;
  // The callback runs after a tap or an answer, when RedrawItems may have destroyed this row. It
  // therefore goes through a Ref and checks it instead of keeping a bare pointer.
  leaf::Ref<BuildingItem> self = this;
  // StillAffordable compares against this, so it has to be set before TryToBuild starts a routine.
  window->_pendingPrice = _info.Price;
  window->TryToBuild(_info.Category, _info.Type, [self] {
    if (BuildingItem* item = self.Get()) item->Callback_Buy();
  });
}

void BuildingItem::Callback_Buy() {
  if (!Saves::SpendLikes(_info.Price)) return;
  if (GemsHolder* g = GemsHolder::Instance()) g->Redraw();
  Saves::UpdateData();
}

// Looks only at the room, not at the balance. With no level, nothing can be bought.
bool BuildingItem::CanBuy(BuildingCategory category, BuildingType type) {
  Level* level = CurrentLevel();
  if (!level) return false;
  switch (category) {
    case BuildingCategory::Decoration: {
      BuildingPoint* p = level->GetBuildingPoint(BuildingCategory::Decoration);
      return p && !p->ObjectExist();
    }
    case BuildingCategory::Stand: {
      if (type != BuildingType::Stand && type != BuildingType::Pendant) return false;
      // Two enums are in play: the offer's BuildingType is turned into the StandType that the
      // stands report.
      const StandType kind = type == BuildingType::Stand ? StandType::Stand : StandType::Pendant;
      for (auto& s : level->Stands)
        if (Stand* stand = s.Get();
            stand && stand->MyStatus == Stand::Status::Locked && stand->MyType() == kind)
          return true;
      return false;
    }
    case BuildingCategory::Rack:
      for (auto& r : level->Racks) {
        Rack* rack = r.Get();
        if (!rack) continue;
        if (type == BuildingType::Rack && rack->MyStatus == Rack::Status::Locked) return true;
        // Shelves count only on a rack that is Available. With a full first rack and a Locked
        // second one, Rack gives true, but Shelf gives false even if the second rack has Locked
        // shelves.
        if (type == BuildingType::Shelf && rack->MyStatus == Rack::Status::Available)
          for (Shelf* s : rack->Shelves())
            if (s->MyStatus == Shelf::Status::Locked) return true;
      }
      return false;
    default:
      return false;
  }
}

const ControlTable& BuildingItem::Controls() {
  static const ControlTable table = {Control("titleLabel", &BuildingItem::_titleLabel),
                                     Control("descLabel", &BuildingItem::_descLabel),
                                     Control("priceLabel", &BuildingItem::_priceLabel),
                                     Control("iconHolder", &BuildingItem::_iconHolder),
                                     Control("buyButton", &BuildingItem::_buyButton),
                                     Control("lockedPanel", &BuildingItem::_lockedPanel),
                                     Control("openedPanel", &BuildingItem::_openedPanel)};
  return table;
}
