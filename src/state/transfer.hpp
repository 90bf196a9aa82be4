#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/storage.hpp"

namespace Velmo::Saves {

// A whole save unit carried out of the data folder and back: the preference store and the save
// file, as they are stored, with the time the unit was saved. The same container is the export
// code (behind its prefix, in base64), the exported file, and each rolling backup.
struct SaveUnit {
  std::string prefs;     // prefs.json
  std::string saves;     // saves
  int64_t saved_at = 0;  // Unix seconds (UTC)
};

// What a unit holds, for the player to see before choosing it.
struct UnitSummary {
  int64_t time = 0;
  int64_t gold = 0, likes = 0, plants = 0;
};

// The container's text: header, time, each store by length, FNV-1a checksum.
std::string EncodeUnit(const SaveUnit& unit);
// The code a player copies: kCodePrefix then the container in base64.
std::string EncodeCode(const SaveUnit& unit);

inline constexpr std::string_view kCodePrefix = "LEAFNOOK1:";
inline constexpr int kUnitVersion = 1;

struct Decoded {
  SaveUnit unit;
  UnitSummary summary;
};
// Why a unit was refused: a short reason for the page's own words (empty, foreign, version,
// damaged, format, prefs, room, impossible) and the message in full.
struct Refusal {
  std::string reason, message;
};
// Reads a code or a container (an exported file holds the code; a backup holds the container),
// and checks it as a load does: the format and its version, the checksum, then each store as its
// loader reads it, and the room for anything no game can hold.
std::variant<Decoded, Refusal> DecodeUnit(std::string_view text);

// The rolling backups: whole saves kept beside the current one, at least kBackupEvery seconds
// apart by the wall clock, at most kBackups of them, in the files backup.0 .. backup.7.
inline constexpr int kBackups = 8;
inline constexpr int64_t kBackupEvery = 10 * 60;
std::string BackupName(int slot);
struct Backup {
  int slot = 0;
  UnitSummary summary;
};
// The backups that read whole, newest first.
std::vector<Backup> ListBackups(const leaf::DataStore& store);
// The slot that takes a backup made at `now`, given the slots' times (INT64_MIN: free), or -1
// when the newest is less than kBackupEvery old. A clock set back before the newest counts as
// time enough: a backup is never held back for good by a date in the future.
int BackupSlot(const std::vector<int64_t>& times, int64_t now);
// The files a commit writes to keep `unit` as a backup, when the newest is kBackupEvery older
// than it (or there is none): the oldest slot (or a free one) takes it. Empty otherwise.
std::vector<leaf::DataStore::Write> BackupWrites(const leaf::DataStore& store, const SaveUnit& unit,
                                                 bool always = false);

// The commit that replaces the stored game with `unit`: the files, the current pair as their
// backups, and the current save kept as a rolling backup first (at `now`).
std::vector<leaf::DataStore::Write> ReplaceWrites(const leaf::DataStore& store,
                                                  const SaveUnit& unit, int64_t now);

// The stored pair as a unit to export: the current files when they check, else their backups.
std::variant<SaveUnit, std::string> StoredUnit(const leaf::DataStore& store, int64_t now);

}  // namespace Velmo::Saves
