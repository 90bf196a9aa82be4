/*
 * Stores named files so that a group of them changes as one unit, even when the process dies half
 * way. Commit writes the whole group into a journal, holds it in pending_, and lets Apply write
 * the real files; Recover replays a journal that was left behind. Reads answer from pending_
 * first, so callers see the committed content before it reaches its file. FolderStore puts each
 * file in place through a temporary file and a rename, while MemoryStore keeps a map. FolderLock
 * keeps a second process out of the folder through a lock file.
 */
#include "platform/storage.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <algorithm>
#include <charconv>
#include <utility>

#include "platform/format.hpp"
#include "platform/log.hpp"
#include "platform/time.hpp"

namespace leaf {

// Leading slashes are dropped, so "/a.json" becomes "a.json"; a slash left after that, as in
// "a/b", refuses the name, which keeps every path directly inside the folder.
std::optional<std::string> DataStore::CleanName(std::string_view name) {
  while (!name.empty() && name.front() == '/')
    name.remove_prefix(1);
  // The explicit length 3 keeps the NUL in the set; without it the literal would end before the
  // NUL and such names would pass.
  if (name.empty() || name == "." || name == ".." ||
      name.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos)
    return std::nullopt;
  return std::string(name);
}

std::string AsideSuffix() {
  std::string iso = FormatIso8601({Time::Now().unix_ms, 0});  // 2026-12-22T10:30:00.000+00:00
  std::string compact;
  // The first 19 characters leave out the milliseconds and the offset, so
  // 2026-12-22T10:30:00.000+00:00 gives ".unreadable-20261222T103000Z". Two calls within one
  // second give the same suffix, which is why KeepAside looks for a free name.
  for (char c : iso.substr(0, 19))
    if (c != '-' && c != ':') compact += c;
  return ".unreadable-" + compact + "Z";
}

namespace {

// CleanName with a logged refusal, for calls that act on a file; Exists and Occupied call
// CleanName directly and answer false without a log line.
std::optional<std::string> Checked(std::string_view name, const char* what) {
  auto clean = DataStore::CleanName(name);
  if (!clean)
    Log::Error("Refused to {} '{}': not a plain file name in the data folder", what, name);
  return clean;
}

// One write call may take just part of the data, so the loop goes on from what is left, and an
// interrupted call is repeated. On false, errno still tells the reason and part of the data may
// have been written.
bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// DecodeJournal refuses a text that does not open with exactly this line, so after a change here
// Recover sets aside a journal left in the former format instead of finishing it.
constexpr std::string_view kJournalHeader = "leafnook-commit 1\n";

// Reads "<number>" up to `stop` at text[at]; advances past the stop character.
std::optional<uint64_t> Number(std::string_view text, size_t& at, char stop) {
  // An empty number is refused, and so is one with other characters in it ("12x") or too large for
  // 64 bits. The position moves only on success.
  const size_t end = text.find(stop, at);
  if (end == std::string_view::npos || end == at) return std::nullopt;
  uint64_t v = 0;
  auto [ptr, ec] = std::from_chars(text.data() + at, text.data() + end, v);
  if (ec != std::errc() || ptr != text.data() + end) return std::nullopt;
  at = end + 1;
  return v;
}

// Leaves the position alone when the word does not match, so that DecodeJournal can try "put " and
// then "remove " at the same place.
bool Take(std::string_view text, size_t& at, std::string_view word) {
  if (text.substr(at, word.size()) != word) return false;
  at += word.size();
  return true;
}

}  // namespace

// Detects a torn or altered journal. Each step depends on the one before, so the order of bytes
// counts, and the product wraps at 64 bits by design of unsigned arithmetic. The bytes are taken
// as unsigned char so that values from 128 up give the same result whether or not char is signed.
// Other constants would make journals already on disk unreadable.
uint64_t Checksum(std::string_view bytes) {
  uint64_t h = 1469598103934665603ull;
  for (unsigned char c : bytes) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

// Each file is "put <name length> <content length>\n<name><content>\n" or
// "remove <name length>\n<name>\n": lengths, not separators, so any bytes may be stored.
std::string EncodeJournal(uint64_t generation, const std::vector<DataStore::Write>& files) {
  std::string out(kJournalHeader);
  out += leaf::Format("generation {}\n", generation);
  for (const auto& f : files) {
    // Content "hi" for a file "a" becomes "put 1 2\nahi\n". A write without content stands for a
    // removal.
    if (f.content)
      out +=
          leaf::Format("put {} {}\n{}{}\n", f.name.size(), f.content->size(), f.name, *f.content);
    else
      out += leaf::Format("remove {}\n{}\n", f.name.size(), f.name);
  }
  // The checksum is taken before this line is added, so it covers the header, the generation and
  // every record, but not itself.
  out += leaf::Format("end {:016x}\n", Checksum(out));
  return out;
}

// Gives back the whole journal or nothing: one bad record refuses it all, so that Recover never
// applies half a unit.
std::optional<Journal> DecodeJournal(std::string_view text) {
  // Searched from the back, because a stored file may itself contain "end ". The tail must then
  // match to the last byte, so a journal cut short or with anything after it is refused.
  const size_t end_at = text.rfind("end ");
  if (end_at == std::string_view::npos || !text.starts_with(kJournalHeader)) return std::nullopt;
  if (text.substr(end_at) != leaf::Format("end {:016x}\n", Checksum(text.substr(0, end_at))))
    return std::nullopt;
  const std::string_view body = text.substr(0, end_at);
  size_t at = kJournalHeader.size();
  Journal j;
  if (!Take(body, at, "generation ")) return std::nullopt;
  auto generation = Number(body, at, '\n');
  if (!generation) return std::nullopt;
  j.generation = *generation;
  while (at < body.size()) {
    const bool put = Take(body, at, "put ");
    if (!put && !Take(body, at, "remove ")) return std::nullopt;
    auto name_size = Number(body, at, put ? ' ' : '\n');
    std::optional<uint64_t> size = put ? Number(body, at, '\n') : std::optional<uint64_t>(0);
    // The lengths are compared with what remains, by subtraction, before they are added up, so a
    // huge length cannot wrap around and pass. The record's closing newline must also lie inside
    // the body. For "put 1 2\nahi\n" the position is at "a", the newline is 3 further, and the
    // next record starts 4 further.
    if (!name_size || !size || *name_size > body.size() - at ||
        *size > body.size() - at - *name_size || at + *name_size + *size >= body.size() ||
        body[at + *name_size + *size] != '\n')
      return std::nullopt;
    DataStore::Write w;
    w.name = std::string(body.substr(at, *name_size));
    // The name must already be in its clean form: "/a" is refused here, not shortened to "a".
    if (DataStore::CleanName(w.name) != w.name) return std::nullopt;
    if (put) w.content = std::string(body.substr(at + *name_size, *size));
    at += *name_size + *size + 1;
    j.files.push_back(std::move(w));
  }
  return j;
}

std::optional<std::string> DataStore::Read(std::string_view name) const {
  auto clean = Checked(name, "read");
  if (!clean) return std::nullopt;
  // A pending removal is an entry without content, so it reads as missing even while the old file
  // is still on disk.
  if (auto p = pending_.find(*clean); p != pending_.end()) return p->second;
  return ReadFile(*clean);
}

// Writes one file directly, without a journal. The pending entry goes only after the write
// succeeded; on failure Read keeps answering with the pending content.
bool DataStore::Replace(std::string_view name, std::string_view content) {
  if (read_only_) return false;
  auto clean = Checked(name, "write");
  if (!clean || !WriteFile(*clean, content)) return false;
  pending_.erase(*clean);
  return true;
}

bool DataStore::Exists(std::string_view name) const {
  auto clean = CleanName(name);
  if (!clean) return false;
  if (auto p = pending_.find(*clean); p != pending_.end()) return p->second.has_value();
  return FileExists(*clean);
}

bool DataStore::Occupied(std::string_view name) const {
  auto clean = CleanName(name);
  if (!clean) return false;
  if (auto p = pending_.find(*clean); p != pending_.end()) return p->second.has_value();
  return FileOccupied(*clean);
}

// Drops a pending write as well, so the content cannot come back from memory. Returns false when
// there was no stored file to remove.
bool DataStore::Remove(std::string_view name) {
  if (read_only_) return false;
  auto clean = Checked(name, "remove");
  if (!clean) return false;
  pending_.erase(*clean);
  return RemoveFile(*clean);
}

// Logs a failure once per name and counts identical ones after it. Three equal failures give one
// log line and repeats = 2; a different message then first reports those 2 and starts a new count.
void DataStore::Failed(std::string_view name, std::string message, WriteError why) {
  last_error_ = why;
  auto it = failures_.find(name);
  if (it == failures_.end()) it = failures_.emplace(std::string(name), Failure{}).first;
  Failure& last = it->second;
  if (message == last.message) {
    ++last.repeats;
    return;
  }
  if (last.repeats > 0) Log::Error("The failure before repeated {} more times", last.repeats);
  Log::Error(message);
  last = {std::move(message), 0};
}

// Does nothing for a name that had not failed. With repeats = 2 it reports 3 failed attempts, the
// first one included.
void DataStore::Succeeded(std::string_view name, std::string_view where) {
  auto it = failures_.find(name);
  if (it == failures_.end()) return;
  // Another name that still fails keeps the last error standing; it is cleared when this was the
  // only one.
  if (failures_.size() == 1) last_error_ = WriteError::None;
  Log::Info("Saved {} again after {} failed attempts", where, it->second.repeats + 1);
  failures_.erase(it);
}

// Goes on after a failure, so one blocked file does not hold up the others. Each file that is done
// leaves pending_; the result is true only if all were done, which is what lets the caller drop
// the journal.
bool DataStore::Apply(const std::vector<Write>& files) {
  bool all = true;
  for (const Write& w : files) {
    // A folder, pipe or link in a file's place would block every save: it is set aside.
    if (w.content && FileOccupied(w.name) && !FileExists(w.name))
      if (auto aside = KeepAside(w.name))
        Log::Error("'{}' in {} was not a file; set aside as '{}'", w.name, Describe(), *aside);
    // A removal also counts as done when nothing was there to begin with. Otherwise replaying a
    // unit whose removal had already happened would fail each time and the journal would never go.
    const bool done =
        w.content ? WriteFile(w.name, *w.content) : RemoveFile(w.name) || !FileOccupied(w.name);
    if (done)
      pending_.erase(w.name);
    else
      all = false;
  }
  return all;
}

// Returns true once the journal is written, even if some of the files could not be, since their
// content is then held in the journal and in pending_. A bad name, or the journal's own, refuses
// the whole unit before anything is written.
bool DataStore::Commit(const std::vector<Write>& files) {
  if (read_only_) return false;
  std::vector<Write> unit;
  for (const Write& w : files) {
    auto clean = Checked(w.name, "commit");
    if (!clean || *clean == kJournal) return false;
    unit.push_back({*clean, w.content});
  }
  // What an earlier unit could not write yet rides along: this journal replaces that one.
  for (const auto& entry : pending_)
    if (std::none_of(unit.begin(), unit.end(),
                     [&](const Write& w) { return w.name == entry.first; }))
      unit.push_back({entry.first, entry.second});
  const std::string journal(kJournal);
  // No file of the unit is touched before this succeeds. The generation goes up only afterwards,
  // so a failed commit tries the same number again.
  if (!WriteFile(journal, EncodeJournal(generation_ + 1, unit))) return false;
  ++generation_;
  // Filled before Apply runs, because Apply erases the entries it has written; what remains is
  // what the next commit carries along.
  for (const Write& w : unit)
    pending_[w.name] = w.content;
  // A file that fails here stays pending, answered from memory and written by the next commit
  // or the next start; the journal is only dropped once every file holds.
  if (Apply(unit)) RemoveFile(journal);
  return true;
}

// Replaying is harmless for files that the last run had already written: each record holds the
// full content, so they just get the same bytes again.
void DataStore::Recover() {
  const std::string journal(kJournal);
  auto text = ReadFile(journal);
  // Something at the journal's name that cannot be read, such as a folder, does not count as
  // absent: it goes on to be set aside below.
  if (!text && !FileOccupied(journal)) return;
  auto j = text ? DecodeJournal(*text) : std::nullopt;
  if (!j) {
    auto aside = KeepAside(journal);
    Log::Error(
        "A save left unfinished in {} could not be read; kept aside as '{}', and the files "
        "stand as they are",
        Describe(), aside.value_or("(could not be moved)"));
    return;
  }
  // Numbering goes on from the journal: after generation 7 the next Commit writes 8.
  generation_ = j->generation;
  for (const Write& w : j->files)
    pending_[w.name] = w.content;
  if (read_only_) return;  // read as it stands; the run that may write finishes it
  if (Apply(j->files)) {
    RemoveFile(journal);
    Log::Warning("Finished save {} that the last run left unfinished in {}", j->generation,
                 Describe());
  } else {
    Log::Error(
        "Save {} that the last run left unfinished could not be finished in {}; it is "
        "used as it is and written again at the next save",
        j->generation, Describe());
  }
}

// "save.json" in process 4242 is written as "save.json.4242.tmp". The process id keeps two
// processes from sharing a temporary file and tells the constructor whose leftover it is.
std::string FolderStore::TempName(std::string_view name) {
  return leaf::Format("{}.{}.tmp", name, static_cast<int64_t>(::getpid()));
}

namespace {

// The process a temporary name "<file>.<pid>.tmp" was made by, or 0 when the name is not one;
// -1 for the older form "<file>.tmp", which no running game makes any more.
int64_t TempOwner(std::string_view name) {
  if (!name.ends_with(".tmp")) return 0;
  name.remove_suffix(4);
  // "save.json.4242.tmp" gives 4242. In "save.json.tmp" the last part is "json", not a number, so
  // it gives -1, as "save.tmp" does.
  const size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return -1;
  int64_t pid = 0;
  auto [end, ec] = std::from_chars(name.data() + dot + 1, name.data() + name.size(), pid);
  // Zero and negative numbers must not get through: kill would take them as process groups, not as
  // one process.
  if (ec != std::errc() || end != name.data() + name.size() || pid <= 0) return -1;
  return pid;
}

}  // namespace

FolderStore::FolderStore(std::filesystem::path folder) : folder_(std::move(folder)) {
  std::error_code ec;
  std::filesystem::create_directories(folder_, ec);
  if (ec) Log::Error("Cannot create the data folder {}: {}", folder_.string(), ec.message());
  // Temporary files of processes that died half way through a write are dropped; those of a
  // live process (its own write under way) are left to it.
  if (DIR* d = ::opendir(folder_.c_str())) {
    while (dirent* e = ::readdir(d)) {
      const int64_t owner = TempOwner(e->d_name);
      // Signal 0 sends nothing and just asks whether the process exists. An error other than
      // ESRCH, such as EPERM for another user's process, still means that it does.
      if (owner == 0 ||
          (owner > 0 && (::kill(static_cast<pid_t>(owner), 0) == 0 || errno != ESRCH)))
        continue;
      struct stat st {};
      const std::filesystem::path p = folder_ / e->d_name;
      // lstat looks at the entry itself, so a link is removed and its target is not; folders stay.
      if (::lstat(p.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) ::unlink(p.c_str());
    }
    ::closedir(d);
  }
}

std::optional<std::string> FolderStore::ReadFile(std::string_view name) const {
  const std::filesystem::path path = folder_ / name;
  // Non-blocking so that a pipe put at the name cannot hang the start; it is refused below, as a
  // link is: whatever it points at is not the game's file.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) {
    // With O_NOFOLLOW a link at the name fails with ELOOP. Other failures, a missing file among
    // them, return nothing without a log line.
    if (errno == ELOOP)
      Log::Error("Refused to read {}: it is a link, not a regular file", path.string());
    return std::nullopt;
  }
  struct stat st {};
  // Checked on the open descriptor, not on the path, so it is the very file that is read below.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    Log::Error("Refused to read {}: not a regular file", path.string());
    return std::nullopt;
  }
  std::string out;
  char buf[16384];
  bool failed = false;
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      failed = n < 0;
      break;
    }
    out.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  // What was read before an error is thrown away; a caller never takes a part for the whole file.
  if (failed) {
    Log::Error("Could not read {}", path.string());
    return std::nullopt;
  }
  return out;
}

