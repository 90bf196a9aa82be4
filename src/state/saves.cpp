#include "state/saves.hpp"

#include <algorithm>
#include <charconv>
#include <limits>
#include <variant>

#include "platform/app.hpp"
#include "platform/format.hpp"
#include "platform/function.hpp"
#include "platform/json.hpp"
#include "platform/log.hpp"
#include "platform/prefs.hpp"
#include "platform/time.hpp"
#include "state/stats.hpp"
#include "state/transfer.hpp"

namespace Velmo::Saves {
namespace {

using namespace world_enums;

// The run's state: made with the App, loaded at its first use, dropped with the App.
struct State {
  static constexpr std::string_view kRunState = "saves";
  bool loaded = false;
  bool first_start = false;
  bool helper_created = false;
  int32_t level = 0, location = 0, gold = 50, likes = 50, last_opened_plant = -1;
  bool sounds = true, vibro = true;
  int32_t tutorial_step = 0;
  std::shared_ptr<Saves::DataPreset> data = std::make_shared<Saves::DataPreset>();
  leaf::Function<std::shared_ptr<Saves::DataPreset>()> builder;
  std::string committed_doc;  // the save file as last loaded or committed
  std::string scratch;        // the document as it would be written now
  // Real seconds. The first look waits for the room's first document, made a second in.
  double next_check = 2.0;
  double retry_after = 0.0;
  bool failing = false;
  bool from_backup = false;  // the room and preferences came from the backups
  // The save files were set aside unreadable: saved again at once, so that a start after a kill
  // finds a game and does not take itself for a first start.
  bool save_at_once = false;
  // The save loaded was mended: this run's saves leave the backups, the last good copy, alone.
  bool backups_held = false;
  bool storage_full = false;  // why the failing saves fail
  // The stored game was replaced (an import, a backup restored): this run's room is no longer
  // the stored one, and saves nothing more until the game starts again on the new one.
  bool replaced = false;
  // The rolling backups' times by slot (INT64_MIN: free), read at load.
  std::vector<int64_t> backup_times;
  // Without any backup, the first is kept ten minutes into the run: a save a new player makes
  // in their first seconds is no backup worth a slot (and a new player's start stays small).
  int64_t first_backup_at = 0;
  std::optional<int64_t> saved_before;  // kSavedAtKey as this start found it
  // GameStatusHelper::Hold.
  bool held = false;
};

// How often the helper looks for unsaved progress, and how soon a failed save is tried again
// by anything but a lifecycle save (which always tries).
constexpr double kCheckEvery = 1.0;
constexpr double kRetryAfter = 2.0;

// The scalars' preference keys and defaults, in the order they are read and written.
// A stored value outside lo..hi is damage, and reads as the default.
struct Scalar {
  const char* key;
  int32_t State::*number;
  bool State::*flag;
  int32_t fallback;
  int32_t lo = INT32_MIN, hi = INT32_MAX;
};
constexpr Scalar kScalars[] = {
    {"Level", &State::level, nullptr, 0, 0},
    {"Location", &State::location, nullptr, 0, 0},
    {"Gold", &State::gold, nullptr, 50, 0},
    {"Likes", &State::likes, nullptr, 50, 0},
    {"LastOpenedPlant", &State::last_opened_plant, nullptr, -1, -1},
    {"Sounds", nullptr, &State::sounds, 1},  // on exactly when 1: any number reads
    {"Vibro", nullptr, &State::vibro, 1},
    {"TutorialStep", &State::tutorial_step, nullptr, 0, -1},  // past the last: finished
};

void Load(State& s);
bool Commit(State& s, bool forced, std::string doc);

State& S() {
  State& s = leaf::Context<State>();
  if (!s.loaded) {
    s.loaded = true;  // first, so that what Load asks of Saves sees the defaults
    Load(s);
  }
  return s;
}

leaf::DataStore& Store() {
  return leaf::App::Current().data();
}

int32_t Saturated(int64_t v) {
  if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(v);
}

// One of the two save files as it was read: absent, unusable (then kept aside, with a log line),
// or read, with what its form got wrong.
struct DocumentFile {
  enum class Found { Absent, Good, Bad } found = Found::Absent;
  std::optional<Saves::DataPreset> doc;
  std::string text;
  leaf::ValueFaults faults;
  bool clean() const { return found == Found::Good && faults.empty(); }
};
DocumentFile ReadDocument(leaf::DataStore& store, const char* name) {
  DocumentFile f;
  auto read = store.Read(name);
  if (!read && !store.Occupied(name)) return f;
  if (read)
    if ((f.doc = Saves::Parse(*read, &f.faults))) {
      f.text = std::move(*read);
      f.found = DocumentFile::Found::Good;
      return f;
    }
  auto aside = store.KeepAside(name);
  leaf::Log::Error("The save file '{}' in {} could not be read ({}); kept aside as '{}'", name,
                   store.Describe(),
                   !read           ? "it is not a regular file"
                   : read->empty() ? "it is empty"
                                   : "it is not a save document",
                   aside.value_or("(could not be moved)"));
  f.found = DocumentFile::Found::Bad;
  return f;
}

// What the keys of the other Parts must hold; any other key may hold what the store can.
struct PrefRule {
  const char* key;
  bool prefix;  // a family: the key begins so
  bool text;    // a decimal number as text
  int64_t lo, hi;
  int32_t fallback;
};
constexpr PrefRule kOtherKeys[] = {
    {"LastChestReward", false, false, -1, INT32_MAX, -1},
    {"PotOpened_", true, false, INT32_MIN, INT32_MAX, 0},
    // Unix seconds, before 1970 too: a clock set back (a script's) starts timers there.
    {"Upgrades_", true, true, INT64_MIN, INT64_MAX, 0},
    {"SunbeamCountdown", false, false, 0, INT32_MAX, 0},
    {"SavedAt", false, true, INT64_MIN, INT64_MAX, 0},
};

// The rule of a key, the scalars' made from their own table.
std::optional<PrefRule> RuleOf(std::string_view key) {
  for (const Scalar& k : kScalars)
    if (key == k.key) return PrefRule{k.key, false, false, k.lo, k.hi, k.fallback};
  for (const PrefRule& r : kOtherKeys)
    if (r.prefix ? key.starts_with(r.key) : key == r.key) return r;
  return std::nullopt;
}

std::string DefaultOf(const std::optional<PrefRule>& rule) {
  if (!rule) return "it is left out";
  if (rule->prefix) return "it is left out, as if never stored";
  return leaf::Format("it takes its default {}", rule->fallback);
}

// What is wrong with one stored value, as the game reads it.
std::optional<leaf::ValueFault> CheckPref(const std::string& key,
                                          const leaf::PreferenceStore::Value& value) {
  const auto rule = RuleOf(key);
  if (!rule) return std::nullopt;
  const auto* number = std::get_if<int32_t>(&value);
  const auto* text = std::get_if<std::string>(&value);
  int64_t n = number ? *number : 0;
  bool kind = rule->text ? text != nullptr : number != nullptr;
  if (kind && text) {
    auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), n);
    kind = !text->empty() && ec == std::errc() && end == text->data() + text->size();
  }
  if (!kind)
    return leaf::ValueFault{
        key,
        leaf::Format("is {}, not {}", text ? leaf::DescribeText(*text) : leaf::Format("{}", n),
                     rule->text ? "a whole number as text" : "a whole number"),
        DefaultOf(rule)};
  if (n >= rule->lo && n <= rule->hi) return std::nullopt;
  return leaf::ValueFault{key,
                          rule->hi >= INT32_MAX
                              ? leaf::Format("is {}, below {}", n, rule->lo)
                              : leaf::Format("is {}, outside {} to {}", n, rule->lo, rule->hi),
                          DefaultOf(rule)};
}

