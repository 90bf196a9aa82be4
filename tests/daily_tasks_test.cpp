/*
 * Drives DailyTasks directly and reads the results back from the shared Task objects. Tasks are
 * generated from the configuration or loaded from a list; observed sources then raise completions
 * that move the counts, and a load compares a task's day stamp with the manual clock, so the clock
 * has to be set first. The last test uses no DailyTasks: it checks that the configuration's
 * prices, timers and camera points fit together.
 */
#include <gtest/gtest.h>

#include "platform/log.hpp"
#include "state/configuration.hpp"
#include "support.hpp"
#include "tasks/daily_tasks.hpp"

namespace {

class DailyTasksTest : public leaf::test::AppTest {
 protected:
  // The cast is to a reference, so an app built with another kind of clock throws std::bad_cast
  // here instead of giving a null pointer.
  leaf::ManualClock& Clock() { return dynamic_cast<leaf::ManualClock&>(app().clock()); }
  struct Source : IDailyTaskObservable {};
  leaf::LogCapture log_;
};

TEST_F(DailyTasksTest, GeneratedFromTheConfigurationInTaskTypeOrder) {
  DailyTasks d;
  auto list = d.GenerateDailyTasks();
  const auto& presets = Configuration::Data().Tasks;
  ASSERT_EQ(list->size(), presets.size());
  for (size_t i = 0; i < presets.size(); ++i) {
    const Task& t = *(*list)[i];
    EXPECT_EQ(t.Title, presets[i].Title);
    EXPECT_EQ(t.Price, presets[i].Price);
    EXPECT_EQ(t.MaxCount, presets[i].maxCount);
    // A task's type is its position in the configuration, so reordering Tasks there changes the
    // type each preset gets.
    EXPECT_EQ(t.TaskType, static_cast<TaskType>(i));
    EXPECT_EQ(t.CurentCount, 0);
    EXPECT_EQ(t.AvailableDate, DateTime::MinValue());
  }
  EXPECT_EQ(d.LoadDailyTasks(std::make_shared<TaskList>())->size(), presets.size())
      << "an empty saved list is generated afresh";
}

TEST_F(DailyTasksTest, CountingCompletesAtTheTargetAndStampsTheLocalDay) {
  // The second figure is the offset in minutes. The stamp expected below is midnight of that local
  // day, 00:00 at +03:00, which is still 21:00 of the 21st in UTC.
  Clock().Set({1797933600000, 180});  // 2026-12-22T10:00Z, 13:00 at +03:00
  DailyTasks d;
  auto list = std::make_shared<TaskList>();
  for (auto [type, max] :
       {std::pair{TaskType::BuyPlant, 2}, {TaskType::UpgradePlant, 1}, {TaskType::PetCat, 0}}) {
    auto t = std::make_shared<Task>();
    t->TaskType = type;
    t->MaxCount = max;
    list->push_back(t);
  }
  Source shop, cat;
  d.Observe(shop);  // observed before the saved list is loaded, as a restore does
  d.LoadDailyTasks(list);
  d.Observe(cat);
  d.Observe(cat);  // twice: counts twice

  shop.RaiseTaskCompleted(TaskType::BuyPlant);
  EXPECT_EQ((*list)[0]->CurentCount, 1);
  EXPECT_FALSE((*list)[0]->IsCompleted);
  shop.RaiseTaskCompleted(TaskType::BuyPlant);
  EXPECT_TRUE((*list)[0]->IsCompleted);
  EXPECT_EQ((*list)[0]->AvailableDate.ToIso(), "2026-12-22T00:00:00+03:00");
  shop.RaiseTaskCompleted(TaskType::BuyPlant);
  EXPECT_EQ((*list)[0]->CurentCount, 2) << "a completed task counts no more";

  shop.RaiseTaskCompleted(TaskType::UpgradePlant);
  EXPECT_TRUE((*list)[1]->IsCompleted);
  // One raise reaches d twice because cat was observed twice. The first call takes the count from
  // 0 to 1, which is past the target and completes the task; the second finds it completed, so the
  // count stays 1.
  cat.RaiseTaskCompleted(TaskType::PetCat);  // target 0: complete at once, the second is ignored
  EXPECT_TRUE((*list)[2]->IsCompleted);
  EXPECT_EQ((*list)[2]->CurentCount, 1);
  EXPECT_TRUE(
      log_.Contains("класс DailYTask - метод HandleTaskCompletion -  Task of type "
                    "BuyPlant has been completed полностью"));
}

TEST_F(DailyTasksTest, ClosedTasksReopenOnALaterLocalDay) {
  struct Case {
    const char* now;        // when the game starts
    const char* completed;  // the task's day stamp
    bool closed;
    int count, max;
    bool open_after;
    int count_after;
  };
  // In the last row the count of 9 is above the maximum of 3, so the load resets it to 0 though
  // the task stays closed for the day. The unclaimed row was completed but not closed, so a week
  // later it keeps its 3.
  const Case cases[] = {
      {"2026-12-22T23:00:00+03:00", "2026-12-22T00:00:00+03:00", true, 3, 3, false, 3},  // same day
      {"2026-12-23T00:00:01+03:00", "2026-12-22T00:00:00+03:00", true, 3, 3, true, 0},   // next day
      {"2026-12-29T09:00:00+03:00", "2026-12-22T00:00:00+03:00", false, 3, 3, true,
       3},  // unclaimed
      {"2026-12-22T12:00:00+03:00", "2026-12-22T00:00:00+03:00", true, 9, 3, false, 0},  // over
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.now);
    Clock().Set(*leaf::ParseIso8601(c.now));
    auto t = std::make_shared<Task>();
    t->IsClosed = c.closed;
    t->IsCompleted = !c.closed;
    t->CurentCount = c.count;
    t->MaxCount = c.max;
    t->AvailableDate = *DateTime::ParseIso(c.completed);
    // One capture serves the whole test, so without this the message from the next-day row would
    // fail the row after it.
    log_.Clear();
    DailyTasks d;
    d.LoadDailyTasks(std::make_shared<TaskList>(TaskList{t}));
    EXPECT_EQ(!t->IsClosed, c.open_after);
    EXPECT_EQ(t->CurentCount, c.count_after);
    EXPECT_EQ(log_.Contains("Задание снова доступно"), c.closed && c.open_after);
  }
}