// Decides whether this write is to fail on purpose. With fault_after_ 2 and fault_times_ 1, two
// writes pass, the third gets the fault and later ones pass; a negative fault_times_ is not
// counted down, so the fault goes on.
FolderStore::Fault FolderStore::NextFault() {
  if (fault_times_ == 0) return Fault::None;
  if (fault_after_ > 0) {
    --fault_after_;
    return Fault::None;
  }
  if (fault_times_ > 0) --fault_times_;
  return fault_;
}

// Writes a temporary file, flushes it, renames it over the target and flushes the folder. The
// rename swaps the name in one step, so a reader finds the old content or the new, never a
// mixture.
bool FolderStore::WriteFile(std::string_view name, std::string_view content) {
  const std::string clean(name);
  const std::filesystem::path target = folder_ / clean;
  const std::filesystem::path temp = folder_ / TempName(clean);
  const Fault fault = NextFault();
  auto fail = [&](const char* step, int fd) {
    // Saved first, because close and unlink below may overwrite errno.
    int err = errno;
    if (fd >= 0) ::close(fd);
    ::unlink(temp.c_str());
    // At this step the rename has already happened and the target holds the new content, hence the
    // other message. It still counts as a failure, so a committed file stays pending and is
    // written again.
    const bool renamed = std::string_view(step) == "folder fsync";
    const char* why = err ? std::strerror(err) : "injected fault";
    std::string message =
        renamed ? leaf::Format("Saved {} but it may not survive a power cut ({} failed: {})",
                               target.string(), step, why)
                : leaf::Format("Could not save {} ({} failed: {}); the previous content is kept",
                               target.string(), step, why);
    Failed(clean, std::move(message),
           err == ENOSPC || err == EDQUOT ? WriteError::Full : WriteError::Refused);
    return false;
  };

  errno = 0;
  // Created afresh and never through a link: whatever sits at the temporary name (a leftover, or
  // a link planted to make us overwrite its target) is removed, and a race back fails the open.
  ::unlink(temp.c_str());
  if (fault == Fault::Open) {
    errno = EROFS;
    return fail("open", -1);
  }
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return fail("open", -1);
  if (fault == Fault::Write || fault == Fault::DiskFull) {
    // Leaves half the content in the temporary file, as a real failure part way would, and fail
    // then removes it.
    WriteAll(fd, content.substr(0, content.size() / 2));
    errno = fault == Fault::Write ? EIO : ENOSPC;
    return fail("write", fd);
  }
  if (!WriteAll(fd, content)) return fail("write", fd);
  if (fault == Fault::Sync) {
    errno = EIO;
    return fail("fsync", fd);
  }
  // Must come before the rename: otherwise a power cut could leave the target's name on a file
  // whose data never reached the disk.
  if (::fsync(fd) != 0) return fail("fsync", fd);
  // Some file systems report a failed write only at close. The descriptor is not to be used again
  // even then, so fail gets -1.
  if (::close(fd) != 0) return fail("close", -1);
  if (fault == Fault::Rename) {
    errno = EXDEV;
    return fail("rename", -1);
  }
  if (::rename(temp.c_str(), target.c_str()) != 0) return fail("rename", -1);
  // The rename is only durable once the folder's entry is on disk too.
  int dir = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return fail("folder fsync", -1);
  if (fault == Fault::FolderSync) {
    errno = EIO;
    return fail("folder fsync", dir);
  }
  // Some file systems (network and user-space mounts) cannot flush a folder at all: the rename
  // is as durable there as it gets.
  if (::fsync(dir) != 0 && errno != EINVAL && errno != EBADF) return fail("folder fsync", dir);
  ::close(dir);
  Succeeded(clean, target.string());
  return true;
}