// What is wrong with the preferences as the game reads them: the values the store itself could
// not keep, those of the wrong kind or out of range, and a missing scalar (every save writes
// all of them, and this is only asked beside a save).
leaf::ValueFaults PrefsFaults(const leaf::PreferenceStore::Values& values,
                              const leaf::ValueFaults& kinds) {
  leaf::ValueFaults out;
  for (const leaf::ValueFault& f : kinds.listed)
    out.Add({f.key, f.problem, DefaultOf(RuleOf(f.key))});
  out.total += kinds.total - kinds.listed.size();
  for (const Scalar& k : kScalars)
    if (!values.count(k.key) &&
        std::none_of(kinds.listed.begin(), kinds.listed.end(),
                     [&](const leaf::ValueFault& f) { return f.key == k.key; }))
      out.Add({k.key, "is missing", leaf::Format("it takes its default {}", k.fallback)});
  for (const auto& [key, value] : values)
    if (auto fault = CheckPref(key, value)) out.Add(std::move(*fault));
  return out;
}

// Tells what was wrong with a file, value by value. `mended`: the file stands, its bad values
// taking their defaults; else a whole earlier save stands in for it.
void LogFaults(const char* what, std::string_view name, const leaf::ValueFaults& faults,
               bool mended) {
  const std::string dir = Store().Describe();
  for (const leaf::ValueFault& f : faults.listed)
    leaf::Log::Warning("{} '{}' in {} is damaged: {} {}{}{}", what, name, dir, f.key, f.problem,
                       mended ? "; " : "", mended ? f.fix : "");
  if (faults.total > faults.listed.size())
    leaf::Log::Warning("{} '{}' in {} has {} more damaged values", what, name, dir,
                       faults.total - faults.listed.size());
}

