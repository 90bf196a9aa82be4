#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "platform/log.hpp"
#include "platform/prefs.hpp"
#include "platform/storage.hpp"
#include "support.hpp"

namespace leaf::test {
namespace {

namespace fs = std::filesystem;

class TempDir {
 public:
  TempDir() {
    path_ = fs::temp_directory_path() /
            ("leafnook-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++));
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~TempDir() { fs::remove_all(path_); }
  const fs::path& path() const { return path_; }
  std::vector<std::string> Files() const {
    std::vector<std::string> out;
    for (auto& e : fs::directory_iterator(path_))
      out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }
  std::string Text(const std::string& name) const {
    std::ifstream in(path_ / name);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

 private:
  static inline int counter_ = 0;
  fs::path path_;
};

TEST(FolderStoreTest, AFailedReplaceKeepsTheOldContentWhole) {
  using Fault = FolderStore::Fault;
  for (Fault fault : {Fault::Write, Fault::Sync, Fault::Rename}) {
    SCOPED_TRACE(static_cast<int>(fault));
    TempDir dir;
    FolderStore store(dir.path());
    ASSERT_TRUE(store.Replace("saves", "old content"));
    LogCapture log;
    store.InjectFault(fault);
    EXPECT_FALSE(store.Replace("saves", std::string(4096, 'n')));
    EXPECT_EQ(*store.Read("saves"), "old content");
    EXPECT_EQ(dir.Files(), std::vector<std::string>{"saves"}) << "no temporary file is left";
    EXPECT_TRUE(log.Contains("the previous content is kept"));
    EXPECT_TRUE(store.Replace("saves", "new")) << "the fault was for one write only";
    EXPECT_EQ(*store.Read("/saves"), "new");
  }
}

TEST(FolderStoreTest, ABlockedTemporaryFileFailsCleanly) {
  TempDir dir;
  FolderStore store(dir.path());
  ASSERT_TRUE(store.Replace("saves", "old"));
  fs::create_directory(dir.path() / "saves.tmp");
  LogCapture log;
  EXPECT_FALSE(store.Replace("saves", "new"));
  EXPECT_EQ(*store.Read("saves"), "old");
  EXPECT_TRUE(log.Contains("open failed"));
}

TEST(FolderStoreTest, AFailureRetriedEveryFrameIsLoggedOnceThenCounted) {
  TempDir dir;
  FolderStore store(dir.path());
  fs::create_directory(dir.path() / "saves.tmp");  // blocks every write until removed
  LogCapture log;
  for (int frame = 0; frame < 60; ++frame)
    EXPECT_FALSE(store.Replace("saves", "x"));
  EXPECT_EQ(std::count_if(log.lines().begin(), log.lines().end(),
                          [](const std::string& l) { return l.find("open failed") != l.npos; }),
            1);
  fs::remove(dir.path() / "saves.tmp");
  EXPECT_TRUE(store.Replace("saves", "x"));
  EXPECT_TRUE(log.Contains("again after 60 failed attempts"));
}

TEST(FolderStoreTest, AWriteNeverFollowsALinkAtItsTemporaryName) {
  TempDir dir;
  FolderStore store(dir.path() / "data");
  std::ofstream(dir.path() / "victim") << "not ours";
  fs::create_symlink(dir.path() / "victim", dir.path() / "data" / "saves.tmp");
  EXPECT_TRUE(store.Replace("saves", "new"));
  EXPECT_EQ(dir.Text("victim"), "not ours");
  EXPECT_EQ(*store.Read("saves"), "new");
}

TEST(FolderStoreTest, OnlyRegularFilesAreRead) {
  TempDir dir;
  FolderStore store(dir.path());
  fs::create_directory(dir.path() / "folder");
  ASSERT_EQ(::mkfifo((dir.path() / "pipe").c_str(), 0600), 0);
  LogCapture log;
  EXPECT_FALSE(store.Read("folder"));
  EXPECT_FALSE(store.Read("pipe")) << "a pipe is refused, not waited on";
  EXPECT_TRUE(log.Contains("not a regular file"));
  EXPECT_FALSE(store.Read("absent"));
}

TEST(FolderStoreTest, NamesCannotLeaveTheFolder) {
  TempDir dir;
  FolderStore store(dir.path() / "data");
  LogCapture log;
  for (const char* bad : {"../escape", "a/b", "..", "", "/", "x\\y"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(store.Replace(bad, "x"));
    EXPECT_FALSE(store.Read(bad));
  }
  EXPECT_FALSE(fs::exists(dir.path() / "escape"));
  EXPECT_TRUE(log.Contains("not a plain file name"));
}

TEST(FolderStoreTest, KeepingAsideNeverOverwrites) {
  TempDir dir;
  FolderStore store(dir.path());
  store.Replace("saves", "first");
  auto a = store.KeepAside("saves");
  store.Replace("saves", "second");
  auto b = store.KeepAside("saves");
  ASSERT_TRUE(a && b);
  EXPECT_NE(*a, *b);
  EXPECT_EQ(*store.Read(*a), "first");
  EXPECT_EQ(*store.Read(*b), "second");
  EXPECT_FALSE(store.Exists("saves"));
}

class PrefsTest : public AppTest {
 protected:
  void Restart() { Reset(std::make_unique<FolderStore>(dir_.path())); }
  TempDir dir_;
};

TEST_F(PrefsTest, ValuesSurviveARestartOnceTheirFrameEnds) {
  Restart();
  Prefs::SetInt("Gold", 50);
  Prefs::SetString("Name", "Fern");
  Prefs::SetInt("Gone", 1);
  Prefs::DeleteKey("Gone");
  Frames(1);
  Prefs::SetInt("Likes", 7);  // the app is dropped before this frame ends: like a kill
  Restart();
  EXPECT_EQ(Prefs::GetInt("Gold"), 50);
  EXPECT_EQ(Prefs::GetString("Name"), "Fern");
  EXPECT_FALSE(Prefs::HasKey("Gone"));
  EXPECT_FALSE(Prefs::HasKey("Likes"));
  EXPECT_EQ(Prefs::GetInt("Name", -1), -1) << "a string is not an int";
  EXPECT_EQ(Prefs::GetInt("Missing", 9), 9);
}

TEST_F(PrefsTest, NotificationsWriteAtOnce) {
  Restart();
  Prefs::SetInt("Gold", 1);
  app().Pause(true);
  Restart();
  EXPECT_EQ(Prefs::GetInt("Gold"), 1);
  Prefs::DeleteAll();
  app().Quit();
  Restart();
  EXPECT_FALSE(Prefs::HasKey("Gold"));
}

TEST_F(PrefsTest, AnUnreadableFileIsKeptAsideNotDropped) {
  const char* bad_files[] = {"{not json", "[1,2]", R"({"Gold": 1.5})", R"({"Gold": 4294967296})",
                             R"({"Gold": 18446744073709551615})"};
  for (const char* bad : bad_files) {
    SCOPED_TRACE(bad);
    for (auto& f : dir_.Files())
      fs::remove(dir_.path() / f);
    std::ofstream(dir_.path() / "prefs.json") << bad;
    LogCapture log;
    Restart();
    EXPECT_FALSE(Prefs::HasKey("Gold"));
    EXPECT_TRUE(log.Contains("could not be read"));
    auto files = dir_.Files();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].rfind("prefs.json.unreadable-", 0), 0u) << files[0];
    EXPECT_EQ(dir_.Text(files[0]), bad);
  }
}

}  // namespace
}  // namespace leaf::test
