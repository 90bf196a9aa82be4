/*
 * Turns a save unit into text and back, and works out which files keep, rotate or replace the
 * stored saves. EncodeUnit writes the container and DecodeUnit reads it; listing backups and
 * checking the stored pair go through DecodeUnit too, so a stored save counts as good only when an
 * import of it would pass. Nothing here keeps state between calls or writes to the player's store:
 * the functions read a DataStore and return a list of writes for the caller to commit.
 */
#include "state/transfer.hpp"

#include <algorithm>
#include <charconv>

#include "platform/format.hpp"
#include "platform/prefs.hpp"
#include "state/saves.hpp"

namespace Velmo::Saves {
namespace {

constexpr std::string_view kHeader = "leafnook-save ";
constexpr std::string_view kAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Three bytes become four characters, with '=' for those that have no input bits. The single byte
// "A" (0x41) gives n = 0x410000, whose top two groups of six bits are both 16, so the result is
// "QQ==".
std::string Base64(std::string_view in) {
  std::string out;
  out.reserve((in.size() + 2) / 3 * 4);
  for (size_t i = 0; i < in.size(); i += 3) {
    uint32_t n = static_cast<unsigned char>(in[i]) << 16;
    if (i + 1 < in.size()) n |= static_cast<unsigned char>(in[i + 1]) << 8;
    if (i + 2 < in.size()) n |= static_cast<unsigned char>(in[i + 2]);
    out += kAlphabet[(n >> 18) & 63];
    out += kAlphabet[(n >> 12) & 63];
    out += i + 1 < in.size() ? kAlphabet[(n >> 6) & 63] : '=';
    out += i + 2 < in.size() ? kAlphabet[n & 63] : '=';
  }
  return out;
}

// Whitespace (a code wrapped by a chat or a mail) is passed over; nullopt for anything else.
std::optional<std::string> Unbase64(std::string_view in) {
  std::string out;
  uint32_t n = 0;
  int bits = 0;
  bool ended = false;
  for (char c : in) {
    if (c == ' ' || c == '\n' || c == '\r' || c == '\t') continue;
    if (c == '=') {
      // Padding adds no bits. It only closes the text: a letter of the alphabet after it is
      // refused below.
      ended = true;
      continue;
    }
    const size_t v = kAlphabet.find(c);
    if (v == std::string_view::npos || ended) return std::nullopt;
    // Old bits are left to shift off the top of n. Fewer than 8 unread bits remain after each
    // pass, so 32 bits are ample.
    n = (n << 6) | static_cast<uint32_t>(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>((n >> bits) & 0xff);
    }
  }
  // Leftover bits tell how the last group ended: "QQ" leaves 4, three characters leave 2, a full
  // group leaves 0. Only a group of one character leaves 6, too few for a byte.
  if (bits >= 6) return std::nullopt;  // a lone character: cut short
  return out;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && std::string_view(" \t\r\n").find(s.front()) != std::string_view::npos)
    s.remove_prefix(1);
  while (!s.empty() && std::string_view(" \t\r\n").find(s.back()) != std::string_view::npos)
    s.remove_suffix(1);
  return s;
}

// "<number><stop>" at text[at]; advances past the stop.
std::optional<int64_t> Number(std::string_view text, size_t& at, char stop) {
  // The whole run up to the stop must be a number, so "12x" and an empty run fail, and `at` then
  // stays where it was. A minus sign is accepted, so a caller that needs a length checks the sign
  // itself.
  const size_t end = text.find(stop, at);
  if (end == std::string_view::npos) return std::nullopt;
  int64_t v = 0;
  auto [p, ec] = std::from_chars(text.data() + at, text.data() + end, v);
  if (ec != std::errc() || p != text.data() + end || end == at) return std::nullopt;
  at = end + 1;
  return v;
}

const Refusal kDamaged{"damaged", "this save is damaged (it was cut short or changed)"};

int64_t Plants(const Saves::DataPreset& d) {
  int64_t n = 0;
  auto zone = [&](const Saves::ZoneData* z) {
    if (z && z->Plant && z->Plant->Plant != world_enums::PlantType::None) ++n;
  };
  for (const auto& r : d.Racks)
    if (r)
      for (const auto& z : r->Zones)
        zone(z.get());
  for (const auto& s : d.Stands)
    if (s) zone(s->Zone.get());
  return n;
}

}  // namespace

// Each store is preceded by its length in bytes, so its text may hold line breaks or even "end "
// without confusing the reader. Preferences of "{}" are written as "file prefs.json 2", a line
// break, "{}" and another line break.
std::string EncodeUnit(const SaveUnit& unit) {
  std::string out = leaf::Format("{}{}\ntime {}\n", kHeader, kUnitVersion, unit.saved_at);
  for (auto [name, text] : {std::pair<std::string_view, std::string_view>{"prefs.json", unit.prefs},
                            {"saves", unit.saves}}) {
    out += leaf::Format("file {} {}\n", name, text.size());
    out.append(text);
    out += '\n';
  }
  // The checksum is taken before this line is appended, so it covers everything from the header to
  // the last store's line break. DecodeUnit must cut at the same place.
  out += leaf::Format("end {:016x}\n", leaf::Checksum(out));
  return out;
}

