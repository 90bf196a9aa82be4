// The room through the automation driver, as QA plays it: first start, restore, production,
// upgrade timers across restarts, the rack borders and a damaged save.
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "automation/driver.hpp"
#include "automation/game_commands.hpp"
#include "content/room.hpp"
#include "game_fixture.hpp"
#include "platform/resources.hpp"
#include "platform/tabs.hpp"
#include "state/configuration.hpp"
#include "state/saves.hpp"
#include "support.hpp"
#include "world/level.hpp"
#include "world/plant.hpp"

namespace leaf::automation {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Goes from a first start with 50 gold and 50 likes, through the first write on pause, to a
// restart that must show the same document. The whole Data part is compared, so a value lost on
// either the way out or the way back fails here.
TEST_F(GameTest, ARestartRestoresTheRoomAPauseSaved) {
  json s = State();
  EXPECT_EQ(s["Saves"]["Gold"], 50);
  EXPECT_EQ(s["Saves"]["Likes"], 50);
  EXPECT_EQ(s["Saves"]["TutorialStep"], -1) << "this test plays without the guide";
  EXPECT_EQ(s["saveFile"], false);
  EXPECT_EQ(s["Data"]["Racks"].size(), 0u) << "empty until a second after the first frame";
  EXPECT_EQ(s["hud"]["gold"], "50");

  // 1.1 s goes past the second after which the racks are filled in. The document is then complete
  // in memory, yet saveFile below is still false: nothing has reached the disk before the pause.
  Do("wait 1.1\ndebug place Plant_2 Level/Racks/0/Zones/0\ndebug likes 40");
  s = State();
  ASSERT_EQ(s["Data"]["Racks"].size(), 2u);
  EXPECT_EQ(s["Data"]["Stands"].size(), 4u);
  EXPECT_EQ(s["Data"]["Tasks"].size(), 3u);
  EXPECT_EQ(s["Data"]["Racks"][0]["Zones"][0]["Status"], 2);
  // The stored plant number is one above the number in the name, so Plant_2 is written as 3.
  // Hand-written saves further down use the same numbering.
  EXPECT_EQ(s["Data"]["Racks"][0]["Zones"][0]["Plant"]["Plant"], 3);
  EXPECT_EQ(s["saveFile"], false);
  // Kept from before the restart: the same type in the same zone could also be a newly made plant,
  // and the ID tells the two apart.
  const std::string id = s["plants"][0]["ID"];

  Do("lifecycle pause");
  EXPECT_EQ(State()["saveFile"], true);
  const json saved = State()["Data"];

  Restart();
  s = State();
  EXPECT_EQ(s["Saves"]["Likes"], 40);
  ASSERT_EQ(s["plants"].size(), 1u);
  EXPECT_EQ(s["plants"][0]["ID"], id);
  EXPECT_EQ(s["plants"][0]["MyType"], "Plant_2");
  EXPECT_EQ(s["plants"][0]["zone"], "Level/Racks/0/Zones/0");
  EXPECT_EQ(s["Data"], saved);
  // Both iterators must come from the one named document. Two calls of State() would give
  // iterators into two different objects.
  EXPECT_NE(std::find(s["log"].begin(), s["log"].end(), "Установили цветок в Level Awake"),
            s["log"].end());
  // The restored room writes the same document again.
  Do("frames 2");
  // Called directly to build the document anew from the restored room. Without it the comparison
  // could pass on the document just as it was loaded, even if the room itself had lost something.
  Velmo::Saves::Saves::UpdateData();
  EXPECT_EQ(State()["Data"], saved);
}

// Follows one bubble through its life: none at 9.9 s, one at 10.1 s, paid between 0.6 and 0.7 s
// after the tap, and a successor ten seconds after the first is gone.
TEST_F(GameTest, GoldBubblesComeTenSecondsApartAndPayWhenTheIconLands) {
  Do("debug place Plant_0 Level/Racks/0/Zones/0\nframes 1");
  Do("wait 9.9");
  auto gold_bubbles = [&] {
    int n = 0;
    const json s = State();  // a named copy: the loop must not walk a destroyed temporary
    for (auto& r : s["rewards"])
      n += r["kind"] == "gold";
    return n;
  };
  EXPECT_EQ(gold_bubbles(), 0);
  Do("wait 0.2");
  ASSERT_EQ(gold_bubbles(), 1);
  json rewards = State()["rewards"];
  size_t k = 0;
  // The rewards list can hold other kinds, so the gold one is searched for. The ASSERT above is
  // what lets this loop end: on a list without gold, indexing past the end of a non-const json
  // array would keep adding nulls.
  while (rewards[k]["kind"] != "gold")
    ++k;
  EXPECT_EQ(rewards[k]["value"], 11);

  // The position in the rewards list is also the last part of the path to tap, so k must be used
  // before more frames can change the list.
  Do("tap-world Game/rewards/" + std::to_string(k));  // two frames
  Do("wait 0.6");
  // The tap alone pays nothing. The 11 is added when the icon lands, so 50 becomes 61 only in the
  // next tenth of a second.
  EXPECT_EQ(State()["Saves"]["Gold"], 50);
  Do("wait 0.1");
  EXPECT_EQ(State()["Saves"]["Gold"], 61);
  EXPECT_EQ(State()["hud"]["gold"], "61");
  // The bubble goes 1 s after the tap; the next one comes 10 s after that.
  Do("wait 10.1");
  // 0.7 s plus 10.1 s makes 10.8 s since the tap, short of the 1 + 10 = 11 s needed. The next 0.3
  // s makes 11.1 s and crosses it.
  EXPECT_EQ(gold_bubbles(), 0);
  Do("wait 0.3");
  EXPECT_EQ(gold_bubbles(), 1);
}

// The bubbles are not tapped, so they stay in the list and the second check sees the rack's
// payment and the level's side by side, in the order they came.
TEST_F(GameTest, RacksPayLikesEveryFifteenSecondsAndTheLevelOnlyInStepFour) {
  Do("debug place Plant_0 Level/Racks/0/Zones/0\ndebug place Plant_1 Level/Racks/0/Zones/2");
  Do("wait 15.1");
  auto likes = [&] {
    std::vector<int> v;
    const json s = State();
    for (auto& r : s["rewards"])
      if (r["kind"] == "likes") v.push_back(r["value"]);
    return v;
  };
  EXPECT_EQ(likes(), std::vector<int>{15}) << "5 plus 5 for each of the two plants";
  // At step -1 the level paid nothing during the first 15.1 s. Step 4 starts it, and 3 + 3 * 2 = 9
  // comes within 10.1 s. The total is then 25.2 s, so a second rack payment, due at 30 s at the
  // earliest, cannot disturb the expected list.
  Do("debug tutorial-step 4\nwait 10.1");
  EXPECT_EQ(likes(), (std::vector<int>{15, 9})) << "the level: 3 plus 3 per plant on racks";
}

// The upgrade runs on the wall clock, so time spent with the game closed counts. The first part
// ends a timer just after a restart, the second one while the game is away.
TEST_F(GameTest, AnUpgradeTimerStartedBeforeAQuitEndsAfterARestart) {
  Do("debug place Plant_0 Level/Racks/0/Zones/0\nframes 1\ndebug upgrade "
     "Level/Racks/0/Zones/0/Plant");
  json s = State();
  EXPECT_EQ(s["plants"][0]["Level"], 1) << "the level rises when the timer ends";
  const int64_t ends = s["plants"][0]["upgradeEnds"];
  EXPECT_GT(ends, 0);
  Do("wait 1.1\nlifecycle quit");

  // The step from level 1 to 2 takes this many seconds. 1.1 s were played before the quit, so
  // moving the clock by timer - 11.1 puts the new run at timer - 10.
  const int64_t timer = Configuration::Data().UpgradeTimer(1);
  Restart(static_cast<double>(timer) - 11.1);  // 10 s of it left
  Do("frames 3");
  EXPECT_EQ(State()["plants"][0]["Level"], 1);
  // The three frames above have already used a little of the last 10 s, so this wait ends just
  // past the timer and not exactly on it.
  Do("wait 10");
  s = State();
  EXPECT_EQ(s["plants"][0]["Level"], 2);
  // Zero means that no upgrade is running. The finished timer must be cleared as well as the level
  // raised, or the plant would still count as upgrading.
  EXPECT_EQ(s["plants"][0]["upgradeEnds"], 0);
  EXPECT_EQ(s["Data"]["Racks"][0]["Zones"][0]["Plant"]["Level"], 2);

  // Starts the step from level 2 to 3 and saves it by a pause this time. The check below needs
  // that step to take less than the 3600 s skipped.
  Do("debug upgrade Level/Racks/0/Zones/0/Plant\nlifecycle pause");
  Restart(3600);  // long past its end: done within the first frames
  Do("frames 3");
  EXPECT_EQ(State()["plants"][0]["Level"], 3);
}

// The borders depend on two things, a plant in an upper zone and the tutorial step, and they are
// looked at again when a plant is placed or sold. The test changes one of these at a time.
TEST_F(GameTest, UpperZonesTurnTheBordersToGlassOnceTheTutorialAllows) {
  // Looks the rack up through the map on every call, so each check reads the border as it is now
  // and not a material kept from before a redraw.
  auto material = [] {
    Rack* rack = Map::Instance()->CurrentLevel->Racks[0].Get();
    return rack->_rackBordersToHide[0]->material;
  };
  Map::Instance()->CurrentLevel->Racks[0]->Shelves()[1]->Unlock(false);  // the upper zones' shelf
  Do("debug tutorial-step 0\nframes 1");
  EXPECT_EQ(material(), Resources::LoadMaterial(Rack::kBorderNormal));
  Do("debug place Plant_0 Level/Racks/0/Zones/1");  // upper, but the tutorial is at step 0
  EXPECT_EQ(material(), Resources::LoadMaterial(Rack::kBorderNormal));
  // The upper plant placed at step 0 is still standing. The new step allows glass, and placing a
  // lower plant makes the rack decide again; it is the older upper plant that turns the borders to
  // glass.
  Do("debug tutorial-step 4\ndebug place Plant_0 Level/Racks/0/Zones/0");  // lower: redraws
  EXPECT_EQ(material(), Resources::LoadMaterial(Rack::kBorderGlass));
  // Zone 1 holds the only upper plant. The lower one in zone 0 stays, so the borders must go back
  // to normal although the rack is not empty.
  Map::Instance()->CurrentLevel->Racks[0]->Zones()[1]->PlantInside->Callback_Sell();
  EXPECT_EQ(material(), Resources::LoadMaterial(Rack::kBorderNormal))
      << "selling the last upper plant makes them normal again";
}

// Gold lives in the preference store and the room in the file called saves, so tearing one must
// leave the other as it was. With a single pause there is no earlier copy to fall back on, and the
// room comes up empty.
TEST_F(GameTest, ADamagedSaveIsKeptAsideAndThePreferencesSurvive) {
  Do("debug gold 777\nwait 1.1\nlifecycle pause");
  // The stream is a temporary, closed at the end of this statement, so the torn text is on disk
  // before the restart reads it.
  std::ofstream(dir_ / "saves") << "{\"Racks\":[{\"Zon";  // torn by something outside the game
  Restart();
  Do("frames 1");
  json s = State();
  EXPECT_EQ(s["Saves"]["Gold"], 777) << "the preference store is not wiped";
  bool reported = false;
  for (auto& line : s["log"])
    reported |= line.get<std::string>().find("could not be read") != std::string::npos;
  EXPECT_TRUE(reported);
  int aside = 0;
  // rfind with position 0 tests for a prefix. The time or number that may follow the dash does not
  // matter, and saves.backup is not counted.
  for (auto& e : fs::directory_iterator(dir_))
    aside += e.path().filename().string().rfind("saves.unreadable-", 0) == 0;
  EXPECT_EQ(aside, 1);
  EXPECT_EQ(s["Data"]["Racks"].size(), 0u) << "no backup yet: an empty document";
  EXPECT_EQ(s["plants"].size(), 0u);
}

// Two pauses with nothing changed in between leave the same room in the current file and in the
// backup. Once the current one is torn, the backup can therefore be compared with the state from
// before the damage.
TEST_F(GameTest, ADamagedSaveRestoresTheRoomFromItsBackupAndKeepsTheBackupGood) {
  Do("wait 1.1\ndebug place Plant_2 Level/Racks/0/Zones/0\ndebug place Plant_0 "
     "Level/Racks/0/Zones/2\nframes 1");
  // A rack opened by a direct call is part of the saved room too. It checks that the backup brings
  // back more than plants.
  Map::Instance()->CurrentLevel->Racks[1]->Unlock(true);
  Do("debug upgrade Level/Racks/0/Zones/0/Plant\nlifecycle pause\nlifecycle pause");
  const json before = State();
  ASSERT_EQ(before["plants"].size(), 2u);
  std::ofstream(dir_ / "saves", std::ios::trunc) << "{\"Racks\":[{\"Zon";  // torn from outside

  Restart(5);
  Do("frames 2");
  json s = State();
  ASSERT_EQ(s["plants"].size(), 2u) << "the backup's room, not an empty one";
  EXPECT_EQ(s["plants"][0]["ID"], before["plants"][0]["ID"]);
  // The end is stored as a point in time and not as seconds left, so it is the same number even
  // though the new run starts 5 s later.
  EXPECT_EQ(s["plants"][0]["upgradeEnds"], before["plants"][0]["upgradeEnds"]);
  EXPECT_EQ(s["plants"][1]["MyType"], "Plant_0");
  EXPECT_EQ(Map::Instance()->CurrentLevel->Racks[1]->MyStatus, Rack::Status::Available);
  EXPECT_EQ(s["Data"]["Racks"], before["Data"]["Racks"]);

  // Saves after the repair never put an empty room into the backup.
  Do("lifecycle pause\nlifecycle pause\nlifecycle pause");
  // Reads the backup from disk and not through the game: a running room could look right while the
  // file under it had been replaced by an empty one.
  std::ifstream backup(dir_ / "saves.backup");
  const std::string text((std::istreambuf_iterator<char>(backup)), {});
  auto doc = Velmo::Saves::Saves::Parse(text);
  ASSERT_TRUE(doc);
  EXPECT_EQ(doc->Racks[0]->Zones[0]->Plant->Plant, world_enums::PlantType::Plant_2);
  // The timer was started before the restart and 5 s of it went by in between, so its full length
  // is more than enough now.
  Do("wait " + std::to_string(Configuration::Data().UpgradeTimer(1)));
  EXPECT_EQ(State()["plants"][0]["Level"], 2) << "the upgrade timer came back with its plant";
}

// Reads the bytes as they are, with no newline translation. A file that cannot be opened gives an
// empty string, so two equal texts do not prove that the file exists; where that matters a
// separate exists check is needed.
std::string TextOf(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

// Counts the entries whose name starts with the file's name and ".unreadable-". Folders and links
// count as well as files. The dot after the name keeps one file's leftovers apart from another's.
int CountAside(const fs::path& dir, const std::string& file) {
  int aside = 0;
  for (auto& e : fs::directory_iterator(dir))
    aside += e.path().filename().string().rfind(file + ".unreadable-", 0) == 0;
  return aside;
}

// Files that still parse but break their form. Save 1: a Plant_2 at level 3, 100 gold, 111
// likes; save 2 adds a Plant_0, 200 gold and 333 likes. Then the newest copy of one file is
// spoilt. With the last good pair (both backups, of save 1) the whole of save 1 stands in; with a
// backup alone there is no pair, and only the bad values take their defaults. Either way the
// backups are as they were after the next save: a damaged load never replaces them.
TEST_F(GameTest, AFileThatParsesButBreaksItsFormIsDamaged) {
  // Makes a function that changes the first match only, for instance the count of the first task.
  // The marker it returns for no match is checked before the file is written, so a renamed key
  // cannot turn a case into a test of an intact save.
  auto replace = [](std::string from, std::string to) {
    return [=](std::string text) {
      const size_t at = text.find(from);
      return at == std::string::npos ? std::string("(not found)")
                                     : text.replace(at, from.size(), to);
    };
  };
  // Puts the value in as raw text right after the opening brace, so 1e23 or a quoted number
  // reaches the file exactly as written. The old key is erased first, or there would be two.
  // Another key must remain, because a comma is added after the value.
  auto gold = [](std::string value) {
    return [=](std::string text) {
      json j = json::parse(text);
      j.erase("Gold");
      std::string out = j.dump();
      return out.insert(1, "\"Gold\":" + value + ",");
    };
  };
  auto whole = [](std::string text) { return [=](std::string) { return text; }; };
  struct Case {
    const char* file;
    // Takes the healthy text of the newest file and returns what is written in its place.
    std::function<std::string(std::string)> spoil;
    // Searched for as part of a log line. Where a number may be printed in more than one form,
    // such as 1e23, the expected text stops after its first digit.
    const char* logged;  // the key and what was wrong
    // What loads with no pair to stand in:
    size_t plants;
    int32_t gold, likes;
  };
  // The last three columns show how far the loss goes without a pair. A bad Gold costs only the
  // gold: 50 by default, with 333 likes kept. An empty preference file costs both balances, a
  // missing rack list costs the plants, and a bad level costs neither plant.
  const Case cases[] = {
      {"saves", whole("{}"), "Racks is missing", 0, 200, 333},
      {"saves", replace("\"Racks\"", "\"Rakcs\""), "Racks is missing", 0, 200, 333},
      {"saves", whole(R"({"Racks":5})"), "Racks is 5, not a list", 0, 200, 333},
      {"saves", replace("\"Level\":3", "\"Level\":\"3\""),
       "Racks[0].Zones[0].Plant.Level is the text \"3\", not a whole number", 2, 200, 333},
      {"saves", replace("\"CurentCount\":0", "\"CurentCount\":1e23"), "Tasks[0].CurentCount is 1",
       2, 200, 333},
      {"prefs.json", whole("{}"), "Gold is missing", 2, 50, 50},
      {"prefs.json", gold("\"777\""), "Gold is the text \"777\", not a whole number", 2, 50, 333},
      {"prefs.json", gold("null"), "Gold is null", 2, 50, 333},
      {"prefs.json", gold("true"), "Gold is true", 2, 50, 333},
      {"prefs.json", gold("1.5"), "Gold is 1.5", 2, 50, 333},
      {"prefs.json", gold("1e23"), "Gold is 1", 2, 50, 333},
      {"prefs.json", gold("-7"), "Gold is -7, below 0", 2, 50, 333},
  };
  for (const Case& c : cases)
    for (bool pair : {true, false}) {
      SCOPED_TRACE(std::string(c.file) + " " + c.logged + (pair ? ", with a pair" : ", no pair"));
      // Each of the 24 rounds, 12 cases with and without a pair, starts from an empty folder as a
      // first run. Restart drops the old driver without a save, so nothing from the last round is
      // written back.
      for (auto& f : fs::directory_iterator(dir_))
        fs::remove_all(f.path());
      Restart();
      Do("wait 1.1\ndebug place Plant_2 Level/Racks/0/Zones/0\ndebug level "
         "Level/Racks/0/Zones/0/Plant 3\ndebug gold 100\ndebug likes 111\nlifecycle pause");
      // The second pause makes this the newest save and leaves save 1 in the two backups. Every
      // value differs between the two saves, so the checks can tell which one was loaded.
      Do("debug place Plant_0 Level/Racks/0/Zones/2\ndebug gold 200\ndebug likes 333\n"
         "lifecycle pause");
      if (!pair) fs::remove(dir_ / "prefs.json.backup");  // a backup alone is no pair
      // Taken after the removal above, so without a pair the preference backup reads as an empty
      // text.
      const std::string saves_backup = TextOf(dir_ / "saves.backup");
      const std::string prefs_backup = TextOf(dir_ / "prefs.json.backup");
      const std::string text = c.spoil(TextOf(dir_ / c.file));
      ASSERT_NE(text, "(not found)");
      std::ofstream(dir_ / c.file, std::ios::trunc) << text;

      Restart();
      Do("frames 2");
      json s = State();
      bool told = false;
      for (auto& line : s["log"])
        told |= line.get<std::string>().find(c.logged) != std::string::npos;
      EXPECT_TRUE(told) << s["log"].dump();
      // Both files go back to save 1 even though one was spoilt: a bad Gold also takes the room
      // back from two plants to one.
      if (pair) {
        EXPECT_EQ(s["plants"].size(), 1u);
        EXPECT_EQ(s["plants"][0]["Level"], 3);
        EXPECT_EQ(s["Saves"]["Gold"], 100);
        EXPECT_EQ(s["Saves"]["Likes"], 111);
        EXPECT_EQ(CountAside(dir_, c.file), 1) << "set aside, not deleted";
      } else {
        EXPECT_EQ(s["plants"].size(), c.plants);
        EXPECT_EQ(s["Saves"]["Gold"], c.gold);
        EXPECT_EQ(s["Saves"]["Likes"], c.likes);
        EXPECT_EQ(CountAside(dir_, c.file), 0) << "mended where it stands";
      }
      const size_t plants = s["plants"].size();
      Do("lifecycle pause");
      EXPECT_EQ(TextOf(dir_ / "saves.backup"), saves_backup);
      EXPECT_EQ(TextOf(dir_ / "prefs.json.backup"), prefs_backup);
      // The text comparison above cannot tell a missing file from an empty one. This shows that
      // the backup removed for the round without a pair has not been made again by the save.
      EXPECT_EQ(fs::exists(dir_ / "prefs.json.backup"), pair);

      // What was saved from the mended room loads whole.
      Restart();
      Do("frames 2");
      s = State();
      EXPECT_EQ(s["plants"].size(), plants);
      // The mended values must have reached the disk. If a bad one were written back, this second
      // load would report damage again.
      for (auto& line : s["log"])
        EXPECT_EQ(line.get<std::string>().find("is damaged"), std::string::npos) << line;
    }
}

// A save that holds more than this room's own layout (another room's, or one written by hand):
// what has no place is dropped with a log line, the rest loads, and the backups stay.
TEST_F(GameTest, WhatTheRoomHasNoPlaceForIsDroppedAndTold) {
  // The second pause gives the room a backup, which the checks at the end need.
  Do("wait 1.1\ndebug place Plant_2 Level/Racks/0/Zones/0\nlifecycle pause\nlifecycle pause");
  const json saved = json::parse(TextOf(dir_ / "saves"));
  json doc = saved;
  // Adds three surplus entries to each of six lists, 18 in all. They are copied from the untouched
  // document, so the extra racks do not themselves carry the surplus zones and shelves.
  for (int i = 0; i < 3; ++i) {
    doc["Racks"].push_back(saved["Racks"][0]);
    doc["Stands"].push_back(saved["Stands"][0]);
    doc["Racks"][0]["Zones"].push_back(saved["Racks"][0]["Zones"][0]);
    doc["Racks"][0]["Shelves"].push_back(saved["Racks"][0]["Shelves"][0]);
    doc["Tasks"].push_back(saved["Tasks"][0]);
    doc["Building"].push_back({{"PointId", 9000 + i}, {"Type", 5}});
  }
  std::ofstream(dir_ / "saves", std::ios::trunc) << doc.dump();
  const std::string backup = TextOf(dir_ / "saves.backup");
  Restart();
  Do("frames 2");
  const json s = State();
  // The copied racks and zones bring six more copies of the same plant, with the same ID. None of
  // them may stand in the room.
  EXPECT_EQ(s["plants"].size(), 1u);
  EXPECT_EQ(s["Data"]["Racks"].size(), saved["Racks"].size());
  EXPECT_EQ(s["Data"]["Stands"].size(), saved["Stands"].size());
  EXPECT_EQ(s["Data"]["Racks"][0]["Zones"].size(), saved["Racks"][0]["Zones"].size());
  EXPECT_EQ(s["Data"]["Tasks"].size(), saved["Tasks"].size());
  EXPECT_EQ(s["Data"]["Building"].size(), saved["Building"].size());
  int told = 0;
  for (auto& line : s["log"])
    told += line.get<std::string>().rfind("The save holds ", 0) == 0;
  // One line for each of the six lists, not one for each of the 18 dropped entries.
  EXPECT_EQ(told, 6) << s["log"].dump();
  Do("lifecycle pause");
  EXPECT_EQ(TextOf(dir_ / "saves.backup"), backup);
}

// Restoring from a backup must not depend on a save following it. The run in the middle is killed
// after one second, and the next start has to find the same game again.
TEST_F(GameTest, ABackupAloneIsStillTheGameAfterARunThatNeverSaved) {
  Do("debug place Plant_2 Level/Racks/0/Zones/0\ndebug gold 777\nwait 1.1");
  // Saves the same state twice, so the backups hold the plant and the 777 gold just as the current
  // files do.
  Do("lifecycle pause\nlifecycle resume\nlifecycle pause");
  std::ofstream(dir_ / "saves", std::ios::trunc) << "garbage";
  Restart();
  Do("wait 1");  // restored from the backup, then killed before any save
  Restart();
  Do("frames 2");
  const json s = State();
  // A start that took the unusable room file for a new player would show 50 gold here.
  EXPECT_EQ(s["Saves"]["Gold"], 777) << "the preferences are not wiped";
  EXPECT_EQ(s["plants"].size(), 1u);
}

// The first wait lets the new room's own save pass, so the test is about a later change. The plant
// and the gold go into different files, and both must be on disk after 2 s.
TEST_F(GameTest, ProgressIsSavedWithinTwoSecondsOfAChangeWithoutALifecycleEvent) {
  Do("wait 3");
  Do("debug place Plant_2 Level/Racks/0/Zones/0\ndebug gold 300\nwait 2");
  Restart();  // a crashed tab: no pause, no quit
  Do("frames 2");
  const json s = State();
  EXPECT_EQ(s["plants"].size(), 1u);
  EXPECT_EQ(s["Saves"]["Gold"], 300);
}

// What the web page does while a new player's code is still coming: the game saves nothing on
// its own, neither at its checks nor at a pause; released, its next check saves.
TEST_F(GameTest, AHeldGameSavesNothingOnItsOwnUntilReleased) {
  // The hold is static and outlives the driver, so it would reach the tests that follow. A
  // destructor lifts it even when a failed ASSERT leaves the test early.
  struct Release {
    ~Release() { Velmo::Saves::GameStatusHelper::Hold(false); }
  } release;
  Velmo::Saves::GameStatusHelper::Hold(true);
  // Each wait is longer than the two seconds in which a free game would have saved, and the pause
  // tries the other way to a save.
  Do("wait 3\ndebug gold 300\nwait 3\nlifecycle pause\nlifecycle resume");
  Restart();  // a crashed tab: whatever was stored is what comes back
  Do("frames 2");
  EXPECT_EQ(State()["Saves"]["Gold"], 50) << "a held game saved";
  // The hold is still on after the restart. The change is made before the release and nothing
  // changes afterwards, so the check must notice a change that was already waiting.
  Do("debug gold 300\nwait 1");
  Velmo::Saves::GameStatusHelper::Hold(false);
  Do("wait 2");
  Restart();
  Do("frames 2");
  EXPECT_EQ(State()["Saves"]["Gold"], 300) << "the first check after the release did not save";
}

// Save 1 holds one plant and 100 gold, save 2 two plants and 200 gold; then one of the two files
// is damaged from outside. What comes back is always save 1 whole: never save 2's room with
// save 1's gold, or the reverse, which would hand out or take away purchases.
TEST_F(GameTest, ADamagedFileBringsBackTheWholeEarlierSaveFromBothBackups) {
  for (const char* damaged : {"prefs.json", "saves"})
    for (const std::string how : {"torn", "a folder", "a link"}) {
      SCOPED_TRACE(std::string(damaged) + ": " + how);
      for (auto& f : fs::directory_iterator(dir_))
        fs::remove_all(f.path());
      Restart();
      Do("wait 1.1\ndebug place Plant_2 Level/Racks/0/Zones/0\ndebug gold 100\nlifecycle pause");
      Do("debug place Plant_0 Level/Racks/0/Zones/2\ndebug gold 200\nlifecycle pause");
      // Save 2's text of the file about to be damaged, needed at the end to show that the link's
      // target was left alone.
      const std::string newest = TextOf(dir_ / damaged);
      if (how == "a folder") {
        fs::remove(dir_ / damaged);
        fs::create_directory(dir_ / damaged);
      } else if (how == "a link") {  // to a copy of itself: whatever it names is not ours
        // The target lies beside the data folder and not in it, so neither the clearing loop nor
        // TearDown removes it; the test does so itself. Its content is a whole, readable save 2,
        // so following the link would bring back 200 gold or two plants.
        fs::rename(dir_ / damaged, dir_.parent_path() / (dir_.filename().string() + "-target"));
        fs::create_symlink(dir_.parent_path() / (dir_.filename().string() + "-target"),
                           dir_ / damaged);
      } else {
        std::ofstream(dir_ / damaged, std::ios::trunc) << "{\"Gold\":1";
      }
      Restart();
      Do("frames 2");
      const json s = State();
      EXPECT_EQ(s["Saves"]["Gold"], 100);
      EXPECT_EQ(s["plants"].size(), 1u);
      int aside = 0;
      // A folder or a link is moved aside under the same kind of name as a torn file, so one count
      // serves all three ways.
      for (auto& e : fs::directory_iterator(dir_))
        aside += e.path().filename().string().rfind(std::string(damaged) + ".unreadable-", 0) == 0;
      EXPECT_EQ(aside, 1) << "set aside, not deleted";
      // Saved again whole from here on.
      Do("lifecycle pause");
      Restart();
      Do("frames 2");
      EXPECT_EQ(State()["Saves"]["Gold"], 100);
      EXPECT_EQ(State()["plants"].size(), 1u);
      const fs::path target = dir_.parent_path() / (dir_.filename().string() + "-target");
      if (how == "a link") {
        // A save written through the link would have put save 1's values over this text.
        EXPECT_EQ(TextOf(target), newest) << "never read or written through";
        fs::remove(target);
      }
    }
}

TEST_F(GameTest, WhileSavesFailThePlayerIsToldAndThePreviousSaveStays) {
  // Asks the running driver each time. Restart builds a new driver with a new app, so a store
  // pointer kept from before would dangle.
  auto store = [this] { return dynamic_cast<FolderStore*>(&driver_->app().data()); };
  Do("locale ru\nwait 3");  // the first room is saved
  store()->InjectFault(FolderStore::Fault::DiskFull, -1);
  Do("debug gold 300\nwait 3");
  json s = State();
  EXPECT_TRUE(s["hud"]["saveNotice"]);
  // This pointer is used again after the notice has gone, which works because no restart comes in
  // between. Later checks look the object up anew.
  const leaf::GameObject* notice = content::FindPath("Game/Safe/SaveNotice/Text");
  ASSERT_TRUE(notice && notice->activeInHierarchy());
  auto text = [] {
    return content::FindPath("Game/Safe/SaveNotice/Text")->GetComponent<leaf::TextLabel>()->text;
  };
  // The Russian wording for full storage. The locale is changed below while the notice is up, so a
  // label already on screen must be translated too.
  EXPECT_EQ(text(),
            "\u041f\u0440\u043e\u0433\u0440\u0435\u0441\u0441 \u043d\u0435 "
            "\u0441\u043e\u0445\u0440\u0430\u043d\u044f\u0435\u0442\u0441\u044f "
            "\u2014 \u043f\u0430\u043c\u044f\u0442\u044c "
            "\u0437\u0430\u043f\u043e\u043b\u043d\u0435\u043d\u0430");
  int reported = 0;
  for (auto& line : s["log"])
    reported += line.get<std::string>().find("Progress could not be saved") != std::string::npos;
  EXPECT_EQ(reported, 1) << "said once, not at every retry";
  Do("locale en\nwait 1");
  EXPECT_EQ(text(), "Progress can't be saved \u2014 storage is full");

  store()->InjectFault(FolderStore::Fault::None, 0);  // space again
  Do("wait 3");
  EXPECT_FALSE(State()["hud"]["saveNotice"]) << "gone with the first save that succeeds";
  EXPECT_FALSE(notice->activeInHierarchy());
  Restart();
  Do("frames 2");
  EXPECT_EQ(State()["Saves"]["Gold"], 300);

  // A disk that cannot be written at all (read-only) is not a full one.
  store()->InjectFault(FolderStore::Fault::Open, -1);
  // A new value gives the game something to save. It is lost with the restart below, which must
  // come back with 300 and not 301.
  Do("debug gold 301\nwait 3");
  EXPECT_EQ(text(), "Progress can't be saved \u2014 storage can't be written");
  Do("locale ru\nwait 1");
  EXPECT_EQ(text(),
            "\u041f\u0440\u043e\u0433\u0440\u0435\u0441\u0441 \u043d\u0435 "
            "\u0441\u043e\u0445\u0440\u0430\u043d\u044f\u0435\u0442\u0441\u044f \u2014 "
            "\u0437\u0430\u043f\u0438\u0441\u044c \u0432 \u043f\u0430\u043c\u044f\u0442\u044c "
            "\u043d\u0435\u0432\u043e\u0437\u043c\u043e\u0436\u043d\u0430");
  Restart();  // killed while failing
  Do("frames 2");
  EXPECT_EQ(State()["Saves"]["Gold"], 300) << "the previous save, whole";
}

// A browser tab whose game plays in another tab: it saves nothing, tells the player so in their
// language over everything else, and its one button asks for the game.
TEST_F(GameTest, WhileTheGamePlaysInAnotherTabThisOneSavesNothingAndSaysSo) {
  // Declared before the guard below, so it is destroyed after it: the backend that refers to this
  // counter is cleared while the counter still exists.
  int asked = 0;
  Tabs::Backend() = [&] { ++asked; };
  struct Forget {
    ~Forget() { Tabs::Backend() = nullptr; }
  } forget;
  Do("wait 3");  // the first room is saved
  const std::string saved = TextOf(dir_ / "prefs.json");
  Tabs::SetElsewhere(true);
  // Tries three ways to a save in turn: the timed check after a change, a pause and a quit.
  Do("debug gold 300\nwait 3\nlifecycle pause\nlifecycle quit");
  EXPECT_EQ(TextOf(dir_ / "prefs.json"), saved) << "nothing written";
  Restart();
  // Told again for the new run, before its first scripted frames, so that the notice is up when
  // the state is read.
  Tabs::SetElsewhere(true);
  Do("frames 2");
  json s = State();
  EXPECT_TRUE(s["hud"]["elsewhere"]);
  EXPECT_FALSE(s["hud"]["saveNotice"]) << "nothing failed";
  auto text = [] {
    return content::FindPath("Game/TabNotice/Safe/Box/Text")->GetComponent<leaf::TextLabel>()->text;
  };
  EXPECT_EQ(text(), "Leafnook is open in another tab");
  Do("locale ru\nframes 1");
  EXPECT_EQ(
      text(),
      "Leafnook \u043e\u0442\u043a\u0440\u044b\u0442 \u0432 \u0434\u0440\u0443\u0433\u043e\u0439 "
      "\u0432\u043a\u043b\u0430\u0434\u043a\u0435");
  // The press is a valid command, or Do would report it. The notice lies over the button and takes
  // the touch, so the window stays closed and the count of requests stays at zero.
  Do("press Plants/showButton");
  EXPECT_FALSE(State()["windows"]["Plants"]) << "the room under it takes no touch";
  Do("press TabNotice/PlayHere");
  EXPECT_EQ(asked, 1);
}

TEST_F(GameTest, AnImpossibleRoomLoadsMendedAndIsWrittenBackMended) {
  // One pause only, so there are no backups. With a good pair the whole earlier save would stand
  // in and nothing would be mended.
  Do("wait 1.1\nlifecycle pause");
  // In rack 0 a plant has the unknown type 77, a zone with Status 2 has no plant, and plant b
  // stands in a zone with Status 1, with pot 9 and level 99 out of range. Rack 1 has Status 0 and
  // yet holds plant c. Only b can be kept.
  std::ofstream(dir_ / "saves", std::ios::trunc)
      << R"({"Racks":[{"Status":1,"Zones":[{"Status":2,"Plant":{"Plant":77,"Pot":1,"Level":1,)"
         R"("ZoneId":0,"Id":"a"}},{"Status":2,"Plant":null},{"Status":1,"Plant":{"Plant":3,)"
         R"("Pot":9,"Level":99,"ZoneId":2,"Id":"b"}}],"Shelves":[{"Status":1}]},{"Status":0,)"
         R"("Zones":[{"Status":2,"Plant":{"Plant":1,"Pot":1,"Level":1,"ZoneId":0,"Id":"c"}}],)"
         R"("Shelves":[]}],"Building":[],"Stands":[],"Tasks":[]})";
  json prefs = json::parse(TextOf(dir_ / "prefs.json"));
  prefs["Gold"] = -5;
  // A valid balance that differs from the default of 50, so it shows whether the good value beside
  // the bad one was kept.
  prefs["Likes"] = 3;
  std::ofstream(dir_ / "prefs.json", std::ios::trunc) << prefs.dump();
  Restart();
  Do("frames 2");
  json s = State();
  ASSERT_EQ(s["plants"].size(), 1u) << "only the plant that can stand there";
  EXPECT_EQ(s["plants"][0]["ID"], "b");
  EXPECT_EQ(s["plants"][0]["Level"], 1) << "a level out of range takes the default";
  EXPECT_EQ(s["Saves"]["Gold"], 50) << "so does a balance";
  EXPECT_EQ(s["Saves"]["Likes"], 3) << "and only the bad values";
  // Two kinds of trouble are counted apart: single values outside their range, and values that are
  // fine alone but contradict each other in a room.
  int damaged = 0, mended = 0;
  for (auto& line : s["log"]) {
    damaged += line.get<std::string>().find("is damaged: ") != std::string::npos;
    mended += line.get<std::string>().find("what no room can hold") != std::string::npos;
  }
  EXPECT_EQ(damaged, 4) << "the plant type, pot and level out of range, and the gold";
  EXPECT_EQ(mended, 4) << s["log"].dump();
  Do("lifecycle pause");
  // Parses the new file outside the game. An empty fault list covers the single values, and
  // Validate returning 0 covers how they fit together.
  leaf::ValueFaults faults;
  auto doc = Velmo::Saves::Saves::Parse(TextOf(dir_ / "saves"), &faults);
  ASSERT_TRUE(doc);
  EXPECT_TRUE(faults.empty());
  EXPECT_EQ(Velmo::Saves::Saves::Validate(*doc), 0) << "nothing impossible is written back";
}

TEST_F(GameTest, AnOldSavesPlantOnAnUnbuiltShelfStaysInTheRoom) {
  Do("wait 1.1\nlifecycle pause");
  // Before zones belonged to their shelves, an upper zone could be bought and planted alone.
  std::ofstream(dir_ / "saves", std::ios::trunc)
      << R"({"Racks":[{"Status":1,"Zones":[{"Status":1,"Plant":null},{"Status":2,"Plant":{)"
         R"("Plant":1,"Pot":1,"Level":1,"ZoneId":1,"Id":"Plant_9_9_9"}}],)"
         R"("Shelves":[{"Status":1},{"Status":0},{"Status":0}]}],"Building":[],"Stands":[],)"
         R"("Tasks":[]})";
  Restart();
  // 10.5 s is past the ten seconds a plant needs for its first gold bubble.
  Do("frames 2\nwait 10.5");
  const Level& level = *Map::Instance()->CurrentLevel;
  EXPECT_TRUE(level.Racks[0]->Zones()[1]->gameObject().activeInHierarchy());
  // The save gave this shelf Status 0. The plant standing on it opens it, as it would otherwise be
  // in a zone the player cannot see.
  EXPECT_EQ(level.Racks[0]->Shelves()[1]->MyStatus, Shelf::Status::Available);
  int gold = 0;
  const json s = State();
  for (auto& r : s["rewards"])
    gold += r["kind"] == "gold";
  EXPECT_EQ(gold, 1) << "it still pays";
}

// The same seed gives each play the same run of random numbers, so an ID made from those alone
// would repeat. Timers belong to an ID, and a repeated one would hand a plant the timer of
// another.
TEST_F(GameTest, IdentifiersStayUniqueAcrossPlaysWithTheSameSeed) {
  const std::string zone = "Level/Racks/0/Zones/";
  // Play 1: a plant upgraded and sold (its timer key stays behind), another upgrading.
  Do("debug place Plant_0 " + zone + "0\nframes 1\ndebug upgrade " + zone + "0/Plant");
  const std::string sold = State()["plants"][0]["ID"];
  Map::Instance()->CurrentLevel->Racks[0]->Zones()[0]->PlantInside->Callback_Sell();
  Do("frames 1\ndebug place Plant_0 " + zone + "2\nframes 1\ndebug upgrade " + zone +
     "2/Plant\nwait 1.1\nlifecycle pause");
  // The sold plant's ID counts as used: its timer key is still stored, and a new plant with that
  // ID would pick it up.
  std::set<std::string> ids{sold, State()["plants"][0]["ID"]};
  // Plays 2 and 3 start with the same seed and each add a plant with a timer of its own.
  for (const char* slot : {"4", "0"}) {
    Restart(1);
    Do("frames 2\ndebug place Plant_0 " + zone + slot + "\nframes 1\ndebug upgrade " + zone + slot +
       "/Plant\nlifecycle pause");
    const json now = State();
    for (auto& p : now["plants"])
      ids.insert(p["ID"].get<std::string>());
    // Every known ID but the sold one must be standing: 2 plants and 3 IDs after play 2, then 3
    // and 4. A repeated ID would not enlarge the set, and the two sides would differ.
    ASSERT_EQ(now["plants"].size(), ids.size() - 1) << now["plants"].dump();
  }
  EXPECT_EQ(ids.size(), 4u) << "one sold and three standing plants, all different";
  json s = State();
  for (auto& p : s["plants"])
    EXPECT_EQ(p["Level"], 1);
  // All the timers were started before this point, so one full length and a second more ends the
  // youngest too. Level 2 on each plant also shows that none was raised twice.
  Do("wait " + std::to_string(Configuration::Data().UpgradeTimer(1) + 1));
  s = State();
  for (auto& p : s["plants"])
    EXPECT_EQ(p["Level"], 2) << p["ID"] << ": each timer finished on its own plant";
}

TEST_F(GameTest, TheSameScriptGivesTheSameGameTwice) {
  const std::string script =
      "press Plants/showButton\npress Plants/items/0/buyButton\ntap-world Level/Racks/0/Zones/0\n"
      "wait 10.5\ntap-world Game/rewards/0\ntap-world Level/Racks/0/Zones/0/Plant\n"
      "press PlantView/upgradeButton\nwait 3\nlifecycle pause\ndraw";
  auto play = [&] {
    // The output gathers over the life of the fixture. Cleared here, each play returns just its
    // own.
    out_.clear();
    Do(script);
    json s = State();
    s.erase("log");  // names the data folder, which differs
    return std::pair{s.dump(), out_};
  };
  const auto first = play();
  // Start is used with the first play's time, because Restart would carry on from the clock the
  // first play had reached. With the folder gone, the second play is a first run again.
  fs::remove_all(dir_);
  Start(*ParseIso8601("2026-12-22T10:00:00+03:00"));
  const auto second = play();
  EXPECT_EQ(first.first, second.first) << "the state";
  EXPECT_EQ(first.second, second.second) << "the draw list's hash and texts";
  // Two empty outputs would be equal as well. This makes sure that the draw command really printed
  // something to compare.
  EXPECT_NE(first.second.find("\"hash\""), std::string::npos);
}

TEST_F(GameTest, AShorterDocumentRestoresWhatItHasAndNullsReadAsDefaults) {
  Do("wait 1.1\nlifecycle pause");
  // A save from a smaller room: one rack with two zones, no stands, no task list.
  std::ofstream(dir_ / "saves")
      << R"({"Racks":[{"Status":1,"Zones":[{"Status":2,"Plant":{"Plant":2,"Pot":1,"Level":3,)"
         R"("ZoneId":0,"Id":"Plant_1_2_3"}},{"Status":1,"Plant":null}],"Shelves":null}],)"
         R"("Building":null,"Stands":[],"Tasks":null})";
  Restart();
  Do("frames 1");
  json s = State();
  ASSERT_EQ(s["plants"].size(), 1u);
  EXPECT_EQ(s["plants"][0]["ID"], "Plant_1_2_3");
  EXPECT_EQ(s["plants"][0]["Level"], 3);
  Level* level = Map::Instance()->CurrentLevel.Get();
  EXPECT_EQ(level->Racks[0]->Zones()[1]->MyStatus, PlantZone::Status::Available);
  // The saved rack ends after two zones, so this one has no entry and keeps the status it has in
  // the room as built.
  EXPECT_EQ(level->Racks[0]->Zones()[4]->MyStatus, PlantZone::Status::Locked) << "authored";
  EXPECT_EQ(level->Racks[1]->MyStatus, Rack::Status::Locked);
  EXPECT_EQ(level->tasks->size(), 3u) << "no saved tasks: a fresh set";
  Velmo::Saves::Saves::UpdateData();
  // The loaded document had two zones. Six here means that the list was built from the room and
  // not copied from what was read.
  EXPECT_EQ(State()["Data"]["Racks"][0]["Zones"].size(), 6u) << "written back in the full shape";
}

// RunText returns the error as text, and an empty string for success, which is what Do relies on.
// A failed command does not stop the driver, so the three follow one another.
TEST_F(GameTest, UnknownPathsAndTypesAreScriptErrors) {
  EXPECT_EQ(driver_->RunText("tap-world Level/Racks/9"), "no object at 'Level/Racks/9'");
  EXPECT_EQ(driver_->RunText("debug place Plant_9 Level/Racks/0/Zones/0"),
            "'Plant_9' is not a plant type (Plant_0 ... Plant_8)");
  // The zone exists, but the refused command above must have left it empty.
  EXPECT_EQ(driver_->RunText("debug upgrade Level/Racks/0/Zones/0/Plant"),
            "no plant at 'Level/Racks/0/Zones/0/Plant'");
}

}  // namespace
}  // namespace leaf::automation
