#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/event.hpp"
#include "platform/routine.hpp"

namespace leaf {

struct Locale {
  std::string code;  // "en"
  std::string name;  // "English (en)", what the game compares against
};

struct StringTableEntry {
  std::string key;
  std::string value;
  const std::string& GetLocalizedString() const { return value; }
};

// One collection's strings in one locale, from resources/Localization/<collection>/<code>.json
// (an object of key to text).
class StringTable {
 public:
  std::string collection;
  Locale locale;
  std::map<std::string, StringTableEntry, std::less<>> entries;
  const StringTableEntry* GetEntry(std::string_view key) const;
};

enum class AsyncStatus { None, Succeeded, Failed };

// A table request in flight. It is never done in the frame it was made: it completes at the start
// of a later frame, before any component runs, and then raises Completed once. A frame routine
// awaits it with `co_await WaitFor(op);`, keeping the TableRequest in a local of the routine.
class TableOperation {
 public:
  bool IsDone() const { return status_ != AsyncStatus::None; }
  AsyncStatus Status() const { return status_; }
  std::shared_ptr<const StringTable> Result() const { return result_; }
  const std::string& OperationException() const { return error_; }
  Event<const TableOperation&> Completed;

 private:
  friend class Localization;
  std::string collection_;
  Locale locale_;
  int frame_ = 0;
  AsyncStatus status_ = AsyncStatus::None;
  std::shared_ptr<const StringTable> result_;
  std::string error_;
};
using TableRequest = std::shared_ptr<TableOperation>;

// Holds only a plain pointer: the routine's own TableRequest keeps the operation alive.
struct TableWait {
  const TableOperation* op;
  bool await_ready() const { return op->IsDone(); }
  void await_suspend(Routine::Handle h) {
    Until([o = op] { return o->IsDone(); }).await_suspend(h);
  }
  void await_resume() const noexcept {}
};
inline TableWait WaitFor(const TableRequest& op) {
  return {op.get()};
}

// The string database: locales, the selected one and its change notification, table requests.
class Localization {
 public:
  static const std::vector<Locale>& AvailableLocales();
  static const Locale& SelectedLocale();
  // Selects by code ("ru"); unknown codes change nothing and return false. The notification is
  // raised only on a real change.
  static bool SetSelectedLocale(std::string_view code);
  static Event<const Locale&>& SelectedLocaleChanged();
  // The locale to start with for a language preference such as "ru-RU" or "en"; English when none
  // of ours matches.
  static std::string StartupLocale(std::string_view preferred);

  // A request for the collection in the locale selected now.
  static TableRequest GetTableAsync(std::string_view collection);
  // The collection in the locale selected now, read at once (and kept: a table is read from the
  // resources once per run); null when it cannot be read.
  static std::shared_ptr<const StringTable> GetTable(std::string_view collection);

  static void Update();  // the app completes requests at the start of each frame
  // The locale a run starts in, chosen before anything asks for a table: the device's language.
  static void SetStartLocale(std::string_view locale_code);
  // The device's language as the run started in it (a player's choice may select another).
  static const std::string& SystemLocale();
};

}  // namespace leaf
