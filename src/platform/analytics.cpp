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

void AnalyticsSdk::ReportEvent(std::string_view name, const nlohmann::ordered_json& params) {
  nlohmann::ordered_json line;
  line["event"] = name;
  line["params"] = params.is_null() ? nlohmann::ordered_json::object() : params;
  line["time"] = FormatIso8601(Time::Now());
  const std::string text = line.dump();
  ++reported_;
  if (CustomWriter()) {
    CustomWriter()(text);
  } else if (App::HasCurrent() && !App::Current().data().Append(kFile, text + "\n")) {
    Log::Warning("Analytics: could not append to {} in {}", kFile,
                 App::Current().data().Describe());
  }
}

}  // namespace leaf
