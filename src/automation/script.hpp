#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/function.hpp"

namespace leaf::automation {

struct ScriptLine {
  int number = 0;
  std::string command;
  std::vector<std::string> args;
};

struct ScriptError {
  int line = 0;
  std::string what;
};

class Driver;

// One script command.
struct Command {
  std::string name;
  std::string usage;  // "frames N"
  std::string help;
  // Looks at the arguments before anything in the script runs: what is wrong, or "".
  leaf::Function<std::string(const std::vector<std::string>&)> check;
  // Carries the line out: what went wrong (a script error), or "".
  leaf::Function<std::string(Driver&, const std::vector<std::string>&)> run;
};

using ScriptResult = std::variant<std::vector<ScriptLine>, ScriptError>;

// Pulls up to `size` bytes of a script into `buffer`: how many it gave (0 at the end), or -1 when
// reading failed, with errno saying why.
using ScriptSource = leaf::Function<std::ptrdiff_t(char* buffer, size_t size)>;

// The longest script line: past it a line is refused, so a file with no line breaks (a device
// such as /dev/zero, say) is never held whole.
inline constexpr size_t kMaxLineBytes = 64 * 1024;

// The commands and state fields one driver knows. Whoever makes a driver (the program, the page, a
// test) makes its set, with the game's commands when it plays the game: nothing of it is shared
// between two drivers of one process.
class CommandSet {
 public:
  using StateField = std::pair<std::string, leaf::Function<nlohmann::ordered_json()>>;

  // The built-in commands (frames, wait, lifecycle, clock, log, state) and the input ones.
  CommandSet();

  // A command of the same name is replaced.
  void Add(Command command);
  // A field of the state object, computed when `state` runs; one of the same name is replaced.
  void AddStateField(std::string name, leaf::Function<nlohmann::ordered_json()> value);

  const std::vector<Command>& commands() const { return commands_; }
  const std::vector<StateField>& stateFields() const { return state_fields_; }
  const Command* Find(std::string_view name) const;

  // Reads a whole script; the first bad line is the error and nothing may run. A byte-order mark
  // at its start is skipped; a line over kMaxLineBytes or holding a NUL byte is a bad line.
  ScriptResult Parse(std::string_view text) const;
  // The same, read piece by piece: it stops at the first bad line, holding at most one line.
  // `what` names the script in a read error ("cannot read the script: Is a directory").
  ScriptResult Read(const ScriptSource& source, std::string_view what = "the script") const;
  // One line (the page's console): the parsed line, or what is wrong with it.
  std::variant<ScriptLine, std::string> ParseLine(std::string_view text, int number) const;

 private:
  std::vector<Command> commands_;
  std::vector<StateField> state_fields_;
};

// A piece of a script fit for an error message: at most about 60 bytes, with the bytes that
// are not printable UTF-8 written as \xNN.
std::string Excerpt(std::string_view text);
// What a command says about a line, which may quote the line: made as safe, and at most about
// 240 bytes long.
std::string ErrorText(std::string_view what);

}  // namespace leaf::automation
