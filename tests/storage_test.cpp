/*
 * Checks that saved data outlives failed writes, kills in the middle of a save and damaged files.
 * FolderStore replaces single files; Commit stores several as one unit through a journal, which
 * Recover finishes or sets aside at the next start. The preferences are tested on top of that, and
 * the folder lock by itself. Tests on real folders pair TempDir with injected faults or with
 * obstacles placed by hand, while the kill tests use a store in memory that stops writing after a
 * set count. Whole sums up a store as "old", "new" or a mix, and a mix after a restart is a
 * failure.
 */
#include <sys/stat.h>
#include <sys/wait.h>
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

// A folder of the test's own, gone again when the object goes out of scope. Declare it before the
// store that uses it, so that it is destroyed after it.
class TempDir {
 public:
  TempDir() {
    path_ = fs::temp_directory_path() /
            ("leafnook-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++));
    // Process ids are used again, so an earlier run that was killed may have left a folder of this
    // very name.
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~TempDir() { fs::remove_all(path_); }
  const fs::path& path() const { return path_; }
  std::vector<std::string> Files() const {
    std::vector<std::string> out;
    for (auto& e : fs::directory_iterator(path_))
      out.push_back(e.path().filename().string());
    // Directory order is unspecified; sorting lets tests compare the list as a whole.
    std::sort(out.begin(), out.end());
    return out;
  }
  // Reads the file on disk, past any store. The read-only test needs this, as there the store's
  // answer and the file differ.
  std::string Text(const std::string& name) const {
    std::ifstream in(path_ / name);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

 private:
  // Counts over the whole process: the process id tells test processes apart, and this tells apart
  // the folders made within one.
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
    // Much longer than the old content and made of another letter, so even a partly overwritten
    // file would show.
    EXPECT_FALSE(store.Replace("saves", std::string(4096, 'n')));
    EXPECT_EQ(*store.Read("saves"), "old content");
    EXPECT_EQ(dir.Files(), std::vector<std::string>{"saves"}) << "no temporary file is left";
    EXPECT_TRUE(log.Contains("the previous content is kept"));
    EXPECT_TRUE(store.Replace("saves", "new")) << "the fault was for one write only";
    // A leading slash is accepted and names the same file.
    EXPECT_EQ(*store.Read("/saves"), "new");
  }
}

TEST(FolderStoreTest, ABlockedTemporaryFileFailsCleanly) {
  TempDir dir;
  FolderStore store(dir.path());
  ASSERT_TRUE(store.Replace("saves", "old"));
  // A folder at the temporary name makes the real open fail, with no injected fault involved.
  fs::create_directory(dir.path() / FolderStore::TempName("saves"));
  LogCapture log;
  EXPECT_FALSE(store.Replace("saves", "new"));
  EXPECT_EQ(*store.Read("saves"), "old");
  EXPECT_TRUE(log.Contains("open failed"));
}

TEST(FolderStoreTest, AFailureRetriedEveryFrameIsLoggedOnceThenCounted) {
  TempDir dir;
  FolderStore store(dir.path());
  fs::create_directory(dir.path() /
                       FolderStore::TempName("saves"));  // blocks every write until removed
  LogCapture log;
  for (int frame = 0; frame < 60; ++frame)
    EXPECT_FALSE(store.Replace("saves", "x"));
  // Sixty failures leave one line. Their number is reported by the first write that succeeds,
  // checked at the end.
  EXPECT_EQ(std::count_if(log.lines().begin(), log.lines().end(),
                          [](const std::string& l) { return l.find("open failed") != l.npos; }),
            1);
  fs::remove(dir.path() / FolderStore::TempName("saves"));
  EXPECT_TRUE(store.Replace("saves", "x"));
  EXPECT_TRUE(log.Contains("again after 60 failed attempts"));
}

TEST(FolderStoreTest, AWriteNeverFollowsALinkAtItsTemporaryName) {
  TempDir dir;
  FolderStore store(dir.path() / "data");
  std::ofstream(dir.path() / "victim") << "not ours";
  // Opened the plain way, this name would lead the write into the victim file. The store's
  // constructor must already have made the data folder, or the link could not be created.
  fs::create_symlink(dir.path() / "victim", dir.path() / "data" / FolderStore::TempName("saves"));
  EXPECT_TRUE(store.Replace("saves", "new"));
  EXPECT_EQ(dir.Text("victim"), "not ours");
  EXPECT_EQ(*store.Read("saves"), "new");
}

TEST(FolderStoreTest, OnlyRegularFilesAreRead) {
  TempDir dir;
  FolderStore store(dir.path());
  fs::create_directory(dir.path() / "folder");
  // Opening a pipe for reading normally waits for a writer, and there is none here, so a store
  // that tried it would hang the test instead of failing it.
  ASSERT_EQ(::mkfifo((dir.path() / "pipe").c_str(), 0600), 0);
  std::ofstream(dir.path() / "elsewhere") << R"({"Racks":[]})";
  fs::create_symlink(dir.path() / "elsewhere", dir.path() / "saves");
  LogCapture log;
  EXPECT_FALSE(store.Read("folder"));
  EXPECT_FALSE(store.Read("pipe")) << "a pipe is refused, not waited on";
  EXPECT_FALSE(store.Read("saves")) << "a link is refused, whatever it points at";
  // Exists asks for a file the store would read, Occupied for anything at all at that name. A
  // loader needs both to tell a new game from a save it cannot read.
  EXPECT_FALSE(store.Exists("saves"));
  EXPECT_TRUE(store.Occupied("saves")) << "set aside by a loader, never taken for no game";
  EXPECT_TRUE(log.Contains("not a regular file"));
  EXPECT_TRUE(log.Contains("it is a link"));
  EXPECT_FALSE(store.Read("absent"));
}

TEST(FolderStoreTest, NamesCannotLeaveTheFolder) {
  TempDir dir;
  // The store sits one level down, so "../escape" would land inside dir, where the check below can
  // see it.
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

// Both copies are made one right after the other, so their names must differ even without time
// passing. KeepAside returns the new name, which the store can read like any other.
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

// A store that dies after a number of writes, as a process killed in the middle of a save:
// nothing it writes after that instant is stored.
class DyingStore : public MemoryStore {
 public:
  // Each write or removal takes one off. With 2, two operations succeed and the rest fail, since 0
  // stays 0; a negative count is not touched.
  int writes_left = -1;  // unlimited
  // Carries over just the stored files, as a new process would find them. The copy has no limit on
  // writes, so Recover can finish its work, and this store stays as it was.
  DyingStore Restarted() const {
    DyingStore next;
    next.files_ = files_;
    next.Recover();
    return next;
  }

 protected:
  bool WriteFile(std::string_view name, std::string_view content) override {
    return Spend() && MemoryStore::WriteFile(name, content);
  }
  // A removal counts as a write, so a kill can also fall just before a file is deleted.
  bool RemoveFile(std::string_view name) override {
    return Spend() && MemoryStore::RemoveFile(name);
  }

 private:
  bool Spend() {
    if (writes_left == 0) return false;
    if (writes_left > 0) --writes_left;
    return true;
  }
};

using Unit = std::vector<DataStore::Write>;
const Unit kOlder = {{"prefs.json", "gold 1"}, {"saves", "room 1"}, {"stale", "x"}};
// The newer unit changes two files and removes a third, as an entry without content means removal.
// A restart that applies just part of it can therefore be told from either save.
const Unit kNewer = {{"prefs.json", "gold 2"}, {"saves", "room 2"}, {"stale", std::nullopt}};

// "old", "new", or what mix of the two the store holds.
std::string Whole(const DataStore& store) {
  const auto gold = store.Read("prefs.json"), room = store.Read("saves");
  if (gold == "gold 1" && room == "room 1" && store.Exists("stale")) return "old";
  if (gold == "gold 2" && room == "room 2" && !store.Exists("stale")) return "new";
  // A mix reads like "gold 2 / room 1". If both files are new but "stale" is still there, it reads
  // "gold 2 / room 2", which also equals neither answer.
  return gold.value_or("-") + " / " + room.value_or("-");
}

TEST(CommitTest, AKillAtAnyWriteLeavesExactlyOneWholeSave) {
  // Tries a kill before the first write, then after one, two and so on. The number of writes in a
  // commit is not fixed here: the loop ends once a commit leaves some of its allowance unused.
  for (int k = 0;; ++k) {
    SCOPED_TRACE(k);
    DyingStore store;
    ASSERT_TRUE(store.Commit(kOlder));
    store.writes_left = k;
    LogCapture log;
    const bool stored = store.Commit(kNewer);
    if (stored) {
      EXPECT_EQ(Whole(store), "new") << "the running game sees what it committed";
    }
    const DyingStore next = store.Restarted();
    // What Commit returned is a promise about the next start. True means the unit will be whole
    // there, even if the kill came before its files were all written; false means none of it may
    // show.
    EXPECT_EQ(Whole(next), stored ? "new" : "old");
    EXPECT_FALSE(next.Exists(DataStore::kJournal)) << "the restart finishes the unit";
    if (store.writes_left > 0) break;  // the whole commit ran before the "kill"
  }
}

TEST(CommitTest, AUnitLeftUnwrittenIsCarriedByTheNextOne) {
  DyingStore store;
  store.writes_left = 2;  // the journal and one file
  // Commit succeeds although not every file was written, because the journal already holds the
  // whole unit.
  ASSERT_TRUE(store.Commit(kNewer));
  store.writes_left = -1;
  // This unit names only "saves", yet it must also bring the unwritten "gold 2" to its file. For
  // "saves" the later content wins over "room 2".
  ASSERT_TRUE(store.Commit({{"saves", "room 3"}}));
  EXPECT_EQ(store.Read("prefs.json"), "gold 2") << "written by the later unit";
  EXPECT_EQ(store.Read("saves"), "room 3");
  EXPECT_FALSE(store.Exists(DataStore::kJournal));
  EXPECT_EQ(store.generation(), 2u);
}

TEST(CommitTest, ADamagedJournalIsKeptAsideAndTheFilesStand) {
  // The content holds a zero byte, a line break and a line that looks like an entry of the
  // journal, so it cannot be split by lines. The length 12 is given because a plain literal would
  // end at the zero byte.
  const std::string journal =
      EncodeJournal(7, {{"saves", std::string("a\0b\nput 9 9\n", 12)}, {"gone", std::nullopt}});
  auto back = DecodeJournal(journal);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->generation, 7u);
  ASSERT_EQ(back->files.size(), 2u);
  EXPECT_EQ(back->files[0].content, std::string("a\0b\nput 9 9\n", 12)) << "any bytes";
  EXPECT_FALSE(back->files[1].content);
  // Every proper beginning of the journal, the empty one included, must be refused.
  for (size_t cut = 0; cut < journal.size(); ++cut)
    EXPECT_FALSE(DecodeJournal(journal.substr(0, cut))) << "torn at " << cut;
  for (size_t at = 0; at < journal.size(); at += 3) {
    std::string flipped = journal;
    // Flipping this bit always changes the byte, and turns a letter into its other case, so damage
    // that still looks like text has to be noticed too.
    flipped[at] ^= 0x20;
    EXPECT_FALSE(DecodeJournal(flipped)) << "damaged at " << at;
  }
  // This journal is undamaged; it is refused for the name it carries, so names are also checked on
  // the way in from disk.
  EXPECT_FALSE(DecodeJournal(EncodeJournal(1, {{"../escape", "x"}})));

  DyingStore store;
  ASSERT_TRUE(store.Commit(kOlder));
  // The last two bytes are missing. Its entry for "saves" would replace "room 1", so finding the
  // old save whole shows that nothing of it was applied.
  store.Replace("commit.journal", journal.substr(0, journal.size() - 2));
  LogCapture log;
  const DyingStore next = store.Restarted();
  EXPECT_EQ(Whole(next), "old");
  EXPECT_TRUE(log.Contains("could not be read; kept aside as 'commit.journal.unreadable-"));
}

// Each step of a save failing once (at each of its writes) or for good, on a real folder: the
// next start always finds one whole save, and a save that failed once is stored by the next.
TEST(FolderStoreTest, EveryFailingStepLeavesOneWholeSaveThatLoads) {
  using Fault = FolderStore::Fault;
  struct Case {
    const char* what;
    Fault fault;
    // How many operations fail: 1 is a single failure, -1 means every one from then on.
    int times;
  };
  const Case cases[] = {
      {"read-only folder", Fault::Open, -1},
      {"write fails", Fault::Write, 1},
      {"write always fails", Fault::Write, -1},
      {"disk full", Fault::DiskFull, -1},
      {"fsync fails", Fault::Sync, 1},
      {"fsync always fails", Fault::Sync, -1},
      {"rename fails", Fault::Rename, 1},
      {"rename always fails", Fault::Rename, -1},
      {"folder fsync fails", Fault::FolderSync, 1},
      {"folder fsync always fails", Fault::FolderSync, -1},
  };
  // A single failure is moved along the first four operations, while a lasting one starts at once:
  // four cases of four runs and six of one make 22.
  for (const Case& c : cases)
    for (int after = 0; after < (c.times == 1 ? 4 : 1); ++after) {
      SCOPED_TRACE(std::string(c.what) + " after " + std::to_string(after) + " writes");
      TempDir dir;
      FolderStore(dir.path()).Commit(kOlder);
      LogCapture log;
      bool stored = false;
      {
        FolderStore store(dir.path());
        // Recovered before the fault is set, so that what is counted and failed belongs to the
        // commit.
        store.Recover();
        store.InjectFault(c.fault, c.times, after);
        stored = store.Commit(kNewer);
        if (stored) {
          EXPECT_EQ(Whole(store), "new");
        }
        // A single failure can still let Commit succeed if the journal was already stored. If it
        // did not, the fault is now used up and the same unit must go through.
        if (c.times == 1 && !stored) {
          EXPECT_TRUE(store.Commit(kNewer)) << "retried at the next save";
          stored = true;
        }
      }
      // A new store with no fault set knows only what reached the disk.
      FolderStore next(dir.path());
      next.Recover();
      // A folder that could not be flushed may or may not keep the journal's name: either
      // whole save may come back, never a mix.
      if (c.fault == Fault::FolderSync && !stored)
        EXPECT_TRUE(Whole(next) == "old" || Whole(next) == "new") << Whole(next);
      else
        EXPECT_EQ(Whole(next), stored ? "new" : "old");
      for (auto& f : dir.Files())
        EXPECT_FALSE(f.ends_with(".tmp")) << "no temporary file is left: " << f;
    }
}

TEST(FolderStoreTest, AFolderInAFilesPlaceIsSetAsideAndTheSaveGoesOn) {
  TempDir dir;
  FolderStore(dir.path()).Commit(kOlder);
  fs::remove(dir.path() / "saves");
  // The inner folder makes it non-empty and serves as a mark: below, the set-aside folder counts
  // only if the mark is still in it.
  fs::create_directories(dir.path() / "saves" / "inside");
  LogCapture log;
  FolderStore store(dir.path());
  store.Recover();
  EXPECT_FALSE(store.Exists("saves"));
  // The name is still taken after Recover, so it is the commit that moves the folder out of the
  // way.
  EXPECT_TRUE(store.Occupied("saves")) << "not taken for a new game";
  EXPECT_TRUE(store.Commit(kNewer));
  FolderStore next(dir.path());
  next.Recover();
  EXPECT_EQ(Whole(next), "new");
  EXPECT_TRUE(log.Contains("was not a file; set aside as 'saves.unreadable-"));
  int kept = 0;
  for (auto& f : dir.Files())
    kept += f.rfind("saves.unreadable-", 0) == 0 && fs::is_directory(dir.path() / f / "inside");
  EXPECT_EQ(kept, 1) << "what was there is moved, never deleted";
}

class PrefsTest : public AppTest {
 protected:
  // Replaces the app with a new one on the same folder, with no Pause or Quit first, so just the
  // values already on disk come back.
  void Restart() { Reset(std::make_unique<FolderStore>(dir_.path())); }
  TempDir dir_;
};

TEST_F(PrefsTest, ValuesSurviveARestartOnceTheirFrameEnds) {
  Restart();
  Prefs::SetInt("Gold", 50);
  Prefs::SetString("Name", "Fern");
  Prefs::SetInt("Gone", 1);
  Prefs::DeleteKey("Gone");
  // The end of the frame is what writes the values set so far, as one save.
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

// No frame is run here, so the values can only have been written by Pause and Quit themselves.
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
  // Broken JSON, a list, a bare string, and an object with more text after it. The last is refused
  // whole, although its first part alone would give a Gold.
  for (const char* bad : {"{not json", "[1,2]", "\"Gold\"", R"({"Gold": 1} {})"}) {
    SCOPED_TRACE(bad);
    // Emptied for each case, since files set aside in earlier rounds would upset the count of one
    // below.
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
  // The log tells where a file that is not JSON went wrong.
  for (auto& f : dir_.Files())
    fs::remove(dir_.path() / f);
  std::ofstream(dir_.path() / "prefs.json") << "{\n \"Gold\": 7,\n \"Name\": \"Fern\",,}";
  LogCapture log;
  Restart();
  EXPECT_TRUE(log.Contains(
      "it is not JSON: expected a member name in double quotes, found ',' at line 3, column 17"));
}

// A store that reads keeps every value it can hold; one it cannot (null, true, a fraction, a
// number past 32 bits, a list) is left out and named, for the game to tell and mend. The last of
// a repeated key is the one that counts.
TEST_F(PrefsTest, AValueTheStoreCannotHoldIsLeftOutAndNamed) {
  // Each text comes with a part of the expected message, empty when nothing is wrong. 4294967296
  // is 2 to the power of 32; 18446744073709551615 is the largest unsigned 64-bit number and is
  // reported as a rounded floating-point value. In the two texts with Gold twice, the good value
  // counts only when it comes last.
  const std::pair<const char*, const char*> files[] = {
      {R"({"Gold": 1.5, "Name": "Fern"})", "is 1.5, neither"},
      {R"({"Gold": 4294967296, "Name": "Fern"})", "is 4294967296"},
      {R"({"Gold": 18446744073709551615, "Name": "Fern"})", "is 1.8446744073709552e+19"},
      {R"({"Gold": 1, "Gold": [1], "Name": "Fern"})", "is a list"},
      {R"({"Gold": null, "Name": "Fern"})", "is null"},
      {R"({"Gold": true, "Name": "Fern"})", "is true"},
      {R"({"Gold": 1.5, "Gold": 7, "Name": "Fern"})", ""},
  };
  for (auto [text, problem] : files) {
    SCOPED_TRACE(text);
    for (auto& f : dir_.Files())
      fs::remove(dir_.path() / f);
    std::ofstream(dir_.path() / "prefs.json") << text;
    Restart();
    const PreferenceStore& store = app().prefs();
    EXPECT_EQ(Prefs::GetString("Name"), "Fern");
    if (*problem) {
      EXPECT_FALSE(Prefs::HasKey("Gold"));
      ASSERT_EQ(store.faults().listed.size(), 1u);
      EXPECT_EQ(store.faults().listed[0].key, "Gold");
      EXPECT_NE(store.faults().listed[0].problem.find(problem), std::string::npos)
          << store.faults().listed[0].problem;
      EXPECT_TRUE(store.backup_held()) << "a mended store never replaces its backup";
    } else {
      EXPECT_EQ(Prefs::GetInt("Gold"), 7);
      EXPECT_TRUE(store.faults().empty());
    }
    EXPECT_EQ(dir_.Files(), std::vector<std::string>{"prefs.json"}) << "kept where it is";
  }
}

TEST(FolderStoreTest, TemporaryFilesAreEachProcesssOwnAndADeadOnesAreTidied) {
  TempDir dir;
  const pid_t gone = ::fork();
  // The child leaves through _exit so that it runs none of the test program's exit handlers. The
  // parent then waits for it, because an ended process keeps its id until it is collected.
  if (gone == 0) ::_exit(0);
  ASSERT_GT(gone, 0);
  ::waitpid(gone, nullptr, 0);
  const std::string dead = "saves." + std::to_string(gone) + ".tmp";
  EXPECT_NE(FolderStore::TempName("saves"), dead);
  for (const std::string& name : {dead, std::string("saves.tmp"), FolderStore::TempName("x")})
    std::ofstream(dir.path() / name) << "half";
  // Opening the store does the tidying. It removes the file of the ended process and the one with
  // no process id, but keeps the one bearing this live process's id.
  FolderStore store(dir.path());
  EXPECT_EQ(dir.Files(), std::vector<std::string>{FolderStore::TempName("x")})
      << "a live process's write is its own";
}

TEST(FolderStoreTest, AReadOnlyStoreReadsEverythingAndWritesNothing) {
  TempDir dir;
  {
    FolderStore writer(dir.path());
    ASSERT_TRUE(writer.Commit({{"saves", "old"}}));
    // The first rename, the journal's, passes and the second, that of "saves", fails. Commit still
    // succeeds and leaves an unfinished unit on disk.
    writer.InjectFault(FolderStore::Fault::Rename, 1, 1);  // the journal holds, the file not
    ASSERT_TRUE(writer.Commit({{"saves", "new"}}));
  }
  const auto before = dir.Files();
  FolderStore store(dir.path());
  // Set before Recover, which would otherwise write the unfinished unit into its files.
  store.SetReadOnly(true);
  store.Recover();
  EXPECT_EQ(*store.Read("saves"), "new") << "the unfinished save is read as it stands";
  EXPECT_FALSE(store.Commit({{"saves", "mine"}}));
  EXPECT_FALSE(store.Replace("saves", "mine"));
  EXPECT_FALSE(store.Remove("saves"));
  EXPECT_FALSE(store.KeepAside("saves"));
  EXPECT_FALSE(store.Append("log", "line"));
  EXPECT_EQ(dir.Files(), before);
  // The "new" read above came from the journal; the file itself was not touched.
  EXPECT_EQ(dir.Text("saves"), "old");
}

TEST(FolderLockTest, OneHolderAtATime) {
  TempDir dir;
  FolderLock first, second;
  EXPECT_EQ(first.Take(dir.path() / "data"), FolderLock::Result::Taken) << "the folder is made";
  // Both holders live in one process, so the lock must belong to the object that took it, not to
  // the process.
  EXPECT_EQ(second.Take(dir.path() / "data"), FolderLock::Result::InUse);
  first.Release();
  EXPECT_EQ(second.Take(dir.path() / "data"), FolderLock::Result::Taken);
  // A link in the lock file's place is set aside, and the lock is never made through it.
  fs::create_directories(dir.path() / "linked");
  // The link points at nothing, so creating a file through it would make "elsewhere" appear.
  fs::create_symlink(dir.path() / "elsewhere", dir.path() / "linked" / FolderLock::kFile);
  LogCapture log;
  FolderLock linked;
  EXPECT_EQ(linked.Take(dir.path() / "linked"), FolderLock::Result::Taken);
  EXPECT_FALSE(fs::exists(dir.path() / "elsewhere"));
  EXPECT_TRUE(fs::is_regular_file(dir.path() / "linked" / FolderLock::kFile));
  EXPECT_TRUE(log.Contains("was not a file; set aside as 'leafnook.lock.unreadable-"));
}

}  // namespace
}  // namespace leaf::test
