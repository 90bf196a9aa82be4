/*
 * Turns script text into checked command lines, against a table of commands that must be filled
 * before a script is read, since an unknown name is an error. Parse presents text in memory as a
 * source for Read, which joins the chunks into lines and hands each to ParseLine. ParseLine splits
 * the line into words, looks the first one up and lets that command's own check judge the rest.
 * Nothing is carried out here. Script text quoted in an error goes through Excerpt or ErrorText,
 * which escape and shorten it.
 */
#include "automation/script.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>

#include "automation/driver.hpp"
#include "platform/format.hpp"

namespace leaf::automation {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// A carriage return counts as a blank, so lines ending in CR LF leave none on their last word. A
// '#' starts a comment only where a word would begin: "tap a#1 # note" gives "tap" and "a#1".
std::vector<std::string> Tokens(std::string_view line) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r'))
      ++i;
    if (i >= line.size() || line[i] == '#') break;
    size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
      ++i;
    out.emplace_back(line.substr(start, i - start));
  }
  return out;
}

// The length of the well-formed UTF-8 character at the start of `s`, or 0.
size_t Utf8Length(std::string_view s) {
  // Reads without a bounds check, so `s` must hold at least one byte.
  const auto b = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char lead = b(0);
  size_t n = 0;
  unsigned char lo = 0x80, hi = 0xBF;  // the allowed range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    n = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    n = 3;
    if (lead == 0xE0) lo = 0xA0;  // no overlong forms
    if (lead == 0xED) hi = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    n = 4;
    if (lead == 0xF0) lo = 0x90;
    if (lead == 0xF4) hi = 0x8F;  // nothing past U+10FFFF
  }
  // The size test comes before b(1), which keeps a character cut off at the end of the text from
  // being read past. Only the second byte has a narrowed range; later ones take 80 to BF.
  if (n == 0 || s.size() < n || b(1) < lo || b(1) > hi) return 0;
  for (size_t i = 2; i < n; ++i)
    if (b(i) < 0x80 || b(i) > 0xBF) return 0;
  return n;
}

// The limit counts bytes written, and a piece goes in whole or not at all: with 58 of 60 bytes
// used, a four-byte \x00 is left out and the text ends there. The ellipsis comes on top of the
// limit.
std::string Shortened(std::string_view text, size_t limit) {
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    size_t n = 1;
    std::string piece;
    if (c >= 0x20 && c < 0x7F) {
      piece.assign(1, text[i]);
    } else if (c >= 0x80 && (n = Utf8Length(text.substr(i))) > 0) {
      piece.assign(text.substr(i, n));
    } else {
      // A failed Utf8Length has set n to 0, and without this the loop would never move on. Only
      // the one bad byte is escaped, and the next is judged afresh.
      n = 1;
      piece = leaf::Format("\\x{}{}", "0123456789abcdef"[c >> 4], "0123456789abcdef"[c & 15]);
    }
    if (out.size() + piece.size() > limit) return out + "…";
    out += piece;
    i += n;
  }
  return out;
}

}  // namespace

std::string ErrorText(std::string_view what) {
  return Shortened(what, 240);
}

std::string Excerpt(std::string_view text) {
  return Shortened(text, 60);
}

CommandSet::CommandSet() {
  AddBuiltInCommands(*this);
  AddInputCommands(*this);
}

// A replaced command keeps its place in the list, so the order stays that of first addition.
void CommandSet::Add(Command command) {
  for (auto& c : commands_)
    if (c.name == command.name) {
      c = std::move(command);
      return;
    }
  commands_.push_back(std::move(command));
}

void CommandSet::AddStateField(std::string name, leaf::Function<nlohmann::ordered_json()> value) {
  for (auto& f : state_fields_)
    if (f.first == name) {
      f.second = std::move(value);
      return;
    }
  state_fields_.emplace_back(std::move(name), std::move(value));
}

// The pointer leads into commands_, so a later Add may overwrite the command or leave the pointer
// dangling.
const Command* CommandSet::Find(std::string_view name) const {
  for (auto& c : commands_)
    if (c.name == name) return &c;
  return nullptr;
}

