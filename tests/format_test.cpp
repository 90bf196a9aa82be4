/*
 * Checks the configuration's formulas and lookups, the short money format and the clock format
 * against literal inputs and expected results. Formulas are called as static functions, while the
 * lookups need a Configuration, parsed here from inline JSON. The money tests run in the AppTest
 * fixture because their text follows the selected locale unless a Culture is passed in.
 */
#include <gtest/gtest.h>

#include <limits>

#include "platform/localization.hpp"
#include "state/configuration.hpp"
#include "support.hpp"
#include "tools/ui_tools.hpp"

namespace {

using Money = Velmo::UI::Tools::UITools;
using Clock = Corvane::Tools::UI::UITools;
using F = Configuration::Formulas;
using world_enums::PlantType;

TEST(FormulasTest, TablesOfTheRules) {
  // The upgrade price follows 10 * n * (n + 1), so n = 3 gives 120; the other rows rise by equal
  // steps.
  const int upgrade[] = {20, 60, 120, 200, 300}, sell[] = {3, 6, 9, 12, 15},
            level_likes[] = {6, 9, 12, 15, 18}, rack_likes[] = {10, 15, 20, 25, 30},
            gold0[] = {11, 22, 33, 44, 55};
  for (int n = 1; n <= 5; ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(F::GetPlantUpgradePrice(PlantType::Plant_4, n), upgrade[n - 1]);
    EXPECT_EQ(F::GetPlantSellReward(PlantType::Plant_4, n), sell[n - 1]);
    EXPECT_EQ(F::GetLevelLikesReward(n), level_likes[n - 1]);
    EXPECT_EQ(F::GetRackLikesReward(n), rack_likes[n - 1]);
    EXPECT_EQ(F::GetPlantGoldReward(PlantType::Plant_0, n), gold0[n - 1]);
  }
  EXPECT_EQ(F::GetLevelLikesReward(0), 3);
  EXPECT_EQ(F::GetRackLikesReward(0), 5);
  // Both fit (10 + type value) * n: with None as 0, 10 * 3 = 30; with Plant_8 as 9, 19 * 5 = 95.
  EXPECT_EQ(F::GetPlantGoldReward(PlantType::None, 3), 30);
  EXPECT_EQ(F::GetPlantGoldReward(PlantType::Plant_8, 5), 95);
  EXPECT_EQ(F::GetShelfPrice(), 500);
  EXPECT_EQ(F::GetPlantIncomeTime(PlantType::Plant_2), 10.0f);
}

TEST(FormulasTest, LookupsFallBack) {
  std::string error;
  Configuration c = Configuration::FromJson(R"({
    "Plants": [{"Title": "Fern", "Type": 4, "Price": 30}],
    "_zoneColors": {"Locked": [1, 0, 0, 1], "Available": [0, 1, 0, 1], "ContainsPlant": [0, 0, 1, 0.5]},
    "_cameraPoints": [{"Type": 7, "Point": [1, 2, 3], "Zoom": 27}]
  })",
                                            &error);
  EXPECT_EQ(error, "");
  // Type 4 in the JSON is Plant_3: the stored numbers run one above the names.
  EXPECT_EQ(c.GetPlantInfo(PlantType::Plant_3).Title, "Fern");
  EXPECT_EQ(c.GetPlantInfo(PlantType::Plant_5).Price, 0);
  EXPECT_EQ(c.GetZoneColor(world_enums::ZoneStatus::Unavailable), glm::vec4(0, 0, 1, 0.5f));
  // A status outside the named ones gets opaque black.
  EXPECT_EQ(c.GetZoneColor(static_cast<world_enums::ZoneStatus>(7)), glm::vec4(0, 0, 0, 1));
  EXPECT_EQ(c.GetCameraPoint(Configuration::CameraPointType::Start).Zoom, 27.0f);
  auto none = c.GetCameraPoint(Configuration::CameraPointType::Pendants);
  EXPECT_EQ(none.Point, glm::vec3(0.0f));
  EXPECT_EQ(none.Zoom, 0.0f);
  Configuration::FromJson("[1, 2]", &error);
  EXPECT_EQ(error, "it is not a JSON object");
}

// The short forms follow the run's locale.
class MoneyFormatTest : public leaf::test::AppTest {};

TEST_F(MoneyFormatTest, WorkedExamples) {
  const Culture en;
  // The unit is chosen before rounding, so 999999 stays in thousands as 1000K. Negative values are
  // not shortened but written in full with group separators, down to the smallest int64, which has
  // no positive counterpart.
  const std::pair<int64_t, const char*> cases[] = {
      {0, "0"},
      {999, "999"},
      {1000, "1K"},
      {1234, "1.23K"},
      {1235, "1.24K"},
      {12345, "12.35K"},
      {99994, "99.99K"},
      {99999, "100K"},
      {100000, "100K"},
      {123456, "123.5K"},
      {999999, "1000K"},
      {1000000, "1M"},
      {1500000, "1.5M"},
      {12345678, "12.35M"},
      {123456789, "123.5M"},
      {999999999, "1000M"},
      {2147483647, "2.15B"},
      {9999999999, "10B"},
      {10000000000, "10B"},
      {12345678901, "12.3B"},
      {1000000000000000000, "1Qi"},
      {std::numeric_limits<int64_t>::max(), "9.22Qi"},
      {-5, "-5"},
      {-1234, "-1,234"},
      {-1234567, "-1,234,567"},
      {std::numeric_limits<int64_t>::min(), "-9,223,372,036,854,775,808"},
  };
  for (auto [value, text] : cases)
    EXPECT_EQ(Money::ShrinkWorker(value, en), text) << value;
  EXPECT_EQ(Money::ToMoneyFormat(int32_t{1500}), "1.5K");
  EXPECT_EQ(Money::ToMoneyFormat(2.5), "2");  // ties to even
}

class CultureTest : public leaf::test::AppTest {};

TEST_F(CultureTest, RussianUsesADecimalCommaAndNoBreakSpaces) {
  EXPECT_EQ(Money::ShrinkWorker(1234), "1.23K");
  leaf::Localization::SetSelectedLocale("ru");
  EXPECT_EQ(Money::ShrinkWorker(1234), "1,23K");
  EXPECT_EQ(Money::ShrinkWorker(1500), "1,5K");
  EXPECT_EQ(Money::ShrinkWorker(-1234567), "-1\u00A0234\u00A0567");
}

TEST(TimeFormatTest, ClockRule) {
  struct Case {
    float seconds;
    bool without_hours;
    const char* text;
  };
  // Seconds are rounded on their own without a carry into the minutes: 119.6 is one whole minute
  // and 59.6 seconds, hence 01:60. Without hours, whole hours are dropped: 3725 is 1 h 2 min 5 s,
  // hence 02:05.
  const Case cases[] = {
      {0, true, "00:00"},         {5, true, "00:05"},           {90, true, "01:30"},
      {90.4f, true, "01:30"},     {600, true, "10:00"},         {3600, true, "00:00"},
      {59.5f, true, "00:60"},     {59.49f, true, "00:59"},      {59.4f, true, "00:59"},
      {119.6f, true, "01:60"},    {3725, true, "02:05"},        {3725, false, "01:02:05"},
      {36000, false, "10:00:00"}, {360000, false, "100:00:00"}, {-5, true, "00:-05"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Clock::ToTimeFormat(c.seconds, c.without_hours), c.text) << c.seconds;
  EXPECT_EQ(Clock::ToTimeFormat(int64_t{3725}, true), "02:05");
}

}  // namespace
