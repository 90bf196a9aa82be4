#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace leaf {

// What a loader found wrong in a stored file that still parsed: the value's key (a name, or a
// path such as Racks[0].Zones[1].Plant.Level), what was wrong with it, and what stands in for it.
struct ValueFault {
  std::string key, problem, fix;
};
// The faults of one file: the first few in full (a hostile file may hold millions), and the count.
struct ValueFaults {
  static constexpr size_t kListed = 20;
  std::vector<ValueFault> listed;
  size_t total = 0;
  void Add(ValueFault fault) {
    if (listed.size() < kListed) listed.push_back(std::move(fault));
    ++total;
  }
  bool empty() const { return total == 0; }
};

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

  // A read-only store reads what is there (a journal left unfinished included) and writes
  // nothing: a commit, a replace, a removal or a move aside is refused without a word. A page
  // whose game plays in another tab holds its store so.
  void SetReadOnly(bool read_only) { read_only_ = read_only; }
  bool read_only() const { return read_only_; }

  // Why the last write that failed did: the storage is full, or it refuses to be written (a
  // read-only disk, no permission, a failing device). The player is told which.
  enum class WriteError { None, Full, Refused };
  WriteError last_error() const { return last_error_; }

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
  void Failed(std::string_view name, std::string message, WriteError why = WriteError::Refused);
  void Succeeded(std::string_view name, std::string_view where);

 private:
  // Writes the unit's files; true when all of them are stored.
  bool Apply(const std::vector<Write>& files);

  // A committed unit whose files are not all written yet: reads are answered from it.
  std::map<std::string, std::optional<std::string>, std::less<>> pending_;
  uint64_t generation_ = 0;
  bool read_only_ = false;
  WriteError last_error_ = WriteError::None;
  struct Failure {
    std::string message;
    int64_t repeats = 0;
  };
  std::map<std::string, Failure, std::less<>> failures_;
};

// FNV-1a: enough to tell a stored unit damaged from outside from a whole one.
uint64_t Checksum(std::string_view bytes);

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
  // The temporary file a write of `name` goes through: a name of this process's own, so that two
  // processes on one folder never rename each other's half-written file.
  static std::string TempName(std::string_view name);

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

// Holds a data folder for one process while it runs a game on it (or any other command that
// opens it): the system's lock on the file "leafnook.lock" in the folder, which goes with the
// process however it ends, kill -9 included, so no run ever leaves the folder locked.
class FolderLock {
 public:
  static constexpr const char* kFile = "leafnook.lock";
  enum class Result {
    Taken,
    InUse,  // another process holds the folder
    // The lock file can be neither made nor opened (a read-only folder) or locked (a file system
    // without locks): `why` says so. A folder nobody can write is safe to share, so callers may
    // go on without. (A link or folder in the lock file's place is set aside first.)
    Unlockable,
  };

  FolderLock() = default;
  FolderLock(FolderLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  FolderLock& operator=(FolderLock&& other) noexcept;
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  ~FolderLock() { Release(); }

  // Takes the folder, making it first when it is missing; at once, never waiting.
  Result Take(const std::filesystem::path& folder, std::string* why = nullptr);
  void Release();
  bool held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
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
