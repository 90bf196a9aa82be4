#include "platform/analytics.hpp"

#include <memory>

#include "platform/app.hpp"
#include "platform/log.hpp"
#include "platform/time.hpp"

namespace leaf {
namespace {
struct State {
  std::unique_ptr<AnalyticsSdk> sdk;
};
std::unique_ptr<AnalyticsSdk>& Slot() {
  return Context<State>().sdk;
}
AnalyticsSdk::Writer& CustomWriter() {
  static AnalyticsSdk::Writer writer;
  return writer;
}
}  // namespace

AnalyticsSdk* AnalyticsSdk::Instance() {
  return Slot().get();
}

void AnalyticsSdk::Initialize() {
  if (!Slot()) Slot() = std::make_unique<AnalyticsSdk>();
}

void AnalyticsSdk::SetWriter(Writer writer) {
  CustomWriter() = std::move(writer);
}

nlohmann::ordered_json AnalyticsSdk::TakeRecent() {
  nlohmann::ordered_json out = std::move(recent_);
  recent_ = nlohmann::ordered_json::array();
  return out;
}

void AnalyticsSdk::ReportEvent(std::string_view name, const nlohmann::ordered_json& params) {
  nlohmann::ordered_json line;
  line["event"] = name;
  line["params"] = params.is_null() ? nlohmann::ordered_json::object() : params;
  line["time"] = FormatIso8601(Time::Now());
  const std::string text = line.dump();
  ++reported_;
  // Kept only for the tester's next look; a long run without one keeps the latest events.
  if (recent_.size() >= 256) recent_.erase(recent_.begin());
  recent_.push_back({{"name", name}, {"params", line["params"]}});
  if (CustomWriter()) {
    CustomWriter()(text);
  } else if (App::HasCurrent() && !App::Current().data().Append(kFile, text + "\n")) {
    Log::Warning("Analytics: could not append to {} in {}", kFile,
                 App::Current().data().Describe());
  }
}

}  // namespace leaf
