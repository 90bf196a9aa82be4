// The save document read from any bytes. A document that reads must write back to text that
// reads as the same document: otherwise every start of the game would drift the room a little.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.hpp"
#include "state/saves.hpp"

using Velmo::Saves::Saves;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto doc = Saves::Parse(text);
  if (!doc) return 0;
  const std::string once = Saves::Serialize(*doc);
  auto again = Saves::Parse(once);
  leaf::fuzz::Check(again.has_value(), "the written save document does not read again", once);
  const std::string twice = Saves::Serialize(*again);
  leaf::fuzz::Check(twice == once, "the save document changes when written and read again", once,
                    twice);
  return 0;
}
