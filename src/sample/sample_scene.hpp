#pragma once
#include <string>

#include "platform/app.hpp"

namespace leaf::sample {

// The engine's own sample room (`--scene sample`, `?scene=sample`): a few lit shapes that a tap
// picks (the picked one is outlined), one that bobs on a tween, and a button that counts taps into
// a label. The count is kept in the preference store under kTapsKey.
void Boot(App& app);

inline constexpr const char* kTapsKey = "SampleTaps";

struct Status {
  int taps = 0;
  std::string label;
  std::string picked;                // name of the outlined shape, "" for none
  float button_x = 0, button_y = 0;  // the button's centre in reference pixels (top left)
};
Status Current();

}  // namespace leaf::sample
