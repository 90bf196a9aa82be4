#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace leaf {

class DataStore;

// The preference store: 32-bit integers and strings by key, kept as one JSON file in the data
// folder. Changes are written at the end of the frame they were made in (and at once by Flush),
// so a value set in one frame survives the process being killed in a later one.
class PreferenceStore {
 public:
  static constexpr std::string_view kFileName = "prefs.json";

  explicit PreferenceStore(DataStore& store);

  // Reads the file. One that cannot be read is kept aside under another name, with a log line,
  // and the store starts empty.
  void Load();
  // Writes pending changes; false when they could not be stored (they stay pending).
  bool Flush();
  bool dirty() const { return dirty_; }

  int32_t GetInt(std::string_view key, int32_t fallback = 0) const;
  std::string GetString(std::string_view key, std::string_view fallback = {}) const;
  void SetInt(std::string_view key, int32_t value);
  void SetString(std::string_view key, std::string_view value);
  bool HasKey(std::string_view key) const;
  void DeleteKey(std::string_view key);
  void DeleteAll();

 private:
  using Value = std::variant<int32_t, std::string>;
  DataStore& store_;
  std::map<std::string, Value, std::less<>> values_;
  bool dirty_ = false;
};

// The current app's preference store, reached the way game code expects.
class Prefs {
 public:
  static int32_t GetInt(std::string_view key, int32_t fallback = 0);
  static std::string GetString(std::string_view key, std::string_view fallback = {});
  static void SetInt(std::string_view key, int32_t value);
  static void SetString(std::string_view key, std::string_view value);
  static bool HasKey(std::string_view key);
  static void DeleteKey(std::string_view key);
  static void DeleteAll();
  static bool Save();
};

}  // namespace leaf
