// The save unit carried out and back: the export code, the leafnook export/import commands and
// the rolling backups.
#include <cstdio>
#include <fstream>
#include <sstream>

#include "game_fixture.hpp"
#include "state/transfer.hpp"

namespace leaf::automation {
namespace {

using Velmo::Saves::Decoded;
using Velmo::Saves::DecodeUnit;
using Velmo::Saves::EncodeCode;
using Velmo::Saves::EncodeUnit;
using Velmo::Saves::SaveUnit;

// Binary mode keeps the bytes as they are, so results can be compared exactly. A file that cannot
// be opened reads as an empty string.
std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteAll(const fs::path& p, std::string_view text) {
  // The stream is a temporary, so the file is flushed and closed by the end of this statement,
  // before a command is started to read it.
  std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
}

using CliRun = test::CommandResult;

// Each run overwrites err_file, so one path can serve a whole test; its text is already in the
// result.
CliRun Cli(const std::string& args, const fs::path& err_file) {
  return test::RunCommand(std::string(LEAFNOOK_CLI) + " " + args, err_file);
}

// Every file of a folder, by name.
std::map<std::string, std::string> Folder(const fs::path& dir) {
  // Comparing two of these maps shows a file added, removed or altered, which is how the tests
  // below prove that a refused import left the folder alone.
  std::map<std::string, std::string> files;
  for (const auto& e : fs::directory_iterator(dir))
    files[e.path().filename().string()] = ReadAll(e.path());
  return files;
}

class TransferTest : public GameTest {
 protected:
  // A played room, saved: two plants, one upgraded, balances set.
  void Play() {
    // The closing pause writes the save, so the files are current when a test closes the game and
    // reads them. Gold 777 and two plants are the marks by which later checks recognise this game.
    Do("wait 1.1\ndebug place Plant_2 Level/Racks/0/Zones/0\ndebug place Plant_0 "
       "Level/Racks/0/Zones/2\ndebug gold 777\ndebug likes 41\nlifecycle pause");
  }
  fs::path Other(const std::string& name) {
    // The path lies beside the game's folder, not in it, so helper files never show up in
    // Folder(dir_). Whatever had that name is removed first, and tests delete theirs at the end.
    const fs::path p = dir_.parent_path() / (dir_.filename().string() + "-" + name);
    fs::remove_all(p);
    return p;
  }
};

TEST_F(TransferTest, ExportThenImportOnAFreshFolderGivesTheSameGame) {
  Play();
  const json before = State();
  // The state is taken while the game runs; then the game is closed, because the command refuses a
  // folder that is in use.
  driver_.reset();
  const fs::path code = Other("code.txt"), err = Other("err.txt"), fresh = Other("fresh");
  CliRun r = Cli("export --data " + dir_.string() + " --out " + code.string(), err);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(ReadAll(code).starts_with(Velmo::Saves::kCodePrefix));
  // Standard output carries the same code.
  CliRun out = Cli("export --data " + dir_.string(), err);
  ASSERT_EQ(out.status, 0) << out.err;
  EXPECT_EQ(out.out, ReadAll(code));

  // The target folder does not exist yet, as Other has just cleared its path, so the import has to
  // create it.
  r = Cli("import --data " + fresh.string() + " " + code.string(), err);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(ReadAll(fresh / "saves"), ReadAll(dir_ / "saves"));
  EXPECT_EQ(ReadAll(fresh / "prefs.json"), ReadAll(dir_ / "prefs.json"));

  dir_.swap(const_cast<fs::path&>(fresh));
  Restart();
  const json after = State();
  EXPECT_EQ(after["Saves"], before["Saves"]);
  EXPECT_EQ(after["Data"], before["Data"]);
  EXPECT_EQ(after["plants"].size(), 2u);
  dir_.swap(const_cast<fs::path&>(fresh));
  fs::remove_all(fresh);
  fs::remove(code);
  fs::remove(err);
}

TEST_F(TransferTest, ABadCodeIsRefusedWithItsMessageAndChangesNothing) {
  Play();
  driver_.reset();
  const fs::path err = Other("err.txt"), bad = Other("bad.txt");
  CliRun good = Cli("export --data " + dir_.string(), err);
  ASSERT_EQ(good.status, 0);
  // Standard output ends the code with a newline; dropping that one character leaves the bare code
  // to alter below.
  const std::string code = good.out.substr(0, good.out.size() - 1);

  // A room no game can have, in a code that is otherwise whole: a plant in a zone never bought.
  auto d = std::get<Decoded>(DecodeUnit(code));
  SaveUnit impossible = d.unit;
  // Only the length of this string matters: all three fragments are 30 characters long, so the
  // replacement covers exactly what was found. It turns plant 0 into plant 2 in a zone whose
  // Status stays 0.
  const std::string bought = "{\"Status\":1,\"Plant\":{\"Plant\":0";
  const size_t at = impossible.saves.find("{\"Status\":0,\"Plant\":{\"Plant\":0");
  ASSERT_NE(at, std::string::npos);
  impossible.saves.replace(at, bought.size(), "{\"Status\":0,\"Plant\":{\"Plant\":2");
  std::string changed = code;
  // Swaps the middle character for A, or for B if it was A already, so the code always differs in
  // exactly one place.
  changed[code.size() / 2] = changed[code.size() / 2] == 'A' ? 'B' : 'A';
  std::string future = EncodeUnit(d.unit);
  // Raises the format number in the text of the unit itself, so the refusal has to name format 2.
  future.replace(future.find("save 1"), 6, "save 2");

  // Each text is paired with a fragment its error message must contain. LEAFNOOK7: is ten
  // characters long and takes the place of the first ten of the good code.
  const struct {
    const char* what;
    std::string text;
    const char* message;
  } cases[] = {
      {"truncated", code.substr(0, code.size() * 2 / 3), "damaged"},
      {"a changed byte", changed, "damaged"},
      {"empty", "", "empty"},
      {"not a code", "hello, my garden", "not a Leafnook save code"},
      {"another code version", "LEAFNOOK7:" + code.substr(10), "another version of the game"},
      {"another format version", future, "format 2"},
      {"an impossible room", EncodeCode(impossible), "a room no game can have"},
  };
  // Taken once before the loop, so a change made by any refused import shows up in that case's
  // comparison.
  const auto stored = Folder(dir_);
  for (const auto& c : cases) {
    WriteAll(bad, c.text);
    CliRun r = Cli("import --data " + dir_.string() + " " + bad.string(), err);
    EXPECT_EQ(r.status, 2) << c.what;
    EXPECT_NE(r.err.find("error: "), std::string::npos) << c.what << ": " << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.what << ": " << r.err;
    EXPECT_EQ(Folder(dir_), stored) << c.what;
  }
  {
    // Held only within this block: the missing-file check after it expects status 2, where a
    // folder still locked would give 3.
    FolderLock held;  // as a game playing on the folder holds it
    ASSERT_EQ(held.Take(dir_), FolderLock::Result::Taken);
    // The file now holds the good code, which leaves the lock as the only reason to refuse.
    WriteAll(bad, code);
    for (const char* command : {"export", "import"}) {
      // Only import takes a file argument. Export is refused as well, though it merely reads the
      // game.
      CliRun r = Cli(std::string(command) + " --data " + dir_.string() +
                         (command[0] == 'i' ? " " + bad.string() : std::string()),
                     err);
      EXPECT_EQ(r.status, 3) << command;
      EXPECT_NE(r.err.find("is in use by another leafnook"), std::string::npos) << r.err;
    }
    EXPECT_EQ(Folder(dir_), stored);
  }
  CliRun missing = Cli("import --data " + dir_.string() + " " + Other("none").string(), err);
  EXPECT_EQ(missing.status, 2);
  EXPECT_NE(missing.err.find("cannot read"), std::string::npos);
  fs::remove(err);
  fs::remove(bad);
}

TEST_F(TransferTest, ImportKeepsTheReplacedGameAsItsBackups) {
  Play();
  driver_.reset();
  const std::string old_saves = ReadAll(dir_ / "saves");
  // Its values differ from the played room in every respect checked below, so a mix of the two
  // games could not pass.
  SaveUnit other{"{\"Gold\":5,\"Likes\":6}",
                 "{\"Racks\":[],\"Building\":[],\"Stands\":[],\"Tasks\":[]}", 1798000000};
  const fs::path err = Other("err.txt"), file = Other("other.txt");
  WriteAll(file, EncodeCode(other) + "\n");
  CliRun r = Cli("import --data " + dir_.string() + " " + file.string(), err);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(ReadAll(dir_ / "saves"), other.saves);
  // The replaced game is kept twice: its exact bytes as saves.backup, and an entry in the list of
  // rolling backups, recognised by gold 777 and two plants.
  EXPECT_EQ(ReadAll(dir_ / "saves.backup"), old_saves);
  FolderStore store(dir_);
  auto backups = Velmo::Saves::ListBackups(store);
  ASSERT_EQ(backups.size(), 1u) << "the game replaced";
  EXPECT_EQ(backups[0].summary.gold, 777);
  EXPECT_EQ(backups[0].summary.plants, 2);
  fs::remove(err);
  fs::remove(file);
}

TEST_F(TransferTest, RollingBackupsAreKeptTenMinutesApartNeverMoreThanEight) {
  Play();
  EXPECT_EQ(State()["backups"].size(), 0u) << "the first is kept ten minutes into a run";
  // One second more than the ten minutes, so this save also leaves a backup.
  Do("clock +601\ndebug gold 790\nlifecycle pause");
  EXPECT_EQ(State()["backups"].size(), 1u);
  // Saves within ten minutes of the newest backup keep none, in this run or the next.
  Restart(5 * 60);
  Do("debug gold 800\nlifecycle pause");
  EXPECT_EQ(State()["backups"].size(), 1u);
  // Every run starts 11 minutes after the last, so each save adds a backup. Together with the
  // earlier one that makes 2 at i = 1 and 8 at i = 7; from then on the oldest gives way and the
  // count stays at 8.
  for (int i = 1; i <= 10; ++i) {
    Restart(11 * 60);
    Do("debug gold " + std::to_string(1000 + i) + "\nlifecycle pause");
    const json backups = State()["backups"];
    ASSERT_EQ(backups.size(), std::min<size_t>(8, 1 + i)) << i;
    EXPECT_EQ(backups[0]["gold"], 1000 + i) << "newest first";
    EXPECT_EQ(backups[0]["plants"], 2);
    for (size_t k = 1; k < backups.size(); ++k)
      EXPECT_GT(backups[k - 1]["time"].get<std::string>(), backups[k]["time"].get<std::string>());
  }
  // Counts the files themselves, so a dropped backup has to be gone from the folder and not just
  // from the list.
  size_t files = 0;
  for (const auto& e : fs::directory_iterator(dir_))
    files += e.path().filename().string().starts_with("backup.");
  EXPECT_EQ(files, 8u);
}

TEST_F(TransferTest, ABackupIsRestoredOnlyOnceConfirmedAndTheCurrentGameIsKept) {
  Play();
  Do("clock +601\nlifecycle pause");  // gold 777, kept as the first backup
  // Eleven minutes on, the save with gold 5 becomes a backup too. The list is newest first, so
  // index 1 is the game with 777.
  Restart(11 * 60);
  Do("debug gold 5\nlifecycle pause");
  json s = State();
  ASSERT_EQ(s["backups"].size(), 2u);
  EXPECT_TRUE(s["transfer"].is_null()) << "nothing before any export or import";
  // The command takes the slot number stored with the backup, which is not its position in the
  // list.
  const int oldest = s["backups"][1]["slot"];
  Do("transfer backup " + std::to_string(oldest));
  s = State();
  EXPECT_EQ(s["transfer"]["kind"], "check");
  EXPECT_EQ(s["transfer"]["asking"], true);
  EXPECT_EQ(s["transfer"]["gold"], 777);
  // The pause after the cancel saves the game, so a restore that had slipped through would show
  // here as gold 777.
  Do("transfer cancel\nlifecycle pause");
  EXPECT_EQ(State()["Saves"]["Gold"], 5) << "a cancelled restore changes nothing";

  Do("transfer backup " + std::to_string(oldest) + "\ntransfer confirm");
  EXPECT_EQ(State()["transfer"]["kind"], "restore");
  EXPECT_EQ(State()["transfer"]["ok"], true);
  // A save by the old room would overwrite the restored one. Gold 9 must therefore be lost, and
  // the restart has to find 777.
  Do("debug gold 9\nlifecycle pause");  // this run's room no longer saves
  Restart(60);
  s = State();
  EXPECT_EQ(s["Saves"]["Gold"], 777);
  EXPECT_EQ(s["plants"].size(), 2u);
  bool kept = false;
  for (const auto& b : s["backups"])
    kept = kept || b["gold"] == 5;
  EXPECT_TRUE(kept) << "the replaced game is a backup";
}

TEST_F(TransferTest, ExportInTheGameGivesACodeThatImportsTheSameRoom) {
  Play();
  Do("press Settings/Switch\npress Settings/exportButton");
  json s = State();
  ASSERT_EQ(s["transfer"]["kind"], "export") << s["transfer"].dump();
  EXPECT_EQ(s["transfer"]["gold"], 777);
  EXPECT_EQ(s["transfer"]["plants"], 2);
  const std::string code = s["transfer"]["code"];
  const fs::path file = Other("code.txt");
  WriteAll(file, code);
  // Gold 1 is saved before the check, so the 777 reported can come only from the code. The check
  // just reads the file; nothing is replaced until the confirm.
  Do("debug gold 1\nlifecycle pause\ntransfer check " + file.string());
  EXPECT_EQ(State()["transfer"]["gold"], 777);
  Do("transfer confirm");
  // Reads the stored game afresh, which shows that the confirmed import reached the folder even
  // though the game was running.
  Restart();
  EXPECT_EQ(State()["Saves"]["Gold"], 777);
  fs::remove(file);
}

}  // namespace
}  // namespace leaf::automation
