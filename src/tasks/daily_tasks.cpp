/*
 * Builds the daily tasks from the configuration, counts events towards them and opens closed ones
 * again on a later day. Loading or generating swaps the list inside a shared slot, and the
 * handlers look in that slot at each event, so they count into whichever list is current.
 */
#include "tasks/daily_tasks.hpp"

#include "platform/log.hpp"
#include "state/configuration.hpp"

const char* Name(TaskType type) {
  switch (type) {
    case TaskType::BuyPlant:
      return "BuyPlant";
    case TaskType::UpgradePlant:
      return "UpgradePlant";
    case TaskType::PetCat:
      return "PetCat";
  }
  return "";
}

std::shared_ptr<TaskList> DailyTasks::GenerateDailyTasks() {
  auto& tasks = this->tasks();
  tasks = std::make_shared<TaskList>();
  int i = 0;
  for (const auto& preset : Configuration::Data().Tasks) {
    auto t = std::make_shared<Task>();
    t->Title = preset.Title;
    t->Price = preset.Price;
    t->MaxCount = preset.maxCount;
    // The type comes from the preset's position: first BuyPlant, second UpgradePlant, third
    // PetCat. Reordering the configuration changes what each task counts.
    t->TaskType = static_cast<TaskType>(i++);
    tasks->push_back(t);
  }
  return tasks;
}

std::shared_ptr<TaskList> DailyTasks::LoadDailyTasks(std::shared_ptr<TaskList> _tasks) {
  auto& tasks = this->tasks();
  tasks = _tasks ? std::move(_tasks) : std::make_shared<TaskList>();
  reopened_.clear();
  if (tasks->empty()) return GenerateDailyTasks();
  const DateTime today = DateTime::Today();
  for (auto& t : *tasks) {
    if (!t || !t->IsClosed) continue;
    // Strictly later: a task finished today carries today's date and opens tomorrow at the
    // earliest.
    if (today.ticks > t->AvailableDate.ticks) {
      leaf::Log::Info("Задание снова доступно");
      t->IsClosed = false;
      t->CurentCount = 0;
      reopened_.push_back(t->TaskType);
    }
    if (t->CurentCount > t->MaxCount) t->CurentCount = 0;
  }
  return tasks;
}

void DailyTasks::Observe(IDailyTaskObservable& observable) {
  // Held weakly, so a source's handler does not keep the slot alive.
  std::weak_ptr<std::shared_ptr<TaskList>> slot = slot_;
  observable.OnTaskCompleted.Add([slot](TaskType type) {
    if (auto s = slot.lock(); s && *s) HandleTaskCompletion(**s, type);
  });
}

void DailyTasks::HandleTaskCompletion(TaskType taskType) {
  HandleTaskCompletion(*tasks(), taskType);
}

void DailyTasks::HandleTaskCompletion(TaskList& tasks, TaskType taskType) {
  leaf::Log::Info(
      "класс DailYTask - метод HandleTaskCompletion -  Task of type {} has been "
      "completed полностью",
      Name(taskType));
  for (auto& t : tasks) {
    if (!t || t->TaskType != taskType) continue;
    // The first task of the type takes the event, even when it is finished or closed and counts
    // nothing.
    if (t->IsCompleted || t->IsClosed) return;
    ++t->CurentCount;
    if (t->CurentCount >= t->MaxCount || t->MaxCount <= 1) {
      t->IsCompleted = true;
      t->AvailableDate = DateTime::Today();
    }
    return;
  }
}