void KeepDamagedAside(const char* what, std::string_view name) {
  leaf::DataStore& store = Store();
  auto aside = store.KeepAside(name);
  leaf::Log::Error("{} '{}' in {} is damaged; kept aside as '{}'", what, name, store.Describe(),
                   aside.value_or("(could not be moved)"));
}

constexpr const char* kSaveFile = "The save file";
constexpr const char* kPrefsFile = "Preferences";

// Reads the save document, and chooses where the preferences come from. A file that cannot be
// read, or that reads but breaks its form, is damaged; the last good pair (the backups of both
// files, written by one save) then stands in whole, so that the room and the gold always come
// from the same save: a room from one save with the gold of another would hand out or take away
// purchases. With no good pair, each file stands as well as it can: a damaged one that reads
// keeps every value but the bad ones, which take their defaults; one that does not read gives
// way to its own backup, or to an empty document.
// Out of line, as a new player's start never reads a save: what that start runs is what the
// page fetches before its first frame (apps/web/tools/split.mjs).
[[gnu::noinline]] std::shared_ptr<Saves::DataPreset> LoadDocument(State& s, leaf::DataStore& store,
                                                                  leaf::PreferenceStore& prefs) {
  using leaf::PreferenceStore;
  DocumentFile main = ReadDocument(store, Saves::kFile);
  const bool prefs_from_backup = prefs.source() == PreferenceStore::Source::Backup;
  const bool prefs_clean = PrefsFaults(prefs.values(), prefs.faults()).empty();
  if (main.clean() && prefs_clean && !prefs_from_backup) {
    s.committed_doc = std::move(main.text);
    return std::make_shared<Saves::DataPreset>(std::move(*main.doc));
  }

  DocumentFile backup = ReadDocument(store, Saves::kBackup);
  bool pair = backup.clean();
  if (pair && prefs_from_backup) {
    pair = prefs_clean;  // the store holds its backup already
  } else if (pair) {
    auto b = prefs.ReadBackup();
    pair = b && PrefsFaults(b->values, b->faults).empty();
  }
  if (pair) {
    if (main.found == DocumentFile::Found::Good && !main.faults.empty()) {
      LogFaults(kSaveFile, Saves::kFile, main.faults, false);
      KeepDamagedAside(kSaveFile, Saves::kFile);
    }
    if (!prefs_from_backup) {
      if (!prefs_clean) {
        LogFaults(kPrefsFile, PreferenceStore::kFileName,
                  PrefsFaults(prefs.values(), prefs.faults()), false);
        KeepDamagedAside(kPrefsFile, PreferenceStore::kFileName);
      }
      prefs.LoadBackup();
    }
    leaf::Log::Warning(
        "The room was restored from the backup save '{}' in {}, with the preferences saved with "
        "it",
        Saves::kBackup, store.Describe());
    s.committed_doc = std::move(backup.text);
    s.from_backup = true;
    return std::make_shared<Saves::DataPreset>(std::move(*backup.doc));
  }

  // No good pair: the room and the preferences may now come from different saves, or be mended.
  // Either way they are no pair to keep, and the backups stay as they are this run.
  s.backups_held = true;
  DocumentFile* used = nullptr;
  if (main.found == DocumentFile::Found::Good) {
    used = &main;
  } else if (backup.found == DocumentFile::Found::Good) {
    used = &backup;
    const bool paired = prefs_from_backup || prefs.LoadBackup();
    leaf::Log::Warning("The room was restored from the backup save '{}' in {}{}", Saves::kBackup,
                       store.Describe(), paired ? ", with the preferences saved with it" : "");
    s.from_backup = true;
  }
  if (!used) {
    leaf::Log::Warning("No readable save was left; the room starts from an empty document");
    s.save_at_once = true;
    return std::make_shared<Saves::DataPreset>();
  }
  if (!used->faults.empty())
    LogFaults(kSaveFile, used == &main ? Saves::kFile : Saves::kBackup, used->faults, true);
  // The document text stays what was read: the next save sees that the mended one differs.
  s.committed_doc = std::move(used->text);
  return std::make_shared<Saves::DataPreset>(std::move(*used->doc));
}

