/*
 * Generates the game's random numbers from four 64-bit words of state kept in the app's context.
 * Every draw goes through Next and advances that state, so adding, dropping or reordering calls
 * changes all later results for a seed.
 */
#include "platform/random.hpp"

#include "platform/app.hpp"

namespace leaf {
namespace {

struct State {
  static constexpr std::string_view kRunState = "random";
  uint64_t words[4] = {1, 2, 3, 4};
};

uint64_t SplitMix(uint64_t& x) {
  uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

uint64_t Rotl(uint64_t x, int k) {
  return (x << k) | (x >> (64 - k));
}

}  // namespace

void Random::Seed(uint64_t seed) {
  // SplitMix advances seed by reference, so the four words differ. They cannot all be zero, a
  // state Next would never leave.
  for (auto& s : Context<State>().words)
    s = SplitMix(seed);
}

// xoshiro256**
uint64_t Random::Next() {
  uint64_t* state = Context<State>().words;
  // Taken before the state is mixed in place; the order of the steps below fixes the sequence.
  const uint64_t result = Rotl(state[1] * 5, 7) * 9;
  const uint64_t t = state[1] << 17;
  state[2] ^= state[0];
  state[3] ^= state[1];
  state[1] ^= state[2];
  state[0] ^= state[3];
  state[2] ^= t;
  state[3] = Rotl(state[3], 45);
  return result;
}

int Random::Range(int min, int max) {
  if (max <= min) return min;
  // Widened first, as max - min can overflow an int. For [-3, 4) the span is 7 and the remainders
  // 0 to 6 give -3 to 3.
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
  // Rejection keeps every value equally likely.
  const uint64_t limit = UINT64_MAX - UINT64_MAX % span;
  uint64_t r;
  do
    r = Next();
  while (r >= limit);
  return static_cast<int>(min + static_cast<int64_t>(r % span));
}

float Random::Value() {
  return static_cast<float>((Next() >> 40) / double((1ULL << 24) - 1));
}

float Random::Range(float min, float max) {
  return min + (max - min) * Value();
}

}  // namespace leaf
