#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace leaf {

// The app's persistent data folder, one whole file at a time. Names are plain file names inside
// the folder ("saves", "/saves" is the same file); anything that could reach outside it is refused.
class DataStore {
 public:
  virtual ~DataStore() = default;

  // Reads see what the last commit wrote, even the files it could not write yet.
  std::optional<std::string> Read(std::string_view name) const;
  // Replaces the whole file so that a crash at any moment leaves either the old or the new
  // content, never a mix. Returns false (and logs why) when the new content was not stored.
  bool Replace(std::string_view name, std::string_view content);
  // A readable regular file is there.
  bool Exists(std::string_view name) const;
  // Something of any kind stands at the name: a file, or a folder, link or pipe that cannot be
  // read, which a loader sets aside rather than taking the game for new.
  bool Occupied(std::string_view name) const;
  bool Remove(std::string_view name);
  // Adds text at the end of a log-like file, creating it. Not atomic: a crash may cut the last
  // line short, so keep it for records whose reader can skip a torn last line.
  virtual bool Append(std::string_view name, std::string_view text);
  // Renames an unreadable file out of the way ("saves" -> "saves.unreadable-20261222T103000Z")
  // and returns the new name, so the bytes survive for a person to look at.
  virtual std::optional<std::string> KeepAside(std::string_view name) = 0;
  // Where the data lives, for log lines.
  virtual std::string Describe() const = 0;

  // One file of a commit: its new content, or nullopt to remove it.
  struct Write {
    std::string name;
    std::optional<std::string> content;
  };
  // Writes several files as one unit. The whole unit goes first into the journal; once that is
  // stored the commit holds (true), and each file is then replaced. A kill or a failure at any
  // step leaves a journal that Recover finishes, or no journal and every file as it was: never
  // some files new and others old. False when the journal itself could not be stored.
  bool Commit(const std::vector<Write>& files);
  // Finishes the unit a killed or failing run left half written. Run once, before any read.
  void Recover();
  // The generation of the last commit (counted on from the journal found at the start).
  uint64_t generation() const { return generation_; }

  static constexpr std::string_view kJournal = "commit.journal";

  // The part of a name that is the file inside the folder, or nullopt when the name is unsafe.
  static std::optional<std::string> CleanName(std::string_view name);

 protected:
  virtual std::optional<std::string> ReadFile(std::string_view name) const = 0;
  virtual bool WriteFile(std::string_view name, std::string_view content) = 0;
  virtual bool FileExists(std::string_view name) const = 0;
  virtual bool FileOccupied(std::string_view name) const { return FileExists(name); }
  virtual bool RemoveFile(std::string_view name) = 0;

  // A failing save is tried again and again; the same failure of a file is logged once, then
  // counted, and the first success after it says how many attempts failed.
  void Failed(std::string_view name, std::string message);
  void Succeeded(std::string_view name, std::string_view where);

 private:
  // Writes the unit's files; true when all of them are stored.
  bool Apply(const std::vector<Write>& files);

  // A committed unit whose files are not all written yet: reads are answered from it.
  std::map<std::string, std::optional<std::string>, std::less<>> pending_;
  uint64_t generation_ = 0;
  struct Failure {
    std::string message;
    int64_t repeats = 0;
  };
  std::map<std::string, Failure, std::less<>> failures_;
};

// The journal's text for a unit, and back; nullopt when the text is torn or damaged.
std::string EncodeJournal(uint64_t generation, const std::vector<DataStore::Write>& files);
struct Journal {
  uint64_t generation = 0;
  std::vector<DataStore::Write> files;
};
std::optional<Journal> DecodeJournal(std::string_view text);

// Native: files in a folder. Writes go to a temporary file that is flushed to disk, renamed over
// the old file, and the folder is flushed too.
class FolderStore final : public DataStore {
 public:
  explicit FolderStore(std::filesystem::path folder);

  bool Append(std::string_view name, std::string_view text) override;
  std::optional<std::string> KeepAside(std::string_view name) override;
  std::string Describe() const override { return folder_.string(); }

  const std::filesystem::path& folder() const { return folder_; }

  // Makes `times` writes (all of them, for a negative count), after the next `after` ones, fail
  // at the given step, as a full or read-only disk, a failing device or a crash would.
  enum class Fault { None, Open, Write, DiskFull, Sync, Rename, FolderSync };
  void InjectFault(Fault fault, int times = 1, int after = 0) {
    fault_ = fault;
    fault_times_ = times;
    fault_after_ = after;
  }

 protected:
  std::optional<std::string> ReadFile(std::string_view name) const override;
  bool WriteFile(std::string_view name, std::string_view content) override;
  bool FileExists(std::string_view name) const override;
  bool FileOccupied(std::string_view name) const override;
  bool RemoveFile(std::string_view name) override;

 private:
  Fault NextFault();

  std::filesystem::path folder_;
  Fault fault_ = Fault::None;
  int fault_times_ = 0;
  int fault_after_ = 0;
};

// Keeps files in memory; the web build backs it with the browser's storage.
class MemoryStore : public DataStore {
 public:
  std::optional<std::string> KeepAside(std::string_view name) override;
  std::string Describe() const override { return "(memory)"; }

 protected:
  std::optional<std::string> ReadFile(std::string_view name) const override;
  bool WriteFile(std::string_view name, std::string_view content) override;
  bool FileExists(std::string_view name) const override;
  bool RemoveFile(std::string_view name) override;

  std::map<std::string, std::string, std::less<>> files_;
};

// Suffix for files kept aside, from the wall clock: ".unreadable-20261222T103000Z".
std::string AsideSuffix();

}  // namespace leaf