// The preferences as the game reads them: a bad value is dropped, so that it reads as its
// default, and told; the rest stays.
[[gnu::noinline]] void MendPreferences(State& s, leaf::PreferenceStore& prefs) {
  const leaf::ValueFaults faults = PrefsFaults(prefs.values(), prefs.faults());
  if (faults.empty()) return;
  LogFaults(kPrefsFile,
            prefs.source() == leaf::PreferenceStore::Source::Backup
                ? leaf::PreferenceStore::kBackupName
                : leaf::PreferenceStore::kFileName,
            faults, true);
  std::vector<std::string> bad;  // the store's own faults are left out already
  for (const auto& [key, value] : prefs.values())
    if (CheckPref(key, value)) bad.push_back(key);
  for (const std::string& key : bad)
    prefs.DeleteKey(key);
  s.backups_held = true;
}

void Load(State& s) {
  leaf::DataStore& store = Store();
  leaf::PreferenceStore& prefs = leaf::App::Current().prefs();
  // A backup alone is a game too: the file may have been kept aside as damaged by a run that
  // ended before it saved again. Anything at the names counts, even what cannot be read: a
  // first start would wipe the preferences.
  const bool exists = store.Occupied(Saves::kFile) || store.Occupied(Saves::kBackup);
  s.first_start = !exists;
  if (!exists) prefs.DeleteAll();
  s.data = exists ? LoadDocument(s, store, prefs) : std::make_shared<Saves::DataPreset>();
  if (exists) MendPreferences(s, prefs);
  if (Saves::Validate(*s.data) > 0) s.backups_held = true;
  if (Stats::Stats::Load(s.first_start, s.from_backup)) s.backups_held = true;
  for (const Scalar& k : kScalars) {
    const int32_t v = prefs.GetInt(k.key, k.fallback);
    if (k.flag)
      s.*k.flag = v == 1;  // on exactly when stored as 1
    else
      s.*k.number = v;
  }
  if (s.backups_held) {
    prefs.HoldBackup();
    leaf::Log::Warning(
        "The save was mended as it was loaded; the backups in {} stay as they are until a save "
        "loads whole",
        store.Describe());
  }
  {
    const std::string at = prefs.GetString(Saves::kSavedAtKey, "");
    int64_t v = 0;
    auto [end, ec] = std::from_chars(at.data(), at.data() + at.size(), v);
    if (!at.empty() && ec == std::errc() && end == at.data() + at.size()) s.saved_before = v;
  }
  // Whatever writes the preferences writes the whole save with them.
  prefs.SetCommitter([] { return Commit(S(), false, {}); });
  s.backup_times.assign(kBackups, INT64_MIN);
  for (const Backup& b : ListBackups(store))
    s.backup_times[static_cast<size_t>(b.slot)] = b.summary.time;
  s.first_backup_at = leaf::Time::Now().unix_ms / 1000 + kBackupEvery;
  if (s.save_at_once) Commit(s, true, {});
  GameStatusHelper::Create();
}

// The scalars as they would be stored, and whether the save file's text is new.
bool Changed(State& s, const std::string& doc) {
  const leaf::PreferenceStore& prefs = leaf::App::Current().prefs();
  if (prefs.dirty() || doc != s.committed_doc || Stats::Stats::Dirty()) return true;
  for (const Scalar& k : kScalars)
    if (prefs.GetInt(k.key, k.fallback) != (k.flag ? (s.*k.flag ? 1 : 0) : s.*k.number))
      return true;
  return false;
}

