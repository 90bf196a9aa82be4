#include "platform/text_layout.hpp"

#include <algorithm>
#include <cstdint>

namespace leaf {
namespace {

// The host's (on the web, the browser's fonts), which it sets before it starts any run: kept for
// the whole process, as the host's other backends are.
TextMeasure::Measurer& Backend() {
  static TextMeasure::Measurer measurer;
  return measurer;
}

// Advance widths of "600 100px sans-serif" as Chromium draws them on Debian (DejaVu Sans Bold),
// from the space to the tilde.
constexpr uint8_t kAscii[95] = {35,  46, 52, 84, 70, 100, 87, 31,  46, 46, 52, 84, 38, 42,  38, 37,
                                70,  70, 70, 70, 70, 70,  70, 70,  70, 70, 40, 40, 84, 84,  84, 58,
                                100, 77, 76, 73, 83, 68,  68, 82,  84, 37, 37, 77, 64, 100, 84, 85,
                                73,  85, 77, 72, 68, 81,  77, 110, 77, 72, 73, 46, 37, 46,  84, 50,
                                50,  67, 72, 59, 72, 68,  44, 72,  71, 34, 34, 67, 34, 104, 71, 69,
                                72,  72, 49, 60, 48, 71,  65, 92,  65, 65, 58, 71, 37, 71,  84};
// The same for А..я (U+0410..U+044F).
constexpr uint8_t kCyrillic[64] = {
    77, 76, 76,  64,  89, 68,  122, 71, 84,  84, 82, 83, 100, 84,  85, 84, 73,  73, 68, 77, 99, 77,
    93, 81, 124, 133, 94, 104, 76,  73, 117, 77, 67, 70, 63,  52,  81, 68, 100, 58, 70, 70, 68, 73,
    82, 69, 69,  69,  72, 59,  58,  65, 99,  65, 74, 69, 106, 111, 75, 90, 63,  59, 97, 64};

// The next code point of UTF-8 text, advancing i; a broken byte reads as itself.
uint32_t Next(std::string_view s, size_t& i) {
  const unsigned char c = static_cast<unsigned char>(s[i]);
  int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
  if (i + extra >= s.size() + (extra ? 0 : 1)) extra = 0;
  uint32_t cp = extra == 0 ? c : c & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k)
    cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
  i += 1 + extra;
  return cp;
}

float Advance(uint32_t cp) {
  if (cp >= 32 && cp < 127) return kAscii[cp - 32];
  if (cp >= 0x410 && cp <= 0x44F) return kCyrillic[cp - 0x410];
  if (cp == 0x401 || cp == 0x451) return 68;  // Ё ё
  if (cp < 0x300) return 70;
  return 100;  // dashes, ellipses, signs: an em
}

std::vector<std::string> Words(std::string_view text) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && text[i] == ' ')
      ++i;
    const size_t start = i;
    while (i < text.size() && text[i] != ' ')
      ++i;
    if (i > start) out.emplace_back(text.substr(start, i - start));
  }
  return out;
}

// Greedy lines of words no wider than width (a word wider than the box stands alone).
std::vector<std::string> Wrap(const std::vector<std::string>& words, std::string_view family,
                              float size, float width) {
  std::vector<std::string> lines;
  std::string line;
  for (const std::string& w : words) {
    if (line.empty()) {
      line = w;
      continue;
    }
    std::string longer = line + " " + w;
    if (TextMeasure::Width(longer, family, size) <= width) {
      line = std::move(longer);
    } else {
      lines.push_back(std::move(line));
      line = w;
    }
  }
  if (!line.empty()) lines.push_back(std::move(line));
  return lines;
}

}  // namespace

float TextMeasure::Estimate(std::string_view text, float size) {
  float units = 0;
  for (size_t i = 0; i < text.size();)
    units += Advance(Next(text, i));
  return units * size / 100.0f;
}

float TextMeasure::Width(std::string_view text, std::string_view family, float size) {
  if (const Measurer& m = Backend()) return m(text, family, size);
  return Estimate(text, size);
}

void TextMeasure::SetMeasurer(Measurer measurer) {
  Backend() = std::move(measurer);
}

FittedText FitText(std::string_view text, std::string_view family, float size, float min_size,
                   float width, float height, bool wrap) {
  min_size = std::min(min_size, size);
  FittedText out;
  if (text.empty() || size <= 0) {
    out.size = size;
    return out;
  }
  const float line = TextMeasure::kLineHeight;
  // One line: as large as the width and the height allow.
  const float one = TextMeasure::Width(text, family, size);
  float single = size;
  if (one > width) single = size * width / one;
  single = std::min(single, height / line);
  // A line shrunk by more than a few percent reads worse than two lines at full size.
  const bool has_space = text.find(' ') != std::string_view::npos;
  if (single >= min_size &&
      (single >= size * 0.999f || !wrap || !has_space || single >= size * 0.9f)) {
    out.size = std::max(single, min_size);
    out.lines.emplace_back(text);
    out.fits = single >= min_size;
    return out;
  }
  if (wrap && has_space) {
    const std::vector<std::string> words = Words(text);
    for (float s = size;; s = std::max(min_size, s * 0.94f)) {
      std::vector<std::string> lines = Wrap(words, family, s, width);
      bool wide = false;
      for (const std::string& l : lines)
        wide = wide || TextMeasure::Width(l, family, s) > width;
      const bool tall = lines.size() * s * line > height;
      if ((!wide && !tall) || s <= min_size) {
        // Wrapping at the smallest size that still fails: one line shrunk to fit may do better.
        if ((wide || tall) && single >= min_size) break;
        out.size = s;
        out.lines = std::move(lines);
        out.fits = !wide && !tall;
        return out;
      }
    }
  }
  out.size = std::max(single, min_size);
  out.lines.emplace_back(text);
  out.fits = single >= min_size;
  return out;
}

}  // namespace leaf
