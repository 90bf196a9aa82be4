// The web page's side of the game: the core runs under the same automation driver as the
// leafnook program, on the real clock, fed by the page's pointer and lifecycle events, and it
// hands the page one draw list a frame.
#include <emscripten.h>

#include <memory>
#include <string>

#ifdef LEAFNOOK_DRIVER
#include "automation/driver.hpp"
#include "automation/game_commands.hpp"
#include "sample/sample_scene.hpp"
#endif
#include "content/room.hpp"
#include "page_event.hpp"
#include "platform/ads.hpp"
#include "platform/analytics.hpp"
#include "platform/audio.hpp"
#include "platform/input.hpp"
#include "platform/localization.hpp"
#include "platform/log.hpp"
#include "platform/prefs.hpp"
#include "platform/render.hpp"
#include "platform/rest.hpp"
#include "platform/screen.hpp"
#include "platform/settings.hpp"
#include "platform/tabs.hpp"
#include "platform/text_layout.hpp"
#include "platform/time.hpp"
#include "platform/ui.hpp"
#include "state/saves.hpp"
#include "tools/transfer.hpp"
#include "tutorial/tutorial_hand.hpp"
#include "web_store.hpp"

namespace leaf {
void EmbedResources();
#ifndef LEAFNOOK_DRIVER
// The player's page shows only warnings and errors (on the console): Info lines are never made.
extern const bool kLogInfo = false;
#endif
}  // namespace leaf

// clang-format off
EM_JS(void, leaf_js_draw, (const float* data, int count, const char* strings, int strings_len), {
  Leafnook.draw(HEAPF32.subarray(data >> 2, (data >> 2) + count),
                Leafnook.decode(strings, strings_len));
});
EM_JS(void, leaf_js_print, (const char* line, int is_error), {
  Leafnook.print(UTF8ToString(line), is_error !== 0);
});
EM_JS(void, leaf_js_ads_overlay, (int showing, const char* placement, int seconds), {
  Leafnook.adsOverlay(showing !== 0, UTF8ToString(placement), seconds);
});
EM_JS(void, leaf_js_vibrate, (int pattern), { Leafnook.vibrate(pattern); });
EM_JS(void, leaf_js_sound, (const char* clip, float volume), {
  Leafnook.sound(UTF8ToString(clip), volume);
});
EM_JS(void, leaf_js_analytics, (const char* line, const char* endpoint), {
  Leafnook.analytics(UTF8ToString(line), UTF8ToString(endpoint));
});
EM_JS(void, leaf_js_play_here, (), { Leafnook.playHere(); });
EM_JS(void, leaf_js_transfer, (const char* what, const char* code), {
  LeafnookTransfer.core(UTF8ToString(what), UTF8ToString(code));
});
EM_JS(float, leaf_js_measure, (const char* text, const char* family, float size), {
  return Leafnook.measure(UTF8ToString(text), UTF8ToString(family), size);
});
// 53 bits from the browser's entropy: every play of the page draws other plant identifiers.
EM_JS(double, leaf_js_entropy, (), {
  const a = new Uint32Array(2);
  crypto.getRandomValues(a);
  return a[0] * 2097152 + (a[1] & 0x1fffff);
});
// clang-format on

namespace {

// The player's page runs the game alone; the test page (LEAFNOOK_DRIVER) runs it under the
// automation driver, which the browser tests play through Leafnook.run. Players never download
// the driver.
#ifdef LEAFNOOK_DRIVER
using leaf::automation::Driver;
std::unique_ptr<Driver> driver;
std::string run_output;
leaf::App* RunningApp() {
  return driver && !driver->ended() ? &driver->app() : nullptr;
}
leaf::ManualClock* PageClock() {
  return &driver->clock();
}
#else
std::unique_ptr<leaf::App> app;
leaf::ManualClock* page_clock = nullptr;
leaf::App* RunningApp() {
  return app && !app->quitting() ? app.get() : nullptr;
}
leaf::ManualClock* PageClock() {
  return page_clock;
}
#endif

// What the page last said of the rest of its code (leaf_rest_coming), which may come before the
// game is started: each run the page starts holds its saves while it is coming.
bool rest_coming = false;
void BootGame(leaf::App& app) {
  Velmo::Saves::GameStatusHelper::Hold(rest_coming);
#ifdef LEAFNOOK_DRIVER
  leaf::automation::BootGameForDriver(app);
#else
  content::BootGame(app);
#endif
}

// The browser's clock and the player's time zone, as the system clock reads them on the web.
leaf::WallTime Now() {
  return leaf::SystemClock().Now();
}

void Paint(const leaf::DrawList& list) {
  const std::string strings = list.JoinedStrings();
  leaf_js_draw(list.data().data(), static_cast<int>(list.data().size()), strings.data(),
               static_cast<int>(strings.size()));
}

// The test page may run the engine's sample room instead of the game.
#ifdef LEAFNOOK_DRIVER
bool sample_scene = false;
#else
constexpr bool sample_scene = false;
#endif

#ifdef LEAFNOOK_DRIVER
// The test page makes each frame it skips anyway, to catch a making that reads something besides
// the frame's inputs; the web benchmark turns that off to measure what players run.
bool check_frames = true;
#endif

// The frame's drawing: while nothing on the screen changes, nothing is made and the canvas keeps
// its picture (a phone's battery thanks us).
void Draw() {
#ifdef LEAFNOOK_DRIVER
  leaf::Renderer::SetChecking(check_frames);
#endif
  if (const leaf::DrawList* list = leaf::Renderer::BuildIfChanged()) Paint(*list);
}

}  // namespace

