/*
 * Keeps the selected locale and turns JSON resources into string tables for it. Both ways of
 * asking for a table end in Load: GetTable calls it at once and keeps the result under locale and
 * collection, while GetTableAsync queues an operation that Update loads in a later frame, without
 * consulting or filling that kept set. Selection, queue and kept tables share one State, reached
 * through S(). SetStartLocale belongs before the first table request, since each request uses the
 * locale selected when it is made.
 */
#include "platform/localization.hpp"

#include "platform/app.hpp"

#include <algorithm>
#include <cctype>

#include "platform/format.hpp"
#include "platform/json.hpp"
#include "platform/resources.hpp"
#include "platform/time.hpp"

namespace leaf {
namespace {

struct State {
  static constexpr std::string_view kRunState = "localization";
  size_t selected = 0;
  size_t system = 0;  // the locale the run started in
  std::vector<TableRequest> pending;
  Event<const Locale&> changed;
  // Tables read at once, by locale code and collection.
  std::map<std::string, std::shared_ptr<const StringTable>, std::less<>> read;
};

State& S() {
  return Context<State>();
}

// Returns null with error filled in when the resource is absent, is not JSON or is not an object;
// on success error is left untouched.
std::shared_ptr<StringTable> Load(const std::string& collection, const Locale& locale,
                                  std::string& error) {
  const std::string path = leaf::Format("Localization/{}/{}", collection, locale.code);
  auto text = Resources::ReadText(path);
  if (!text) {
    error = leaf::Format("string table '{}' for {} was not found at resources/{}.json", collection,
                         locale.name, path);
    return nullptr;
  }
  JsonError problem;
  auto doc = Json::Parse(*text, &problem);
  if (!doc) {
    error = leaf::Format("string table '{}' for {} is not valid JSON: {}", collection, locale.name,
                         problem.Describe());
    return nullptr;
  }
  if (!doc->is_object()) {
    error = leaf::Format("string table '{}' for {} is not a JSON object of texts", collection,
                         locale.name);
    return nullptr;
  }
  auto table = std::make_shared<StringTable>();
  table->collection = collection;
  table->locale = locale;
  // Members that are not strings are skipped without failing the table, so a lookup of such a key
  // gives null.
  for (const JsonMember& m : doc->members())
    if (m.value.is_string()) table->entries[m.key] = {m.key, m.value.AsString()};
  return table;
}

}  // namespace

const StringTableEntry* StringTable::GetEntry(std::string_view key) const {
  auto it = entries.find(key);
  return it == entries.end() ? nullptr : &it->second;
}

const std::vector<Locale>& Localization::AvailableLocales() {
  static const std::vector<Locale> locales = {{"en", "English (en)"}, {"ru", "Russian (ru)"}};
  return locales;
}

const Locale& Localization::SelectedLocale() {
  return AvailableLocales()[S().selected];
}

bool Localization::SetSelectedLocale(std::string_view code) {
  const auto& all = AvailableLocales();
  for (size_t i = 0; i < all.size(); ++i) {
    if (all[i].code != code) continue;
    if (i != S().selected) {
      // Stored before the event is raised, so a handler that calls SelectedLocale or GetTable
      // already gets the new locale.
      S().selected = i;
      S().changed.Raise(all[i]);
    }
    return true;
  }
  return false;
}

Event<const Locale&>& Localization::SelectedLocaleChanged() {
  return S().changed;
}

std::string Localization::StartupLocale(std::string_view preferred) {
  std::string lang;
  for (char c : preferred) {
    // Only the part before the first separator counts, in lower case: "RU_ru" gives "ru", while
    // "de-DE" gives "de", matches nothing and falls back to "en".
    if (c == '-' || c == '_') break;
    lang += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  for (const Locale& l : AvailableLocales())
    if (l.code == lang) return l.code;
  return "en";
}

TableRequest Localization::GetTableAsync(std::string_view collection) {
  auto op = std::make_shared<TableOperation>();
  op->collection_ = std::string(collection);
  op->locale_ = SelectedLocale();
  op->frame_ = Time::frameCount();
  S().pending.push_back(op);
  return op;
}

std::shared_ptr<const StringTable> Localization::GetTable(std::string_view collection) {
  const Locale& locale = SelectedLocale();
  const std::string id = locale.code + "/" + std::string(collection);
  auto& read = S().read;
  if (auto it = read.find(id); it != read.end()) return it->second;
  std::string error;
  std::shared_ptr<const StringTable> table = Load(std::string(collection), locale, error);
  // A failed load is not kept, so the next call tries the resource again; its error text is
  // dropped here.
  if (table) read.emplace(id, table);
  return table;
}

void Localization::Update() {
  const int now = Time::frameCount();
  std::vector<TableRequest> due;
  // Due operations leave the queue before any handler runs, because a Completed handler may call
  // GetTableAsync and grow pending. A request made in frame 10 stays while now is 10 and is taken
  // at 11.
  std::erase_if(S().pending, [&](const TableRequest& op) {
    if (op->frame_ >= now) return false;
    due.push_back(op);
    return true;
  });
  for (auto& op : due) {
    std::string error;
    op->result_ = Load(op->collection_, op->locale_, error);
    op->status_ = op->result_ ? AsyncStatus::Succeeded : AsyncStatus::Failed;
    op->error_ = error;
    op->Completed.Raise(*op);
  }
}

void Localization::SetStartLocale(std::string_view locale_code) {
  SetSelectedLocale(locale_code);
  // Copied from the selection rather than looked up, so an unknown code leaves system equal to
  // whatever was already selected.
  S().system = S().selected;
}

const std::string& Localization::SystemLocale() {
  return AvailableLocales()[S().system].code;
}

}  // namespace leaf
