#include "platform/storage.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <utility>

#include <fmt/format.h>

#include "platform/log.hpp"
#include "platform/time.hpp"

namespace leaf {

std::optional<std::string> DataStore::CleanName(std::string_view name) {
  while (!name.empty() && name.front() == '/')
    name.remove_prefix(1);
  if (name.empty() || name == "." || name == ".." ||
      name.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos)
    return std::nullopt;
  return std::string(name);
}

std::string AsideSuffix() {
  std::string iso = FormatIso8601({Time::Now().unix_ms, 0});  // 2026-12-22T10:30:00.000+00:00
  std::string compact;
  for (char c : iso.substr(0, 19))
    if (c != '-' && c != ':') compact += c;
  return ".unreadable-" + compact + "Z";
}

namespace {

std::optional<std::string> Checked(std::string_view name, const char* what) {
  auto clean = DataStore::CleanName(name);
  if (!clean)
    Log::Error("Refused to {} '{}': not a plain file name in the data folder", what, name);
  return clean;
}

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

}  // namespace

FolderStore::FolderStore(std::filesystem::path folder) : folder_(std::move(folder)) {
  std::error_code ec;
  std::filesystem::create_directories(folder_, ec);
  if (ec) Log::Error("Cannot create the data folder {}: {}", folder_.string(), ec.message());
}

std::optional<std::string> FolderStore::Read(std::string_view name) const {
  auto clean = Checked(name, "read");
  if (!clean) return std::nullopt;
  const std::filesystem::path path = folder_ / *clean;
  // Non-blocking so that a pipe put at the name cannot hang the start; it is refused below.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat st {};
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
  if (failed) {
    Log::Error("Could not read {}", path.string());
    return std::nullopt;
  }
  return out;
}

bool FolderStore::Replace(std::string_view name, std::string_view content) {
  auto clean = Checked(name, "write");
  if (!clean) return false;
  const std::filesystem::path target = folder_ / *clean;
  const std::filesystem::path temp = folder_ / (*clean + ".tmp");
  Fault fault = std::exchange(fault_, Fault::None);
  auto fail = [&](const char* step, int fd) {
    int err = errno;
    if (fd >= 0) ::close(fd);
    ::unlink(temp.c_str());
    std::string message =
        fmt::format("Could not save {} ({} failed: {}); the previous content is kept",
                    target.string(), step, err ? std::strerror(err) : "injected fault");
    Failure& last = failures_[*clean];
    if (message == last.message) {
      ++last.repeats;
      return false;
    }
    if (last.repeats > 0) Log::Error("The failure before repeated {} more times", last.repeats);
    Log::Error(message);
    last = {std::move(message), 0};
    return false;
  };

  errno = 0;
  // Created afresh and never through a link: whatever sits at the temporary name (a leftover, or
  // a link planted to make us overwrite its target) is removed, and a race back fails the open.
  ::unlink(temp.c_str());
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return fail("open", -1);
  if (fault == Fault::Write) {
    WriteAll(fd, content.substr(0, content.size() / 2));
    errno = ENOSPC;
    return fail("write", fd);
  }
  if (!WriteAll(fd, content)) return fail("write", fd);
  if (fault == Fault::Sync) {
    errno = EIO;
    return fail("fsync", fd);
  }
  if (::fsync(fd) != 0) return fail("fsync", fd);
  if (::close(fd) != 0) return fail("close", -1);
  if (fault == Fault::Rename) {
    errno = EXDEV;
    return fail("rename", -1);
  }
  if (::rename(temp.c_str(), target.c_str()) != 0) return fail("rename", -1);
  // The rename is only durable once the folder's entry is on disk too.
  int dir = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  if (auto f = failures_.find(*clean); f != failures_.end()) {
    Log::Info("Saved {} again after {} failed attempts", target.string(), f->second.repeats + 1);
    failures_.erase(f);
  }
  return true;
}

bool DataStore::Append(std::string_view name, std::string_view text) {
  std::string content = Read(name).value_or("");
  content += text;
  return Replace(name, content);
}

bool FolderStore::Append(std::string_view name, std::string_view text) {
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

bool FolderStore::Exists(std::string_view name) const {
  auto clean = DataStore::CleanName(name);
  std::error_code ec;
  return clean && std::filesystem::is_regular_file(folder_ / *clean, ec);
}

bool FolderStore::Remove(std::string_view name) {
  auto clean = Checked(name, "remove");
  if (!clean) return false;
  std::error_code ec;
  return std::filesystem::remove(folder_ / *clean, ec);
}

std::optional<std::string> FolderStore::KeepAside(std::string_view name) {
  auto clean = Checked(name, "move");
  if (!clean) return std::nullopt;
  std::string base = *clean + AsideSuffix();
  std::string aside = base;
  for (int n = 2; Exists(aside); ++n)
    aside = fmt::format("{}-{}", base, n);
  std::error_code ec;
  std::filesystem::rename(folder_ / *clean, folder_ / aside, ec);
  if (ec) {
    Log::Error("Could not move {} aside: {}", (folder_ / *clean).string(), ec.message());
    return std::nullopt;
  }
  return aside;
}

std::optional<std::string> MemoryStore::Read(std::string_view name) const {
  auto clean = Checked(name, "read");
  if (!clean) return std::nullopt;
  auto it = files_.find(*clean);
  if (it == files_.end()) return std::nullopt;
  return it->second;
}

bool MemoryStore::Replace(std::string_view name, std::string_view content) {
  auto clean = Checked(name, "write");
  if (!clean) return false;
  files_[*clean] = std::string(content);
  return true;
}

bool MemoryStore::Exists(std::string_view name) const {
  auto clean = DataStore::CleanName(name);
  return clean && files_.count(*clean) > 0;
}

bool MemoryStore::Remove(std::string_view name) {
  auto clean = Checked(name, "remove");
  return clean && files_.erase(*clean) > 0;
}

std::optional<std::string> MemoryStore::KeepAside(std::string_view name) {
  auto clean = Checked(name, "move");
  if (!clean) return std::nullopt;
  auto it = files_.find(*clean);
  if (it == files_.end()) return std::nullopt;
  std::string base = *clean + AsideSuffix();
  std::string aside = base;
  for (int n = 2; files_.count(aside); ++n)
    aside = fmt::format("{}-{}", base, n);
  files_[aside] = std::move(it->second);
  files_.erase(*clean);
  return aside;
}

}  // namespace leaf