extern "C" {

// Starts the game (or, with sample set on the test page, the engine's sample room) on a screen
// of w x h device pixels in the language the browser prefers; with elsewhere set, the game plays
// in another tab and this one writes nothing from its first moment (leaf::Tabs).
EMSCRIPTEN_KEEPALIVE void leaf_start(int w, int h, const char* language, int sample,
                                     int elsewhere) {
#ifdef LEAFNOOK_DRIVER
  sample_scene = sample != 0;
#endif
  leaf::EmbedResources();
  // Labels are fitted with the fonts this browser really draws.
  leaf::TextMeasure::SetMeasurer([](std::string_view text, std::string_view family, float size) {
    return leaf_js_measure(std::string(text).c_str(), std::string(family).c_str(), size);
  });
  leaf::TestAdsProvider::OverlayHook() = [](bool showing, const std::string& placement, int s) {
    leaf_js_ads_overlay(showing, placement.c_str(), s);
  };
  leaf::Haptics::Backend() = [](leaf::HapticPattern p) { leaf_js_vibrate(static_cast<int>(p)); };
  leaf::AudioSource::Backend() = [](const std::string& clip, float v) {
    leaf_js_sound(clip.c_str(), v);
  };
  // Export, import and kept storage: the page copies, downloads, picks files and asks.
  auto& page = Velmo::Transfer::Backend();
  page.show_export = [](const std::string& code) { leaf_js_transfer("export", code.c_str()); };
  page.ask_for_code = [] { leaf_js_transfer("import", ""); };
  page.changed = [] { leaf_js_transfer("changed", ""); };
  page.restart = [] { leaf_js_transfer("restart", ""); };
  Velmo::Saves::Saves::Purchased() = [] {
    static bool told = false;
    if (!told) leaf_js_transfer("purchase", "");
    told = true;
  };
  leaf::AnalyticsSdk::SetWriter([](const std::string& line) {
    leaf_js_analytics(line.c_str(), leaf::Settings::Get("analytics_endpoint").c_str());
  });
  leaf::Tabs::Backend() = [] { leaf_js_play_here(); };
  // Held read-only before the app reads it: even finishing a save another tab left is theirs.
  auto store = [elsewhere] {
    auto s = std::make_unique<leaf::web::WebStore>();
    s->SetReadOnly(elsewhere != 0);
    return s;
  };
#ifdef LEAFNOOK_DRIVER
  leaf::automation::DriverOptions options;
  options.make_store = store;
  options.clock = Now();
  options.seed = static_cast<uint64_t>(leaf_js_entropy());
  options.screen_width = w;
  options.screen_height = h;
  options.locale = leaf::Localization::StartupLocale(language);
  if (sample) {
    options.boot = [](leaf::App& app) {
      app.AddFrameHook(leaf::FrameStage::Draw, Draw);
      leaf::sample::Boot(app);
    };
  } else {
    leaf::automation::AddGameCommands(options.commands);
    options.boot = [](leaf::App& app) {
      app.AddFrameHook(leaf::FrameStage::Draw, Draw);
      BootGame(app);
    };
  }
  auto out = [](std::string_view s) {
    run_output.append(s);
    run_output += '\n';
    leaf_js_print(std::string(s).c_str(), 0);
  };
  auto err = [](std::string_view s) { leaf_js_print(std::string(s).c_str(), 1); };
  if (sample)
    options.commands.AddStateField("sample", [] {
      auto s = leaf::sample::Current();
      return nlohmann::ordered_json{{"taps", s.taps},
                                    {"label", s.label},
                                    {"picked", s.picked},
                                    {"button", {s.button_x, s.button_y}}};
    });
  driver = std::make_unique<Driver>(std::move(options), out, err);
  if (elsewhere) leaf::Tabs::SetElsewhere(true);
#else
  // What goes wrong reaches the console; the rest of the log stays quiet.
  leaf::Log::AddSink([](leaf::LogLevel level, std::string_view line) {
    if (level != leaf::LogLevel::Info) leaf_js_print(std::string(line).c_str(), 1);
  });
  leaf::AppOptions options;
  auto clock = std::make_unique<leaf::ManualClock>(Now());
  page_clock = clock.get();
  options.clock = std::move(clock);
  options.data = store();
  options.seed = static_cast<uint64_t>(leaf_js_entropy());
  options.screen_width = w;
  options.screen_height = h;
  options.locale = leaf::Localization::StartupLocale(language);
  app = std::make_unique<leaf::App>(std::move(options));
  if (elsewhere) leaf::Tabs::SetElsewhere(true);
  app->AddFrameHook(leaf::FrameStage::Draw, Draw);
  // The engine's sample room is for the test page; players always get the game.
  (void)sample;
  BootGame(*app);
#endif
}

// One animation frame of dt real seconds; the wall clock is set to the page's. Returns the
// seconds the page may let pass before the next frame: 0 for the next display frame, more
// while the room rests (leaf::Rest), until input comes.
EMSCRIPTEN_KEEPALIVE double leaf_frame(double dt) {
  leaf::App* running = RunningApp();
  if (!running) return 0.0;
  if (dt < 0) dt = 0;
  if (dt > 0.25) dt = 0.25;  // a tab coming back from the background does not jump the game
  leaf::WallTime now = Now();
  now.unix_ms -= static_cast<int64_t>(dt * 1000.0);  // the frame's advance brings it back to now
  PageClock()->Set(now);
  running->Tick(dt);
  return leaf::Rest::frameInterval();
}

// A pointer report in device pixels; phase a leaf::PointerPhase, as the page reads them from a
// module made from input.hpp.
EMSCRIPTEN_KEEPALIVE void leaf_pointer(int id, int phase, float x, float y) {
  leaf::Input::Queue({id, static_cast<leaf::PointerPhase>(phase), {x, y}});
}

// A key went down: a leaf::KeyCode, which the page reads from a module made from input.hpp.
EMSCRIPTEN_KEEPALIVE void leaf_key(int key, int shift) {
  if (key < 0 || key > static_cast<int>(leaf::KeyCode::Tab)) return;
  leaf::Input::QueueKey(static_cast<leaf::KeyCode>(key), shift != 0);
}

// The wheel turned by dy device pixels over x, y.
EMSCRIPTEN_KEEPALIVE void leaf_wheel(float x, float y, float dy) {
  leaf::Input::QueueScroll({x, y}, dy);
}

// The testers' debug panel (?debug=1).
EMSCRIPTEN_KEEPALIVE void leaf_debug_panel() {
  if (RunningApp()) content::OpenDebugPanel();
}

// The finger cursor for recording videos (?cursor=1).
EMSCRIPTEN_KEEPALIVE void leaf_cursor() {
  if (RunningApp()) Velmo::Creative::CreativeHand::Launch();
}

// The canvas in device pixels, and the safe-area insets (left, top, right, bottom) in them too.
EMSCRIPTEN_KEEPALIVE void leaf_resize(int w, int h, float left, float top, float right,
                                      float bottom) {
  leaf::Screen::SetSize(w, h);
  // Safe areas are measured from the bottom left, as anchors are.
  leaf::Screen::SetSafeArea({left, bottom, w - left - right, h - top - bottom});
  // Setting the canvas's size cleared it: paint at once, whatever the last frame drew. Painted
  // through BuildIfChanged, so the next frame knows this picture is on the canvas; with the same
  // inputs (a canvas given back at its size) the last list is painted again.
  if (RunningApp()) {
    const leaf::DrawList* list = leaf::Renderer::BuildIfChanged();
    Paint(list ? *list : leaf::Renderer::current());
  }
}

// What the page knows of the display: device pixels per CSS pixel, and whether the player asked
// for reduced motion.
EMSCRIPTEN_KEEPALIVE void leaf_display(float pixel_ratio, int reduced_motion) {
  leaf::Screen::SetPixelRatio(pixel_ratio);
  leaf::Screen::SetReducedMotion(reduced_motion != 0);
}

EMSCRIPTEN_KEEPALIVE void leaf_lifecycle(int what) {
  leaf::App* running = RunningApp();
  if (!running) return;
  switch (static_cast<PageEvent>(what)) {
    case PageEvent::Hidden:
      running->Pause(true);
      break;
    case PageEvent::Visible:
      running->Pause(false);
      break;
    case PageEvent::Blur:
      running->Focus(false);
      break;
    case PageEvent::Focus:
      running->Focus(true);
      break;
    case PageEvent::PageHide:
      running->Quit();
      break;
  }
}

// Another tab asks to play: this one saves, then writes nothing more and shows the notice.
// 1 once handed over; 0 when the save failed, and the game stays here (asked again, it tries
// again), so that no progress is lost.
EMSCRIPTEN_KEEPALIVE int leaf_tab_yield() {
  if (!RunningApp() || leaf::Tabs::Elsewhere()) return 1;
  // The test page's sample room keeps only preferences, and has no save of its own to make.
  if (!(sample_scene ? leaf::Prefs::Save() : Velmo::Saves::Saves::Save())) return 0;
  leaf::Tabs::SetElsewhere(true);
  return 1;
}

// 1: the rest of the page's code is still coming (a new player's first moments), 0: it has come.
// The game saves nothing on its own meanwhile; see GameStatusHelper::Hold.
EMSCRIPTEN_KEEPALIVE void leaf_rest_coming(int coming) {
  rest_coming = coming != 0;
  if (leaf::App::HasCurrent()) Velmo::Saves::GameStatusHelper::Hold(rest_coming);
}

#ifdef LEAFNOOK_DRIVER
// 1: each skipped frame is made anyway and compared with the last painted one (the default); 0:
// skipped frames cost what they cost players.
EMSCRIPTEN_KEEPALIVE void leaf_check_frames(int on) {
  check_frames = on != 0;
}

// Runs one script line as `leafnook run` would; returns what it printed, or "error: ...".
EMSCRIPTEN_KEEPALIVE const char* leaf_run(const char* line) {
  run_output.clear();
  if (!driver) return "error: not started";
  const std::string e = driver->RunText(line);
  if (!e.empty()) run_output = "error: " + e;
  return run_output.c_str();
}
#endif

// The page's export and import dialog: the last result, the backups, the persisted flag and
// the dialog's texts in the selected language, as JSON.
EMSCRIPTEN_KEEPALIVE const char* leaf_transfer_state() {
  static std::string text;
  leaf::Json s = leaf::Json::Object();
  s.Set("last", Velmo::Transfer::Last());
  s.Set("backups", Velmo::Transfer::Backups());
  const auto& kept = Velmo::Transfer::Persisted();
  s.Set("persisted", kept ? leaf::Json(*kept) : leaf::Json(nullptr));
  leaf::Json texts = leaf::Json::Object();
  if (auto table = leaf::Localization::GetTable("Transfer"))
    for (const auto& [key, entry] : table->entries)
      texts.Set(key, entry.value);
  s.Set("texts", std::move(texts));
  s.Set("locale", leaf::Localization::SelectedLocale().code);
  text = s.Dump();
  return text.c_str();
}
EMSCRIPTEN_KEEPALIVE void leaf_transfer_check(const char* text) {
  Velmo::Transfer::Check(text);
}
EMSCRIPTEN_KEEPALIVE void leaf_transfer_backup(int slot) {
  Velmo::Transfer::ChooseBackup(slot);
}
EMSCRIPTEN_KEEPALIVE void leaf_transfer_confirm(int yes) {
  if (yes)
    Velmo::Transfer::Confirm();
  else
    Velmo::Transfer::Cancel();
}
EMSCRIPTEN_KEEPALIVE void leaf_storage_persisted(int kept) {
  Velmo::Transfer::Persisted() = kept != 0;
}

// The overlay's close control: the player gives up on the test video.
EMSCRIPTEN_KEEPALIVE void leaf_ads_close() {
  if (auto* ads = dynamic_cast<leaf::TestAdsProvider*>(&leaf::AdsSdk::Instance())) ads->Close();
}

}  // extern "C"

int main() {
  return 0;
}
