// The save unit carried out and back: the export code, the leafnook export/import commands and
// the rolling backups.
#include <sys/wait.h>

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

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteAll(const fs::path& p, std::string_view text) {
  std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
}

struct CliRun {
  int status = -1;
  std::string out, err;
};

CliRun Cli(const std::string& args, const fs::path& err_file) {
  const std::string cmd = std::string(LEAFNOOK_CLI) + " " + args + " 2>" + err_file.string();
  CliRun r;
  FILE* p = popen(cmd.c_str(), "r");
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0)
    r.out.append(buf, n);
  const int raw = pclose(p);
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  r.err = ReadAll(err_file);
  return r;
}

// Every file of a folder, by name.
std::map<std::string, std::string> Folder(const fs::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::directory_iterator(dir))
    files[e.path().filename().string()] = ReadAll(e.path());
  return files;
}

class TransferTest : public GameTest {
 protected:
  // A played room, saved: two plants, one upgraded, balances set.
  void Play() {
    Do("wait 1.1\ndebug place Plant_2 Level/Racks/0/Zones/0\ndebug place Plant_0 "
       "Level/Racks/0/Zones/2\ndebug gold 777\ndebug likes 41\nlifecycle pause");
  }
  fs::path Other(const std::string& name) {
    const fs::path p = dir_.parent_path() / (dir_.filename().string() + "-" + name);
    fs::remove_all(p);
    return p;
  }
};

TEST_F(TransferTest, ExportThenImportOnAFreshFolderGivesTheSameGame) {
  Play();
  const json before = State();
  driver_.reset();
  const fs::path code = Other("code.txt"), err = Other("err.txt"), fresh = Other("fresh");
  CliRun r = Cli("export --data " + dir_.string() + " --out " + code.string(), err);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(ReadAll(code).starts_with(Velmo::Saves::kCodePrefix));
  // Standard output carries the same code.
  CliRun out = Cli("export --data " + dir_.string(), err);
  ASSERT_EQ(out.status, 0) << out.err;
  EXPECT_EQ(out.out, ReadAll(code));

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
  const std::string code = good.out.substr(0, good.out.size() - 1);

  // A room no game can have, in a code that is otherwise whole: a plant in a zone never bought.
  auto d = std::get<Decoded>(DecodeUnit(code));
  SaveUnit impossible = d.unit;
  const std::string bought = "{\"Status\":1,\"Plant\":{\"Plant\":0";
  const size_t at = impossible.saves.find("{\"Status\":0,\"Plant\":{\"Plant\":0");
  ASSERT_NE(at, std::string::npos);
  impossible.saves.replace(at, bought.size(), "{\"Status\":0,\"Plant\":{\"Plant\":2");
  std::string changed = code;
  changed[code.size() / 2] = changed[code.size() / 2] == 'A' ? 'B' : 'A';
  std::string future = EncodeUnit(d.unit);
  future.replace(future.find("save 1"), 6, "save 2");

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
  const auto stored = Folder(dir_);
  for (const auto& c : cases) {
    WriteAll(bad, c.text);
    CliRun r = Cli("import --data " + dir_.string() + " " + bad.string(), err);
    EXPECT_EQ(r.status, 2) << c.what;
    EXPECT_NE(r.err.find("error: "), std::string::npos) << c.what << ": " << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.what << ": " << r.err;
    EXPECT_EQ(Folder(dir_), stored) << c.what;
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
  SaveUnit other{"{\"Gold\":5,\"Likes\":6}",
                 "{\"Racks\":[],\"Building\":[],\"Stands\":[],\"Tasks\":[]}", 1798000000};
  const fs::path err = Other("err.txt"), file = Other("other.txt");
  WriteAll(file, EncodeCode(other) + "\n");
  CliRun r = Cli("import --data " + dir_.string() + " " + file.string(), err);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(ReadAll(dir_ / "saves"), other.saves);
  EXPECT_EQ(ReadAll(dir_ / "saves.backup"), old_saves);
  FolderStore store(dir_);
  auto backups = Velmo::Saves::ListBackups(store);
  ASSERT_EQ(backups.size(), 1u);
  EXPECT_EQ(backups[0].summary.gold, 777);
  EXPECT_EQ(backups[0].summary.plants, 2);
  fs::remove(err);
  fs::remove(file);
}

}  // namespace
}  // namespace leaf::automation
