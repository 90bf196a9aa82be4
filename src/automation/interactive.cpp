#include "automation/interactive.hpp"

#include <string>

#include "platform/format.hpp"

namespace leaf::automation {
namespace {

// One line of the input, without its end; false at the end of the input. A line longer than
// the bound is read to its end and reported as too long, so the next one starts clean.
bool ReadLine(std::istream& in, std::string& line, bool& too_long) {
  line.clear();
  too_long = false;
  bool any = false;
  for (int c = in.get(); c != std::char_traits<char>::eof(); c = in.get()) {
    any = true;
    if (c == '\n') return true;
    if (line.size() < kMaxInteractiveLine)
      line.push_back(static_cast<char>(c));
    else
      too_long = true;
  }
  return any;
}

}  // namespace

int RunInteractive(Driver& driver, std::istream& in, const Driver::Output& out) {
  std::string line;
  bool too_long = false;
  bool first = true;
  while (!driver.ended() && ReadLine(in, line, too_long)) {
    // An editor's byte order mark before the first command is no part of it.
    if (first && line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);
    first = false;
    if (too_long) {
      out(leaf::Format("> error: the line is longer than {} bytes", kMaxInteractiveLine));
      continue;
    }
    const std::string error = driver.RunText(line);
    out(error.empty() ? std::string("> ok") : "> error: " + error);
  }
  return 0;
}

}  // namespace leaf::automation
