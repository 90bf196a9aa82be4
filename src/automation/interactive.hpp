#pragma once
#include <istream>

#include "automation/driver.hpp"

namespace leaf::automation {

// The longest line the interactive reader takes; a longer one is an error and is skipped whole.
inline constexpr size_t kMaxInteractiveLine = 1 << 20;

// Runs the lines of `in` one at a time as they arrive, so that another program can play the game
// and answer what it sees. After each line's own output comes exactly one reply line, flushed
// with it: "> ok", or "> error: MESSAGE" — an error ends nothing. The run ends at the end of the
// input, like a killed process (nothing more is saved), or after a `lifecycle quit`. Returns the
// exit status: 0.
int RunInteractive(Driver& driver, std::istream& in, const Driver::Output& out);

}  // namespace leaf::automation
