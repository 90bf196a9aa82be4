/*
 * Builds a small room and runs it: Boot makes the shapes, the camera rig and the interface, then
 * hands the widgets to one logic component before that wakes. From then on a tap on the button
 * raises a stored count and redraws the texts, a pick moves the outline from one shape to another,
 * and a locale change loads the texts again. The free function Current finds the live component
 * through a per-run reference and returns a snapshot of it.
 */
#include "sample/sample_scene.hpp"

#include "platform/camera.hpp"
#include "platform/effects.hpp"
#include "platform/localization.hpp"
#include "platform/log.hpp"
#include "platform/physics.hpp"
#include "platform/prefs.hpp"
#include "platform/render.hpp"
#include "platform/routine.hpp"
#include "platform/touch_camera.hpp"
#include "platform/tween.hpp"
#include "platform/ui.hpp"

namespace leaf::sample {
namespace {

// `button` and `controller` must be set before OnCreate, which uses them unchecked; the labels are
// tested before each use and may be left empty.
class SampleRoom : public Component {
 public:
  Ref<TextLabel> counter, title, button_text, hint;
  Ref<Button> button;
  Ref<TouchCameraController> controller;
  Ref<GameObject> picked;
  int taps = 0;

 protected:
  void OnCreate() override {
    Current() = this;
    // Read before Reload, whose Redraw puts the count on the label.
    taps = Prefs::GetInt(kTapsKey, 0);
    button->onClick.Add(this, &SampleRoom::OnTap);
    controller->OnPick.Add([this](const RaycastHit& hit) { Pick(hit.gameObject()); });
    Localization::SelectedLocaleChanged().Add(this, &SampleRoom::OnLocale);
    Reload();
  }
  void OnDestroy() override {
    // The event is not owned by this component, so the handler has to come off here, or a later
    // locale change could reach an object that is gone.
    Localization::SelectedLocaleChanged().Remove(this, &SampleRoom::OnLocale);
  }

 public:
  // The run's sample room, once made.
  static Ref<SampleRoom>& Current() { return Context<Room>().room; }

 private:
  struct Room {
    static constexpr std::string_view kRunState = "sample room";
    Ref<SampleRoom> room;
  };

  void OnLocale(const Locale&) { Reload(); }

  void Reload() { StartRoutine(LoadTexts()); }

  // Runs across frames: it waits for the table, keeps it in table_ and only then redraws. On
  // failure it logs and returns, leaving the former table and the labels as they were.
  Routine LoadTexts() {
    TableRequest op = Localization::GetTableAsync("Sample");
    co_await WaitFor(op);
    if (op->Status() != AsyncStatus::Succeeded) {
      Log::Error("Sample texts could not be loaded: {}", op->OperationException());
      co_return;
    }
    table_ = op->Result();
    Redraw();
  }

  std::string Text(const char* key, const std::string& fallback) const {
    const StringTableEntry* e = table_ ? table_->GetEntry(key) : nullptr;
    return e ? e->GetLocalizedString() : fallback;
  }

  void Redraw() {
    if (title) title->text = Text("title", "Leafnook");
    if (button_text) button_text->text = Text("button", "Tap me");
    if (hint) hint->text = Text("hint", "");
    if (counter) {
      std::string pattern = Text("taps", "Taps: {0}");
      const size_t at = pattern.find("{0}");
      // Swaps the three characters of the placeholder for the count: "Taps: {0}" with 7 taps
      // becomes "Taps: 7". A translation without the placeholder is shown unchanged.
      if (at != std::string::npos) pattern.replace(at, 3, std::to_string(taps));
      counter->text = pattern;
    }
  }

  void OnTap() {
    ++taps;
    Prefs::SetInt(kTapsKey, taps);
    Redraw();
    // A little pop so the tap is felt.
    Transform& t = button->transform();
    // Both targets are absolute scales, so repeated taps do not multiply the button's size.
    Sequence::Create().Append(DOScale(t, 1.08f, 0.08f)).Append(DOScale(t, 1.0f, 0.12f));
  }

  void Pick(GameObject& object) {
    // The old outline goes off before the new one comes on, so picking the same shape twice leaves
    // it outlined; in the reverse order the second pick would switch it off.
    if (GameObject* old = picked.Get())
      if (auto* o = old->GetComponent<Outline>()) o->SetEnabled(false);
    picked = &object;
    if (auto* o = object.GetComponent<Outline>()) o->SetEnabled(true);
  }

