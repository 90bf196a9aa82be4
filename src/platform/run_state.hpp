#pragma once
#include <cstddef>
#include <iterator>
#include <string_view>

namespace leaf {

// Every kind of state that lives as long as one run. The App makes each on its first use
// (App::Get, Context<T>) and drops it with itself, so that a new run starts from nothing and
// nothing is reset by hand. This is the whole list: a kind names itself,
//
//   struct State {
//     static constexpr std::string_view kRunState = "input";
//     ...
//   };
//
// and App::Get does not compile for a kind whose name is missing here. The game's kinds are
// named here too, as text (the engine includes none of the game). What stays process-wide on
// purpose, outside any run, is listed in the README ("One context per run").
struct RunStateKind {
  std::string_view name;  // as the kind names itself
  std::string_view home;  // where it is declared
  std::string_view holds;
};

inline constexpr RunStateKind kRunStates[] = {
    // The engine's.
    {"time", "platform/time.cpp", "the clock, game and real time, the frame, the time scale"},
    {"random", "platform/random.cpp", "the random generator's state"},
    {"screen", "platform/screen.cpp", "the screen's size, safe area, pixel ratio, reduced motion"},
    {"input", "platform/input.cpp", "queued pointer reports, the touches, keys and wheel"},
    {"ui focus", "platform/ui.cpp", "the control the keyboard's focus is on"},
    {"ui press", "platform/ui.cpp", "the control or scroll view a press is on"},
    {"ui walk", "platform/ui.cpp", "the canvas walk's buffers"},
    {"tweens", "platform/tween.cpp", "the running tweens"},
    {"rest", "platform/rest.cpp", "how long the room has been left alone, and its motion"},
    {"localization", "platform/localization.cpp",
     "the selected locale, string tables asked for and read, the locale's change event"},
    {"ads", "platform/ads.cpp", "the ads provider"},
    {"analytics", "platform/analytics.cpp", "the analytics SDK"},
    {"audio", "platform/audio.cpp", "sounds and vibrations played, whether vibration is on"},
    {"main camera", "platform/camera.cpp", "the main camera, once found"},
    {"navigation", "platform/body.cpp", "the walkable areas and their surfaces"},
    {"physics", "platform/physics.cpp", "the enabled colliders that ray casts see"},
    {"renderer", "platform/render.cpp",
     "the frame's draw list, what it was made from and what the list last painted was made from "
     "(Renderer::BuildIfChanged), and the buffers and kept faces of both"},
    {"singletons", "platform/singleton.hpp", "each Singleton<T>'s recorded instance"},
    {"event hubs", "platform/app_event.hpp", "each AppEvent's handlers"},
    {"sample room", "sample/sample_scene.cpp", "the engine's sample room"},
    // The game's.
    {"saves", "state/saves.cpp",
     "Saves' scalars and document, the last committed file, the saving helper's hold"},
    {"configuration", "state/configuration.cpp", "the balance record"},
    {"stats", "state/stats.cpp", "what the player has done, as counted and as last stored"},
    {"fonts", "localization/localized_text.cpp", "the Russian font and the outlined material"},
    {"reward layout", "hud/hud.cpp", "where the reward bubbles stand this frame"},
    {"kept clear of bubbles", "hud/hud.cpp", "what the reward bubbles step aside from"},
    {"transfer", "tools/transfer.cpp",
     "the last export, import or backup check, the code held for a confirmation, kept storage"},
    {"room hooks", "world/room_hooks.hpp", "the room's hooks into the windows and the camera"},
    {"debug options", "windows/debug_options.cpp", "the testers' debug options"},
};

constexpr bool IsRunState(std::string_view name) {
  for (const RunStateKind& k : kRunStates)
    if (k.name == name) return true;
  return false;
}

constexpr bool RunStatesNamedOnce() {
  for (size_t i = 0; i < std::size(kRunStates); ++i)
    for (size_t j = i + 1; j < std::size(kRunStates); ++j)
      if (kRunStates[i].name == kRunStates[j].name) return false;
  return true;
}
static_assert(RunStatesNamedOnce(), "two kinds of run state share a name");

}  // namespace leaf
