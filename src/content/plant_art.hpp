#pragma once
// The room's painted pictures: the nine plants with their five growth layers, the four pots, the
// marks on the spots and the upgrade badge. Registered once by name (leaf::Drawings):
//   "Plants/Plant_0".."Plants/Plant_8"  a plant at full growth, from its soil, layers 0..4
//                                     (the plants, pots and icons are made when first asked for)
//   "Pots/Pot_0".."Pots/Pot_3"          a pot from its foot; its soil is kPotSoil up
//   "Icons/Plant_k", "Icons/Pot_k"      the shop's pictures: a grown plant in a clay pot, a pot
//   "Spots/Free", "Spots/Sale", "Spots/Taken", "Marks/Upgrade"
#include "platform/vector_art.hpp"

namespace content {

// Heights in metres at full size (a level-5 pot; a grown plant).
inline constexpr float kPotSoil = 0.24f;
// A grown plant stays inside this box above its soil (x from -kPlantHalfWidth).
inline constexpr float kPlantHalfWidth = 0.27f;
inline constexpr float kPlantHeight = 0.64f;
// How much nearer the camera a plant is painted than its spot: over the shelf it stands on.
inline constexpr float kPlantDepthBias = 0.24f;

void RegisterDrawings();
std::shared_ptr<const leaf::Drawing> GetDrawing(std::string_view name);

}  // namespace content