// Writes everything one save holds as one unit: the scalars and the rest of the preference
// store, the save file, and the previous good save of both as their backups.
bool Commit(State& s, bool forced, std::string doc) {
  // A store held read-only (the game plays in another tab) is written by nobody, and no one is
  // told: nothing failed.
  if (Store().read_only()) return false;
  const double now = leaf::Time::realtimeAsDouble();
  if (s.replaced) return false;
  if (!forced && s.failing && now < s.retry_after) return false;
  leaf::PreferenceStore& prefs = leaf::App::Current().prefs();
  for (const Scalar& k : kScalars)
    prefs.SetInt(k.key, k.flag ? (s.*k.flag ? 1 : 0) : s.*k.number);
  prefs.SetString(Saves::kSavedAtKey, std::to_string(leaf::Time::Now().unix_ms / 1000));
  if (doc.empty()) doc = Saves::Serialize(*s.data);
  std::string prefs_text;
  std::vector<leaf::DataStore::Write> files = prefs.CommitFiles(prefs_text);
  // The backups are the last good pair: both are replaced, or neither.
  const bool backups = !s.backups_held && !prefs.backup_held();
  if (!s.committed_doc.empty() && backups) files.push_back({Saves::kBackup, s.committed_doc});
  files.push_back({Saves::kFile, doc});
  // A rolling backup rides in the same unit, so it is as whole as the save itself.
  const int64_t wall = leaf::Time::Now().unix_ms / 1000;
  const bool any = std::any_of(s.backup_times.begin(), s.backup_times.end(),
                               [](int64_t t) { return t != INT64_MIN; });
  // Not after a mended load: the oldest backup may be the last good copy.
  const int backup_slot =
      !s.backups_held && (any || wall >= s.first_backup_at) ? BackupSlot(s.backup_times, wall) : -1;
  if (backup_slot >= 0)
    files.push_back({BackupName(backup_slot), EncodeUnit({prefs_text, doc, wall})});
  std::string stats = Stats::Stats::Text();
  if (!Stats::Stats::Committed().empty() && backups)
    files.push_back({Stats::Stats::kBackup, Stats::Stats::Committed()});
  files.push_back({Stats::Stats::kFile, stats});
  if (!Store().Commit(files)) {
    if (!s.failing)
      leaf::Log::Error(
          "Progress could not be saved; the last save stays, and saving is tried "
          "again");
    s.failing = true;
    s.storage_full = Store().last_error() == leaf::DataStore::WriteError::Full;
    s.retry_after = now + kRetryAfter;
    return false;
  }
  if (s.failing) leaf::Log::Info("Progress is saved again");
  s.failing = false;
  prefs.Committed(std::move(prefs_text));
  s.committed_doc = std::move(doc);
  if (backup_slot >= 0) s.backup_times[static_cast<size_t>(backup_slot)] = wall;
  Stats::Stats::Stored(std::move(stats));
  return true;
}

}  // namespace

int32_t& Saves::Level() {
  return S().level;
}
int32_t& Saves::Location() {
  return S().location;
}
int32_t& Saves::Gold() {
  return S().gold;
}
int32_t& Saves::Likes() {
  return S().likes;
}
int32_t& Saves::LastOpenedPlant() {
  return S().last_opened_plant;
}
bool& Saves::Sounds() {
  return S().sounds;
}
bool& Saves::Vibro() {
  return S().vibro;
}
int32_t& Saves::TutorialStep() {
  return S().tutorial_step;
}
std::shared_ptr<Saves::DataPreset>& Saves::Data() {
  return S().data;
}

namespace {
// What a balance gained or paid counts in the statistics as it moves.
void Add(int32_t& balance, int32_t amount, Stats::Figure earned) {
  const int32_t before = balance;
  balance = Saturated(int64_t{balance} + amount);
  if (balance > before) Stats::Stats::Add(earned, int64_t{balance} - before);
}
}  // namespace

void Saves::AddGold(int32_t amount) {
  Add(Gold(), amount, Stats::Figure::GoldEarned);
}
void Saves::AddLikes(int32_t amount) {
  Add(Likes(), amount, Stats::Figure::LikesEarned);
}

namespace {
bool Spend(int32_t& balance, int32_t amount, const char* what, Stats::Figure spent) {
  if (amount < 0 || amount > balance) {
    leaf::Log::Warning("A purchase of {} {} was refused: the balance is {}", amount, what, balance);
    return false;
  }
  balance -= amount;  // 0 <= amount <= balance: no wrap
  Stats::Stats::Add(spent, amount);
  return true;
}
}  // namespace