// Rewrites the whole file with the text added; a missing file counts as empty.
bool DataStore::Append(std::string_view name, std::string_view text) {
  std::string content = Read(name).value_or("");
  content += text;
  return Replace(name, content);
}

// Adds at the end of the file in place, without a temporary file or a flush, so the cost does not
// grow with the file. After a failure part of the text may already be there.
bool FolderStore::Append(std::string_view name, std::string_view text) {
  if (read_only()) return false;
  auto clean = Checked(name, "append to");
  if (!clean) return false;
  const std::filesystem::path target = folder_ / *clean;
  int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0 || !WriteAll(fd, text)) {
    const int err = errno;
    if (fd >= 0) ::close(fd);
    Log::Error("Could not append to {}: {}", target.string(), std::strerror(err));
    return false;
  }
  return ::close(fd) == 0;
}

// lstat does not follow links, so a link is not a file here, though FileOccupied says yes to it.
// Apply relies on that difference to find what must be set aside.
bool FolderStore::FileExists(std::string_view name) const {
  struct stat st {};
  return ::lstat((folder_ / name).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool FolderStore::FileOccupied(std::string_view name) const {
  struct stat st {};
  return ::lstat((folder_ / name).c_str(), &st) == 0;
}

bool FolderStore::RemoveFile(std::string_view name) {
  return ::unlink((folder_ / name).c_str()) == 0;
}

std::optional<std::string> FolderStore::KeepAside(std::string_view name) {
  if (read_only()) return std::nullopt;
  auto clean = Checked(name, "move");
  if (!clean) return std::nullopt;
  std::string base = *clean + AsideSuffix();
  std::string aside = base;
  // The rename below would silently replace a file of that name, so a second one within the same
  // second gets "-2" at its end, a third "-3".
  for (int n = 2; Occupied(aside); ++n)
    aside = leaf::Format("{}-{}", base, n);
  std::error_code ec;
  std::filesystem::rename(folder_ / *clean, folder_ / aside, ec);
  if (ec) {
    Log::Error("Could not move {} aside: {}", (folder_ / *clean).string(), ec.message());
    return std::nullopt;
  }
  return aside;
}

// Lets go of its own lock before taking over the other's. The other is left with -1, so the
// descriptor is closed once; moving onto itself changes nothing.
FolderLock& FolderLock::operator=(FolderLock&& other) noexcept {
  if (this != &other) {
    Release();
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

void FolderLock::Release() {
  if (fd_ >= 0) ::close(fd_);  // closing drops the lock
  fd_ = -1;
}

// Drops a lock this object already holds first, so after InUse or Unlockable it holds none. The
// reason is written only for Unlockable, and only if the caller passed a place for it.
FolderLock::Result FolderLock::Take(const std::filesystem::path& folder, std::string* why) {
  Release();
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  const std::filesystem::path path = folder / kFile;
  // A link, folder or pipe in the lock file's place would leave the folder unguarded: it is set
  // aside, never deleted, as any such thing in a save file's place is.
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    const std::filesystem::path aside = folder / (std::string(kFile) + AsideSuffix());
    if (::rename(path.c_str(), aside.c_str()) == 0)
      Log::Error("'{}' in {} was not a file; set aside as '{}'", kFile, folder.string(),
                 aside.filename().string());
  }
  // Never through a link: the lock file is ours, and flock works on a file opened read-only, as
  // the only way in on a folder that cannot be written.
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0 && (errno == EROFS || errno == EACCES || errno == EPERM))
    fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    if (why) *why = leaf::Format("{}: {}", path.string(), std::strerror(errno));
    return Result::Unlockable;
  }
  // LOCK_NB makes a held lock fail at once with EWOULDBLOCK instead of waiting for its holder.
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    const int err = errno;
    ::close(fd);
    if (err == EWOULDBLOCK) return Result::InUse;
    if (why) *why = leaf::Format("{}: {}", path.string(), std::strerror(err));
    return Result::Unlockable;
  }
  // The lock lasts as long as this descriptor stays open, so the system also frees it when the
  // process dies; the file itself stays in the folder.
  fd_ = fd;
  return Result::Taken;
}

