#pragma once
#include <functional>
#include <vector>

#include "platform/app.hpp"
#include "platform/function.hpp"

class IDailyTaskObservable;

// The one way the room asks something of the layers above it (the windows, the camera) without
// including them. Each hook is filled by the layer that answers it when its object is created;
// one not filled answers "no" or does nothing. The hooks belong to the run (App), so a closure
// of one run is never called in the next.
struct RoomHooks {
  static constexpr std::string_view kRunState = "room hooks";
  leaf::Function<bool()> AnyWindowOpened;  // the window registry: a window is up
  leaf::Function<bool()> PlantMoving;      // the plant view is moving a plant
  leaf::Function<bool()> PlantViewOpen;    // the plant view is up, the camera close on a plant
  leaf::Function<void()> FocusStart;       // the camera manager: back to the start point
  // What the level's daily tasks count besides the plants (the plant shop, the cat's window),
  // asked on the level's first frame.
  std::vector<leaf::Function<IDailyTaskObservable*()>> ObservedOnFirstFrame;

  static RoomHooks& Current() { return leaf::Context<RoomHooks>(); }
};