leaf::Function<void()>& Saves::Purchased() {
  static leaf::Function<void()> told;
  return told;
}
bool Saves::SpendGold(int32_t amount) {
  const bool paid = Spend(Gold(), amount, "gold", Stats::Figure::GoldSpent);
  if (paid && amount > 0 && Purchased()) Purchased()();
  return paid;
}
bool Saves::SpendLikes(int32_t amount) {
  const bool paid = Spend(Likes(), amount, "likes", Stats::Figure::LikesSpent);
  if (paid && amount > 0 && Purchased()) Purchased()();
  return paid;
}

bool Saves::Exist() {
  S();
  return Store().Exists(kFile);
}

bool Saves::FirstStart() {
  return S().first_start;
}

std::optional<int64_t> Saves::SavedBeforeStart() {
  return S().saved_before;
}

void Saves::SetDocumentBuilder(leaf::Function<std::shared_ptr<DataPreset>()> builder) {
  S().builder = std::move(builder);
}

void Saves::UpdateData() {
  State& s = S();
  if (!s.builder) {
    leaf::Log::Warning("Saves.UpdateData: there is no room to read the save document from");
    return;
  }
  if (auto doc = s.builder()) s.data = doc;
}

bool Saves::Save() {
  return Commit(S(), true, {});
}

bool Saves::SavingFails() {
  return S().failing;
}

bool Saves::StorageFull() {
  return S().storage_full;
}

void Saves::HoldBackups() {
  State& s = S();
  if (s.backups_held) return;
  s.backups_held = true;
  leaf::App::Current().prefs().HoldBackup();
}

namespace {
bool Held() {
  return S().held;
}
}  // namespace

void GameStatusHelper::Hold(bool held) {
  S().held = held;
}

void GameStatusHelper::OnUpdate() {
  Stats::Stats::Tick(leaf::Time::unscaledDeltaTime());
  if (Held()) return;
  State& s = S();
  const double now = leaf::Time::realtimeAsDouble();
  if (now < s.next_check) return;
  s.next_check = now + kCheckEvery;
  Saves::Serialize(*s.data, s.scratch);
  if (Changed(s, s.scratch)) Commit(s, false, s.scratch);
}

bool Saves::PotStatus::IsPotOpened(PotType pot) {
  return leaf::App::Current().prefs().GetInt("PotOpened_" + std::string(Name(pot)), 0) == 1;
}

void Saves::PotStatus::OpenPot(PotType pot) {
  leaf::App::Current().prefs().SetInt("PotOpened_" + std::string(Name(pot)), 1);
}

std::optional<SaveUnit> Saves::Current() {
  State& s = S();
  if (!s.replaced && !Commit(s, true, {})) return std::nullopt;
  auto unit = StoredUnit(Store(), leaf::Time::Now().unix_ms / 1000);
  if (auto* u = std::get_if<SaveUnit>(&unit)) return *u;
  return std::nullopt;
}

bool Saves::ReplaceStored(const SaveUnit& unit) {
  State& s = S();
  if (!s.replaced) Commit(s, true, {});  // the game being replaced is kept whole, as it is now
  if (!Store().Commit(ReplaceWrites(Store(), unit, leaf::Time::Now().unix_ms / 1000))) {
    leaf::Log::Error("The game could not be replaced; the current one stays");
    return false;
  }
  leaf::Log::Info("The stored game was replaced; it is played from the next start");
  s.replaced = true;
  return true;
}

bool Saves::Replaced() {
  return S().replaced;
}

bool& GameStatusHelper::Created() {
  return S().helper_created;
}

void GameStatusHelper::Create() {
  if (Created()) return;
  leaf::GameObject* o = leaf::GameObject::Create(OBJECT_NAME);
  o->AddComponent<GameStatusHelper>();
  leaf::GameObject::DontDestroyOnLoad(o);
  Created() = true;
}

void GameStatusHelper::OnAppQuit() {
  if (!Held()) Saves::Save();
}
void GameStatusHelper::OnAppPause(bool paused) {
  Stats::Stats::SetPaused(paused);  // a hidden game is not being played
  if (paused && !Held()) Saves::Save();
}
void GameStatusHelper::OnAppFocus(bool focused) {
  if (!focused && !Held()) Saves::Save();
}
void GameStatusHelper::OnDestroy() {
  if (!Held()) Saves::Save();
}

}  // namespace Velmo::Saves
