/*
 * Keeps preferences in a sorted map and moves them to and from JSON text in a data store, with a
 * fallback to a backup file. Loading parses the main file, or the backup when that fails, and
 * remembers the exact text it read. Setters only change the map and mark it dirty; a flush writes
 * the new text together with the remembered one as the backup. The static functions at the end
 * forward to the current app's store.
 */
#include "platform/prefs.hpp"

#include <optional>

#include "platform/app.hpp"
#include "platform/json.hpp"
#include "platform/log.hpp"
#include "platform/storage.hpp"

namespace leaf {

PreferenceStore::PreferenceStore(DataStore& store) : store_(store) {}

std::optional<PreferenceStore::Values> PreferenceStore::Parse(std::string_view text,
                                                              std::string& problem,
                                                              ValueFaults& faults) const {
  // Read as the text goes, straight into the sorted map: a store of many keys costs no tree of
  // values. A member repeated keeps its last value, so a value of the wrong kind is only a fault
  // when nothing after it replaced it.
  using Token = JsonReader::Token;
  JsonReader r(text);
  Token t = r.Next();
  if (t == Token::Error) {
    problem = "it is not JSON: " + r.error().Describe();
    return std::nullopt;
  }
  if (t != Token::BeginObject) {
    problem = "it is not a JSON object";
    return std::nullopt;
  }
  Values values;
  // Faults wait here until the whole text is read, since a later member may still replace a wrong
  // value. {"a":null,"a":1} gives a = 1 and no fault, while {"a":1,"a":null} leaves a out and
  // reports it.
  std::map<std::string, std::string, std::less<>> wrong;  // key -> the value it held
  while ((t = r.Next()) == Token::Key) {
    // Stored sorted, so the place found from the end is nearly always the right one.
    auto it = values.try_emplace(values.end(), std::string(r.text()));
    bool good = true;
    const Token v = r.Next();
    switch (v) {
      case Token::String:
        it->second = std::string(r.text());
        break;
      case Token::Int:
        // 2147483647 is kept; 2147483648 is a fault, not a wrapped number.
        if (r.integer() >= INT32_MIN && r.integer() <= INT32_MAX)
          it->second = static_cast<int32_t>(r.integer());
        else
          good = false;
        break;
      case Token::BeginObject:
      case Token::BeginArray:
        // The nested value must be read to its end, or its own keys would be taken for members of
        // the store.
        if (!r.SkipValue()) t = Token::Error;
        good = false;
        break;
      case Token::Error:
        // The break leaves only the switch, so t carries the error to the check below it.
        t = Token::Error;
        break;
      default:
        good = false;
    }
    if (t == Token::Error) break;
    if (good) {
      if (!wrong.empty()) wrong.erase(it->first);
    } else {
      wrong.insert_or_assign(it->first, r.Describe(v));
      // The entry was made before its value was known. Left in place, it would read as a default 0
      // or as an earlier value of the same key.
      values.erase(it);
    }
  }
  // Only the end of the text may follow the closing brace; anything else refuses the whole file.
  if (t == Token::EndObject) t = r.Next();
  if (t != Token::End) {
    problem = "it is not JSON: " + r.error().Describe();
    return std::nullopt;
  }
  for (auto& [key, value] : wrong)
    faults.Add(
        {key, "is " + value + ", neither a 32-bit whole number nor a text", "it is left out"});
  return values;
}

std::optional<std::string> PreferenceStore::ReadGood(std::string_view name) {
  auto text = store_.Read(name);
  // An absent file is normal and passes without a log line. A name that is taken but gives no text
  // goes on to be kept aside.
  if (!text && !store_.Occupied(name)) return std::nullopt;
  std::string problem = "it could not be read as a file";
  if (text) {
    ValueFaults faults;
    if (auto values = Parse(*text, problem, faults)) {
      values_ = std::move(*values);
      faults_ = std::move(faults);
      // Values left out are mended: the mended store is written, and never over the backup.
      backup_held_ = !faults_.empty();
      dirty_ = !faults_.empty();
      return text;
    }
  }
  // Never deleted: the bytes stay for a person to look at.
  auto aside = store_.KeepAside(name);
  Log::Error("Preferences '{}' in {} could not be read ({}); kept aside as '{}'", name,
             store_.Describe(), problem, aside ? *aside : std::string("(could not move it)"));
  return std::nullopt;
}

// Starts from nothing, so changes not yet flushed are dropped. The committer stays set.
void PreferenceStore::Load() {
  values_.clear();
  faults_ = {};
  backup_held_ = false;
  dirty_ = false;
  source_ = Source::None;
  committed_.reset();
  if (auto text = ReadGood(kFileName)) {
    source_ = Source::File;
    committed_ = std::move(text);
    return;
  }
  if (LoadBackup())
    Log::Warning("The preferences were restored from the backup '{}' in {}", kBackupName,
                 store_.Describe());
}

// Unlike LoadBackup, this changes no member and moves no file aside: a backup that does not parse
// just gives nullopt.
std::optional<PreferenceStore::Contents> PreferenceStore::ReadBackup() const {
  auto text = store_.Read(kBackupName);
  if (!text) return std::nullopt;
  Contents c;
  std::string problem;
  auto values = Parse(*text, problem, c.faults);
  if (!values) return std::nullopt;
  c.values = std::move(*values);
  return c;
}

bool PreferenceStore::LoadBackup() {
  // ReadGood writes these members only when it succeeds, so on failure the old values are moved
  // back. The dirty flag, the source and the committed text are then still as they were.
  auto before = std::move(values_);
  auto faults_before = std::move(faults_);
  const bool held_before = backup_held_;
  auto text = ReadGood(kBackupName);
  if (!text) {
    values_ = std::move(before);
    faults_ = std::move(faults_before);
    backup_held_ = held_before;
    return false;
  }
  source_ = Source::Backup;
  committed_ = std::move(text);
  dirty_ = true;  // the file itself is written again at the next save
  return true;
}

std::string PreferenceStore::Text() const {
  // Written straight into text, key by key (the keys are unique and sorted already), so the cost
  // grows with the store, not with its square.
  std::string out = "{";
  bool first = true;
  // Integers are written bare and strings quoted, so Parse gets each value back in its own kind:
  // {"name":"x","score":5}. An empty store gives {}.
  for (auto& [key, v] : values_) {
    if (!first) out += ',';
    first = false;
    AppendJsonString(out, key);
    out += ':';
    if (auto* i = std::get_if<int32_t>(&v))
      out += std::to_string(*i);
    else
      AppendJsonString(out, std::get<std::string>(v));
  }
  out += '}';
  return out;
}

std::vector<DataStore::Write> PreferenceStore::CommitFiles(std::string& text) const {
  text = Text();
  std::vector<DataStore::Write> files;
  // With {"a":1} committed and a now 2, the backup gets {"a":1} and the main file {"a":2}. A store
  // that has read or written nothing yet has no earlier text, so only the main file is written.
  if (committed_ && !backup_held_) files.push_back({std::string(kBackupName), *committed_});
  files.push_back({std::string(kFileName), text});
  return files;
}

// Call this only once the files are stored: the text becomes the next commit's backup, and
// clearing the dirty flag stops further writes.
void PreferenceStore::Committed(std::string text) {
  committed_ = std::move(text);
  dirty_ = false;
}

bool PreferenceStore::Flush() {
  if (!dirty_) return true;
  // The flag is not cleared on this path, so a committer has to call Committed itself after
  // storing what CommitFiles gave it.
  if (committer_) return committer_();
  std::string text;
  if (!store_.Commit(CommitFiles(text))) return false;
  Committed(std::move(text));
  return true;
}

int32_t PreferenceStore::GetInt(std::string_view key, int32_t fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  // A value of the other kind gives the fallback; nothing is converted, so the text "5" does not
  // read as 5.
  auto* i = std::get_if<int32_t>(&it->second);
  return i ? *i : fallback;
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return std::string(fallback);
  auto* s = std::get_if<std::string>(&it->second);
  return s ? *s : std::string(fallback);
}

void PreferenceStore::SetInt(std::string_view key, int32_t value) {
  auto it = values_.find(key);
  // Setting the value already held leaves the store clean and costs no write. A value of the other
  // kind never compares equal, so it is replaced.
  if (it != values_.end() && it->second == Value(value)) return;
  values_.insert_or_assign(std::string(key), value);
  dirty_ = true;
}

void PreferenceStore::SetString(std::string_view key, std::string_view value) {
  auto it = values_.find(key);
  if (it != values_.end() && it->second == Value(std::string(value))) return;
  values_.insert_or_assign(std::string(key), std::string(value));
  dirty_ = true;
}

bool PreferenceStore::HasKey(std::string_view key) const {
  return values_.count(key) > 0;
}

void PreferenceStore::DeleteKey(std::string_view key) {
  auto it = values_.find(key);
  if (it == values_.end()) return;
  values_.erase(it);
  dirty_ = true;
}

void PreferenceStore::DeleteAll() {
  faults_ = {};
  backup_held_ = false;  // nothing read is kept: the store starts clean
  // With no values and no file there is nothing to erase. An existing file, even with an empty
  // map, is still overwritten with {}.
  if (values_.empty() && !store_.Exists(kFileName)) return;
  values_.clear();
  dirty_ = true;
}

int32_t Prefs::GetInt(std::string_view key, int32_t fallback) {
  return App::Current().prefs().GetInt(key, fallback);
}
std::string Prefs::GetString(std::string_view key, std::string_view fallback) {
  return App::Current().prefs().GetString(key, fallback);
}
void Prefs::SetInt(std::string_view key, int32_t value) {
  App::Current().prefs().SetInt(key, value);
}
void Prefs::SetString(std::string_view key, std::string_view value) {
  App::Current().prefs().SetString(key, value);
}
bool Prefs::HasKey(std::string_view key) {
  return App::Current().prefs().HasKey(key);
}
void Prefs::DeleteKey(std::string_view key) {
  App::Current().prefs().DeleteKey(key);
}
void Prefs::DeleteAll() {
  App::Current().prefs().DeleteAll();
}
// True also when nothing was pending.
bool Prefs::Save() {
  return App::Current().prefs().Flush();
}

}  // namespace leaf
