#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/function.hpp"

namespace leaf {

// How wide a run of text is drawn, and how a label's text is fitted into its box.
//
// The page measures with the browser's own fonts; elsewhere (the command-line program and the
// tests) a table of the widest common sans-serif bold the browsers pick stands in, so a text that
// fits here fits on a phone too.
class TextMeasure {
 public:
  using Measurer = Function<float(std::string_view text, std::string_view family, float size)>;
  // Width in pixels of text drawn at size pixels.
  static float Width(std::string_view text, std::string_view family, float size);
  // The stand-in table's width, whatever measurer is set.
  static float Estimate(std::string_view text, float size);
  // The host's, for every run after it (empty: the table).
  static void SetMeasurer(Measurer measurer);
  // One line's height for a font size: the lines of a wrapped label are this far apart.
  static constexpr float kLineHeight = 1.2f;
};

// A label's text as it is drawn in a box of width x height: at size, in one or more lines.
struct FittedText {
  float size = 0.0f;
  std::vector<std::string> lines;
  bool fits = true;  // false: even at the smallest size some line is too wide or the lines too tall
};

// The largest size from `size` down to `min_size` at which text fits the box on one line, or
// else wrapped at spaces into lines that do; failing both, the smallest size, wrapped.
FittedText FitText(std::string_view text, std::string_view family, float size, float min_size,
                   float width, float height, bool wrap);

}  // namespace leaf