std::variant<ScriptLine, std::string> CommandSet::ParseLine(std::string_view text,
                                                            int number) const {
  if (text.size() > kMaxLineBytes)
    return leaf::Format("the line is longer than {} bytes: '{}'", kMaxLineBytes, Excerpt(text));
  if (text.find('\0') != std::string_view::npos)
    return leaf::Format("a NUL byte in the line (not a script?): '{}'", Excerpt(text));
  auto tokens = Tokens(text);
  ScriptLine line;
  line.number = number;
  // A blank or comment-only line is no error: it comes back with an empty command, which Read
  // drops while still counting the line.
  if (tokens.empty()) return line;
  line.command = tokens[0];
  line.args.assign(tokens.begin() + 1, tokens.end());
  const Command* cmd = Find(line.command);
  if (!cmd) return leaf::Format("unknown command '{}'", Excerpt(line.command));
  if (std::string e = cmd->check(line.args); !e.empty()) return ErrorText(e);
  return line;
}

ScriptResult CommandSet::Read(const ScriptSource& source, std::string_view what) const {
  std::vector<ScriptLine> lines;
  std::string line;  // the line being read: never more than one past kMaxLineBytes
  int number = 1;
  bool at_start = true;  // a byte-order mark may still come
  // Ends the current line: parses it, keeps it if it holds a command, and readies `line` and
  // `number` for the next. A value returned is the error that stops the reading.
  auto finish = [&]() -> std::optional<ScriptError> {
    if (at_start && line.starts_with(kByteOrderMark)) line.erase(0, kByteOrderMark.size());
    at_start = false;
    auto parsed = ParseLine(line, number);
    if (auto* e = std::get_if<std::string>(&parsed)) return ScriptError{number, std::move(*e)};
    auto& l = std::get<ScriptLine>(parsed);
    if (!l.command.empty()) lines.push_back(std::move(l));
    line.clear();
    ++number;
    return std::nullopt;
  };
  char buffer[16 * 1024];
  for (;;) {
    const std::ptrdiff_t got = source(buffer, sizeof buffer);
    if (got < 0)
      return ScriptError{number, leaf::Format("cannot read {}: {}", what, std::strerror(errno))};
    if (got == 0) break;
    std::string_view chunk(buffer, static_cast<size_t>(got));
    while (!chunk.empty()) {
      const size_t cut = chunk.find('\n');
      const std::string_view piece = chunk.substr(0, cut);
      // Only as much as shows the fault: the rest of an over-long line is never kept.
      line.append(piece.substr(0, kMaxLineBytes + 1 - std::min(line.size(), kMaxLineBytes + 1)));
      // A chunk may end inside the mark, so the decision waits for three bytes or the end of the
      // first line.
      if (at_start && line.size() >= kByteOrderMark.size()) {
        if (line.starts_with(kByteOrderMark)) line.erase(0, kByteOrderMark.size());
        at_start = false;
      }
      // A line already known to be bad is parsed at once, without waiting for its newline, and
      // ParseLine words the error.
      const bool bad = line.size() > kMaxLineBytes || piece.find('\0') != std::string_view::npos;
      if (cut == std::string_view::npos && !bad) break;
      if (auto e = finish()) return *e;
      chunk = cut == std::string_view::npos ? std::string_view{} : chunk.substr(cut + 1);
    }
  }
  // The last line may lack a newline; after a final newline nothing is left, and no extra line is
  // counted.
  if (!line.empty())
    if (auto e = finish()) return *e;
  return lines;
}

ScriptResult CommandSet::Parse(std::string_view text) const {
  // Each call consumes the front of `text`, so 40000 bytes arrive as 16384, 16384 and 7232, then 0
  // for the end.
  return Read([&text](char* buffer, size_t size) -> std::ptrdiff_t {
    const size_t n = std::min(size, text.size());
    std::memcpy(buffer, text.data(), n);
    text.remove_prefix(n);
    return static_cast<std::ptrdiff_t>(n);
  });
}

}  // namespace leaf::automation
