#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/function.hpp"
#include "platform/storage.hpp"

namespace leaf {

// The preference store: 32-bit integers and strings by key, kept as one JSON file in the data
// folder, with the previous version as its backup. Changes are written at the end of the frame
// they were made in (and at once by Flush), so a value set in one frame survives the process
// being killed in a later one.
class PreferenceStore {
 public:
  static constexpr std::string_view kFileName = "prefs.json";
  static constexpr std::string_view kBackupName = "prefs.json.backup";

  explicit PreferenceStore(DataStore& store);

  using Value = std::variant<int32_t, std::string>;
  using Values = std::map<std::string, Value, std::less<>>;

  // Where the values were found by Load.
  enum class Source { None, File, Backup };
  // Reads the file. One that cannot be read (or is not a regular file, or not a JSON object) is
  // kept aside under another name, with a log line, and the backup stands in for it when it
  // reads. In one that reads, a value of a kind the store cannot hold (null, true, 1.5, a number
  // past 32 bits, a list) is left out and told in faults(): what the values mean is the game's
  // to judge, and it logs them.
  void Load();
  // Replaces the values with the backup's, when it reads: a loader that restores another file
  // from its backup takes these from the same save. False (nothing changed) otherwise.
  bool LoadBackup();
  Source source() const { return source_; }
  // What was wrong with the values of the file the values came from.
  const ValueFaults& faults() const { return faults_; }
  // The backup as it reads, without taking it; nullopt when it is absent or does not read.
  struct Contents {
    Values values;
    ValueFaults faults;
  };
  std::optional<Contents> ReadBackup() const;
  // Commits leave the backup as it is from now on: the values were mended from a damaged file,
  // and the backup may be the last good copy. Held by itself after a load that found faults.
  void HoldBackup() { backup_held_ = true; }
  bool backup_held() const { return backup_held_; }
  const Values& values() const { return values_; }

  // Writes pending changes; false when they could not be stored (they stay pending). With a
  // committer set, the committer writes them, together with whatever it keeps beside them.
  bool Flush();
  bool dirty() const { return dirty_; }
  void SetCommitter(leaf::Function<bool()> committer) { committer_ = std::move(committer); }
  // What a commit of the store writes: the file, and the last committed file as its backup
  // (unless the backup is held).
  std::vector<DataStore::Write> CommitFiles(std::string& text) const;
  // The commit of `text` (from CommitFiles) is stored.
  void Committed(std::string text);

  int32_t GetInt(std::string_view key, int32_t fallback = 0) const;
  std::string GetString(std::string_view key, std::string_view fallback = {}) const;
  void SetInt(std::string_view key, int32_t value);
  void SetString(std::string_view key, std::string_view value);
  bool HasKey(std::string_view key) const;
  void DeleteKey(std::string_view key);
  void DeleteAll();

 private:
  // The values of a file's text; nullopt (and why) when it is not a store.
  std::optional<Values> Parse(std::string_view text, std::string& problem,
                              ValueFaults& faults) const;
  // Reads one of the two files; one that cannot be read is kept aside.
  std::optional<std::string> ReadGood(std::string_view name);
  std::string Text() const;

  DataStore& store_;
  Values values_;
  ValueFaults faults_;
  bool backup_held_ = false;
  bool dirty_ = false;
  Source source_ = Source::None;
  std::optional<std::string> committed_;  // the text last read or written whole
  leaf::Function<bool()> committer_;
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
