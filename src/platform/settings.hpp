#pragma once
#include <string>
#include <string_view>

namespace leaf {

// Settings of the build that are not code: the ads application key, the store's address, an
// analytics endpoint. Each comes from the environment (LEAFNOOK_ plus the name in capitals, e.g.
// LEAFNOOK_ADS_APP_KEY; not on the web, where there is none) or else from
// resources/Settings.json; missing ones read as "".
class Settings {
 public:
  static std::string Get(std::string_view name);
  static void Set(std::string_view name, std::string value);  // overrides both, for tests
  static void Reset();
};

}  // namespace leaf
