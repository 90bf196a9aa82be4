#pragma once
#include <map>
#include <memory>
#include <string>

#include <glm/glm.hpp>

namespace leaf {

using Color = glm::vec4;  // linear 0..1 RGBA

namespace colors {
inline constexpr Color kWhite{1, 1, 1, 1};
inline constexpr Color kBlack{0, 0, 0, 1};
inline constexpr Color kClear{0, 0, 0, 0};
}  // namespace colors

// Named colour and float properties, shared by the objects that point at it. Copy before changing
// one object's look alone.
struct Material {
  std::string name;
  std::map<std::string, Color, std::less<>> colors;
  std::map<std::string, float, std::less<>> floats;

  std::shared_ptr<Material> Copy() const { return std::make_shared<Material>(*this); }
  Color GetColor(std::string_view key, Color fallback = colors::kWhite) const {
    auto it = colors.find(key);
    return it == colors.end() ? fallback : it->second;
  }
  float GetFloat(std::string_view key, float fallback = 0.0f) const {
    auto it = floats.find(key);
    return it == floats.end() ? fallback : it->second;
  }
};

// A font as text labels use it: the family the page draws with and the material its outline
// comes from.
struct FontAsset {
  std::string name;
  std::string family = "sans-serif";
  bool bold = true;
  std::shared_ptr<Material> material = std::make_shared<Material>();
};

}  // namespace leaf
