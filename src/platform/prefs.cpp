#include "platform/prefs.hpp"

#include <limits>
#include <optional>

#include <nlohmann/json.hpp>

#include "platform/app.hpp"
#include "platform/log.hpp"
#include "platform/storage.hpp"

namespace leaf {
namespace {

std::optional<int32_t> AsInt32(const nlohmann::json& v) {
  constexpr int64_t lo = std::numeric_limits<int32_t>::min();
  constexpr int64_t hi = std::numeric_limits<int32_t>::max();
  if (v.is_number_unsigned())
    return v.get<uint64_t>() <= static_cast<uint64_t>(hi) ? std::optional(v.get<int32_t>())
                                                          : std::nullopt;
  if (v.is_number_integer() && v.get<int64_t>() >= lo && v.get<int64_t>() <= hi)
    return static_cast<int32_t>(v.get<int64_t>());
  return std::nullopt;
}

}  // namespace

PreferenceStore::PreferenceStore(DataStore& store) : store_(store) {}

void PreferenceStore::Load() {
  values_.clear();
  dirty_ = false;
  auto text = store_.Read(kFileName);
  if (!text) return;

  // A plain (sorted) JSON object: the ordered kind finds each key by a linear search, which
  // makes a store of many keys quadratic to read.
  auto doc = nlohmann::json::parse(*text, nullptr, false);
  std::string problem;
  if (doc.is_discarded() || !doc.is_object()) problem = "it is not a JSON object";
  if (problem.empty()) {
    for (auto& [key, v] : doc.items()) {
      if (v.is_string()) {
        values_[key] = v.get<std::string>();
      } else if (auto i = AsInt32(v)) {
        values_[key] = *i;
      } else {
        problem = "the value of '" + key + "' is neither a 32-bit integer nor a string";
        break;
      }
    }
  }
  if (problem.empty()) return;

  values_.clear();
  auto aside = store_.KeepAside(kFileName);
  Log::Error("Preferences in {} could not be read ({}); kept aside as '{}', starting with none",
             store_.Describe(), problem, aside ? *aside : std::string("(could not move it)"));
}

bool PreferenceStore::Flush() {
  if (!dirty_) return true;
  // Written straight into text, key by key (the keys are unique and sorted already), so the cost
  // grows with the store, not with its square.
  std::string out = "{";
  bool first = true;
  for (auto& [key, v] : values_) {
    if (!first) out += ',';
    first = false;
    out += nlohmann::json(key).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    out += ':';
    if (auto* i = std::get_if<int32_t>(&v))
      out += std::to_string(*i);
    else
      out += nlohmann::json(std::get<std::string>(v))
                 .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  }
  out += '}';
  if (!store_.Replace(kFileName, out)) return false;
  dirty_ = false;
  return true;
}

int32_t PreferenceStore::GetInt(std::string_view key, int32_t fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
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
bool Prefs::Save() {
  return App::Current().prefs().Flush();
}

}  // namespace leaf
