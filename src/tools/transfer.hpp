#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "platform/json.hpp"

#include "platform/function.hpp"
#include "state/transfer.hpp"

// The player's side of export, import and the rolling backups: the settings card's buttons ask
// for these, and the page (which can copy, download and pick files) shows them. Nothing replaces
// the game without a Confirm after a Check or a chosen backup.
namespace Velmo::Transfer {

// The export: the game saved now, as a code. The page is shown it.
void Export();
// The page asks the player for a code (pasted or from a file).
void AskForCode();
// Checks a code and, when it reads, holds it until Confirm or Cancel; the result tells what it
// holds.
void Check(std::string_view text);
// Holds the backup of that slot as Check holds a code.
void ChooseBackup(int slot);
// Replaces the game with what is held, the current save kept as a backup first. The game then
// starts again on it (the page reloads).
void Confirm();
void Cancel();

// The last result, null before any: {kind, ok, message?, asking, time, gold, likes, plants, code?}
// where kind is export, check, import, restore or cancel.
leaf::Json Last();
// The rolling backups, newest first: {slot, time, gold, likes, plants}.
leaf::Json Backups();

// Whether the browser keeps the game's storage for good (navigator.storage.persist()): unknown
// (nullopt) until the page has asked, which it does once, after the first purchase.
std::optional<bool>& Persisted();

// What the page does for these; nothing where there is no page.
struct Page {
  leaf::Function<void(const std::string& code)> show_export;
  leaf::Function<void()> ask_for_code;
  leaf::Function<void()> changed;  // the last result changed: a confirmation to show, say
  leaf::Function<void()> restart;  // the game was replaced: start again on it
};
Page& Backend();

}  // namespace Velmo::Transfer
