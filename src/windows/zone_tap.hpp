#pragma once
#include "platform/game_object.hpp"
#include "platform/routine.hpp"

class PlantZone;

// Waits for the next tap on the room and gives the plant zone it hit, or none. A tap is a press
// of the primary pointer released within 0.15 s of game time; a longer press is a pan or a hold
// and is passed over, and so is one that goes down on the interface (a window above the room
// takes its own taps). Only the zones' physics layer is cast against.
leaf::Routine WaitForZoneTap(leaf::Ref<PlantZone>* tapped);

// The same tap rule against any one physics layer: gives the object whose collider was hit.
leaf::Routine WaitForTapOnLayer(int layer, leaf::Ref<leaf::GameObject>* hit_object);
