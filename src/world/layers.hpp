#pragma once

// The physics layers of the room's colliders. Taps in the placement, move and build modes cast
// against one of them; the camera's tap picking against the zones only.
namespace Layers {
inline constexpr int kPlantZones = 6;
inline constexpr int kShelves = 9;
inline constexpr int kRacks = 10;
inline constexpr int kStands = 11;
inline constexpr int kDecoration = 12;  // the sunbeam catcher, tapped to claim its chest
}  // namespace Layers
