#pragma once
#include <cstdint>

namespace leaf {

// The game's one random source. Seeded by the app (--seed on the command line), so a scripted run
// repeats exactly; the same numbers come out on every platform.
class Random {
 public:
  static void Seed(uint64_t seed);
  // Integers in [min, max); min when the range is empty.
  static int Range(int min, int max);
  // Floats in [min, max].
  static float Range(float min, float max);
  // A float in [0, 1].
  static float Value();
  static uint64_t Next();
};

}  // namespace leaf