std::string EncodeCode(const SaveUnit& unit) {
  return std::string(kCodePrefix) + Base64(EncodeUnit(unit));
}

// Checks run from the outside in: the kind of text, the format, the checksum, the layout, then the
// contents of both stores. Each step relies on the ones before it, and the first failure decides
// the reason given.
std::variant<Decoded, Refusal> DecodeUnit(std::string_view text) {
  text = Trim(text);
  if (text.empty()) return Refusal{"empty", "there is no code: it is empty"};
  std::string container;
  if (text.starts_with(kHeader)) {
    // Trim took away the line break that closes the "end" line, and the comparison with that line
    // needs it back.
    container = std::string(text) + '\n';
  } else if (text.starts_with("LEAFNOOK")) {
    const size_t colon = text.find(':');
    if (colon == std::string_view::npos) return kDamaged;
    if (text.substr(0, colon + 1) != kCodePrefix)
      return Refusal{"version", leaf::Format("this code was made by another version of the game "
                                             "({}); this one reads {}",
                                             text.substr(0, colon),
                                             kCodePrefix.substr(0, kCodePrefix.size() - 1))};
    auto bytes = Unbase64(text.substr(colon + 1));
    if (!bytes) return kDamaged;
    container = std::move(*bytes);
  } else {
    return Refusal{"foreign", "this is not a Leafnook save code"};
  }

  const std::string_view c = container;
  if (!c.starts_with(kHeader)) return kDamaged;
  size_t at = kHeader.size();
  auto version = Number(c, at, '\n');
  if (!version) return kDamaged;
  // Tested before the checksum, so that a container of another format is reported as such and not
  // as damaged.
  if (*version != kUnitVersion)
    return Refusal{"format",
                   leaf::Format("this save has format {}, and this version of the game reads "
                                "format {}",
                                *version, kUnitVersion)};
  // Searched from the back, because a store's own text may contain "end ". Comparing everything
  // from there on also refuses extra text after the checksum.
  const size_t end_at = c.rfind("end ");
  if (end_at == std::string_view::npos || end_at < at ||
      c.substr(end_at) != leaf::Format("end {:016x}\n", leaf::Checksum(c.substr(0, end_at))))
    return kDamaged;
  const std::string_view body = c.substr(0, end_at);
  Decoded d;
  if (!body.substr(at).starts_with("time ")) return kDamaged;
  at += 5;
  auto time = Number(body, at, '\n');
  if (!time) return kDamaged;
  d.unit.saved_at = *time;
  for (auto [name, out] : {std::pair<std::string_view, std::string*>{"prefs.json", &d.unit.prefs},
                           {"saves", &d.unit.saves}}) {
    const std::string head = leaf::Format("file {} ", name);
    if (!body.substr(at).starts_with(head)) return kDamaged;
    at += head.size();
    auto size = Number(body, at, '\n');
    // Number found its stop inside body, so `at` is not past the end and the subtraction cannot
    // wrap. The extra 1 is the line break after the store: a size of 2 needs 3 bytes left, which
    // also keeps the index below in range.
    if (!size || *size < 0 || static_cast<size_t>(*size) + 1 > body.size() - at ||
        body[at + static_cast<size_t>(*size)] != '\n')
      return kDamaged;
    out->assign(body.substr(at, static_cast<size_t>(*size)));
    at += static_cast<size_t>(*size) + 1;
  }
  if (at != body.size()) return kDamaged;

  // Each store as its own loader reads it.
  leaf::MemoryStore scratch;
  // The scratch store is given only this one file, so a source other than File means that these
  // preferences did not load.
  scratch.Replace(leaf::PreferenceStore::kFileName, d.unit.prefs);
  leaf::PreferenceStore prefs(scratch);
  prefs.Load();
  if (prefs.source() != leaf::PreferenceStore::Source::File)
    return Refusal{"prefs", "the save's settings and balances do not read"};
  leaf::ValueFaults faults;
  auto doc = Saves::Parse(d.unit.saves, &faults);
  if (!doc) return Refusal{"room", "the save's room does not read"};
  // A value out of its kind or range, in either store, is as impossible as a plant where none
  // can stand: a load would mend it, an import refuses it.
  if (!faults.empty() || !prefs.faults().empty() || Saves::Validate(*doc) > 0 ||
      prefs.GetInt("Gold", 50) < 0 || prefs.GetInt("Likes", 50) < 0)
    return Refusal{"impossible", "the save holds a room no game can have"};
  d.summary = {d.unit.saved_at, prefs.GetInt("Gold", 50), prefs.GetInt("Likes", 50), Plants(*doc)};
  return d;
}

