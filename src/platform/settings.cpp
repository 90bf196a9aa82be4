/*
 * Looks up named string settings in layers: a value in the process-wide override map wins, then on
 * native builds a non-empty environment variable, then the Settings JSON resource, and failing all
 * of them an empty string.
 */
#include "platform/settings.hpp"

#include <cctype>
#include <cstdlib>
#include <map>
#include <optional>

#include "platform/resources.hpp"

namespace leaf {
namespace {
std::map<std::string, std::string, std::less<>>& Overrides() {
  static std::map<std::string, std::string, std::less<>> o;
  return o;
}
}  // namespace

std::string Settings::Get(std::string_view name) {
  // An override set to an empty string still wins here, whereas an empty environment variable is
  // passed over.
  if (auto it = Overrides().find(name); it != Overrides().end()) return it->second;
#ifndef __EMSCRIPTEN__  // a page has no environment of its own, only Emscripten's made-up one
  std::string env = "LEAFNOOK_";
  for (char c : name)
    env += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (const char* v = std::getenv(env.c_str()); v && *v) return v;
#endif
  if (!Resources::ReadText("Settings")) return "";
  auto doc = Resources::ReadJson("Settings");
  return doc ? (*doc)[name].AsString() : "";
}

void Settings::Set(std::string_view name, std::string value) {
  Overrides()[std::string(name)] = std::move(value);
}

void Settings::Reset() {
  Overrides().clear();
}

}  // namespace leaf
