/*
 * Checks how progress is stored and read back: dates as ISO text, the save document as JSON, and
 * balances and settings as preferences. The plain tests pass one sample document through
 * Serialize, Parse and Validate, often after spoiling a piece of it. Those on the fixture run an
 * app over an in-memory store: they change values through Saves, let a pause, a loss of focus or a
 * quit write them out, then restart on a copy of the store and look at what was loaded. Several
 * also edit the stored text directly before the restart.
 */
#include <functional>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/log.hpp"
#include "platform/prefs.hpp"
#include "state/date_time.hpp"
#include "state/saves.hpp"
#include "support.hpp"

namespace {

using Velmo::Saves::GameStatusHelper;
using Velmo::Saves::Saves;
using namespace world_enums;

TEST(DateTimeTest, TheThreeFormsRoundTrip) {
  const char* forms[] = {
      "0001-01-01T00:00:00",        // never completed: no fraction, no zone
      "2026-12-22T00:00:00+03:00",  // local midnight with the offset
      "2026-12-22T00:00:00-05:30",
      "2026-12-22T10:15:30Z",    // UTC
      "2026-12-22T10:15:30.5Z",  // sub-second ticks: trailing zeros dropped
      "2026-12-22T10:15:30.1234567+00:00",
  };
  for (const char* f : forms) {
    auto d = DateTime::ParseIso(f);
    ASSERT_TRUE(d) << f;
    EXPECT_EQ(d->ToIso(), f);
  }
  EXPECT_EQ(DateTime::MinValue().ToIso(), "0001-01-01T00:00:00");
  // In turn: empty, no time part, month 13, a fraction point without digits, a one-digit offset
  // hour, and eight fraction digits where seven are the most.
  for (const char* bad : {"", "2026-12-22", "2026-13-01T00:00:00", "2026-12-22T00:00:00.Z",
                          "2026-12-22T00:00:00+3:00", "2026-12-22T00:00:00.12345678Z"})
    EXPECT_FALSE(DateTime::ParseIso(bad)) << bad;

  // Today is midnight of the local day: 01:30 at +03:00 is still the 22nd there.
  const leaf::WallTime t{1797895800000, 180};  // 2026-12-21T22:30:00Z
  // 22:30 UTC plus 180 minutes is 01:30 on the 22nd. The date must be cut in local time and keep
  // its offset; cut in UTC it would be the 21st.
  EXPECT_EQ(DateTime::FromWall(t).Date().ToIso(), "2026-12-22T00:00:00+03:00");
}

// Builds a room that Validate accepts, with one filled record and one default record among the
// zones and the tasks, so the file form of both is covered. Each call makes new records, so a test
// may spoil its own document freely.
Saves::DataPreset SampleDocument() {
  Saves::DataPreset d;
  auto rack = std::make_shared<Saves::RackData>();
  rack->Status = PieceStatus::Available;
  auto zone = std::make_shared<Saves::ZoneData>();
  // Unavailable is the state of a zone taken by a plant. With the rack Available as well, the
  // plant set below is one that validation leaves in place.
  zone->Status = ZoneStatus::Unavailable;
  zone->Plant->Plant = PlantType::Plant_3;
  zone->Plant->Pot = PotType::Pot_1;
  zone->Plant->Level = 4;
  zone->Plant->ZoneId = 3;
  zone->Plant->Id = "p-7";
  // The filled zone comes second; the tests reach it as Zones[1].
  rack->Zones = {std::make_shared<Saves::ZoneData>(), zone};
  rack->Shelves = {std::make_shared<Saves::ShelfData>()};
  d.Racks.push_back(rack);
  d.Building.push_back(
      std::make_shared<Saves::BuildingData>(Saves::BuildingData{2, BuildingType::SunbeamCatcher}));
  d.Stands.push_back(std::make_shared<Saves::StandData>());
  auto task = std::make_shared<Task>();
  task->Title = "buy";
  task->Price = 10;
  task->CurentCount = 1;
  task->MaxCount = 3;
  task->IsClosed = true;
  task->AvailableDate = *DateTime::ParseIso("2026-12-22T00:00:00+03:00");
  task->TaskType = TaskType::UpgradePlant;
  d.Tasks->push_back(task);
  d.Tasks->push_back(std::make_shared<Task>());
  return d;
}

TEST(SaveDocumentTest, ExactFileFormAndRoundTrip) {
  const std::string text = Saves::Serialize(SampleDocument());
  // Compared as text, this fixes the order of members, the lack of spaces, a null for an unset
  // title, and enums as numbers. None takes 0 in the plant and pot enums, so Plant_3 is written as
  // 4 and Pot_1 as 2.
  EXPECT_EQ(text,
            R"({"Racks":[{"Status":1,"Zones":[{"Status":0,"Plant":{"Plant":0,"Pot":0,"Level":1,)"
            R"("ZoneId":-1,"Id":""}},{"Status":2,"Plant":{"Plant":4,"Pot":2,"Level":4,"ZoneId":3,)"
            R"("Id":"p-7"}}],"Shelves":[{"Status":0}]}],"Building":[{"PointId":2,"Type":5}],)"
            R"("Stands":[{"Status":0,"Zone":{"Status":0,"Plant":{"Plant":0,"Pot":0,"Level":1,)"
            R"("ZoneId":-1,"Id":""}}}],"Tasks":[{"Title":"buy","Price":10,"CurentCount":1,)"
            R"("MaxCount":3,"IsCompleted":false,"IsClosed":true,"AvailableDate":)"
            R"("2026-12-22T00:00:00+03:00","TaskType":1},{"Title":null,"Price":0,"CurentCount":0,)"
            R"("MaxCount":0,"IsCompleted":false,"IsClosed":false,"AvailableDate":)"
            R"("0001-01-01T00:00:00","TaskType":0}]})");
  auto back = Saves::Parse(text);
  ASSERT_TRUE(back);
  EXPECT_EQ(Saves::Serialize(*back), text);

  // Texts with quotes, control characters, other scripts and broken bytes still make a file that
  // reads back: the broken byte becomes U+FFFD, the rest stays as it was.
  Saves::DataPreset odd = SampleDocument();
  // A hex escape takes in all the hex digits after it, so \x01d is the single control character
  // 0x1D, not 0x01 followed by d. The expected text below is spelt the same way.
  odd.Racks[0]->Zones[1]->Plant->Id = std::string("a\"b\\c\x01d Фикус \xff");
  auto again = Saves::Parse(Saves::Serialize(odd));
  ASSERT_TRUE(again);
  EXPECT_EQ(again->Racks[0]->Zones[1]->Plant->Id, "a\"b\\c\x01d Фикус \xEF\xBF\xBD");
  // Lead and continuation bytes of the right shape that still are not UTF-8: an overlong zero
  // and a lone surrogate.
  odd.Racks[0]->Zones[1]->Plant->Id = std::string(
      "a\xC0\x80"
      "b\xED\xA0\x80"
      "c");
  // The literal above is split before b and c because both are hex digits and would be drawn into
  // the escapes before them.
  again = Saves::Parse(Saves::Serialize(odd));
  ASSERT_TRUE(again) << Saves::Serialize(odd);
  // Only the absence of the two bad lead bytes is checked, not what takes their place.
  EXPECT_EQ(again->Racks[0]->Zones[1]->Plant->Id.value_or("").find_first_of("\xC0\xED"),
            std::string::npos);
  // Read with a general JSON parser as well, so the text is shown to be valid JSON and not merely
  // something Parse accepts.
  EXPECT_EQ(nlohmann::ordered_json::parse(
                Saves::Serialize(odd))["Racks"][0]["Zones"][1]["Plant"]["Level"],
            4);
}

TEST(SaveDocumentTest, MissingMembersAndNullsReadAsDefaults) {
  auto d = Saves::Parse(
      R"({"Racks":[{"Zones":[{"Plant":{"Plant":5}},null,{"Plant":null}],"Shelves":null}],)"
      R"("Stands":[{"Status":1,"Zone":null}],"Tasks":null,"Extra":[1,2],)"
      R"("Building":[{"PointId":"x","Type":99999999999}]})");
  ASSERT_TRUE(d);
  ASSERT_EQ(d->Racks.size(), 1u);
  const auto& zones = d->Racks[0]->Zones;
  // The null in the list is not dropped: it becomes a default record, so the zones after it keep
  // their positions.
  ASSERT_EQ(zones.size(), 3u);
  EXPECT_EQ(zones[0]->Plant->Plant, PlantType::Plant_4);
  EXPECT_EQ(zones[0]->Plant->Level, 1);  // absent: level 1
  EXPECT_EQ(zones[0]->Plant->Id, "");
  EXPECT_EQ(zones[1]->Status, ZoneStatus::Locked);
  // A null record is replaced by a default one, as are the null Zone and the null Tasks list
  // below, so these can be dereferenced after a parse.
  ASSERT_TRUE(zones[2]->Plant);
  EXPECT_EQ(zones[2]->Plant->ZoneId, -1);
  EXPECT_TRUE(d->Racks[0]->Shelves.empty());
  ASSERT_TRUE(d->Stands[0]->Zone);
  EXPECT_EQ(d->Stands[0]->Status, PieceStatus::Available);
  ASSERT_TRUE(d->Tasks);
  EXPECT_TRUE(d->Tasks->empty());
  EXPECT_EQ(d->Building[0]->PointId, -1);  // a member of the wrong kind keeps its default
  EXPECT_EQ(d->Building[0]->Type, BuildingType::None);

  // Unknown members at any depth are passed over, whatever they hold; a list element that is not
  // an object is a fresh record; numbers past 32 bits, fractions and huge unsigned values keep the
  // default; a repeated list or record starts afresh.
  d = Saves::Parse(
      R"({"Racks":[[1,{"Status":1}],{"Status":1.0,"X":{"Zones":[{"Status":2}]},"Zones":[)"
      R"({"Status":2,"Plant":{"Plant":18446744073709551615,"Level":4294967297,"Id":7}}]}],)"
      R"("Tasks":[{"CurentCount":3,"AvailableDate":"not a date","TaskType":2}],)"
      R"("Tasks":[{"CurentCount":5}],"Stands":[{"Zone":{"Status":1},"Zone":{}}]})");
  ASSERT_TRUE(d);
  ASSERT_EQ(d->Racks.size(), 2u);
  EXPECT_EQ(d->Racks[0]->Status, PieceStatus::Locked) << "an array in a list: a fresh record";
  // Written as 1.0, which does not count as a whole number although its value is 1.
  EXPECT_EQ(d->Racks[1]->Status, PieceStatus::Locked);
  ASSERT_EQ(d->Racks[1]->Zones.size(), 1u) << "the unknown member's zones are not the rack's";
  EXPECT_EQ(d->Racks[1]->Zones[0]->Status, ZoneStatus::Unavailable);
  // The number is 2^64 - 1; it is refused rather than cut down to 32 bits.
  EXPECT_EQ(d->Racks[1]->Zones[0]->Plant->Plant, PlantType::None);
  EXPECT_EQ(d->Racks[1]->Zones[0]->Plant->Level, 1);
  EXPECT_EQ(d->Racks[1]->Zones[0]->Plant->Id, "");
  ASSERT_EQ(d->Tasks->size(), 1u);
  EXPECT_EQ((*d->Tasks)[0]->CurentCount, 5) << "the last of a repeated member";
  // The second Zone is empty and still wipes the Status of 1 read from the first: repeated members
  // are not merged.
  EXPECT_EQ(d->Stands[0]->Zone->Status, ZoneStatus::Locked);

  // Here the text as a whole is unusable: empty, not an object at the top, cut short, followed by
  // more text, or malformed. Parse then returns nothing, whereas a bad value inside a sound
  // document only costs that value.
  for (const char* bad : {"", "[]", "{\"Racks\":", "null", "\"text\"", "{} x", "{\"Racks\":[}"})
    EXPECT_FALSE(Saves::Parse(bad)) << bad;
}

class SavesTest : public leaf::test::AppTest {
 protected:
  // The store is in memory, and Restart relies on its being a MemoryStore.
  SavesTest() { Reset(std::make_unique<leaf::MemoryStore>()); }
  // A new run on the same data, as a restarted process.
  void Restart() {
    // The copy is made before Reset, which replaces the app this store belongs to. The cast result
    // is dereferenced unchecked, so it works only on the kind of store the constructor sets up.
    auto* store = dynamic_cast<leaf::MemoryStore*>(&app().data());
    auto copy = std::make_unique<leaf::MemoryStore>(*store);
    Reset(std::move(copy));
  }
  // Being a member, it is in place before the constructor body runs and stays through every
  // restart, so a test that counts lines counts them from the first app on.
  leaf::LogCapture log_;
};

TEST_F(SavesTest, SpendingRefusesWhatTheBalanceCannotCover) {
  struct Case {
    int32_t balance, price;
    bool paid;
    int32_t left;
  };
  // A price equal to the balance is paid, one above it is refused and leaves the balance as it
  // was. A negative price is refused too, since subtracting -5 from 50 would hand out gold.
  const Case cases[] = {{50, 30, true, 20},  {50, 50, true, 0}, {50, 51, false, 50},
                        {50, -5, false, 50}, {0, 0, true, 0},   {INT32_MAX, INT32_MAX, true, 0},
                        {-10, 1, false, -10}};
  for (const Case& c : cases) {
    Saves::Gold() = c.balance;
    Saves::Likes() = c.balance;
    EXPECT_EQ(Saves::SpendGold(c.price), c.paid) << c.balance << " - " << c.price;
    EXPECT_EQ(Saves::Gold(), c.left);
    EXPECT_EQ(Saves::SpendLikes(c.price), c.paid);
    EXPECT_EQ(Saves::Likes(), c.left);
  }
}

TEST_F(SavesTest, FirstStartWipesPreferencesAndTakesDefaults) {
  // Set before this test first calls Saves. With no save document in the store the run counts as a
  // first start, so 999 gives way to the default of 50 and the leftover upgrade key disappears.
  app().prefs().SetInt("Gold", 999);
  app().prefs().SetInt("Upgrades_x", 5);
  EXPECT_EQ(Saves::Gold(), 50);
  EXPECT_EQ(Saves::Likes(), 50);
  EXPECT_EQ(Saves::LastOpenedPlant(), -1);
  EXPECT_TRUE(Saves::Sounds());
  EXPECT_EQ(Saves::TutorialStep(), 0);
  EXPECT_TRUE(Saves::FirstStart());
  EXPECT_FALSE(Saves::Exist());
  EXPECT_FALSE(app().prefs().HasKey("Upgrades_x"));
  EXPECT_TRUE(app().scene().FindRoot(GameStatusHelper::OBJECT_NAME));
}

TEST_F(SavesTest, PauseSavesResumeDoesNotAndARestartRestores) {
  Saves::Gold() = 70;
  Saves::Sounds() = false;
  *Saves::Data() = SampleDocument();
  app().Pause(false);
  app().Focus(true);
  EXPECT_FALSE(Saves::Exist()) << "resuming or regaining focus writes nothing";
  app().Pause(true);
  EXPECT_TRUE(Saves::Exist());
  // Kept as text so that the document loaded after the restart can be compared with it member for
  // member.
  const std::string written = *app().data().Read("saves");

  Restart();
  EXPECT_FALSE(Saves::FirstStart());
  EXPECT_EQ(Saves::Gold(), 70);
  EXPECT_FALSE(Saves::Sounds());
  EXPECT_EQ(Saves::Serialize(*Saves::Data()), written);

  // Sounds stored as 2 reads as off.
  app().prefs().SetInt("Sounds", 2);
  Restart();
  EXPECT_FALSE(Saves::Sounds());
}

// The keys of the other Parts are read with the scalars: each must hold its kind in its range.
// With no earlier save to stand in, a bad one is dropped (it reads as its default) and told, and
// everything else stays.
TEST_F(SavesTest, EveryKeyTheGameReadsIsCheckedAsItLoads) {
  Saves::Gold() = 90;
  app().Focus(false);  // one save: no backups, so no pair
  // The preferences are edited as raw JSON in order to plant values of the wrong kind, such as a
  // text where a number belongs.
  auto prefs = nlohmann::json::parse(*app().data().Read("prefs.json"));
  prefs["Upgrades_a"] = "soon";
  prefs["Upgrades_b"] = "1800000000";
  prefs["Upgrades_c"] = "-100";  // a timer started on a clock set before 1970
  prefs["LastChestReward"] = -9;
  prefs["PotOpened_Pot_0"] = "yes";
  prefs["TutorialStep"] = -3;
  // Not a key the game reads, so it is neither checked nor dropped.
  prefs["Other"] = "anything";
  app().data().Replace("prefs.json", prefs.dump());
  Restart();
  EXPECT_EQ(Saves::Gold(), 90);
  EXPECT_EQ(Saves::TutorialStep(), 0);
  const leaf::PreferenceStore& store = app().prefs();
  // Of the three timers only the first goes: the other two are whole numbers held as text, and the
  // negative one is allowed.
  EXPECT_FALSE(store.HasKey("Upgrades_a"));
  EXPECT_EQ(store.GetString("Upgrades_b"), "1800000000");
  EXPECT_EQ(store.GetString("Upgrades_c"), "-100");
  EXPECT_FALSE(store.HasKey("LastChestReward"));
  EXPECT_FALSE(store.HasKey("PotOpened_Pot_0"));
  EXPECT_EQ(store.GetString("Other"), "anything");
  for (const char* told : {"Upgrades_a is the text \"soon\", not a whole number as text",
                           "LastChestReward is -9, below -1",
                           "PotOpened_Pot_0 is the text \"yes\", not a whole number",
                           "TutorialStep is -3, below -1; it takes its default 0"})
    EXPECT_TRUE(log_.Contains(told)) << told;
  EXPECT_TRUE(log_.Contains("the backups in (memory) stay as they are"));
}

TEST_F(SavesTest, ACorruptSaveIsKeptAsideAndTheBackupStandsIn) {
  *Saves::Data() = SampleDocument();
  Saves::Gold() = 80;
  app().Focus(false);  // first save: no backup yet
  // Makes the two saves differ: the backup has one rack and the latest save none, so the rack
  // count after the restart tells which was loaded.
  Saves::Data()->Racks.clear();
  app().Quit();  // second save: the first becomes the backup
  ASSERT_TRUE(app().data().Exists(Saves::kBackup));

  app().data().Replace("saves", "{\"Racks\":[tr");  // torn by something outside the game
  Restart();
  EXPECT_EQ(Saves::Data()->Racks.size(), 1u) << "the backup's room";
  // Gold is held among the preferences, not in the document, so a torn document does not touch it.
  EXPECT_EQ(Saves::Gold(), 80) << "the preference store is not wiped";
  EXPECT_FALSE(Saves::FirstStart());
  // Exactly two lines over the whole test so far: the ordinary saves and the first load logged
  // nothing.
  ASSERT_EQ(log_.lines().size(), 2u);
  EXPECT_NE(log_.lines()[0].find("could not be read (it is not a save document); kept aside as "
                                 "'saves.unreadable-"),
            std::string::npos)
      << log_.lines()[0];
  EXPECT_NE(log_.lines()[1].find("restored from the backup"), std::string::npos);

  // Both unreadable: an empty document, nothing lost that could be kept.
  app().data().Replace("saves", "");
  app().data().Replace(Saves::kBackup, "nope");
  Restart();
  EXPECT_TRUE(Saves::Data()->Racks.empty());
  EXPECT_EQ(Saves::Gold(), 80);
  Restart();  // killed before any save of its own: still a game, not a first start
  EXPECT_FALSE(Saves::FirstStart());
  EXPECT_EQ(Saves::Gold(), 80);
}

// Each value out of its form takes its record's default and is told by its path; the rest of
// the document reads as it stands.
TEST(SaveDocumentTest, ValuesOutOfTheirFormTakeTheirDefaultsAndAreTold) {
  const std::string good = Saves::Serialize(SampleDocument());
  struct Case {
    // The first occurrence is replaced, so each piece must be long enough to hit the intended
    // place. "Level":4 is found only in the second zone, while a Status needs the "Stands" before
    // it.
    std::string from, to;  // one piece of the good text, and what it is spoilt into
    // The fault's key, a space, and its problem, joined as in the comparison below.
    const char* told;
    std::function<bool(const Saves::DataPreset&)> defaulted;
  };
  auto zone = [](const Saves::DataPreset& d) { return *d.Racks[0]->Zones[1]; };
  // Some cases keep the JSON well formed by moving the old content under an unknown name:
  // "Plant":[],"X":{"Plant":4 leaves the old record to X, which is passed over. In the Zones case
  // the 7 becomes a default record at index 0, so two zones turn into three.
  const Case cases[] = {
      {R"("Level":4)", R"("Level":"4")",
       "Racks[0].Zones[1].Plant.Level is the text \"4\", not a whole number",
       [&](auto& d) { return zone(d).Plant->Level == 1; }},
      {R"("Level":4)", R"("Level":0)", "Racks[0].Zones[1].Plant.Level is 0, outside 1 to 5",
       [&](auto& d) { return zone(d).Plant->Level == 1; }},
      {R"("Plant":4)", R"("Plant":42)", "Racks[0].Zones[1].Plant.Plant is 42, outside 0 to 9",
       [&](auto& d) { return zone(d).Plant->Plant == PlantType::None; }},
      {R"("Pot":2)", R"("Pot":-3)", "Racks[0].Zones[1].Plant.Pot is -3, outside 0 to 4",
       [&](auto& d) { return zone(d).Plant->Pot == PotType::None; }},
      {R"("Id":"p-7")", R"("Id":7)", "Racks[0].Zones[1].Plant.Id is 7, not a text",
       [&](auto& d) { return zone(d).Plant->Id == ""; }},
      {R"("Stands":[{"Status":0)", R"("Stands":[{"Status":5)",
       "Stands[0].Status is 5, outside 0 to 1",
       [](auto& d) { return d.Stands[0]->Status == PieceStatus::Locked; }},
      {R"("Type":5)", R"("Type":99)", "Building[0].Type is 99, outside 0 to 5",
       [](auto& d) { return d.Building[0]->Type == BuildingType::None; }},
      {R"("TaskType":1)", R"("TaskType":7)", "Tasks[0].TaskType is 7, outside 0 to 2",
       [](auto& d) { return (*d.Tasks)[0]->TaskType == TaskType::BuyPlant; }},
      {R"("CurentCount":1)", R"("CurentCount":-4)", "Tasks[0].CurentCount is -4, below 0",
       [](auto& d) { return (*d.Tasks)[0]->CurentCount == 0; }},
      {R"("Price":10)", R"("Price":1e23)", "Tasks[0].Price is 1e+23, not a whole number",
       [](auto& d) { return (*d.Tasks)[0]->Price == 0; }},
      {R"("IsClosed":true)", R"("IsClosed":1)", "Tasks[0].IsClosed is 1, not true or false",
       [](auto& d) { return !(*d.Tasks)[0]->IsClosed; }},
      {R"("AvailableDate":"2026-12-22T00:00:00+03:00")", R"("AvailableDate":"soon")",
       "Tasks[0].AvailableDate is the text \"soon\", not a date",
       [](auto& d) { return (*d.Tasks)[0]->AvailableDate.ticks == DateTime{}.ticks; }},
      {R"("Plant":{"Plant":4)", R"("Plant":[],"X":{"Plant":4)",
       "Racks[0].Zones[1].Plant is a list, not a record",
       [&](auto& d) { return zone(d).Plant->Plant == PlantType::None; }},
      {R"("Shelves":[{"Status":0}])", R"("Shelves":{})", "Racks[0].Shelves is a record, not a list",
       [](auto& d) { return d.Racks[0]->Shelves.empty(); }},
      {R"("Zones":[{)", R"("Zones":[7,{)", "Racks[0].Zones[0] is 7, not a record",
       [](auto& d) { return d.Racks[0]->Zones.size() == 3; }},
      {R"("Tasks":[{"Title":"buy")", R"("Tasks":null,"T":[{"Title":"buy")",
       "Tasks is null, not a list", [](auto& d) { return d.Tasks->empty(); }},
      {R"("Stands":)", R"("Standz":)", "Stands is missing",
       [](auto& d) { return d.Stands.empty(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.to);
    std::string text = good;
    // Fails the case if the piece is no longer in the text, rather than passing npos on to
    // replace.
    ASSERT_NE(text.find(c.from), std::string::npos);
    text.replace(text.find(c.from), c.from.size(), c.to);
    leaf::ValueFaults faults;
    auto d = Saves::Parse(text, &faults);
    ASSERT_TRUE(d);
    // Exactly one fault: a spoilt value must not cause others to be reported around it.
    ASSERT_EQ(faults.total, 1u);
    EXPECT_EQ(faults.listed[0].key + " " + faults.listed[0].problem, c.told)
        << faults.listed[0].fix;
    EXPECT_TRUE(c.defaulted(*d));
  }
  leaf::ValueFaults none;
  ASSERT_TRUE(Saves::Parse(good, &none));
  EXPECT_TRUE(none.empty()) << "what the game writes is whole";
  // Nulls where the file form allows them, and members the game does not know, are no fault.
  ASSERT_TRUE(Saves::Parse(R"({"Racks":[{"Zones":[{"Plant":null}],"Shelves":null}],"X":[1],)"
                           R"("Building":null,"Stands":[{"Zone":null}],"Tasks":[{"Title":null}]})",
                           &none));
  EXPECT_TRUE(none.empty()) << none.listed[0].key;
  // A hostile file lists a few of its faults and counts the rest.
  std::string many = R"({"Racks":[)";
  for (int i = 0; i < 1000; ++i)
    many += std::string(i ? "," : "") + R"({"Status":"x"})";
  // Stands is given as an empty list because its absence would count as a fault of its own and
  // push the total past 1000. Building is left out and adds none.
  many += R"(],"Stands":[],"Tasks":[]})";
  leaf::ValueFaults lots;
  ASSERT_TRUE(Saves::Parse(many, &lots));
  EXPECT_EQ(lots.total, 1000u);
  EXPECT_EQ(lots.listed.size(), leaf::ValueFaults::kListed);
  // Faults are listed in document order until the list is full: racks 0 to 19 make 20 entries, and
  // the other 980 are only counted.
  EXPECT_EQ(lots.listed.back().key, "Racks[19].Status");
}

TEST(SaveDocumentTest, ValidationMendsWhatNoRoomCanHold) {
  using Doc = Saves::DataPreset;
  struct Case {
    const char* what;
    std::function<void(Doc&)> spoil;
    std::function<bool(const Doc&)> mended;
  };
  // Returns a reference so that a case can change the zone in place; the mended checks cast away
  // const only to read through it.
  auto zone = [](Doc& d) -> Saves::ZoneData& { return *d.Racks[0]->Zones[1]; };
  // The mend depends on what is inconsistent: a plant in a locked zone is removed and the zone
  // stays locked, a rack not built also locks its zones, and a taken zone without a plant becomes
  // free but remains bought.
  const Case cases[] = {
      {"plant in a zone never bought", [&](Doc& d) { zone(d).Status = ZoneStatus::Locked; },
       [&](const Doc& d) { return zone(const_cast<Doc&>(d)).Plant->Plant == PlantType::None; }},
      {"plant on a rack not built", [](Doc& d) { d.Racks[0]->Status = PieceStatus::Locked; },
       [&](const Doc& d) {
         return zone(const_cast<Doc&>(d)).Status == ZoneStatus::Locked &&
                zone(const_cast<Doc&>(d)).Plant->Plant == PlantType::None;
       }},
      {"taken zone without a plant",
       [](Doc& d) { d.Racks[0]->Zones[0]->Status = ZoneStatus::Unavailable; },
       [](const Doc& d) { return d.Racks[0]->Zones[0]->Status == ZoneStatus::Available; }},
  };
  Doc good = SampleDocument();
  EXPECT_EQ(Saves::Validate(good), 0) << "a room play can make is left alone";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Parsing gives each case its own records. They are held by shared_ptr, so a plain copy of a
    // document would share them with the one it came from.
    Doc d = *Saves::Parse(Saves::Serialize(SampleDocument()));
    c.spoil(d);
    leaf::LogCapture log;
    // At least one, because one spoilt value can need several mends: locking the rack both locks
    // the zone and removes its plant.
    EXPECT_GE(Saves::Validate(d), 1);
    EXPECT_TRUE(c.mended(d));
    EXPECT_TRUE(log.Contains("what no room can hold"));
    EXPECT_EQ(Saves::Validate(d), 0) << "mended once and for all";
  }
}

TEST_F(SavesTest, BalancesSaturateAndPotsAreFlaggedByName) {
  // Adding 100 would give 2147483700, 53 past the 32-bit maximum, so the balance stops at
  // 2147483647 instead of wrapping to a negative one. The likes below do the same at the lower
  // end.
  Saves::Gold() = 2147483600;
  Saves::AddGold(100);
  EXPECT_EQ(Saves::Gold(), 2147483647);
  Saves::Likes() = -2147483600;
  Saves::AddLikes(-100);
  // Written as a subtraction because 2147483648 does not fit an int, so the minimum cannot be
  // spelt as one int literal.
  EXPECT_EQ(Saves::Likes(), -2147483647 - 1);

  Saves::PotStatus::OpenPot(PotType::Pot_0);
  // The key is PotOpened_ followed by the pot's name. Pot_1 has no such key here and reads as not
  // opened.
  EXPECT_EQ(app().prefs().GetInt("PotOpened_Pot_0"), 1);
  EXPECT_TRUE(Saves::PotStatus::IsPotOpened(PotType::Pot_0));
  EXPECT_FALSE(Saves::PotStatus::IsPotOpened(PotType::Pot_1));
}

}  // namespace
