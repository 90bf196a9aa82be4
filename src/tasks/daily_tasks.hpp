#pragma once
#include <memory>
#include <vector>

#include "platform/event.hpp"
#include "state/task.hpp"

// Something whose actions count towards a daily task: the plant shop, plants, the cat.
class IDailyTaskObservable {
 public:
  virtual ~IDailyTaskObservable() = default;
  leaf::Event<TaskType> OnTaskCompleted;
  // Raises only when someone listens, as every source does.
  void RaiseTaskCompleted(TaskType type) {
    if (!OnTaskCompleted.empty()) OnTaskCompleted.Raise(type);
  }
};

// Makes and counts the level's daily tasks. The list is shared with the save document and the
// tasks window, and every change is made in place.
class DailyTasks {
 public:
  // The current list. Handlers attached by Observe follow it when it is replaced (a restore
  // observes its plants before it loads the saved tasks).
  std::shared_ptr<TaskList>& tasks() { return *slot_; }

  std::shared_ptr<TaskList> GenerateDailyTasks();
  std::shared_ptr<TaskList> LoadDailyTasks(std::shared_ptr<TaskList> _tasks);
  // The tasks the last load opened again for a new day, in list order.
  const std::vector<TaskType>& Reopened() const { return reopened_; }
  // Counts the source's events from now on. Nothing detaches it: a source observed twice counts
  // twice. The handler outlives this object quietly: it then counts nothing.
  void Observe(IDailyTaskObservable& observable);
  void HandleTaskCompletion(TaskType taskType);

  static void HandleTaskCompletion(TaskList& tasks, TaskType taskType);

 private:
  std::vector<TaskType> reopened_;
  std::shared_ptr<std::shared_ptr<TaskList>> slot_ =
      std::make_shared<std::shared_ptr<TaskList>>(std::make_shared<TaskList>());
};

const char* Name(TaskType type);
