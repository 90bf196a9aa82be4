#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/format.hpp"
#include "platform/function.hpp"

namespace leaf {

enum class LogLevel { Info, Warning, Error };

// Whether Info lines are made at all. Every program keeps them, but the player's page, which
// shows no Info line anywhere, defines this false: the link then leaves out their formatting.
extern const bool kLogInfo;

// The engine log. Lines go to every attached sink; with no sink attached they are dropped, so
// the command-line program and tests decide what is shown.
class Log {
 public:
  using Sink = leaf::Function<void(LogLevel, std::string_view)>;

  static void Write(LogLevel level, std::string_view line);
  static void Info(std::string_view line) {
    if (kLogInfo) Write(LogLevel::Info, line);
  }
  static void Warning(std::string_view line) { Write(LogLevel::Warning, line); }
  static void Error(std::string_view line) { Write(LogLevel::Error, line); }

  template <class... A>
  static void Info(FormatString<A...> f, const A&... a) {
    if (kLogInfo) Info(std::string_view(Format(f, a...)));
  }
  template <class... A>
  static void Warning(FormatString<A...> f, const A&... a) {
    Warning(std::string_view(Format(f, a...)));
  }
  template <class... A>
  static void Error(FormatString<A...> f, const A&... a) {
    Error(std::string_view(Format(f, a...)));
  }

  // Returns a token for RemoveSink.
  static int AddSink(Sink sink);
  static void RemoveSink(int token);
};

// Keeps every line written while it lives; what tests use to see the engine's messages.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<std::string>& lines() const { return lines_; }
  bool Contains(std::string_view fragment) const;
  void Clear() { lines_.clear(); }

 private:
  int token_;
  std::vector<std::string> lines_;
};

}  // namespace leaf
