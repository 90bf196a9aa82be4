#include "platform/log.hpp"

#include <utility>
#include <vector>

namespace leaf {

// A program that drops Info lines defines its own (strong) kLogInfo.
[[gnu::weak]] extern const bool kLogInfo = true;

namespace {

struct SinkEntry {
  int token;
  Log::Sink sink;
};

std::vector<SinkEntry>& Sinks() {
  static std::vector<SinkEntry> sinks;
  return sinks;
}
int next_token = 1;

}  // namespace

void Log::Write(LogLevel level, std::string_view line) {
  // A sink may detach itself while the line is delivered.
  auto copy = Sinks();
  for (auto& e : copy)
    e.sink(level, line);
}

int Log::AddSink(Sink sink) {
  int token = next_token++;
  Sinks().push_back({token, std::move(sink)});
  return token;
}

void Log::RemoveSink(int token) {
  auto& s = Sinks();
  std::erase_if(s, [token](const SinkEntry& e) { return e.token == token; });
}

LogCapture::LogCapture()
    : token_(Log::AddSink([this](LogLevel, std::string_view line) { lines_.emplace_back(line); })) {
}

LogCapture::~LogCapture() {
  Log::RemoveSink(token_);
}

bool LogCapture::Contains(std::string_view fragment) const {
  for (auto& l : lines_)
    if (l.find(fragment) != std::string::npos) return true;
  return false;
}

}  // namespace leaf
