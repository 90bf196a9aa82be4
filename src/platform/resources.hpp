#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/function.hpp"
#include "platform/json.hpp"

namespace leaf {

class GameObject;
struct Material;

// Object templates by resource path ("Prefabs/Plant") and data files under resources/.
class Resources {
 public:
  // Fills in a fresh root object (already named after the last path segment): its components,
  // children and their active flags. The tree goes live in one step afterwards.
  using Builder = leaf::Function<void(GameObject& root)>;

  static void RegisterTemplate(std::string path, Builder builder);
  static bool HasTemplate(std::string_view path);
  // Every template at or below folder ("Prefabs/Plants" counts "Prefabs/Plants/Plant_0" ...).
  static int CountTemplates(std::string_view folder);
  // Builds the template under parent (nullptr: a scene root), keeping the template's local pose.
  // A missing template logs an error and gives nullptr.
  static GameObject* Instantiate(std::string_view path, GameObject* parent = nullptr);

  // Data files: "Configuration" is resources/Configuration.json (or .txt, or the exact name).
  static void SetDataRoot(std::filesystem::path root);
  // Shared materials by resource path ("Materials/RackBorderGlass"); one object per path, so a
  // change to it shows everywhere it is used. A missing one logs an error and gives nullptr.
  static void RegisterMaterial(std::string path, std::shared_ptr<Material> material);
  static std::shared_ptr<Material> LoadMaterial(std::string_view path);

  // Data files built into the program (the web build has no resources folder); looked up before
  // the folder. The path includes the extension: "Configuration.json".
  static void Embed(std::string path, std::string_view content);
  static const std::filesystem::path& dataRoot();
  static std::optional<std::string> ReadText(std::string_view path);
  // Parse errors (with where the text went wrong) and missing files log an error and give
  // nullopt.
  static std::optional<Json> ReadJson(std::string_view path);
};

}  // namespace leaf
