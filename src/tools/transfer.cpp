/*
 * Moves the game out as a code and back in as a two-step exchange. Check and ChooseBackup hand
 * their decoding result to Hold, which keeps a readable unit in the context's State; Confirm alone
 * writes that unit to storage, and Cancel drops it. Export, Hold, Confirm and Cancel each leave a
 * Json result for Last and then tell the page through Backend().changed. The page's callbacks are
 * tested before they are called, so the functions also work with none set.
 */
#include "tools/transfer.hpp"

#include "platform/app.hpp"
#include "platform/log.hpp"
#include "platform/time.hpp"
#include "state/saves.hpp"

namespace Velmo::Transfer {
namespace {

struct State {
  static constexpr std::string_view kRunState = "transfer";
  leaf::Json last;  // null before any
  std::optional<Saves::SaveUnit> held;
  bool from_backup = false;
  std::optional<bool> persisted;
};

State& S() {
  return leaf::Context<State>();
}

std::string Iso(int64_t unix_seconds) {
  return leaf::FormatIso8601({unix_seconds * 1000, 0});
}

// "asking" is read from held at the moment of the call, so callers must set or reset held before
// they build the result. A null summary leaves out the time and the amounts.
leaf::Json Result(std::string kind, bool ok, const Saves::UnitSummary* summary,
                  std::string message = {}) {
  leaf::Json r = leaf::Json::Object();
  r.Set("kind", std::move(kind));
  r.Set("ok", ok);
  if (!message.empty()) r.Set("message", std::move(message));
  r.Set("asking", S().held.has_value());
  if (summary) {
    r.Set("time", Iso(summary->time));
    r.Set("gold", summary->gold);
    r.Set("likes", summary->likes);
    r.Set("plants", summary->plants);
  }
  return r;
}

void Changed() {
  if (auto& f = Backend().changed) f();
}

void Hold(std::variant<Saves::Decoded, Saves::Refusal> decoded, bool backup) {
  State& s = S();
  // What an earlier check held goes first, so after a refused code Confirm finds nothing to store.
  s.held.reset();
  if (auto* why = std::get_if<Saves::Refusal>(&decoded)) {
    s.last = Result("check", false, nullptr, why->message);
    s.last.Set("reason", why->reason);
  } else {
    auto& d = std::get<Saves::Decoded>(decoded);
    s.held = d.unit;
    s.from_backup = backup;
    s.last = Result("check", true, &d.summary);
    s.last.Set("from", backup ? "backup" : "code");
  }
  Changed();
}

}  // namespace

Page& Backend() {
  static Page page;
  return page;
}

void Export() {
  State& s = S();
  auto unit = Saves::Saves::Current();
  if (!unit) {
    s.last = Result("export", false, nullptr, "the game could not be saved to export it");
    Changed();
    return;
  }
  std::string code = Saves::EncodeCode(*unit);
  // The fresh code is read back just for its summary; if that fails, the export still counts and
  // simply carries no amounts.
  auto d = Saves::DecodeUnit(code);
  const auto* summary = std::get_if<Saves::Decoded>(&d);
  s.last = Result("export", true, summary ? &summary->summary : nullptr);
  s.last.Set("code", code);
  if (auto& f = Backend().show_export) f(code);
  Changed();
}

void AskForCode() {
  if (auto& f = Backend().ask_for_code) f();
}

void Check(std::string_view text) {
  Hold(Saves::DecodeUnit(text), false);
}

void ChooseBackup(int slot) {
  if (slot < 0 || slot >= Saves::kBackups)
    return Hold(Saves::Refusal{"missing", "there is no such backup"}, true);
  auto text = leaf::App::Current().data().Read(Saves::BackupName(slot));
  if (!text) return Hold(Saves::Refusal{"missing", "there is no such backup"}, true);
  Hold(Saves::DecodeUnit(*text), true);
}

void Confirm() {
  State& s = S();
  if (!s.held) return;
  const char* kind = s.from_backup ? "restore" : "import";
  auto d = Saves::DecodeUnit(Saves::EncodeUnit(*s.held));
  const auto* summary = std::get_if<Saves::Decoded>(&d);
  const bool ok = Saves::Saves::ReplaceStored(*s.held);
  // Dropped whether or not the storing worked, and before Result, so "asking" is false and another
  // try needs a new Check or ChooseBackup.
  s.held.reset();
  s.last = Result(kind, ok, summary ? &summary->summary : nullptr,
                  ok ? "" : "the game could not be stored; the current one stays");
  Changed();
  // The restart comes after Changed, so the page hears of the result first.
  if (ok)
    if (auto& f = Backend().restart) f();
}

void Cancel() {
  State& s = S();
  s.held.reset();
  s.last = Result("cancel", true, nullptr);
  Changed();
}

std::optional<bool>& Persisted() {
  return S().persisted;
}

leaf::Json Last() {
  return S().last;
}

leaf::Json Backups() {
  leaf::Json list = leaf::Json::Array();
  for (const auto& b : Saves::ListBackups(leaf::App::Current().data())) {
    leaf::Json e = leaf::Json::Object();
    e.Set("slot", b.slot);
    e.Set("time", Iso(b.summary.time));
    e.Set("gold", b.summary.gold);
    e.Set("likes", b.summary.likes);
    e.Set("plants", b.summary.plants);
    list.Push(std::move(e));
  }
  return list;
}

}  // namespace Velmo::Transfer
