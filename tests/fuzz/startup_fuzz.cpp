// A whole start of the game on a data folder of any bytes: boot as the leafnook program does,
// play a few frames and go to the background, which saves. Whatever the folder held, nothing may
// crash, leak or trip a sanitizer, and what the pause wrote must be readable by the next start.
//
// The input is the folder: records of one byte naming the file (its value modulo the number of
// names below), two bytes of length (little-endian) and that many bytes of content (fewer when
// the input ends first). A later record for a file replaces the earlier one.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "automation/driver.hpp"
#include "automation/game_commands.hpp"
#include "fuzz_check.hpp"
#include "platform/prefs.hpp"
#include "platform/storage.hpp"
#include "state/saves.hpp"
#include "state/stats.hpp"

namespace {

using Velmo::Saves::Saves;

constexpr std::string_view kFiles[] = {"prefs.json",   "prefs.json.backup", "saves",
                                       "saves.backup", "commit.journal",    "analytics.jsonl",
                                       "stats.json",   "stats.json.backup"};
constexpr size_t kFileCount = sizeof kFiles / sizeof kFiles[0];

std::map<std::string_view, std::string_view> Unframe(std::string_view input) {
  std::map<std::string_view, std::string_view> files;
  while (!input.empty()) {
    const std::string_view name = kFiles[static_cast<unsigned char>(input[0]) % kFileCount];
    size_t length = 0;
    if (input.size() >= 3)
      length = static_cast<unsigned char>(input[1]) | static_cast<unsigned char>(input[2]) << 8;
    input.remove_prefix(std::min<size_t>(input.size(), 3));
    files[name] = input.substr(0, length);
    input.remove_prefix(std::min(input.size(), length));
  }
  return files;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto files = Unframe(std::string_view(reinterpret_cast<const char*>(data), size));

  leaf::automation::DriverOptions options;
  options.clock = leaf::ParseIso8601("2026-12-22T10:00:00+03:00");
  options.make_store = [&files]() -> std::unique_ptr<leaf::DataStore> {
    auto store = std::make_unique<leaf::MemoryStore>();
    for (auto& [name, content] : files)
      store->Replace(name, content);
    return store;
  };
  options.boot = leaf::automation::BootGameForDriver;
  auto quiet = [](std::string_view) {};  // the logs may say anything
  leaf::automation::Driver driver(options, quiet, quiet);
  driver.AdvanceFrames(3);
  driver.app().Pause(true);

  leaf::DataStore& store = driver.app().data();
  const auto saved = store.Read(Saves::kFile);
  leaf::fuzz::Check(saved.has_value(), "going to the background left no save file");
  leaf::fuzz::Check(Saves::Parse(*saved).has_value(), "the save file just written does not read",
                    *saved);

  // The statistics just written read back as the game holds them.
  const auto stats = store.Read(Velmo::Stats::Stats::kFile);
  leaf::fuzz::Check(stats.has_value(), "going to the background left no statistics file");
  const auto figures = Velmo::Stats::Stats::Parse(*stats);
  leaf::fuzz::Check(figures && figures->values == Velmo::Stats::Stats::Current().values,
                    "the statistics just written do not read back", *stats);

  // The next start reads the preferences just written as they are now, without setting aside.
  const auto prefs_text = store.Read(leaf::PreferenceStore::kFileName);
  leaf::fuzz::Check(prefs_text.has_value(), "going to the background left no preference file");
  leaf::MemoryStore next;
  next.Replace(leaf::PreferenceStore::kFileName, *prefs_text);
  leaf::PreferenceStore prefs(next);
  prefs.Load();
  leaf::fuzz::Check(next.Exists(leaf::PreferenceStore::kFileName),
                    "the preference file just written was set aside as unreadable", *prefs_text);
  leaf::fuzz::Check(
      prefs.GetInt("Gold", ~Saves::Gold()) == Saves::Gold() &&
          prefs.GetInt("Likes", ~Saves::Likes()) == Saves::Likes() &&
          prefs.GetInt("TutorialStep", ~Saves::TutorialStep()) == Saves::TutorialStep(),
      "the saved balances or tutorial step differ from the game's", *prefs_text);

  driver.app().Pause(false);
  driver.AdvanceFrames(1);
  return 0;
}