  std::shared_ptr<const StringTable> table_;
};

// The collider takes its size from the shape, so that a pick lands on what is seen. Every kind but
// the sphere gets a box, the cylinder included. The outline is added switched off and waits for
// Pick.
GameObject* Solid(const char* name, Shape::Kind kind, glm::vec3 at, glm::vec3 size, Color color,
                  GameObject* parent) {
  GameObject* o = GameObject::Create(name, parent);
  o->transform().SetLocalPosition(at);
  auto* s = o->AddComponent<Shape>();
  s->kind = kind;
  s->size = size;
  s->color = color;
  if (kind == Shape::Kind::Sphere) {
    // Only x counts for a sphere: a size of 1.2 gives a radius of 0.6.
    o->AddComponent<SphereCollider>()->radius = size.x * 0.5f;
  } else {
    o->AddComponent<BoxCollider>()->size = size;
  }
  o->AddComponent<Outline>()->SetEnabled(false);
  return o;
}

template <class T>
T* Widget(const char* name, GameObject* parent, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size) {
  GameObject* o = GameObject::Create(name, parent);
  o->AddComponent<RectTransform>()->Place(anchor, pos, size);
  return o->AddComponent<T>();
}

TextLabel* Label(const char* name, GameObject* parent, glm::vec2 anchor, glm::vec2 pos,
                 glm::vec2 size, float font_size) {
  auto* t = Widget<TextLabel>(name, parent, anchor, pos, size);
  t->fontSize = font_size;
  t->color = {0.2f, 0.25f, 0.2f, 1.0f};
  return t;
}

}  // namespace

void Boot(App&) {
  // The room: a floor, a back wall and three things to pick.
  GameObject* room = GameObject::Create("Room");
  // Centred at -0.25 with a height of 0.5, the floor has its top at y = 0; the crate, 1.5 high and
  // centred at 0.75, therefore stands right on it.
  Solid("Floor", Shape::Kind::Box, {0, -0.25f, 0}, {12, 0.5f, 8}, {0.82f, 0.7f, 0.55f, 1}, room);
  Solid("Wall", Shape::Kind::Box, {0, 3, 4.25f}, {12, 6.5f, 0.5f}, {0.93f, 0.9f, 0.82f, 1}, room);
  Solid("Crate", Shape::Kind::Box, {-2.5f, 0.75f, 0}, {1.5f, 1.5f, 1.5f}, {0.55f, 0.75f, 0.5f, 1},
        room)
      ->transform()
      .SetLocalEulerAngles({0, 25, 0});
  Solid("Pot", Shape::Kind::Cylinder, {0, 0.6f, 0.5f}, {1.2f, 1.2f, 1.2f}, {0.85f, 0.5f, 0.35f, 1},
        room);
  GameObject* ball = Solid("Ball", Shape::Kind::Sphere, {2.5f, 1.0f, -0.5f}, {1.2f, 1.2f, 1.2f},
                           {0.45f, 0.6f, 0.85f, 1}, room);

  // The camera rig, looking down at the room.
  GameObject* rig = GameObject::Create("CameraRig");
  rig->transform().SetLocalPosition({0, 9, -16});
  rig->transform().SetLocalEulerAngles({28, 0, 0});
  auto* controller = rig->AddComponent<TouchCameraController>();
  // The rig's start at {0, 9, -16} is the exact centre of these bounds, so a change to one calls
  // for a look at the other.
  controller->boundsMin = {-6, 4, -24};
  controller->boundsMax = {6, 14, -8};
  controller->minZoom = 20;
  controller->maxZoom = 60;
  rig->AddComponent<FocusController>();
  GameObject* cam = GameObject::Create("Camera", rig);
  cam->AddComponent<Camera>()->SetFieldOfView(40);

  // The interface.
  GameObject* ui = GameObject::Create("Interface");
  ui->AddComponent<RectTransform>();
  ui->AddComponent<Canvas>();
  auto* bar = Widget<Image>("TopBar", ui, {0.5f, 1}, {0, -110}, {1000, 160});
  bar->color = {1, 1, 1, 0.85f};
  bar->cornerRadius = 40;
  // The bar is only a backdrop; as a raycast target it could catch touches meant for the room
  // behind it.
  bar->raycastTarget = false;
  auto* title = Label("Title", &bar->gameObject(), {0.5f, 0.5f}, {0, 20}, {900, 80}, 64);
  auto* hint = Label("Hint", &bar->gameObject(), {0.5f, 0.5f}, {0, -45}, {900, 50}, 36);
  auto* counter = Label("Counter", ui, {0.5f, 0}, {0, 420}, {900, 90}, 60);
  counter->outlineWidth = 0.12f;
  counter->outlineColor = {1, 1, 1, 1};

  auto* img = Widget<Image>("TapButton", ui, {0.5f, 0}, {0, 250}, {520, 170});
  img->color = {0.36f, 0.62f, 0.36f, 1};
  // Half the button's height of 170, which makes both ends full half circles.
  img->cornerRadius = 85;
  auto* button = img->gameObject().AddComponent<Button>();
  auto* label = Label("Text", &img->gameObject(), {0.5f, 0.5f}, {0, 0}, {480, 150}, 64);
  label->color = {1, 1, 1, 1};

  GameObject* logic = GameObject::Create("Sample");
  logic->SetActive(false);  // comes alive once its references are handed over
  auto* room_logic = logic->AddComponent<SampleRoom>();
  room_logic->counter = counter;
  room_logic->title = title;
  room_logic->hint = hint;
  room_logic->button_text = label;
  room_logic->button = button;
  room_logic->controller = controller;
  logic->SetActive(true);

  // The ball bobs for ever.
  struct Bob : Component {
    // Each finished tween starts the next one in the other direction, so the motion is an endless
    // chain of single moves. The ball is placed at y = 1.0, the low end, which is why the first
    // move goes up.
    void OnCreate() override { Next(true); }
    void Next(bool up) {
      DOLocalMove(transform(), {2.5f, up ? 1.6f : 1.0f, -0.5f}, 1.2f)
          .SetEase(Ease::InOutSine)
          .OnComplete([this, up] { Next(!up); });
    }
  };
  ball->AddComponent<Bob>();
}

// With no live room the status keeps its defaults, and without a button only the coordinates stay
// 0.
Status Current() {
  Status s;
  if (SampleRoom* r = SampleRoom::Current().Get()) {
    s.taps = r->taps;
    s.label = r->counter ? r->counter->text : "";
    s.picked = r->picked ? r->picked->name() : "";
    if (Button* b = r->button.Get()) {
      const glm::vec2 c =
          Canvas::ScreenToReference(b->GetComponent<RectTransform>()->ScreenCenter());
      s.button_x = c.x;
      s.button_y = c.y;
    }
  }
  return s;
}

}  // namespace leaf::sample