// The authored economy must let the first play flow as the tutorial walks it.
class ContentTest : public leaf::test::AppTest {};  // the record is loaded for a run

TEST_F(ContentTest, TheAuthoredEconomyFitsTheFirstPlay) {
  const Configuration& c = Configuration::Data();
  ASSERT_EQ(c.Plants.size(), 9u);
  ASSERT_EQ(c.Pots.size(), 4u);
  ASSERT_EQ(c.Tasks.size(), 3u);
  ASSERT_GE(c.UpgradeTimers.size(), 5u);
  // Plant types count from 1, so Plants[0] must hold type 1.
  for (size_t i = 0; i < c.Plants.size(); ++i)
    EXPECT_EQ(c.Plants[i].Type, static_cast<world_enums::PlantType>(i + 1));
  for (int level = 1; level <= 4; ++level)
    EXPECT_GT(c.UpgradeTimer(level), 0);
  const int start_gold = 50, start_likes = 50;
  // After the first plant the guide's upgrade is paid from what is left.
  EXPECT_GE(start_gold - c.Plants[0].Price,
            Configuration::Formulas::GetPlantUpgradePrice(c.Plants[0].Type, 1));
  // A player left with no plant can always buy one: the cheapest costs no more than the least
  // a sale pays.
  for (const auto& p : c.Plants)
    EXPECT_LE(c.Plants[0].Price, p.Price);
  EXPECT_LE(c.Plants[0].Price, Configuration::Formulas::GetPlantSellReward(c.Plants[0].Type, 1));
  EXPECT_EQ(c.Plants[1].Price, 30) << "the guide points at the second plant from 30 gold";
  ASSERT_GE(c.Buildings.size(), 5u);
  EXPECT_EQ(c.Buildings[0].Type, world_enums::BuildingType::Shelf);
  EXPECT_LE(c.Buildings[0].Price, start_likes);
  EXPECT_EQ(c.Buildings[1].Type, world_enums::BuildingType::Rack);
  for (int t = 1; t <= 7; ++t)
    EXPECT_NE(c.GetCameraPoint(static_cast<Configuration::CameraPointType>(t)).Zoom, 0.0f) << t;
}

}  // namespace
