#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/function.hpp"
#include "platform/json.hpp"

namespace leaf {

// The analytics reporting SDK: an event name with named parameters. Instance() is null until
// Initialize has run, as a real SDK's is until it is ready.
//
// Each event is one JSON line {"event":NAME,"params":{...},"time":ISO-8601}: appended to
// "analytics.jsonl" in the data folder headless, written to the console on the web. Nothing leaves
// the device unless the "analytics_endpoint" setting names an address (the page posts there).
class AnalyticsSdk {
 public:
  static AnalyticsSdk* Instance();
  static void Initialize();

  void ReportEvent(std::string_view name, const Json& params);
  int reported() const { return reported_; }
  // The events reported since the last call, each {"name","params"}: what a tester reads.
  Json TakeRecent();

  // Where lines go; the web page installs its console writer.
  using Writer = leaf::Function<void(const std::string& line)>;
  static void SetWriter(Writer writer);

  static constexpr const char* kFile = "analytics.jsonl";

 private:
  int reported_ = 0;
  std::vector<Json> recent_;
};

}  // namespace leaf