std::string BackupName(int slot) {
  return leaf::Format("backup.{}", slot);
}

// A slot that is missing or does not decode is left out, and BackupWrites then treats it as free.
// Equal times stay in slot order through the stable sort.
std::vector<Backup> ListBackups(const leaf::DataStore& store) {
  std::vector<Backup> out;
  for (int slot = 0; slot < kBackups; ++slot) {
    auto text = store.Read(BackupName(slot));
    if (!text) continue;
    auto d = DecodeUnit(*text);
    if (auto* ok = std::get_if<Decoded>(&d)) out.push_back({slot, ok->summary});
  }
  std::stable_sort(out.begin(), out.end(), [](const Backup& a, const Backup& b) {
    return a.summary.time > b.summary.time;
  });
  return out;
}

// With times 1000 and 1600 and the other slots free, now = 2000 gives -1, as only 400 of the 600
// seconds have passed. At 2200 the answer is slot 2, the first free one, since INT64_MIN is older
// than any real time.
int BackupSlot(const std::vector<int64_t>& times, int64_t now) {
  int64_t newest = INT64_MIN, oldest_time = INT64_MAX;
  int oldest = 0;
  for (size_t slot = 0; slot < times.size() && slot < static_cast<size_t>(kBackups); ++slot) {
    newest = std::max(newest, times[slot]);
    if (times[slot] < oldest_time) {
      oldest_time = times[slot];
      oldest = static_cast<int>(slot);
    }
  }
  // The first test also keeps the subtraction from overflowing when every slot is free.
  if (newest != INT64_MIN && now >= newest && now - newest < kBackupEvery) return -1;
  return oldest;
}

std::vector<leaf::DataStore::Write> BackupWrites(const leaf::DataStore& store, const SaveUnit& unit,
                                                 bool always) {
  std::vector<int64_t> times(kBackups, INT64_MIN);
  for (const Backup& b : ListBackups(store))
    times[static_cast<size_t>(b.slot)] = b.summary.time;
  int slot = BackupSlot(times, unit.saved_at);
  // With `always` the spacing is ignored, but the choice stays the same: the oldest slot, the
  // lowest one on a tie.
  if (slot < 0 && always) {
    slot = 0;
    for (int i = 1; i < kBackups; ++i)
      if (times[static_cast<size_t>(i)] < times[static_cast<size_t>(slot)]) slot = i;
  }
  if (slot < 0) return {};
  return {{BackupName(slot), EncodeUnit(unit)}};
}

// Tries the current pair, then the backup pair, and never mixes files of the two. Encoding and
// decoding each pair puts it through the same checks as an import. When neither passes, the
// message is that of the last pair that had a save file.
std::variant<SaveUnit, std::string> StoredUnit(const leaf::DataStore& store, int64_t now) {
  std::string why = "there is no game in it";
  for (auto [p, s] : {std::pair<std::string_view, std::string_view>{
                          leaf::PreferenceStore::kFileName, Saves::kFile},
                      {leaf::PreferenceStore::kBackupName, Saves::kBackup}}) {
    auto prefs = store.Read(p);
    auto saves = store.Read(s);
    if (!saves) continue;
    SaveUnit unit{prefs.value_or("{}"), *saves, now};
    auto d = DecodeUnit(EncodeUnit(unit));
    if (std::holds_alternative<Decoded>(d)) return unit;
    why = std::get<Refusal>(d).message;
  }
  return why;
}

std::vector<leaf::DataStore::Write> ReplaceWrites(const leaf::DataStore& store,
                                                  const SaveUnit& unit, int64_t now) {
  std::vector<leaf::DataStore::Write> files;
  auto current = StoredUnit(store, now);
  // The unit kept here may come from the backup pair when the current one does not check.
  if (auto* kept = std::get_if<SaveUnit>(&current)) files = BackupWrites(store, *kept, true);
  // The current pair becomes the backup pair only when it is whole: a damaged current file
  // must not push out the last good copy.
  auto old_prefs = store.Read(leaf::PreferenceStore::kFileName);
  auto old_saves = store.Read(Saves::kFile);
  if (old_saves && std::holds_alternative<Decoded>(
                       DecodeUnit(EncodeUnit({old_prefs.value_or("{}"), *old_saves, now})))) {
    if (old_prefs) files.push_back({std::string(leaf::PreferenceStore::kBackupName), *old_prefs});
    files.push_back({Saves::kBackup, *old_saves});
  }
  // The old files were read above, so these entries can reuse the current names while the backups
  // carry the earlier text.
  files.push_back({std::string(leaf::PreferenceStore::kFileName), unit.prefs});
  files.push_back({Saves::kFile, unit.saves});
  return files;
}

}  // namespace Velmo::Saves
