#pragma once
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace leaf {

// The app's persistent data folder, one whole file at a time. Names are plain file names inside
// the folder ("saves", "/saves" is the same file); anything that could reach outside it is refused.
class DataStore {
 public:
  virtual ~DataStore() = default;
  virtual std::optional<std::string> Read(std::string_view name) const = 0;
  // Replaces the whole file so that a crash at any moment leaves either the old or the new
  // content, never a mix. Returns false (and logs why) when the new content was not stored.
  virtual bool Replace(std::string_view name, std::string_view content) = 0;
  // Adds text at the end of a log-like file, creating it. Not atomic: a crash may cut the last
  // line short, so keep it for records whose reader can skip a torn last line.
  virtual bool Append(std::string_view name, std::string_view text);
  virtual bool Exists(std::string_view name) const = 0;
  virtual bool Remove(std::string_view name) = 0;
  // Renames an unreadable file out of the way ("saves" -> "saves.unreadable-20261222T103000Z")
  // and returns the new name, so the bytes survive for a person to look at.
  virtual std::optional<std::string> KeepAside(std::string_view name) = 0;
  // Where the data lives, for log lines.
  virtual std::string Describe() const = 0;

  // The part of a name that is the file inside the folder, or nullopt when the name is unsafe.
  static std::optional<std::string> CleanName(std::string_view name);
};

// Native: files in a folder. Writes go to a temporary file that is flushed to disk, renamed over
// the old file, and the folder is flushed too.
class FolderStore final : public DataStore {
 public:
  explicit FolderStore(std::filesystem::path folder);

  std::optional<std::string> Read(std::string_view name) const override;
  bool Replace(std::string_view name, std::string_view content) override;
  bool Append(std::string_view name, std::string_view text) override;
  bool Exists(std::string_view name) const override;
  bool Remove(std::string_view name) override;
  std::optional<std::string> KeepAside(std::string_view name) override;
  std::string Describe() const override { return folder_.string(); }

  const std::filesystem::path& folder() const { return folder_; }

  // Makes the next Replace fail at the given step, as a full disk or a crash would.
  enum class Fault { None, Write, Sync, Rename };
  void InjectFault(Fault fault) { fault_ = fault; }

 private:
  std::filesystem::path folder_;
  Fault fault_ = Fault::None;
  // A failing save is retried every frame; the same failure is logged once, then counted.
  struct Failure {
    std::string message;
    int64_t repeats = 0;
  };
  std::map<std::string, Failure, std::less<>> failures_;
};

// Keeps files in memory; the web build backs it with the browser's storage.
class MemoryStore : public DataStore {
 public:
  std::optional<std::string> Read(std::string_view name) const override;
  bool Replace(std::string_view name, std::string_view content) override;
  bool Exists(std::string_view name) const override;
  bool Remove(std::string_view name) override;
  std::optional<std::string> KeepAside(std::string_view name) override;
  std::string Describe() const override { return "(memory)"; }

 protected:
  std::map<std::string, std::string, std::less<>> files_;
};

// Suffix for files kept aside, from the wall clock: ".unreadable-20261222T103000Z".
std::string AsideSuffix();

}  // namespace leaf
