#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "state/date_time.hpp"

enum class TaskType : int32_t { BuyPlant = 0, UpgradePlant = 1, PetCat = 2 };

// One daily task. The list of tasks is shared by the level, the save document and the tasks
// window, so tasks are held by shared pointer and changed in place.
struct Task {
  std::optional<std::string> Title;  // no title until generated
  int32_t Price = 0;
  int32_t CurentCount = 0;
  int32_t MaxCount = 0;
  bool IsCompleted = false;
  bool IsClosed = false;
  DateTime AvailableDate = DateTime::MinValue();
  ::TaskType TaskType = ::TaskType::BuyPlant;
};

using TaskList = std::vector<std::shared_ptr<Task>>;
