/*
 * Keeps three path-keyed registries (templates, materials, embedded files) and answers lookups
 * from them. Instantiate names a detached root after the path, lets the registered builder fill
 * it, then attaches it to the scene. ReadJson parses what ReadText finds, and ReadText looks among
 * the embedded files before the folder under Root.
 */
#include "platform/resources.hpp"

#include <cstdio>
#include <map>

#include "platform/game_object.hpp"
#include "platform/log.hpp"
#include "platform/render_types.hpp"
#include "platform/scene.hpp"

#ifndef LEAFNOOK_RESOURCES_DIR
#define LEAFNOOK_RESOURCES_DIR "resources"
#endif

namespace leaf {
namespace {

// Created on first call, so code that runs before main can already register. std::less<> allows
// lookups by string_view without building a string.
std::map<std::string, Resources::Builder, std::less<>>& Templates() {
  static std::map<std::string, Resources::Builder, std::less<>> templates;
  return templates;
}

std::filesystem::path& Root() {
  static std::filesystem::path root = LEAFNOOK_RESOURCES_DIR;
  return root;
}

// Accepts only relative paths split by '/', with no empty, "." or ".." segment and no backslash,
// so joining one to Root adds no step upwards.
bool SafePath(std::string_view path) {
  if (path.empty() || path.front() == '/') return false;
  size_t start = 0;
  // With <=, a trailing slash still yields a last, empty segment: for "a/" start becomes 2, the
  // size, and the path is refused.
  while (start <= path.size()) {
    size_t cut = path.find('/', start);
    std::string_view part = path.substr(start, cut == std::string_view::npos ? cut : cut - start);
    if (part.empty() || part == "." || part == ".." || part.find('\\') != std::string_view::npos)
      return false;
    if (cut == std::string_view::npos) break;
    start = cut + 1;
  }
  return true;
}

std::optional<std::string> Slurp(const std::filesystem::path& file) {
#ifdef __EMSCRIPTEN__
  // The page has no resources folder: everything it reads is embedded.
  (void)file;
  return std::nullopt;
#else
  std::error_code ec;
  // The error_code form does not throw. Folders and missing files give nullopt, while an empty
  // file gives an empty string.
  if (!std::filesystem::is_regular_file(file, ec)) return std::nullopt;
  std::FILE* f = std::fopen(file.c_str(), "rb");
  if (!f) return std::nullopt;
  std::string out;
  char buf[16384];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
    out.append(buf, n);
  std::fclose(f);
  return out;
#endif
}

}  // namespace

void Resources::RegisterTemplate(std::string path, Builder builder) {
  Templates()[std::move(path)] = std::move(builder);
}

bool Resources::HasTemplate(std::string_view path) {
  return Templates().count(path) > 0;
}

int Resources::CountTemplates(std::string_view folder) {
  std::string prefix(folder);
  if (!prefix.empty() && prefix.back() != '/') prefix += '/';
  int count = 0;
  // Keys are sorted, so those sharing the prefix stand together, and the walk ends at the first
  // that differs. The added slash keeps "Prefabs/PlantsOld/A" out of the count for
  // "Prefabs/Plants".
  for (auto it = Templates().lower_bound(prefix);
       it != Templates().end() && it->first.compare(0, prefix.size(), prefix) == 0; ++it)
    ++count;
  return count;
}

GameObject* Resources::Instantiate(std::string_view path, GameObject* parent) {
  auto it = Templates().find(path);
  if (it == Templates().end()) {
    Log::Error("Template not found: \"{}\"", path);
    return nullptr;
  }
  std::string_view name =
      path.substr(path.rfind('/') == std::string_view::npos ? 0 : path.rfind('/') + 1);
  Scene& scene = Scene::Current();
  GameObject* root = scene.CreateDetached(std::string(name));
  it->second(*root);
  scene.SetParent(*root, parent, false);
  return root;
}

std::map<std::string, std::shared_ptr<Material>, std::less<>>& Materials() {
  static std::map<std::string, std::shared_ptr<Material>, std::less<>> materials;
  return materials;
}

// Registering a path again replaces the entry, but objects already holding the old material keep
// it.
void Resources::RegisterMaterial(std::string path, std::shared_ptr<Material> material) {
  Materials()[std::move(path)] = std::move(material);
}

std::shared_ptr<Material> Resources::LoadMaterial(std::string_view path) {
  auto it = Materials().find(path);
  if (it != Materials().end()) return it->second;
  Log::Error("Material not found: \"{}\"", path);
  return nullptr;
}

std::map<std::string, std::string_view, std::less<>>& Embedded() {
  static std::map<std::string, std::string_view, std::less<>> files;
  return files;
}

// Only the view is stored: the bytes behind content must outlive every later read. ReadText hands
// out copies.
void Resources::Embed(std::string path, std::string_view content) {
  Embedded()[std::move(path)] = content;
}

void Resources::SetDataRoot(std::filesystem::path root) {
  Root() = std::move(root);
}
const std::filesystem::path& Resources::dataRoot() {
  return Root();
}

std::optional<std::string> Resources::ReadText(std::string_view path) {
  if (!SafePath(path)) {
    Log::Error("Refused resource path \"{}\"", path);
    return std::nullopt;
  }
  // "Configuration" is tried as "Configuration.json", "Configuration.txt", then as it stands. Each
  // name is sought in both places before the next, so a .json in the folder wins over an embedded
  // .txt.
  for (const char* ext : {".json", ".txt", ""}) {
    const std::string name = std::string(path) + ext;
    if (auto it = Embedded().find(name); it != Embedded().end()) return std::string(it->second);
    if (auto text = Slurp(Root() / name)) return text;
  }
  return std::nullopt;
}

std::optional<Json> Resources::ReadJson(std::string_view path) {
  auto text = ReadText(path);
  if (!text) {
    Log::Error("Resource not found: \"{}\" (looked in {})", path, Root().string());
    return std::nullopt;
  }
  JsonError error;
  auto doc = Json::Parse(*text, &error);
  if (!doc) Log::Error("Resource \"{}\" is not valid JSON: {}", path, error.Describe());
  return doc;
}

}  // namespace leaf
