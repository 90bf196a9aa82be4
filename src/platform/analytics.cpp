/*
 * Turns each reported event into one line of JSON and hands it to the installed writer, or appends
 * it to a file in the App's data store when there is none. A short list of recent events is kept
 * beside this for TakeRecent, which empties it. The SDK object lives with the App, while the
 * writer is shared by the whole process.
 */
#include "platform/analytics.hpp"

#include <memory>

#include "platform/app.hpp"
#include "platform/log.hpp"
#include "platform/time.hpp"

namespace leaf {
namespace {
struct State {
  static constexpr std::string_view kRunState = "analytics";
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
  // A second call keeps the existing object with its count and recent events.
  if (!Slot()) Slot() = std::make_unique<AnalyticsSdk>();
}

void AnalyticsSdk::SetWriter(Writer writer) {
  CustomWriter() = std::move(writer);
}

Json AnalyticsSdk::TakeRecent() {
  Json out = Json::Array();
  for (Json& e : recent_)
    out.Push(std::move(e));
  recent_.clear();
  return out;
}

void AnalyticsSdk::ReportEvent(std::string_view name, const Json& params) {
  // Null params become an empty object, so the line always carries one; the reference keeps that
  // temporary alive.
  const Json& given = params.is_null() ? Json::Object() : params;
  std::string text = "{\"event\":";
  AppendJsonString(text, name);
  text += ",\"params\":";
  given.Dump(text);
  text += ",\"time\":";
  AppendJsonString(text, FormatIso8601(Time::Now()));
  text += '}';
  ++reported_;
  // Kept only for the tester's next look; a long run without one keeps the latest events.
  if (recent_.size() >= 256) recent_.erase(recent_.begin());
  recent_.push_back(Json::Object({{"name", name}, {"params", given}}));
  // A writer replaces the file; the line reaches it without the newline.
  if (CustomWriter()) {
    CustomWriter()(text);
  } else if (App::HasCurrent() && !App::Current().data().Append(kFile, text + "\n")) {
    Log::Warning("Analytics: could not append to {} in {}", kFile,
                 App::Current().data().Describe());
  }
}

}  // namespace leaf