std::optional<std::string> MemoryStore::ReadFile(std::string_view name) const {
  auto it = files_.find(name);
  if (it == files_.end()) return std::nullopt;
  return it->second;
}

bool MemoryStore::WriteFile(std::string_view name, std::string_view content) {
  files_.insert_or_assign(std::string(name), std::string(content));
  return true;
}

bool MemoryStore::FileExists(std::string_view name) const {
  return files_.count(name) > 0;
}

bool MemoryStore::RemoveFile(std::string_view name) {
  auto it = files_.find(name);
  if (it == files_.end()) return false;
  files_.erase(it);
  return true;
}

// As in FolderStore, but a missing file returns nothing without a log line. The content is moved
// to the new name before the old entry is erased.
std::optional<std::string> MemoryStore::KeepAside(std::string_view name) {
  if (read_only()) return std::nullopt;
  auto clean = Checked(name, "move");
  if (!clean) return std::nullopt;
  auto it = files_.find(*clean);
  if (it == files_.end()) return std::nullopt;
  std::string base = *clean + AsideSuffix();
  std::string aside = base;
  for (int n = 2; files_.count(aside); ++n)
    aside = leaf::Format("{}-{}", base, n);
  files_[aside] = std::move(it->second);
  files_.erase(*clean);
  return aside;
}

}  // namespace leaf
