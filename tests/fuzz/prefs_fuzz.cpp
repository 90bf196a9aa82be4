// The preference store read from any bytes at "prefs.json". Whatever it reads, a value set and
// flushed must be there on the next load, every other value it had read must come back unchanged,
// and the file it writes must be exactly what it writes again after loading it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "fuzz_check.hpp"
#include "platform/prefs.hpp"
#include "platform/storage.hpp"

namespace {

using leaf::MemoryStore;
using leaf::PreferenceStore;

// Keys the game reads, and short ones that fuzzed documents find easily.
constexpr std::string_view kKeys[] = {"Gold",       "Likes",           "Level", "TutorialStep",
                                      "Sounds",     "PotOpened_Pot_1", "a",     "",
                                      "SampleTaps", "Upgrades_Plant_1"};
constexpr size_t kKeyCount = sizeof kKeys / sizeof kKeys[0];
constexpr int32_t kNoInt = 0x5eed;
constexpr std::string_view kNoString = "(none)";

struct Seen {
  bool has = false;
  int32_t number = 0;
  std::string text;
  bool operator==(const Seen&) const = default;
};

Seen Look(const PreferenceStore& prefs, std::string_view key) {
  return {prefs.HasKey(key), prefs.GetInt(key, kNoInt), prefs.GetString(key, kNoString)};
}

uint32_t Hash(std::string_view text) {
  uint32_t h = 2166136261u;
  for (unsigned char c : text)
    h = (h ^ c) * 16777619u;
  return h;
}

std::string Written(const MemoryStore& store) {
  return store.Read(PreferenceStore::kFileName).value_or("(no file)");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  MemoryStore store;
  store.Replace(PreferenceStore::kFileName, input);

  PreferenceStore prefs(store);
  prefs.Load();
  // A file it could not read is set aside and the store starts empty; one it kept, it took whole.
  const bool took_file = store.Exists(PreferenceStore::kFileName);
  Seen before[kKeyCount];
  for (size_t i = 0; i < kKeyCount; ++i)
    before[i] = Look(prefs, kKeys[i]);

  // One key gets a new value: a number, or a string with what JSON must escape.
  const uint32_t h = Hash(input);
  const size_t chosen = h % kKeyCount;
  const std::string_view key = kKeys[chosen];
  const int32_t number = static_cast<int32_t>(h);
  const std::string text = "\"quote\\ \n\t\x01 caf\xC3\xA9 " + std::to_string(h);
  const bool as_number = (h >> 8) & 1;
  // Set twice so the store always has something to write, even if the value was there already.
  auto set = [&](PreferenceStore& p) {
    if (as_number) {
      p.SetInt(key, number ^ 1);
      p.SetInt(key, number);
    } else {
      p.SetString(key, "");
      p.SetString(key, text);
    }
  };
  set(prefs);
  leaf::fuzz::Check(prefs.Flush(), "the preference store could not be written");
  const std::string first = Written(store);

  PreferenceStore reloaded(store);
  reloaded.Load();
  leaf::fuzz::Check(store.Exists(PreferenceStore::kFileName),
                    "the store's own file was set aside as unreadable", first);
  if (as_number)
    leaf::fuzz::Check(reloaded.GetInt(key, kNoInt ^ 1) == number,
                      "a number set and flushed did not survive a load", first);
  else
    leaf::fuzz::Check(reloaded.GetString(key) == text, "a string set and flushed did not survive",
                      first);
  for (size_t i = 0; i < kKeyCount; ++i)
    if (i != chosen)
      leaf::fuzz::Check(Look(reloaded, kKeys[i]) == before[i],
                        "a value changed on its way through the file", input, first);
  // Every member of a file it took must have come through too, whatever its key, but for the
  // values the store cannot hold: those are left out, and named.
  if (took_file) {
    const auto doc = nlohmann::json::parse(input, nullptr, false);
    for (auto& [k, v] : doc.items()) {
      if (k == key) continue;
      const bool holds =
          v.is_string() ||
          (v.is_number_integer() && !(v.is_number_unsigned() && v.get<uint64_t>() > INT32_MAX) &&
           v.get<int64_t>() >= INT32_MIN && v.get<int64_t>() <= INT32_MAX);
      if (!holds) {
        leaf::fuzz::Check(!reloaded.HasKey(k) && !prefs.faults().empty(),
                          "a value the store cannot hold was kept, or not named", input, first);
        continue;
      }
      const bool same = v.is_string() ? reloaded.GetString(k, kNoString) == v.get<std::string>()
                                      : reloaded.GetInt(k, kNoInt) == v.get<int64_t>() &&
                                            reloaded.GetInt(k, kNoInt ^ 1) == v.get<int64_t>();
      leaf::fuzz::Check(same, "a value of the file read did not come through", input, first);
    }
  }

  // The same value again, through a change and back: the file must come out byte for byte.
  set(reloaded);
  leaf::fuzz::Check(reloaded.Flush(), "the reloaded preference store could not be written");
  leaf::fuzz::Check(Written(store) == first, "the preference file changed when read and written",
                    first, Written(store));
  return 0;
}
